// The file client's life around its transfers: the send timer runs only
// while something waits to be sent, and the signed-in account's end takes
// everything of its transfers with it.
#include "core/FileManagerFixture.h"

#include "core/PropertyKeys.h"
#include "core/Verbs.h"

using namespace core;
using namespace filetest;
namespace n = core::notifications;

// After a download and an upload the link stays open, but nothing ticks:
// the timer starts when a command is queued, keeps the 10 ms pacing, and
// stops once the queue is empty.
TEST_F(FileManagerTest, TheSendTimerRunsOnlyWhileSomethingWaitsToBeSent) {
  EXPECT_FALSE(manager->mPackQueueTimer().isValid());
  server.putFile("D", "d.bin", randomBytes(20000, 18));
  const fs::path upload = *context.folder / "u.bin";
  writeFile(upload, randomBytes(30000, 19));
  download("D");
  ASSERT_TRUE(manager->updateFileInfoWithPath(upload.string(), "u.bin", "UP", false));
  settle();
  ASSERT_EQ(named(n::kNoticationFileGetData).size(), 1u);
  ASSERT_EQ(named(n::kNoticationFileUploadData).size(), 1u);

  world.loop.runFor(std::chrono::seconds(10));
  EXPECT_TRUE(manager->isConnected());
  EXPECT_FALSE(manager->mPackQueueTimer().isValid());
  EXPECT_EQ(world.loop.pendingTimers(), 0u) << "nothing is scheduled on an idle link";

  // The next request starts it again and goes out at its first tick.
  const std::size_t before = server.received.size();
  manager->getFileInfoWithId("D");
  world.loop.runUntilIdle();
  EXPECT_TRUE(manager->mPackQueueTimer().isValid());
  world.loop.runFor(std::chrono::milliseconds(9));
  EXPECT_EQ(server.received.size(), before);
  world.loop.runFor(std::chrono::milliseconds(1));
  EXPECT_EQ(server.received.size(), before + 1);
  settle();
  EXPECT_FALSE(manager->mPackQueueTimer().isValid());
}

// The account ends while a download runs and an upload waits: nothing of
// either is written, announced or recorded afterwards, nothing of it is
// kept, and once the next account's session begins the next request
// connects again and writes into the folder of the account signed in then.
TEST_F(FileManagerTest, TheAccountsEndTakesItsTransfersAlong) {
  const std::string data = randomBytes(30000, 22);
  server.putFile("A", "a.bin", data);
  server.pieceSize = 1000;
  server.pieceInterval = std::chrono::milliseconds(5);
  manager->getFileInfoWithId("A");
  settle();
  manager->getFileDataWithId("A", 0);
  ASSERT_TRUE(world.loop.runUntil([this] { return named(n::kNoticationFileGettingData).size() >= 3; },
                                  std::chrono::seconds(5)));
  const fs::path upload = *context.folder / "u.bin";
  writeFile(upload, randomBytes(30000, 23));
  ASSERT_TRUE(manager->updateFileInfoWithPath(upload.string(), "u.bin", "UP", false));
  const fs::path alicesCopy = partFile("A");
  EXPECT_FALSE(fs::exists(localFile("A", "a.bin")));
  const auto partial = fs::file_size(alicesCopy);
  ASSERT_LT(partial, data.size());
  const int connections = server.connections;

  posted.clear();
  manager->endAccountSession();
  context.folder = dir.path() / "bob" / "File";
  fs::create_directories(*context.folder);
  settle();
  EXPECT_TRUE(posted.empty());
  EXPECT_TRUE(context.stored.empty());
  EXPECT_TRUE(context.notices.empty());
  EXPECT_FALSE(manager->isConnected());
  EXPECT_FALSE(manager->mPackQueueTimer().isValid());
  EXPECT_TRUE(manager->attDict().empty());
  EXPECT_TRUE(manager->allDownLoadAttGuidArray().empty());
  EXPECT_FALSE(manager->currentDownLoadFileID());
  EXPECT_FALSE(manager->currentUploadFileID());
  EXPECT_EQ(fs::file_size(alicesCopy), partial);
  EXPECT_FALSE(server.file("UP")) << "the waiting upload never went out";

  server.pieceInterval = {};
  manager->beginAccountSession();
  download("A");
  EXPECT_EQ(server.connections, connections + 1);
  EXPECT_EQ(readFile(localFile("A", "a.bin")), data);
  EXPECT_EQ(fs::file_size(alicesCopy), partial) << "the ended account's part stays as it was";
  EXPECT_FALSE(fs::exists(alicesCopy.parent_path() / "A_a.bin"));
  ASSERT_EQ(named(n::kNoticationFileGetData).size(), 1u);
  ASSERT_EQ(context.stored.size(), 1u);
  EXPECT_EQ(context.stored[0].attachmentGuid, "A");
}

// Between an account's end and the next one's beginning (a logout's last
// seconds, with the ended account's screens still up) a request connects
// nowhere and is not done later: the next account's connection takes its
// own folder and carries nothing asked for before it began.
TEST_F(FileManagerTest, WhatIsAskedForBetweenTwoAccountsIsNobodysAndConnectsNowhere) {
  const std::string a = randomBytes(12000, 31), b = randomBytes(9000, 32), c = randomBytes(7000, 33);
  server.putFile("A", "a.bin", a);
  server.putFile("B", "b.bin", b);
  server.putFile("C", "c.bin", c);
  download("A");
  ASSERT_EQ(readFile(localFile("A", "a.bin")), a);
  const fs::path alicesFolder = *context.folder;
  manager->endAccountSession();
  const int connections = server.connections;
  const std::size_t asked = server.received.size();

  // A row of the ended account's chat asks for its picture.
  posted.clear();
  manager->getFileInfoWithId("B");
  manager->getFileDataWithId("B", 0);
  settle();
  EXPECT_EQ(server.connections, connections);
  EXPECT_FALSE(manager->isConnected());
  EXPECT_FALSE(fs::exists(alicesFolder / "B_b.bin"));

  // The next account begins.
  context.folder = dir.path() / "bob" / "File";
  fs::create_directories(*context.folder);
  manager->beginAccountSession();
  settle();
  EXPECT_EQ(server.connections, connections);
  EXPECT_TRUE(manager->attDict().empty());
  EXPECT_TRUE(manager->allDownLoadAttGuidArray().empty());
  download("C");
  EXPECT_EQ(server.connections, connections + 1);
  EXPECT_EQ(readFile(localFile("C", "c.bin")), c);
  for (std::size_t i = asked; i < server.received.size(); ++i)
    EXPECT_NE(server.received[i].GetProp(core::props::kFguid), "B") << "asked for before bob began";
  EXPECT_FALSE(fs::exists(*context.folder / "B_b.bin"));
  EXPECT_FALSE(fs::exists(alicesFolder / "B_b.bin"));
  for (const auto& p : named(n::kNoticationFileInfoGetData)) EXPECT_EQ(std::any_cast<std::string>(p.object), "C");
  EXPECT_TRUE(named(n::kNoticationFileGetDataFail).empty());
  EXPECT_EQ(named(n::kNoticationFileGetData).size(), 1u);
}
