#pragma once
#include <string>

namespace platform::gst {

// Where a call's media comes from and goes to, as launch descriptions of
// live elements: the desktop's devices, or test sources (a pattern and a
// tone) when asked or when a device is missing.
struct GstCallSources {
  std::string microphone;
  std::string camera;        // empty: no camera
  std::string secondCamera;  // the other camera for the switch; empty: none
  std::string speaker;       // plays the far end's sound

  // A pattern of videotestsrc ("smpte", "ball"...) and a tone in Hz; the
  // other camera shows "snow". Sound goes nowhere.
  static GstCallSources testSources(const std::string& pattern = "smpte", int toneHz = 440);
  // The desktop's microphone, cameras and speaker where present; test
  // sources for what is missing.
  static GstCallSources desktop();
};

}  // namespace platform::gst
