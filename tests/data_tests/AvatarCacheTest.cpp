#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "FakeImageDecoder.h"
#include "core/NotificationNames.h"
#include "data/AppPrefsManager.h"
#include "data/ArchiveManager.h"
#include "data/AvatarCache.h"
#include "data/MyUserManager.h"
#include "platform/Files.h"
#include "platform/sim/SimWorld.h"
#include "support/TempDir.h"

using namespace data;
namespace fs = std::filesystem;

namespace {

// Built from the loginServerIP and imServerPort that the constructor sets.
constexpr const char* kBase = "http://10.0.0.5:6660";

class AvatarCacheTest : public ::testing::Test {
 protected:
  AvatarCacheTest() {
    users.myUserInfo()->userAccount = "me";
    archive.prepareAccountFolders("10.0.0.5");
    prefs.loginServerIP = "10.0.0.5";
    prefs.imServerPort = 6660;
  }

  // Dereferences the avatar path, so it relies on the account and folders that the constructor set
  // up.
  fs::path avatarFile(const std::string& key) const { return *archive.absoluteAvatarPath() / key; }
  void serve(const std::string& path, const std::string& body, int status = 200) {
    // Fixes the answer for that URL; the third field is an empty error text.
    world.http.setAnswer(std::string(kBase) + path, {status, body, ""});
  }
  std::size_t requestCount() const { return world.http.requests().size(); }

  testsupport::TempDir dir;
  platform::sim::SimWorld world{dir.path()};
  MyUserManager users;
  ArchiveManager archive{users, dir.path() / "docs"};
  AppPrefsManager prefs;
  FakeImageDecoder decoder;
  // Declared last because it refers to every member above it.
  AvatarCache cache{world.loop, world.pool, world.http, world.notifications, archive, prefs, decoder};

  std::vector<std::map<std::string, ImageRef>> ready;
  // Records the object of each avatar notification, and fails the test if an object is not an
  // account-to-image map.
  platform::ObserverToken token = world.notifications.observe(
      core::notifications::kDownloadAvatarNotification, [this](const platform::Notification& n) {
        auto* object = platform::objectAs<std::map<std::string, ImageRef>>(n);
        ASSERT_NE(object, nullptr);
        ready.push_back(*object);
      });
};

}  // namespace

TEST_F(AvatarCacheTest, KeysAndUrlsFollowTheTable) {
  for (const auto& row : testsupport::readTable("avatar_paths.tsv")) {
    ASSERT_EQ(row.size(), 4u);
    // "<absent>" in the table stands for no path, and "-" in the expected columns for no key or
    // URL.
    OptionalText path = row[1] == "<absent>" ? OptionalText() : OptionalText(row[1]);
    auto key = AvatarCache::cacheKey(row[0], path);
    auto url = AvatarCache::avatarURL(path, std::string("10.0.0.5"), 6660);
    SCOPED_TRACE(row[0] + " | " + row[1]);
    EXPECT_EQ(key.value_or("-"), row[2]);
    EXPECT_EQ(url.value_or("-"), row[3]);
  }
}

TEST_F(AvatarCacheTest, DownloadWritesTheSafeNameAndAnnouncesOnce) {
  serve("/Faces/a1.png", "IMG:alice");
  auto first = cache.avatarWithAccountAndAvaterName("alice", "KvxWeb://Faces/a1.png");
  // Until the picture arrives, the answer is the bundled default image.
  EXPECT_EQ(first, cache.mDefaultAvatar());
  EXPECT_EQ(FakeImageDecoder::labelOf(first), "named:head_photokvx@2x");
  // A second lookup while the download runs starts nothing more.
  EXPECT_EQ(cache.avatarWithAccountAndAvaterName("alice", "KvxWeb://Faces/a1.png"), cache.mDefaultAvatar());
  world.loop.runUntilIdle();

  // Two lookups made only one request.
  ASSERT_EQ(world.http.requests(), std::vector<std::string>{std::string(kBase) + "/Faces/a1.png"});
  EXPECT_EQ(platform::readWholeFile(avatarFile("alice_a1.png")), "IMG:alice");
  ASSERT_EQ(ready.size(), 1u);
  ASSERT_EQ(ready[0].count("alice"), 1u);
  EXPECT_EQ(FakeImageDecoder::labelOf(ready[0]["alice"]), "alice");

  // Once announced, the image is answered from memory, with no request and no second notification.
  auto hit = cache.avatarWithAccountAndAvaterName("alice", "KvxWeb://Faces/a1.png");
  EXPECT_EQ(hit, ready[0]["alice"]);
  world.loop.runUntilIdle();
  EXPECT_EQ(requestCount(), 1u);
  EXPECT_EQ(ready.size(), 1u);
}

