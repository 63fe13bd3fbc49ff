#include <gtest/gtest.h>

#include "data/MultimediaManager.h"
#include "data/MyUserManager.h"
#include "support/RecordingAlertSounds.h"

using namespace data;

TEST(MultimediaManager, SoundAndVibrationFollowTheUserSettings) {
  MyUserManager myUser;
  testsupport::RecordingAlertSounds sounds;
  MultimediaManager media(myUser, sounds);
  media.messageNotifyBySound();
  media.messageNotifyByVibrate();
  EXPECT_EQ(sounds.played, (std::vector<std::string>{"NewMsg.mp3 x0"}));
  EXPECT_EQ(sounds.vibrations, 1);

  auto quiet = std::make_shared<UserConfig>();
  quiet->beepOnNewMsg = false;
  quiet->vibrateOnNewMsg = false;
  myUser.setUserConfig(quiet);
  media.messageNotifyBySound();
  media.messageNotifyByVibrate();
  EXPECT_EQ(sounds.played.size(), 1u);
  EXPECT_EQ(sounds.vibrations, 1);
}

TEST(MultimediaManager, RingLoopsFiveTimesAndToleratesAMissingResource) {
  MyUserManager myUser;
  testsupport::RecordingAlertSounds sounds;
  MultimediaManager media(myUser, sounds);
  media.videoCallingPlay();
  EXPECT_EQ(sounds.played, (std::vector<std::string>{"calling.mp3 x5"}));
  sounds.missing.insert("calling");
  media.videoCallingPlay();
  EXPECT_EQ(sounds.played.size(), 1u);
}
