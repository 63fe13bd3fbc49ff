// A logout ends the account at once, but its screens stay up for the
// "Quiting" notice's two seconds and may still ask for a file or a document
// listing then. In the program against the fake messaging, file and document
// servers: what is asked for in those seconds connects nowhere, and the next
// account's downloads land in its own folder and its listings go out under
// its own login.
#include <filesystem>

#include "ProgramFixture.h"
#include "core/FileTransfers.h"
#include "core/PropertyKeys.h"
#include "core/Verbs.h"
#include "peer/FakeDocumentServer.h"
#include "peer/FakeFileServer.h"
#include "platform/Files.h"

namespace {

namespace fs = std::filesystem;

class LogoutLastSeconds : public apptest::ProgramTest {
 protected:
  static constexpr const char* kBobsUrl = "korvexim://account=bob&password=b-secret&ip=127.0.0.1&port=6660";

  LogoutLastSeconds() {
    session.addAccount({"bob", "b-secret", "1002", "Bob%20Baker"});
    files.listen(world.network, apptest::kServerHost, 6663);
    docs.setAccount("Demo", "s3cret", "R-DEMO");
    docs.addAccount("bob", "b-secret", "R-BOB");
    peer::FakeDocFolder shared;
    shared.objID = "0100";
    shared.name = "Shared";
    shared.type = "1";
    docs.addRoot(shared);
    docs.listenOn(world.network, apptest::kServerHost, 6661);
  }

  void download(const std::string& guid) {
    root.fileManager().getFileInfoWithId(guid);
    run(1);
    root.fileManager().getFileDataWithId(guid, 0);
    run(1);
  }
  void listRoots() {
    root.documentManager().getDocumentsListWithAccount(root.myUser().myUserInfo()->userID.value_or(""), "0");
  }
  fs::path fileFolder() { return *root.archive().absoluteFilePath(); }
  bool fileServerWasAskedFor(const std::string& guid) const {
    for (const auto& command : files.received)
      if (command.GetProp(core::props::kFguid) == guid) return true;
    return false;
  }

  peer::FakeFileServer files;
  peer::FakeDocumentServer docs;
};

TEST_F(LogoutLastSeconds, WhatTheEndedAccountsScreensAskForServesNobody) {
  logIn();
  files.putFile("D-1", "first.txt", std::string(3000, 'd'));
  download("D-1");
  const fs::path demosFolder = fileFolder();
  ASSERT_TRUE(fs::exists(demosFolder / core::FileTransfers::downloadFileName("D-1", "first.txt")));
  listRoots();
  run(1);
  ASSERT_EQ(docs.lastLoginAccount(), "Demo");

  root.logout();
  run(1);
  ASSERT_TRUE(root.isLoggingOut());
  // Demo's screens, still up under the notice, ask for a picture and a listing.
  const int fileConnections = files.connections;
  const std::size_t docsConnections = docs.connectionCount();
  files.putFile("LATE", "late.png", apptest::pngBytes(30, 30, Qt::red));
  root.fileManager().getFileInfoWithId("LATE");
  root.fileManager().getFileDataWithId("LATE", 0);
  listRoots();
  run(3);
  ASSERT_NE(window.loginViewController(), nullptr);
  EXPECT_EQ(files.connections, fileConnections);
  EXPECT_EQ(docs.connectionCount(), docsConnections);

  root.appDelegate().applicationOpenURL(kBobsUrl);
  run(3);
  ASSERT_EQ(root.myUser().myUserInfo()->userAccount, "bob");
  const fs::path bobsFolder = fileFolder();
  ASSERT_NE(bobsFolder, demosFolder);
  files.putFile("B-1", "bobs.txt", std::string(2000, 'b'));
  download("B-1");
  const std::string bobsName = core::FileTransfers::downloadFileName("B-1", "bobs.txt");
  EXPECT_EQ(platform::readWholeFile(bobsFolder / bobsName), files.file("B-1")->data);
  EXPECT_FALSE(fs::exists(demosFolder / bobsName));
  EXPECT_TRUE(root.dao().getAttachmentWithID("B-1"));
  const std::string late = core::FileTransfers::downloadFileName("LATE", "late.png");
  EXPECT_FALSE(fileServerWasAskedFor("LATE"));
  EXPECT_FALSE(fs::exists(bobsFolder / late));
  EXPECT_FALSE(fs::exists(demosFolder / late));
  EXPECT_TRUE(root.fileManager().allDownLoadAttGuidArray().empty());

  listRoots();
  run(1);
  EXPECT_EQ(docs.lastLoginAccount(), "bob");
  EXPECT_EQ(root.documentManager().userRoles(), "R-BOB");
}

}  // namespace