TEST_F(AvatarCacheTest, UnknownShortTraversalAndForeignPathsGiveTheDefaultWithoutRequest) {
  for (const auto& row : testsupport::readTable("avatar_paths.tsv")) {
    if (row[2] != "-") continue;  // every path here is refused for the account
    OptionalText path = row[1] == "<absent>" ? OptionalText() : OptionalText(row[1]);
    EXPECT_EQ(cache.avatarWithAccountAndAvaterName(row[0], path), cache.mDefaultAvatar()) << row[1];
    // An explicit download of a refused path also requests nothing.
    cache.downloadAvatarWithUserAccountAndAvaterName(row[0], path);
  }
  world.loop.runUntilIdle();
  EXPECT_EQ(requestCount(), 0u);
  EXPECT_TRUE(ready.empty());
  EXPECT_EQ(cache.count(), 0u);
  // Nothing was written outside the Avatar folder.
  EXPECT_FALSE(fs::exists(dir.path() / "docs" / "bob"));
}

TEST_F(AvatarCacheTest, ACorruptDownloadIsDeletedAndFetchedAgain) {
  serve("/Faces/bad.png", "<html>not a picture</html>");
  EXPECT_EQ(cache.avatarWithAccountAndAvaterName("bob", "KvxWeb://Faces/bad.png"), cache.mDefaultAvatar());
  world.loop.runUntilIdle();
  // The body the decoder rejects is deleted rather than kept in the Avatar folder.
  EXPECT_FALSE(fs::exists(avatarFile("bob_bad.png")));
  EXPECT_EQ(cache.count(), 0u);
  EXPECT_TRUE(ready.empty());

  // Never remembered as "no image", but not fetched again by every redraw:
  // lookups within the back-off answer the default and request nothing.
  serve("/Faces/bad.png", "IMG:bob");
  for (int redraw = 0; redraw < 5; ++redraw) {
    EXPECT_EQ(cache.avatarWithAccountAndAvaterName("bob", "KvxWeb://Faces/bad.png"), cache.mDefaultAvatar());
    // The five lookups span 5 × kRetryAfter/10, half the period, so all of them fall inside the
    // back-off.
    world.loop.runFor(AvatarCache::kRetryAfter / 10);
  }
  EXPECT_EQ(requestCount(), 1u);
  // Once the period is over the next lookup downloads again; this time the server has a picture.
  world.loop.runFor(AvatarCache::kRetryAfter / 2);
  EXPECT_EQ(cache.avatarWithAccountAndAvaterName("bob", "KvxWeb://Faces/bad.png"), cache.mDefaultAvatar());
  world.loop.runUntilIdle();
  EXPECT_EQ(requestCount(), 2u);
  ASSERT_EQ(ready.size(), 1u);
  EXPECT_EQ(FakeImageDecoder::labelOf(cache.avatarWithAccountAndAvaterName("bob", "KvxWeb://Faces/bad.png")), "bob");
}

TEST_F(AvatarCacheTest, AStoredFileIsDecodedWithoutDownload) {
  ASSERT_TRUE(platform::writeFileAtomically(avatarFile("carol_c.png"), "IMG:carol"));
  EXPECT_EQ(cache.avatarWithAccountAndAvaterName("carol", "KvxWeb://Faces/c.png"), cache.mDefaultAvatar());
  // While the stored file is decoded in the background, the key counts as loading.
  EXPECT_TRUE(cache.isLoading("carol_c.png"));
  world.loop.runUntilIdle();
  EXPECT_EQ(requestCount(), 0u);
  ASSERT_EQ(ready.size(), 1u);
  EXPECT_EQ(FakeImageDecoder::labelOf(ready[0]["carol"]), "carol");
  EXPECT_FALSE(cache.isLoading("carol_c.png"));
}

