// The avatar cache with the production pieces: Qt's HTTP client against a
// loopback HTTP responder, Qt's image decoding on the worker pool.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <filesystem>
#include <functional>
#include <map>

#include "app/QtImageDecoder.h"
#include "core/NotificationNames.h"
#include "data/AppPrefsManager.h"
#include "data/ArchiveManager.h"
#include "data/AvatarCache.h"
#include "data/MyUserManager.h"
#include "peer/LoopbackHttpResponder.h"
#include "platform/Files.h"
#include "platform/ThreadQueues.h"
#include "platform/qt/QtHttp.h"
#include "platform/qt/QtRunLoop.h"
#include "support/TempDir.h"
#include "support/qt/SpinUntil.h"

namespace fs = std::filesystem;

namespace {

using testsupport::spinEventLoopUntil;

// Builds a square, all-blue PNG `side` pixels wide, encoded in memory through a QBuffer, so the
// responder serves image bytes that decode; the first test reads the side back as pixelWidth 24.
std::string pngBytes(int side) {
  QImage image(side, side, QImage::Format_RGB32);
  image.fill(Qt::blue);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes.toStdString();
}

// Members are constructed in declaration order, so the temporary folder, responder, loop and pool
// exist before the cache that takes them, and the observer token is made after the cache.
class AvatarLoopbackTest : public ::testing::Test {
 protected:
  // The account name is set before the account folders are prepared, and the prefs point the cache
  // at the loopback responder's host and port, so every download goes to `http`.
  AvatarLoopbackTest() {
    users.myUserInfo()->userAccount = "me";
    archive.prepareAccountFolders();
    prefs.loginServerIP = std::string("127.0.0.1");
    prefs.imServerPort = http.port();
  }
  // Dereferences the optional avatar folder, so it relies on the folders prepared in the
  // constructor.
  fs::path avatarFile(const std::string& key) const { return *archive.absoluteAvatarPath() / key; }

  testsupport::TempDir dir;
  peer::LoopbackHttpResponder http;
  platform::qt::QtRunLoop loop;
  platform::ThreadPool pool{loop, 2};
  platform::qt::QtHttpClient client;
  platform::NotificationCenter notifications;
  data::MyUserManager users;
  data::ArchiveManager archive{users, dir.path()};
  data::AppPrefsManager prefs;
  app::QtImageDecoder decoder;
  data::AvatarCache cache{loop, pool, client, notifications, archive, prefs, decoder};
  std::vector<std::map<std::string, data::ImageRef>> ready;
  // Each announcement's object is copied into `ready` as a map from account to image, so the tests
  // can count announcements and compare the images.
  platform::ObserverToken token = notifications.observe(
      core::notifications::kDownloadAvatarNotification,
      [this](const platform::Notification& n) { ready.push_back(*platform::objectAs<std::map<std::string, data::ImageRef>>(n)); });
};

}  // namespace

// The name with a space is requested percent-encoded ("alice%20face.png") and stored as account,
// underscore, name ("alice_alice face.png"). The first call returns the default at once; asking
// again while the download runs adds no second request and no second announcement, and once stored
// the same call returns the announced image.
TEST_F(AvatarLoopbackTest, ADownloadedPictureIsKeptUnderItsSafeNameAndAnnouncedOnce) {
  http.serve("/Faces/alice%20face.png", pngBytes(24));
  auto image = cache.avatarWithAccountAndAvaterName("alice", "KvxWeb://Faces/alice face.png");
  EXPECT_EQ(image, cache.mDefaultAvatar());
  ASSERT_TRUE(cache.mDefaultAvatar());
  cache.avatarWithAccountAndAvaterName("alice", "KvxWeb://Faces/alice face.png");
  ASSERT_TRUE(spinEventLoopUntil([&] { return !ready.empty(); }));
  EXPECT_EQ(http.requests(), std::vector<std::string>{"/Faces/alice%20face.png"});
  EXPECT_TRUE(fs::exists(avatarFile("alice_alice face.png")));
  ASSERT_EQ(ready.size(), 1u);
  EXPECT_EQ(ready[0].at("alice")->pixelWidth(), 24);
  EXPECT_EQ(cache.avatarWithAccountAndAvaterName("alice", "KvxWeb://Faces/alice face.png"), ready[0].at("alice"));
  EXPECT_EQ(ready.size(), 1u);
}

// The body begins with the PNG signature but does not decode; the wait ends when the one request
// was made and the cache no longer loads that name, and then the file must be gone and nothing
// announced.
TEST_F(AvatarLoopbackTest, ACorruptPictureIsDeletedAndTheDefaultStays) {
  http.serve("/Faces/broken.png", "\x89PNG but not really");
  cache.avatarWithAccountAndAvaterName("bob", "KvxWeb://Faces/broken.png");
  ASSERT_TRUE(spinEventLoopUntil([&] { return http.requests().size() == 1 && !cache.isLoading("bob_broken.png"); }));
  EXPECT_FALSE(fs::exists(avatarFile("bob_broken.png")));
  EXPECT_TRUE(ready.empty());
  EXPECT_EQ(cache.avatarWithAccountAndAvaterName("bob", "KvxWeb://Faces/broken.png"), cache.mDefaultAvatar());
}

// A body one byte over kMaxDownloadBytes is enough for it to be dropped.
TEST_F(AvatarLoopbackTest, AnOversizedBodyIsNotKept) {
  http.serve("/Faces/huge.png", std::string(static_cast<std::size_t>(data::AvatarCache::kMaxDownloadBytes) + 1, 'x'));
  cache.avatarWithAccountAndAvaterName("carol", "KvxWeb://Faces/huge.png");
  ASSERT_TRUE(spinEventLoopUntil([&] { return http.requests().size() == 1 && !cache.isLoading("carol_huge.png"); }));
  EXPECT_FALSE(fs::exists(avatarFile("carol_huge.png")));
  EXPECT_TRUE(ready.empty());
}

// Each of these names returns the default at once. The request log afterwards holds only the valid
// path, which shows that none of them reached the server.
TEST_F(AvatarLoopbackTest, RefusedPathsNeverReachTheServer) {
  for (const char* path : {"", "KvxWeb://Faces", "KvxWeb://Faces/", "KvxWeb://Faces/../../secret",
                           "KvxWeb://Faces/a/b.png", "http://127.0.0.1/Faces/a.png", "KvxWeb:/@evil.example/a.png"}) {
    EXPECT_EQ(cache.avatarWithAccountAndAvaterName("dave", std::string(path)), cache.mDefaultAvatar()) << path;
  }
  http.serve("/Faces/ok.png", pngBytes(8));
  cache.avatarWithAccountAndAvaterName("dave", "KvxWeb://Faces/ok.png");
  ASSERT_TRUE(spinEventLoopUntil([&] { return !ready.empty(); }));
  EXPECT_EQ(http.requests(), std::vector<std::string>{"/Faces/ok.png"});
}
