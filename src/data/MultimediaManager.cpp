#include "data/MultimediaManager.h"

#include "data/MyUserManager.h"
#include "platform/Logger.h"

namespace data {

void MultimediaManager::messageNotifyBySound() {
  const auto& config = myUser_.userConfig();
  if (config && config->beepOnNewMsg) sounds_.play(kNewMessageSound, kSoundType, 0);
}

void MultimediaManager::messageNotifyByVibrate() {
  const auto& config = myUser_.userConfig();
  if (config && config->vibrateOnNewMsg) sounds_.vibrate();
}

void MultimediaManager::videoCallingPlay() {
  if (!sounds_.play(kCallingSound, kSoundType, kCallingLoops)) LOG_INFO("no ring resource; the call rings silently");
}

}  // namespace data