TEST_F(AvatarCacheTest, AStoredFileThatDoesNotDecodeIsReplacedByTheDefault) {
  // A stored file whose content the decoder rejects.
  ASSERT_TRUE(platform::writeFileAtomically(avatarFile("dave_d.png"), "truncated"));
  EXPECT_EQ(cache.avatarWithAccountAndAvaterName("dave", "KvxWeb://Faces/d.png"), cache.mDefaultAvatar());
  world.loop.runUntilIdle();
  EXPECT_FALSE(fs::exists(avatarFile("dave_d.png")));
  EXPECT_EQ(cache.item("dave_d.png"), nullptr);
  EXPECT_TRUE(ready.empty());
  EXPECT_EQ(cache.avatarWithAccountAndAvaterName("dave", "KvxWeb://Faces/d.png"), cache.mDefaultAvatar());
  world.loop.runUntilIdle();
  EXPECT_EQ(requestCount(), 0u);  // not before the back-off is over
  // Only after the back-off does a lookup fetch afresh.
  world.loop.runFor(AvatarCache::kRetryAfter);
  EXPECT_EQ(cache.avatarWithAccountAndAvaterName("dave", "KvxWeb://Faces/d.png"), cache.mDefaultAvatar());
  world.loop.runUntilIdle();
  EXPECT_EQ(requestCount(), 1u);  // fetched afresh (the server has none here: 404)
  // That failure starts a period of its own.
  EXPECT_EQ(cache.avatarWithAccountAndAvaterName("dave", "KvxWeb://Faces/d.png"), cache.mDefaultAvatar());
  world.loop.runUntilIdle();
  EXPECT_EQ(requestCount(), 1u);
}

TEST_F(AvatarCacheTest, FailedAndOversizedDownloadsLeaveNothingAndAreRetried) {
  // Status 0 with an error text: the request itself failed.
  world.http.setAnswer(std::string(kBase) + "/Faces/e.png", {0, "", "connection refused"});
  // The body is kMaxDownloadBytes + 4 bytes long, so it is over the limit.
  serve("/Faces/big.png", "IMG:" + std::string(AvatarCache::kMaxDownloadBytes, 'x'));
  cache.avatarWithAccountAndAvaterName("erin", "KvxWeb://Faces/e.png");
  cache.avatarWithAccountAndAvaterName("erin", "KvxWeb://Faces/big.png");
  world.loop.runUntilIdle();
  EXPECT_FALSE(fs::exists(avatarFile("erin_e.png")));
  EXPECT_FALSE(fs::exists(avatarFile("erin_big.png")));
  EXPECT_EQ(cache.count(), 0u);
  EXPECT_TRUE(ready.empty());
  cache.avatarWithAccountAndAvaterName("erin", "KvxWeb://Faces/e.png");
  world.loop.runUntilIdle();
  // The two first attempts; the lookup at 499 fell inside the back-off and requested nothing.
  EXPECT_EQ(requestCount(), 2u);
  // The next login forgets the failures: the first lookup fetches again.
  cache.forgetFailures();
  cache.avatarWithAccountAndAvaterName("erin", "KvxWeb://Faces/e.png");
  cache.avatarWithAccountAndAvaterName("erin", "KvxWeb://Faces/e.png");
  world.loop.runUntilIdle();
  // After forgetFailures, the first lookup fetches, and the second one, while that fetch runs,
  // adds nothing.
  EXPECT_EQ(requestCount(), 3u);
}

TEST_F(AvatarCacheTest, AnAvatarWithoutAccountIsCachedButNotAnnounced) {
  serve("/Faces/n.png", "IMG:n");
  // An empty account gives the key "_n.png"; with no account to name, nothing is announced.
  cache.avatarWithAccountAndAvaterName(std::string(), "KvxWeb://Faces/n.png");
  world.loop.runUntilIdle();
  EXPECT_TRUE(ready.empty());
  ASSERT_NE(cache.item("_n.png"), nullptr);
}

TEST_F(AvatarCacheTest, DownloadsComeFromTheMessagingServerOfTheMoment) {
  prefs.loginServerIP = "fe80::1";
  prefs.imServerPort = 7000;
  cache.downloadAvatarWithUserAccountAndAvaterName("f", "KvxWeb://Faces/f.png");
  world.loop.runUntilIdle();
  // The server is read when the download starts, and an IPv6 address is bracketed in the URL.
  EXPECT_EQ(world.http.requests(), std::vector<std::string>{"http://[fe80::1]:7000/Faces/f.png"});
}

