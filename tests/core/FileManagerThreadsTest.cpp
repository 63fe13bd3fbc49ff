// The file client's threads: the main thread never waits for the file
// queue, however long the queue's work takes.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "core/FileManagerFixture.h"
#include "core/FileTransferRecord.h"
#include "platform/ThreadQueues.h"

namespace {

using namespace std::chrono_literals;

// A file client whose file queue is a thread of its own, on the simulated
// main loop and network, with the fake file server listening.
class FileManagerThreads : public ::testing::Test {
 protected:
  FileManagerThreads() {
    appDelegate.setUserStatus(core::UserStatusOnline);
    context.folder = dir.path() / "File";
    std::filesystem::create_directories(*context.folder);
    server.listen(world.network, filetest::kHost, filetest::kPort);
  }
  platform::Platform threaded() {
    platform::Platform p = world.platform();
    p.makeSerialQueue = [this](const std::string& label) -> std::unique_ptr<platform::SerialQueue> {
      auto queue = std::make_unique<platform::ThreadSerialQueue>(label);
      fileQueue = queue.get();
      return queue;
    };
    return p;
  }

  testsupport::TempDir dir;
  platform::sim::SimWorld world{dir.path() / "config"};
  core::AppDelegate appDelegate;
  filetest::RecordingContext context;
  peer::FakeFileServer server;
  platform::ThreadSerialQueue* fileQueue = nullptr;
  core::FileManager manager{threaded(), appDelegate, context};
};

// With the file queue busy (here held by a task of the test, as a long
// write would hold it), every operation and every state getter returns at
// once; the queue then takes the operations in order and publishes the
// state they leave.
TEST_F(FileManagerThreads, TheMainThreadNeverWaitsForTheFileQueue) {
  ASSERT_NE(fileQueue, nullptr);

  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::atomic<bool> heldTooLong{false};
  std::atomic<bool> holdEnded{false};
  fileQueue->async([released, &heldTooLong, &holdEnded] {
    if (released.wait_for(20s) == std::future_status::timeout) heldTooLong = true;
    holdEnded = true;
  });
  const std::filesystem::path upload = *context.folder / "up.txt";
  filetest::writeFile(upload, "to upload");

  manager.getFileInfoWithId("G1");
  manager.getFileDataWithId("G1", 0);
  manager.getFileWithId("G2");
  EXPECT_TRUE(manager.updateFileInfoWithPath(upload.string(), "up.txt", "U1", false));
  EXPECT_FALSE(manager.record("G1"));  // not taken yet
  EXPECT_TRUE(manager.attDict().empty());
  EXPECT_TRUE(manager.allDownLoadAttGuidArray().empty());
  EXPECT_FALSE(manager.currentDownLoadFileID());
  EXPECT_FALSE(manager.currentUploadFileID());
  manager.isSendNextPack();
  manager.fileOperationType();
  // Every call returned while the queue was still held: none waited for it.
  EXPECT_FALSE(holdEnded) << "the main thread waited for the file queue";
  release.set_value();

  // Only the queue's work is waited for here: the main loop is not run, so
  // the connection attempt (no file server listens) cannot end the transfers.
  fileQueue->sync([] {});
  EXPECT_FALSE(heldTooLong);
  ASSERT_TRUE(manager.record("G1"));
  EXPECT_EQ(manager.record("G1")->downloadState(), core::transfer::kIsDownloadingGetData);
  EXPECT_EQ(manager.allDownLoadAttGuidArray(), std::vector<std::string>{"G1"});
  EXPECT_EQ(manager.currentDownLoadFileID(), "G1");
  EXPECT_EQ(manager.currentUploadFileID(), "U1");
  EXPECT_EQ(manager.record("U1")->uploadState(), core::transfer::kIsUploadingGetData);
}

}  // namespace

namespace {

// A notice of the file queue's work goes out only after the state it
// announces is published: the information notice, posted on the file queue
// while its task still runs, finds its record published for every other
// thread (an observer of the main thread gets it through the main loop at
// once), and the completion, posted to the main thread, finds the record
// complete.
TEST_F(FileManagerThreads, ANoticeFindsTheStateItAnnouncesPublished) {
  server.putFile("G1", "minutes.doc", filetest::randomBytes(20000, 7));
  namespace n = core::notifications;

  std::optional<core::FileTransferRecord> seenOnInfo, seenOnFinish;
  std::atomic<bool> infoSeen{false};
  // Observed from the file queue itself, so the notice comes while its
  // task runs; read as any other thread reads the state.
  platform::ObserverToken infoToken;
  std::promise<void> observing;
  fileQueue->async([&] {
    infoToken = world.notifications.observe(n::kNoticationFileInfoGetData, [&](const platform::Notification&) {
      seenOnInfo = std::async(std::launch::async, [this] { return manager.record("G1"); }).get();
      infoSeen = true;
    });
    observing.set_value();
  });
  observing.get_future().wait();
  auto finishToken = world.notifications.observe(n::kNoticationFileGetData, [&](const platform::Notification&) {
    seenOnFinish = manager.record("G1");
  });

  // The main loop turns (time moving on for the send timer) until each step
  // is seen; after each turn the file queue's thread finishes what it was
  // given, so its answers are on the main loop for the next turn however
  // slowly that thread runs.
  auto turnUntil = [&](const std::function<bool()>& done) {
    for (int i = 0; i < 3000 && !done(); ++i) {
      world.loop.runFor(std::chrono::milliseconds(10));
      fileQueue->sync([] {});
    }
    return done();
  };
  manager.getFileInfoWithId("G1");
  ASSERT_TRUE(turnUntil([&] { return infoSeen.load(); }));
  ASSERT_TRUE(seenOnInfo) << "the record was not published before its notice";
  EXPECT_EQ(seenOnInfo->attachmentName, "minutes.doc");
  EXPECT_EQ(seenOnInfo->attachmentSize, "20000");
  EXPECT_EQ(seenOnInfo->downloadState(), core::transfer::kIsDownloadingInfo);

  manager.getFileDataWithId("G1", 0);
  ASSERT_TRUE(turnUntil([&] { return seenOnFinish.has_value(); }));
  EXPECT_EQ(seenOnFinish->downloadState(), core::transfer::kIsDownloadingFininsh);
}

}  // namespace
