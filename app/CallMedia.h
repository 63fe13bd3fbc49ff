#pragma once
#include <memory>
#include <optional>
#include <string>

#include "platform/RunLoop.h"
#include "platform/gst/GstCallSources.h"
#include "platform/gst/GstPeerConnection.h"

namespace app {

// The program's media engine for calls: webrtcbin with the desktop's
// microphone, camera and speaker as the device monitor sees them when each
// call starts (black pictures and silence for what is missing), or with
// test sources (a pattern and a tone) when KVX_CALL_TEST_SOURCES asks for
// them ("ball" or "ball:660"), so two clients on one desktop can tell each
// other apart. Test sources are used only when asked for.
class CallMedia {
 public:
  CallMedia(platform::RunLoop& loop, platform::gst::DesktopDevices& devices);

  platform::gst::GstPeerConnectionFactory& engine() { return engine_; }
  // The test sources the program's setting asks for; none for the desktop's devices.
  const std::optional<platform::gst::GstCallSources>& testSources() const { return test_; }

  // The test sources a setting names; none for an empty or absent one. A
  // pattern that is not a plain name or a tone that is not a number keeps
  // the default.
  static std::optional<platform::gst::GstCallSources> testSourcesFrom(const char* setting);

 private:
  std::optional<platform::gst::GstCallSources> test_;
  platform::gst::DesktopDevices& devices_;
  platform::gst::GstPeerConnectionFactory engine_;
};

}  // namespace app
