#include <gtest/gtest.h>

#include <QFile>

#include "app/QtAlertSounds.h"
#include "data/MultimediaManager.h"

using app::QtAlertSounds;

// The sounds the program ships, and which player each goes to.
TEST(AlertSoundsTest, ShippedSoundsAreFoundAndTheRingHasItsOwnPlayer) {
  QtAlertSounds sounds(KVX_SOUNDS_DIR);
  for (const char* name : {data::MultimediaManager::kNewMessageSound, data::MultimediaManager::kCallingSound}) {
    const QString path = sounds.resourcePath(name, data::MultimediaManager::kSoundType);
    ASSERT_FALSE(path.isEmpty()) << name;
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    // An MP3 with its tag, as the type says.
    EXPECT_EQ(file.read(3), QByteArray("ID3")) << name;
    EXPECT_GT(file.size(), 1000) << name;
  }
  // A message arriving during a ring plays on the other player.
  EXPECT_EQ(QtAlertSounds::channelFor(data::MultimediaManager::kCallingSound), QtAlertSounds::Channel::Ring);
  EXPECT_EQ(QtAlertSounds::channelFor(data::MultimediaManager::kNewMessageSound), QtAlertSounds::Channel::Alert);
  // No such resource: nothing plays.
  EXPECT_TRUE(sounds.resourcePath("Missing", "mp3").isEmpty());
  EXPECT_FALSE(sounds.play("Missing", "mp3", 0));
  EXPECT_TRUE(QtAlertSounds("/nonexistent").resourcePath("NewMsg", "mp3").isEmpty());
}
