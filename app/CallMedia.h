#pragma once
#include <memory>
#include <optional>
#include <string>

#include "platform/RunLoop.h"
#include "platform/gst/GstCallSources.h"
#include "platform/gst/GstPeerConnection.h"

namespace app {

// The program's media engine for calls: webrtcbin with the desktop's
// microphone, camera and speaker, or with test sources (a pattern and a
// tone) when KVX_CALL_TEST_SOURCES asks for them ("ball" or "ball:660"), so
// two clients on one desktop can tell each other apart.
class CallMedia {
 public:
  explicit CallMedia(platform::RunLoop& loop);

  platform::gst::GstPeerConnectionFactory& engine() { return engine_; }

  // The test sources a setting names; none for an empty or absent one. A
  // pattern that is not a plain name or a tone that is not a number keeps
  // the default.
  static std::optional<platform::gst::GstCallSources> testSourcesFrom(const char* setting);

 private:
  platform::gst::GstPeerConnectionFactory engine_;
};

}  // namespace app
