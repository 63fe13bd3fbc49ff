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

// With the file queue busy (here held by a task of the test, as a long
// write would hold it), every operation and every state getter returns at
// once; the queue then takes the operations in order and publishes the
// state they leave.
TEST(FileManagerThreads, TheMainThreadNeverWaitsForTheFileQueue) {
  testsupport::TempDir dir;
  platform::sim::SimWorld world{dir.path() / "config"};
  core::AppDelegate appDelegate;
  appDelegate.setUserStatus(core::UserStatusOnline);
  filetest::RecordingContext context;
  context.folder = dir.path() / "File";
  std::filesystem::create_directories(*context.folder);
  platform::Platform p = world.platform();
  platform::ThreadSerialQueue* fileQueue = nullptr;
  p.makeSerialQueue = [&](const std::string& label) -> std::unique_ptr<platform::SerialQueue> {
    auto queue = std::make_unique<platform::ThreadSerialQueue>(label);
    fileQueue = queue.get();
    return queue;
  };
  core::FileManager manager(p, appDelegate, context);
  ASSERT_NE(fileQueue, nullptr);

  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::atomic<bool> heldTooLong{false};
  fileQueue->async([released, &heldTooLong] {
    if (released.wait_for(20s) == std::future_status::timeout) heldTooLong = true;
  });
  const std::filesystem::path upload = *context.folder / "up.txt";
  filetest::writeFile(upload, "to upload");

  const auto began = std::chrono::steady_clock::now();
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
  const auto took = std::chrono::steady_clock::now() - began;
  release.set_value();
  EXPECT_LT(took, 10s) << "the main thread waited for the file queue";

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
