// A stopped pipeline's streaming threads go back to GLib's pool, where they
// wait for the next task for as long as the process runs, under a name that
// tells them from running ones. None of them ends by itself later (at the
// program's end that would be while the process exits).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "GstMediaFixture.h"
#include "platform/gst/GstPipeline.h"

namespace {

// Every thread of the process by its ID, with its name.
std::map<std::string, std::string> liveThreads() {
  std::map<std::string, std::string> threads;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) {
    std::ifstream comm(entry.path() / "comm");
    std::string name;
    std::getline(comm, name);
    threads[entry.path().filename().string()] = name;
  }
  return threads;
}

using StreamingThreadsTest = gstmediatest::GstMediaTest;

// Plays a tone to its end through a queue: two streaming tasks, the
// source's and the queue's.
std::unique_ptr<platform::gst::GstPipeline> playedTone(platform::RunLoop& loop,
                                                       const std::function<bool(const std::function<bool()>&)>& wait) {
  platform::MediaError error;
  auto pipeline = platform::gst::GstPipeline::launch(
      gstmediatest::toneSource(false, 20) + " ! queue name=held ! fakesink sync=false", loop, error);
  EXPECT_TRUE(pipeline) << error.description;
  if (!pipeline) return nullptr;
  auto ended = std::make_shared<bool>(false);
  pipeline->setMessageHandler([ended](GstMessage* message) { *ended = GST_MESSAGE_TYPE(message) == GST_MESSAGE_EOS; });
  EXPECT_TRUE(pipeline->changeState(GST_STATE_PLAYING, gstmediatest::kStepHang));
  EXPECT_TRUE(wait([ended] { return *ended; }));
  return pipeline;
}

TEST_F(StreamingThreadsTest, AStoppedPipelinesThreadsWaitIdleAndUnnamedInGLibsPool) {
  auto wait = [this](const std::function<bool()>& done) { return waitFor(done); };
  auto pipeline = playedTone(loop, wait);
  ASSERT_TRUE(pipeline);
  // While it plays (paused at its end), its queue's task runs on a thread named after it.
  std::string queueThread;
  for (const auto& [id, name] : liveThreads())
    if (name == "held:src") queueThread = id;
  ASSERT_FALSE(queueThread.empty());

  pipeline.reset();
  // Stopped: the thread is still there, idle, and no thread carries a task's name.
  const auto after = liveThreads();
  ASSERT_TRUE(after.count(queueThread));
  EXPECT_EQ(after.at(queueThread), platform::gst::kIdleStreamingThread);
  for (const auto& [id, name] : after) EXPECT_EQ(name.find(':'), std::string::npos) << name;
  // GLib keeps its idle threads until the process ends.
  EXPECT_EQ(g_thread_pool_get_max_idle_time(), 0u);
  EXPECT_EQ(g_thread_pool_get_max_unused_threads(), -1);
}

}  // namespace
