#pragma once
#include <string>

#include "platform/gst/DesktopDevices.h"

namespace platform::gst {

// Where a call's media come from and go to, as launch descriptions of live
// elements. A missing microphone or camera (an empty description) is sent
// as silence or black pictures, so the offer stays the same; the call tells
// the user which device is missing.
struct GstCallSources {
  std::string microphone;    // empty: none
  std::string camera;        // empty: none
  std::string secondCamera;  // the other camera for the switch; empty: none
  std::string speaker = "fakesink sync=false";  // plays the far end's sound

  // A pattern of videotestsrc ("smpte", "ball"...) and a tone in Hz; the
  // other camera shows "snow". Sound goes nowhere.
  static GstCallSources testSources(const std::string& pattern = "smpte", int toneHz = 440);
  // The desktop's devices as the monitor last saw them; none for what is missing.
  static GstCallSources fromDevices(const DesktopDevices::Snapshot& devices);
};

}  // namespace platform::gst
