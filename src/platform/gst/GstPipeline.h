#pragma once
#include <gst/gst.h>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/MediaError.h"
#include "platform/RunLoop.h"

namespace platform::gst {

// Makes GStreamer ready; every call after the first does nothing.
void ensureInitialized();

// A bus message held for the main thread.
using MessageRef = std::shared_ptr<GstMessage>;

// The name a streaming thread carries while it waits in GLib's pool for
// its next task (a pipeline's were stopped).
inline constexpr const char* kIdleStreamingThread = "gst-idle";

// How long a recording pipeline waits for its device to open or close.
inline constexpr std::chrono::milliseconds kStateWait{3000};

// The error a bus message carries, as the media interfaces report it.
MediaError errorOf(GstMessage* message);

// One pipeline made from a launch description, with its bus messages handed
// to the main thread's run loop, or to the one thread its owner drives it
// from. Destroying it stops the pipeline and drops any message not yet
// handed over. Used on that one thread only.
class GstPipeline {
 public:
  using MessageHandler = std::function<void(GstMessage*)>;
  // Hands a task to the thread that takes the pipeline's messages; called
  // on the streaming thread that posted the message.
  using Poster = std::function<void(std::function<void()> task)>;

  // nullptr, with `error` filled, when the description names an element that
  // is not installed or does not link.
  static std::unique_ptr<GstPipeline> launch(const std::string& description, RunLoop& loop, MediaError& error);
  // The same, its messages handed over through `post`.
  static std::unique_ptr<GstPipeline> launch(const std::string& description, Poster post, MediaError& error);
  ~GstPipeline();
  GstPipeline(const GstPipeline&) = delete;
  GstPipeline& operator=(const GstPipeline&) = delete;

  GstElement* element() const { return pipeline_; }
  // The element given this name in the description (the pipeline keeps it).
  GstElement* byName(const char* name) const;

  // Messages arrive here on the main thread, in the order they were posted.
  void setMessageHandler(MessageHandler handler);

  // Changes the state and waits up to `timeout` for it; false when the
  // change failed or did not finish in time (the first error is kept).
  bool changeState(GstState state, std::chrono::milliseconds timeout);
  // Ends the stream at its sources; the bus tells of the end once every
  // sink has it.
  void sendEndOfStream();
  // The first error any element reported (on any thread), if any.
  std::optional<MediaError> firstError() const;

 private:
  struct Relay;
  GstPipeline(GstElement* pipeline, Poster post);
  static GstBusSyncReply onSyncMessage(GstBus* bus, GstMessage* message, gpointer data);

  GstElement* pipeline_;
  std::shared_ptr<Relay> relay_;
  // Kept for the messages already posted; emptied on destruction.
  std::shared_ptr<MessageHandler> handler_;
};

}  // namespace platform::gst