TEST_F(AvatarCacheTest, TrimKeepsTheThirtyMostRecentlyUsed) {
  auto key = [](int i) { return "u_" + std::to_string(i) + ".png"; };
  auto path = [](int i) { return "KvxWeb://Faces/" + std::to_string(i) + ".png"; };
  auto insert = [&](int i) {
    AvatarCacheItem item;
    // The key goes into mAccount, so a lookup of account "u" with path(0), key "u_0.png", finds
    // it.
    item.mAccount = key(i);
    item.mImage = std::make_shared<FakeImage>(std::to_string(i));
    cache._addItem(std::move(item));
  };
  // Several entries share each instant of the virtual clock.
  for (int i = 0; i < 50; ++i) {
    insert(i);
    // The clock moves only at i = 0, 7, …, 49, so up to seven entries share one instant and the
    // order of use must decide between them.
    if (i % 7 == 0) world.loop.runFor(platform::Duration(1000));
  }
  EXPECT_EQ(cache.count(), 50u);
  // A hit makes the oldest entry the most recent one.
  EXPECT_EQ(FakeImageDecoder::labelOf(cache.avatarWithAccountAndAvaterName("u", path(0))), "0");
  // The 51st entry triggers a trim down to 30: entry 0 (just used), entry 50 and entries 22 to 49
  // stay, and entries 1 to 21 go.
  insert(50);
  EXPECT_EQ(cache.count(), 30u);
  EXPECT_NE(cache.item(key(0)), nullptr);
  EXPECT_NE(cache.item(key(50)), nullptr);
  for (int i = 1; i <= 21; ++i) EXPECT_EQ(cache.item(key(i)), nullptr) << i;
  for (int i = 22; i <= 49; ++i) EXPECT_NE(cache.item(key(i)), nullptr) << i;
  EXPECT_EQ(requestCount(), 0u);
}

namespace {

// Pictures of a given size in pixels: `side` x `side` when decoded fitted
// into `side` points (the scale of this screen is 1), else `whole` x `whole`.
struct SizedImage : data::Image {
  // Reports the same pixel count for width and height.
  explicit SizedImage(int s) : side(s) {}
  int pixelWidth() const override { return side; }
  int pixelHeight() const override { return side; }
  int side;
};
struct SizedDecoder : FakeImageDecoder {
  // A whole decode always gives 4096 × 4096.
  data::ImageRef decodeFile(const fs::path&) const override { return std::make_shared<SizedImage>(whole); }
  data::ImageRef decodeFileFitted(const fs::path&, double side) const override {
    // Records each size asked, so the test can check that every decode was a fitted one.
    asked.push_back(side);
    // Honours the size asked for, or ignores it and returns whole pictures.
    return std::make_shared<SizedImage>(fitted ? static_cast<int>(side) : whole);
  }
  int whole = 4096;
  bool fitted = true;
  mutable std::vector<double> asked;
};

}  // namespace

// Avatars are decoded at the largest size a screen draws them, and the
// cache never holds more than its bytes, also when its pictures come larger.
TEST_F(AvatarCacheTest, AvatarsAreDecodedAtTheSizeScreensDrawThemAndTheCacheIsBoundedInBytes) {
  struct Case {
    const char* what;
    bool fitted;  // the decoder honours the size asked for
  };
  for (const Case& c : {Case{"fitted", true}, Case{"whole 4096 x 4096 pictures", false}}) {
    SCOPED_TRACE(c.what);
    SizedDecoder sized;
    sized.fitted = c.fitted;
    AvatarCache bounded{world.loop, world.pool, world.http, world.notifications, archive, prefs, sized};
    std::size_t most = 0;
    for (int i = 0; i < 60; ++i) {
      const std::string name = "s" + std::to_string(i) + ".png";
      // The file name is the key of account "sam<i>" with path "Faces/s<i>.png", so the lookup
      // finds it stored and makes no request.
      ASSERT_TRUE(platform::writeFileAtomically(avatarFile("sam" + std::to_string(i) + "_" + name), "IMG:x"));
      bounded.avatarWithAccountAndAvaterName("sam" + std::to_string(i), "KvxWeb://Faces/" + name);
      world.loop.runUntilIdle();
      // The peak after each load, not only the final size, must stay within the byte limit.
      most = std::max(most, bounded.cachedBytes());
    }
    // Each of the 60 loads asked for a fitted decode at kAvatarSide.
    EXPECT_EQ(sized.asked, std::vector<double>(60, AvatarCache::kAvatarSide));
    EXPECT_LE(most, AvatarCache::kMaxCacheBytes);
    EXPECT_LE(bounded.count(), AvatarCache::kMaxEntries);
    if (c.fitted) {
      // Small avatars never reach the byte limit, so only the count rule trims, and never below
      // kTrimmedEntries.
      EXPECT_GE(bounded.count(), AvatarCache::kTrimmedEntries) << "small avatars: the count rule alone";
    }
    // The file for a screen that shows it larger.
    EXPECT_EQ(bounded.avatarFile("sam59", "KvxWeb://Faces/s59.png"), avatarFile("sam59_s59.png"));
    // With no stored file there is no path to give.
    EXPECT_EQ(bounded.avatarFile("nobody", "KvxWeb://Faces/none.png"), std::nullopt);
  }
}

