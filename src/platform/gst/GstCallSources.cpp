/*
 * Builds a call's media descriptions either from live test elements or from the device monitor's
 * snapshot. Devices the snapshot lacks stay empty, and without a desktop speaker the sound goes to
 * the default non-syncing fakesink.
 */
#include "platform/gst/GstCallSources.h"

namespace platform::gst {

GstCallSources GstCallSources::testSources(const std::string& pattern, int toneHz) {
  GstCallSources sources;
  sources.microphone = "audiotestsrc is-live=true do-timestamp=true wave=sine volume=0.4 freq=" + std::to_string(toneHz);
  sources.camera = "videotestsrc is-live=true do-timestamp=true pattern=" + pattern;
  sources.secondCamera = "videotestsrc is-live=true do-timestamp=true pattern=snow";
  sources.speaker = "fakesink sync=false";
  return sources;
}

GstCallSources GstCallSources::fromDevices(const DesktopDevices::Snapshot& devices) {
  GstCallSources sources;
  sources.camera = devices.cameraDescription(0);
  sources.secondCamera = devices.cameraDescription(1);
  sources.microphone = devices.microphoneDescription();
  // Only the presence of a speaker is checked; the system's default audio sink then plays.
  if (devices.speaker) sources.speaker = "autoaudiosink";
  return sources;
}

}  // namespace platform::gst
