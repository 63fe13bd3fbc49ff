#pragma once
#include <gst/gst.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "platform/RunLoop.h"
#include "platform/VideoFrame.h"

namespace platform::gst {

// The RGBA picture of an appsink sample; nothing for other samples.
std::optional<VideoFrame> frameOfSample(GstSample* sample);

// Carries pictures from an appsink's streaming thread to a handler on the
// main thread: only the latest picture waits, so a slow main thread skips
// pictures instead of queueing them.
class PreviewFrames : public std::enable_shared_from_this<PreviewFrames> {
 public:
  explicit PreviewFrames(RunLoop& loop) : loop_(loop) {}

  // Main thread. Empty to stop handing pictures over.
  void setHandler(std::function<void(const VideoFrame&)> handler) { handler_ = std::move(handler); }
  // Makes the appsink named "preview" in the bin hand its pictures here.
  void attach(GstElement* appsink);

 private:
  void offer(VideoFrame frame);
  void deliver();

  RunLoop& loop_;
  std::function<void(const VideoFrame&)> handler_;
  std::mutex mutex_;
  std::optional<VideoFrame> latest_;
  std::atomic<bool> posted_{false};
};

}  // namespace platform::gst
