/*
 * Checks that the multimedia manager's message alerts and call ring go through the fixture's fake
 * sound player, whose played list and vibration count record each request.
 */
#include <gtest/gtest.h>

#include "MediaFixture.h"

using namespace mediatest;

using MultimediaManagerSounds = MediaTest;

TEST_F(MultimediaManagerSounds, SoundAndVibrationFollowTheUserSettings) {
  manager.messageNotifyBySound();
  manager.messageNotifyByVibrate();
  EXPECT_EQ(sounds.played, (std::vector<std::string>{"NewMsg.mp3 x0"}));
  EXPECT_EQ(sounds.vibrations, 1);

  // A fresh config with both switches off, set on the user, silences the next alerts: the played
  // list and vibration count stay where they were.
  auto quiet = std::make_shared<data::UserConfig>();
  quiet->beepOnNewMsg = false;
  quiet->vibrateOnNewMsg = false;
  myUser.setUserConfig(quiet);
  manager.messageNotifyBySound();
  manager.messageNotifyByVibrate();
  EXPECT_EQ(sounds.played.size(), 1u);
  EXPECT_EQ(sounds.vibrations, 1);
}

TEST_F(MultimediaManagerSounds, RingLoopsFiveTimesStopsAndToleratesAMissingResource) {
  manager.videoCallingPlay();
  manager.videoCallingStop();
  EXPECT_EQ(sounds.played, (std::vector<std::string>{"calling.mp3 x5", "stop calling"}));
  // With the ring resource marked missing, the next ring adds nothing to the played list and the
  // test carries on.
  sounds.missing.insert("calling");
  manager.videoCallingPlay();
  EXPECT_EQ(sounds.played.size(), 2u);
}
