#pragma once
#include <string>

namespace data {

// What the media manager tells of a voice recording, on the main thread.
// Every method is optional.
class RecoderDelegate {
 public:
  virtual ~RecoderDelegate() = default;
  virtual void didStartRecord() {}
  // Every 0.1 s while recording: whole seconds so far and the level in dB
  // (-40 to 0).
  virtual void recordSoundProgress(int /*seconds*/, float /*power*/) {}
  // The recording ended; one of the outcomes below follows.
  virtual void didStopRecord() {}
  virtual void recordDurationShort() {}
  virtual void recordDurationLong() {}
  virtual void recordCancel() {}
  virtual void recordFail() {}
  // The clip "<guid>_<fileName>" in the account's file folder, `duration` seconds long.
  virtual void recordSuccessWithFileName(const std::string& /*fileName*/, const std::string& /*guid*/,
                                         double /*duration*/) {}
};

}  // namespace data
