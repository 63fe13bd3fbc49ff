#pragma once

namespace rtcsdk {

// The audio of the running call as the views and rules read it. The desktop
// has one output, so the loudspeaker is a route flag, not a device switch.
struct CallAudioRoute {
  bool playAndRecord = false;  // the call's audio is set up
  bool speakerOn = false;
  bool muted = false;

  // The loudspeaker switch: on or off as asked (off never turns it on).
  void loudSpeak(bool on) {
    playAndRecord = true;
    speakerOn = on;
  }
};

}  // namespace rtcsdk
