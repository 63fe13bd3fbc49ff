// The file client's life around its transfers: the send timer runs only
// while something waits to be sent.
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
