#include "platform/AudioSession.h"

namespace platform {

void AudioSession::setProximityState(bool near) {
  if (near_ == near) return;
  near_ = near;
  if (monitoring_ && observer_) {
    auto observer = observer_;  // the observer may remove itself
    observer(near);
  }
}

}  // namespace platform