TEST_F(AvatarCacheTest, ACompletionAfterTheCacheIsGoneDoesNothing) {
  serve("/Faces/g.png", "IMG:g");
  {
    AvatarCache shortLived{world.loop, world.pool, world.http, world.notifications, archive, prefs, decoder};
    // The download is still pending when the cache is destroyed; its later completion must neither
    // store nor announce anything.
    shortLived.avatarWithAccountAndAvaterName("g", "KvxWeb://Faces/g.png");
  }
  world.loop.runUntilIdle();
  EXPECT_TRUE(ready.empty());
}

TEST_F(AvatarCacheTest, TheMemoryIsTheSignedInServersAndNothingOfItOutlivesTheAccount) {
  serve("/Faces/a1.png", "IMG:first-server");
  cache.avatarWithAccountAndAvaterName("alice", "KvxWeb://Faces/a1.png");
  world.loop.runUntilIdle();
  ASSERT_EQ(FakeImageDecoder::labelOf(cache.avatarWithAccountAndAvaterName("alice", "KvxWeb://Faces/a1.png")),
            "first-server");

  // The account ends; a screen still on its way out fetches nothing more.
  cache.endAccount();
  EXPECT_EQ(cache.count(), 0u);
  EXPECT_EQ(cache.avatarWithAccountAndAvaterName("bob", "KvxWeb://Faces/b1.png"), cache.mDefaultAvatar());
  world.loop.runUntilIdle();
  // After endAccount, a lookup answers the default and starts no request.
  EXPECT_EQ(requestCount(), 1u);

  // The same account name signs in on another server, whose alice has
  // another picture under the same name.
  ASSERT_TRUE(archive.prepareAccountFolders("10.0.0.6"));
  prefs.loginServerIP = "10.0.0.6";
  world.http.setAnswer("http://10.0.0.6:6660/Faces/a1.png", {200, "IMG:second-server", ""});
  // The memory was emptied and the new folder has no file, so this lookup downloads from the new
  // server.
  EXPECT_EQ(cache.avatarWithAccountAndAvaterName("alice", "KvxWeb://Faces/a1.png"), cache.mDefaultAvatar());
  world.loop.runUntilIdle();
  EXPECT_EQ(FakeImageDecoder::labelOf(cache.avatarWithAccountAndAvaterName("alice", "KvxWeb://Faces/a1.png")),
            "second-server");
  EXPECT_EQ(platform::readWholeFile(avatarFile("alice_a1.png")), "IMG:second-server");
  // The first server's file is left untouched in the plain folder.
  EXPECT_EQ(platform::readWholeFile(dir.path() / "docs" / "me" / "Avatar" / "alice_a1.png"), "IMG:first-server");

  // A fetch for this server that completes once the first is signed in
  // again is not taken into the first one's memory.
  world.http.setAnswer("http://10.0.0.6:6660/Faces/c1.png", {200, "IMG:c", "", platform::seconds(2)});
  cache.avatarWithAccountAndAvaterName("carol", "KvxWeb://Faces/c1.png");
  ASSERT_TRUE(archive.prepareAccountFolders("10.0.0.5"));
  prefs.loginServerIP = "10.0.0.5";
  EXPECT_EQ(FakeImageDecoder::labelOf(cache.avatarWithAccountAndAvaterName("alice", "KvxWeb://Faces/a1.png")),
            "named:head_photokvx@2x");
  world.loop.runFor(platform::seconds(3));
  // The late fetch for the other server is neither kept nor announced.
  EXPECT_EQ(cache.item("carol_c1.png"), nullptr);
  EXPECT_EQ(std::count_if(ready.begin(), ready.end(), [](const auto& r) { return r.count("carol") != 0; }), 0);
  // Alice's picture is loaded again from the first server's stored file.
  EXPECT_EQ(FakeImageDecoder::labelOf(cache.avatarWithAccountAndAvaterName("alice", "KvxWeb://Faces/a1.png")),
            "first-server");
}
