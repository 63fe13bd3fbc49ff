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
  // No such resource: nothing plays.
  EXPECT_TRUE(sounds.resourcePath("Missing", "mp3").isEmpty());
  EXPECT_FALSE(sounds.play("Missing", "mp3", 0));
  EXPECT_TRUE(QtAlertSounds("/nonexistent").resourcePath("NewMsg", "mp3").isEmpty());
}

// A message arriving during a ring plays beside it: the ring goes on, and
// stopping the message sound leaves it playing too; the ring stops alone.
TEST(AlertSoundsTest, MessageSoundDuringARingLeavesTheRingPlaying) {
  using data::MultimediaManager;
  QtAlertSounds sounds(KVX_SOUNDS_DIR);
  ASSERT_TRUE(sounds.play(MultimediaManager::kCallingSound, MultimediaManager::kSoundType, MultimediaManager::kCallingLoops));
  ASSERT_TRUE(sounds.isPlaying(MultimediaManager::kCallingSound));
  ASSERT_TRUE(sounds.play(MultimediaManager::kNewMessageSound, MultimediaManager::kSoundType, 0));
  EXPECT_TRUE(sounds.isPlaying(MultimediaManager::kCallingSound));
  EXPECT_TRUE(sounds.isPlaying(MultimediaManager::kNewMessageSound));
  sounds.stop(MultimediaManager::kNewMessageSound);
  EXPECT_FALSE(sounds.isPlaying(MultimediaManager::kNewMessageSound));
  EXPECT_TRUE(sounds.isPlaying(MultimediaManager::kCallingSound));
  // A second message restarts its own sound, not the ring.
  ASSERT_TRUE(sounds.play(MultimediaManager::kNewMessageSound, MultimediaManager::kSoundType, 0));
  EXPECT_TRUE(sounds.isPlaying(MultimediaManager::kCallingSound));
  sounds.stop(MultimediaManager::kCallingSound);
  EXPECT_FALSE(sounds.isPlaying(MultimediaManager::kCallingSound));
  EXPECT_TRUE(sounds.isPlaying(MultimediaManager::kNewMessageSound));
}
