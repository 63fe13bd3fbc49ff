#include "platform/gst/GstPipeline.h"

#include <pthread.h>

#include <mutex>

namespace platform::gst {

void ensureInitialized() {
  static std::once_flag once;
  std::call_once(once, [] {
    gst_init(nullptr, nullptr);
    // GLib's shared threads, which run the pipelines' streaming tasks, wait
    // for the next task for as long as the process runs instead of ending
    // by themselves half a second or 15 s after their last one, at a moment
    // nobody chose: at the program's end, while the process exits (the leak
    // checker's stop of every thread then fails).
    g_thread_pool_set_max_unused_threads(-1);
    g_thread_pool_set_max_idle_time(0);
  });
}

MediaError errorOf(GstMessage* message) {
  GError* error = nullptr;
  gchar* debug = nullptr;
  gst_message_parse_error(message, &error, &debug);
  MediaError result{"GStreamer", error && error->message ? error->message : "unknown error"};
  if (error) result.domain = g_quark_to_string(error->domain);
  if (debug) g_free(debug);
  if (error) g_error_free(error);
  return result;
}

struct GstPipeline::Relay {
  explicit Relay(Poster p) : post(std::move(p)) {}
  Poster post;
  mutable std::mutex mutex;
  std::weak_ptr<MessageHandler> handler;
  std::optional<MediaError> firstError;
};

std::unique_ptr<GstPipeline> GstPipeline::launch(const std::string& description, RunLoop& loop, MediaError& error) {
  return launch(description, [&loop](std::function<void()> task) { loop.post(std::move(task)); }, error);
}

std::unique_ptr<GstPipeline> GstPipeline::launch(const std::string& description, Poster post, MediaError& error) {
  ensureInitialized();
  GError* parseError = nullptr;
  // Fatal: a missing element or link is an error, never a half pipeline.
  GstElement* element = gst_parse_launch_full(description.c_str(), nullptr, GST_PARSE_FLAG_FATAL_ERRORS, &parseError);
  if (parseError) {
    error = {"GStreamer", parseError->message ? parseError->message : "cannot build the pipeline"};
    g_error_free(parseError);
    if (element) gst_object_unref(element);
    return nullptr;
  }
  if (!element) {
    error = {"GStreamer", "cannot build the pipeline"};
    return nullptr;
  }
  if (!GST_IS_PIPELINE(element)) {
    // A single element: put it in a pipeline of its own.
    GstElement* pipeline = gst_pipeline_new(nullptr);
    gst_bin_add(GST_BIN(pipeline), element);
    element = pipeline;
  }
  return std::unique_ptr<GstPipeline>(new GstPipeline(element, std::move(post)));
}

GstPipeline::GstPipeline(GstElement* pipeline, Poster post)
    : pipeline_(pipeline), relay_(std::make_shared<Relay>(std::move(post))) {
  GstBus* bus = gst_element_get_bus(pipeline_);
  gst_bus_set_sync_handler(bus, &GstPipeline::onSyncMessage, relay_.get(), nullptr);
  gst_object_unref(bus);
}

GstPipeline::~GstPipeline() {
  handler_.reset();
  // No streaming thread runs once the pipeline is stopped, so the relay can go.
  gst_element_set_state(pipeline_, GST_STATE_NULL);
  GstBus* bus = gst_element_get_bus(pipeline_);
  gst_bus_set_sync_handler(bus, nullptr, nullptr, nullptr);
  gst_object_unref(bus);
  gst_object_unref(pipeline_);
}

GstElement* GstPipeline::byName(const char* name) const {
  GstElement* element = gst_bin_get_by_name(GST_BIN(pipeline_), name);
  if (element) gst_object_unref(element);  // the bin keeps its own reference
  return element;
}

void GstPipeline::setMessageHandler(MessageHandler handler) {
  handler_ = std::make_shared<MessageHandler>(std::move(handler));
  std::lock_guard lock(relay_->mutex);
  relay_->handler = handler_;
}

bool GstPipeline::changeState(GstState state, std::chrono::milliseconds timeout) {
  GstStateChangeReturn result = gst_element_set_state(pipeline_, state);
  if (result == GST_STATE_CHANGE_ASYNC)
    result = gst_element_get_state(pipeline_, nullptr, nullptr, static_cast<GstClockTime>(timeout.count()) * GST_MSECOND);
  return result == GST_STATE_CHANGE_SUCCESS || result == GST_STATE_CHANGE_NO_PREROLL;
}

void GstPipeline::sendEndOfStream() { gst_element_send_event(pipeline_, gst_event_new_eos()); }

std::optional<MediaError> GstPipeline::firstError() const {
  std::lock_guard lock(relay_->mutex);
  return relay_->firstError;
}

GstBusSyncReply GstPipeline::onSyncMessage(GstBus*, GstMessage* message, gpointer data) {
  auto* relay = static_cast<Relay*>(data);
  const GstMessageType type = GST_MESSAGE_TYPE(message);
  if (type == GST_MESSAGE_STREAM_STATUS) {
    // Said by a streaming thread itself as its task leaves it: back in
    // GLib's pool it no longer carries the task's name (GStreamer names it
    // again at its next task), so a listing tells idle threads from running ones.
    GstStreamStatusType status;
    GstElement* owner = nullptr;
    gst_message_parse_stream_status(message, &status, &owner);
    if (status == GST_STREAM_STATUS_TYPE_LEAVE) pthread_setname_np(pthread_self(), kIdleStreamingThread);
  }
  std::weak_ptr<MessageHandler> handler;
  {
    std::lock_guard lock(relay->mutex);
    if (type == GST_MESSAGE_ERROR && !relay->firstError) relay->firstError = errorOf(message);
    handler = relay->handler;
  }
  constexpr int kHandedOver = GST_MESSAGE_EOS | GST_MESSAGE_ERROR | GST_MESSAGE_ELEMENT | GST_MESSAGE_ASYNC_DONE;
  if ((type & kHandedOver) != 0 && !handler.expired()) {
    MessageRef held(gst_message_ref(message), gst_message_unref);
    relay->post([handler = std::move(handler), held = std::move(held)] {
      if (auto h = handler.lock()) (*h)(held.get());
    });
  }
  gst_message_unref(message);
  return GST_BUS_DROP;
}

}  // namespace platform::gst
