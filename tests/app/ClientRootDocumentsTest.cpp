/*
 * Drives a document download end to end through ClientRoot against a fake document server. The
 * order of setup matters: the prefs point at the server, the account and password go on the app
 * delegate, and the account folders and database are prepared before downloadDocument is called.
 * The test then checks that the finish notification carries the object ID, that the last request
 * sent the user ID, that the file is written under the account's document folder, and that the
 * attachment record keeps the creator given in the request.
 */
#include <gtest/gtest.h>

#include "app/ClientRoot.h"
#include "core/NotificationNames.h"
#include "peer/FakeDocumentServer.h"
#include "platform/Files.h"
#include "platform/sim/SimWorld.h"
#include "support/TempDir.h"

TEST(ClientRootDocuments, DocumentClientUsesTheAccountsServerFolderAndStore) {
  testsupport::ScopedXdgHome home;
  testsupport::TempDir dir;
  platform::sim::SimWorld world(dir.path());
  peer::FakeDocumentServer server;
  server.setAccount("alice", "secret", "R1");
  server.listenOn(world.network, "10.0.0.6", 8001);
  peer::FakeDocFile file;
  file.objID = "0300";
  file.name = "季度 报告.pdf";
  // The explicit length 6 keeps the embedded NUL and the 0xff byte, which a plain literal would
  // cut at the NUL, so the file check is byte for byte.
  file.bytes = std::string("%PDF\0\xff", 6);
  server.addFile("0100", file);

  app::ClientRoot root(world.platform());
  ASSERT_EQ(&core::DocumentManager::sharedManager(), &root.documentManager());
  root.prefs().docServerIP = "10.0.0.6";
  root.prefs().docServerPort = 8001;
  root.myUser().myUserInfo()->userAccount = "alice";
  root.myUser().myUserInfo()->userID = "1001";
  root.appDelegate().setUserAccount("alice");
  root.appDelegate().setUserPassword("secret");
  ASSERT_TRUE(root.archive().prepareAccountFolders());
  ASSERT_TRUE(root.dao().initDatabase("alice")) << root.dao().lastOpenError();

  std::vector<std::string> finished;
  auto token = world.notifications.observe(core::notifications::kNotificationFininshDownloadDoc,
                                           [&](const platform::Notification& n) {
                                             finished.push_back(*platform::objectAs<std::string>(n));
                                           });
  auto record = std::make_shared<core::DocumentFile>();
  record->ObjID = "0300";
  record->createName = "Bob";
  root.documentManager().downloadDocument(record);
  world.loop.runUntilIdle();

  EXPECT_EQ(finished, std::vector<std::string>{"0300"});
  ASSERT_FALSE(server.received().empty());
  EXPECT_EQ(server.received().back().GetProp("UserID"), "1001");
  // The stored name has lost the space that is in the server's file name; the attachment record
  // below expects the same name.
  EXPECT_EQ(platform::readWholeFile(*root.archive().absoluteDocPath() / "季度报告.pdf"), file.bytes);
  auto stored = root.dao().getAttachmentWithID("0300");
  ASSERT_TRUE(stored);
  EXPECT_TRUE(stored->isDocFile);
  EXPECT_EQ(stored->attachmentName, "季度报告.pdf");
  EXPECT_EQ(stored->attachmentCreater, "Bob");
}
