/*
 * Sets up tests of a document-server client: a DocumentManager wired to a simulated world's loop,
 * network and notification center, an account whose document folder lives under a temporary
 * directory, and a fake document server on the simulated network with one user and the roles
 * "R1,R2". Every post of five listing and download notifications is logged as a name and object
 * pair, and helpers pull typed objects back out of that log. Tests drive the manager and then call
 * run(), so the loop settles before they read the log or the verbs the server received.
 */
#pragma once
#include <gtest/gtest.h>

#include <any>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/AppDelegate.h"
#include "core/DocumentManager.h"
#include "core/NotificationNames.h"
#include "peer/FakeDocumentServer.h"
#include "platform/sim/SimWorld.h"
#include "support/TempDir.h"

namespace doctest {

// The address the fake server listens on and the one TestAccount reports by default, so the
// manager reaches the fake server unless a test changes host or port.
constexpr char kDocHost[] = "docs.example";
constexpr std::uint16_t kDocPort = 8001;
constexpr char kOwnUserID[] = "1001";

// The account and store as the data layer would give them: a document folder
// in a temporary place and a list of the downloaded documents.
class TestAccount : public core::DocumentAccountSupport {
 public:
  explicit TestAccount(std::filesystem::path docFolder) : docFolder_(std::move(docFolder)) {}
  std::optional<std::string> docServerIP() const override { return host; }
  std::int64_t docServerPort() const override { return port; }
  std::optional<std::string> ownUserID() const override { return kOwnUserID; }
  std::optional<std::filesystem::path> absoluteDocPath() const override {
    // With hasFolder false the account reports no document folder; otherwise the folder is created
    // on every call, so callers always get a path that exists.
    if (!hasFolder) return std::nullopt;
    std::filesystem::create_directories(docFolder_);
    return docFolder_;
  }
  void addDownloadedDocument(const core::DownloadedDocument& document) override { stored.push_back(document); }
  std::optional<std::uint64_t> freeSpace(const std::filesystem::path&) const override { return free; }

  // These fields are public so a test can change what the manager is told: the server address,
  // whether a folder exists, and the free space.
  std::optional<std::string> host = kDocHost;
  std::int64_t port = kDocPort;
  bool hasFolder = true;
  // 64 << 30 bytes is 64 GiB, far more than any test document needs.
  std::optional<std::uint64_t> free = 64ull << 30;  // the document folder's free bytes
  // Each document the manager reports as downloaded, in the order reported.
  std::vector<core::DownloadedDocument> stored;

 private:
  std::filesystem::path docFolder_;
};

// A document-server client on the simulated network, talking to the fake
// document server, with every notification it posts recorded.
class DocumentFixture : public ::testing::Test {
 protected:
  DocumentFixture() {
    appDelegate.setUserAccount("alice");
    appDelegate.setUserPassword("secret");
    // The listing tests expect these roles to come back in the Roles property of each DGIA
    // request.
    server.setAccount("alice", "secret", "R1,R2");
    server.listenOn(world.network, kDocHost, kDocPort);
    // Only these five notifications are captured; posts of any other name never reach posts.
    for (const char* name : {core::notifications::kNotificationChildDocumentsListDoc,
                             core::notifications::kNotificationChildDocumentsListFailed,
                             core::notifications::kNotificationRootDocumentsListFailed,
                             core::notifications::kNotificationFininshDownloadDoc,
                             core::notifications::kNotificationErrorDownloadDoc}) {
      // Each observer token is kept in tokens for the fixture's whole life.
      tokens.push_back(world.notifications.observe(name, [this](const platform::Notification& n) {
        posts.push_back({n.name, n.object});
      }));
    }
  }

  // Runs the simulated loop until nothing is pending, so every request, reply and post started so
  // far has been handled.
  void run() { world.loop.runUntilIdle(); }

  // The server's one root folder, "Public" ("0100").
  void addPublicRoot() {
    peer::FakeDocFolder root;
    root.objID = "0100";
    root.name = "Public";
    root.type = "1";
    server.addRoot(root);
  }

  // Objects of the posts of one name, in order.
  template <typename T>
  std::vector<T> postsOf(const std::string& name) const {
    std::vector<T> out;
    // std::any_cast throws std::bad_any_cast if a post of this name carries another type.
    for (const auto& [n, object] : posts)
      if (n == name) out.push_back(std::any_cast<T>(object));
    return out;
  }
  std::vector<core::DocumentItemList> listings() const {
    return postsOf<core::DocumentItemList>(core::notifications::kNotificationChildDocumentsListDoc);
  }
  std::vector<std::string> finished() const {
    return postsOf<std::string>(core::notifications::kNotificationFininshDownloadDoc);
  }
  std::vector<std::map<std::string, std::string>> failures() const {
    return postsOf<std::map<std::string, std::string>>(core::notifications::kNotificationErrorDownloadDoc);
  }
  std::size_t countReceived(const std::string& verb) const {
    std::size_t n = 0;
    // The comparison adds 1 for each received verb equal to verb and 0 otherwise.
    for (const auto& v : server.receivedVerbs()) n += v == verb;
    return n;
  }

  // Lists the roots and answers what the callback got.
  core::DocumentFolderList listRoots() {
    core::DocumentFolderList roots;
    // The callback writes into the local roots, and token holds the block only for this call; if
    // no reply arrives, an empty list comes back.
    auto token = manager.setResponseBlock([&](const core::DocumentFolderList& r) { roots = r; });
    manager.getDocumentsListWithAccount(kOwnUserID, "0");
    run();
    return roots;
  }

  // Members are built in declaration order: dir before the paths taken from it, and world,
  // appDelegate and account before manager, which is handed them. Destruction runs in reverse, so
  // manager goes first.
  testsupport::TempDir dir;
  platform::sim::SimWorld world{dir.path() / "config"};
  core::AppDelegate appDelegate;
  TestAccount account{dir.path() / "alice" / "Document"};
  peer::FakeDocumentServer server;
  core::DocumentManager manager{world.loop,  world.network, world.notifications, appDelegate, account,
                                world.platform().makeSerialQueue("GCD.DocumentFileQueue")};
  std::vector<platform::ObserverToken> tokens;
  std::vector<std::pair<std::string, std::any>> posts;
};

inline std::shared_ptr<core::DocumentFolder> folderAt(const core::DocumentItemList& items, std::size_t i) {
  // at throws std::out_of_range past the end, and std::get throws std::bad_variant_access when
  // item i is the other kind.
  return std::get<std::shared_ptr<core::DocumentFolder>>(items.at(i));
}
inline std::shared_ptr<core::DocumentFile> fileAt(const core::DocumentItemList& items, std::size_t i) {
  return std::get<std::shared_ptr<core::DocumentFile>>(items.at(i));
}

}  // namespace doctest
