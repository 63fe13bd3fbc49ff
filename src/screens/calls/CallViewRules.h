#pragma once
#include <string>

namespace screens {

// The speaker and mute buttons of a call view. A new view shows the call's
// current state, and a tap turns it from what the call has now (another
// view may have changed it): the loudspeaker on or off, the microphone
// muted or not. The image names are the buttons' pictures for each state.
struct CallSwitches {
  bool speaker = false;
  bool mute = false;

  static const char* speakerImage(bool on) { return on ? "av_speaker_open" : "av_speaker_close"; }
  static const char* muteImage(bool muted) { return muted ? "av_mute_open" : "av_mute_close"; }
  // The new state after a tap on a button showing `current`.
  static bool tapped(bool current) { return !current; }
};

// A rectangle in view points.
struct CallRect {
  double x = 0, y = 0, width = 0, height = 0;
  bool operator==(const CallRect&) const = default;
};

// Where the two video pictures of a video call go in a view of W x H.
struct CallVideoLayout {
  // The far end's picture: the whole view until a size is known; then the
  // largest rectangle of the video's shape that fits, scaled to the view's
  // height when it is wider than high (else to the view's width), centred,
  // so a landscape picture on a portrait view fills the height and is cut at
  // the sides.
  static CallRect remote(double viewWidth, double viewHeight, double videoWidth, double videoHeight);
  // The own picture: the whole view until a size is known, then 90 x 120 at
  // the right edge, its bottom on the top of the bottom panel (H - 200).
  static CallRect local(double viewWidth, double viewHeight, double videoWidth, double videoHeight);
  // The own picture is hidden while its size is zero.
  static bool localHidden(double videoWidth, double videoHeight) { return videoWidth == 0 && videoHeight == 0; }
};

}  // namespace screens
