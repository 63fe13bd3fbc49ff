#include "platform/gst/PreviewFrames.h"

#include <gst/app/gstappsink.h>
#include <gst/video/video.h>

#include <cstring>

namespace platform::gst {

std::optional<VideoFrame> frameOfSample(GstSample* sample) {
  if (!sample) return std::nullopt;
  GstCaps* caps = gst_sample_get_caps(sample);
  GstBuffer* buffer = gst_sample_get_buffer(sample);
  GstVideoInfo info;
  if (!caps || !buffer || !gst_video_info_from_caps(&info, caps) ||
      GST_VIDEO_INFO_FORMAT(&info) != GST_VIDEO_FORMAT_RGBA)
    return std::nullopt;
  GstVideoFrame mapped;
  if (!gst_video_frame_map(&mapped, &info, buffer, GST_MAP_READ)) return std::nullopt;
  VideoFrame frame;
  frame.width = GST_VIDEO_FRAME_WIDTH(&mapped);
  frame.height = GST_VIDEO_FRAME_HEIGHT(&mapped);
  frame.stride = frame.width * 4;
  const int sourceStride = GST_VIDEO_FRAME_PLANE_STRIDE(&mapped, 0);
  const auto* source = static_cast<const std::uint8_t*>(GST_VIDEO_FRAME_PLANE_DATA(&mapped, 0));
  auto pixels = std::make_shared<std::vector<std::uint8_t>>(static_cast<std::size_t>(frame.stride) * frame.height);
  for (int y = 0; y < frame.height; ++y)
    std::memcpy(pixels->data() + static_cast<std::size_t>(y) * frame.stride,
                source + static_cast<std::size_t>(y) * sourceStride, static_cast<std::size_t>(frame.stride));
  gst_video_frame_unmap(&mapped);
  frame.pixels = std::move(pixels);
  return frame;
}

void PreviewFrames::attach(GstElement* appsink) {
  GstAppSinkCallbacks callbacks{};
  callbacks.new_sample = [](GstAppSink* sink, gpointer data) -> GstFlowReturn {
    GstSample* sample = gst_app_sink_pull_sample(sink);
    if (!sample) return GST_FLOW_EOS;
    auto frame = frameOfSample(sample);
    gst_sample_unref(sample);
    if (frame) (*static_cast<std::shared_ptr<PreviewFrames>*>(data))->offer(std::move(*frame));
    return GST_FLOW_OK;
  };
  gst_app_sink_set_callbacks(GST_APP_SINK(appsink), &callbacks, new std::shared_ptr<PreviewFrames>(shared_from_this()),
                             [](gpointer data) { delete static_cast<std::shared_ptr<PreviewFrames>*>(data); });
}

void PreviewFrames::offer(VideoFrame frame) {
  {
    std::lock_guard lock(mutex_);
    latest_ = std::move(frame);
  }
  if (posted_.exchange(true)) return;
  std::weak_ptr<PreviewFrames> weak = weak_from_this();
  loop_.post([weak] {
    if (auto self = weak.lock()) self->deliver();
  });
}

void PreviewFrames::deliver() {
  std::optional<VideoFrame> frame;
  {
    std::lock_guard lock(mutex_);
    frame.swap(latest_);
  }
  posted_ = false;
  if (frame && handler_) {
    // A copy: the handler may replace itself.
    auto handler = handler_;
    handler(*frame);
  }
}

}  // namespace platform::gst
