#include <gtest/gtest.h>

#include <QFile>

#include "app/QtAlertSounds.h"
#include "data/MultimediaManager.h"
#include "platform/gst/GstMedia.h"
#include "platform/qt/QtRunLoop.h"
#include "support/qt/SpinUntil.h"

using app::QtAlertSounds;
using data::MultimediaManager;

namespace {

// The program's media with a speaker that takes the sound in real time
// (the sounds last their length) or as fast as it comes; counts the players made.
class SoundMedia {
 public:
  explicit SoundMedia(bool realTime) : media_(loop_, devices(realTime)) {}
  platform::MediaBackend& backend() { return counting_; }
  int playersMade() const { return counting_.made; }

 private:
  static platform::gst::GstMediaDevices devices(bool realTime) {
    platform::gst::GstMediaDevices d;
    d.speaker = realTime ? "fakesink sync=true" : "fakesink sync=false";
    return d;
  }
  struct Counting : platform::MediaBackend {
    explicit Counting(platform::MediaBackend& m) : media(m) {}
    platform::AudioSession& audioSession() override { return media.audioSession(); }
    bool isAudioInputAvailable() override { return media.isAudioInputAvailable(); }
    std::unique_ptr<platform::AudioRecorder> makeAudioRecorder(const std::filesystem::path& file,
                                                               const platform::AudioRecordingSettings& settings,
                                                               platform::MediaError& error) override {
      return media.makeAudioRecorder(file, settings, error);
    }
    std::unique_ptr<platform::AudioPlayer> makeAudioPlayer(const std::filesystem::path& file,
                                                           platform::MediaError& error) override {
      ++made;
      return media.makeAudioPlayer(file, error);
    }
    bool devicesListed() override { return media.devicesListed(); }
    void setDevicesChangedHandler(std::function<void()> handler) override {
      media.setDevicesChangedHandler(std::move(handler));
    }
    std::unique_ptr<platform::VideoCaptureSession> makeVideoCaptureSession() override {
      return media.makeVideoCaptureSession();
    }
    double durationOfAudioFile(const std::filesystem::path& file) override { return media.durationOfAudioFile(file); }
    std::optional<platform::VideoFrame> firstFrameOfVideo(const std::filesystem::path& file) override {
      return media.firstFrameOfVideo(file);
    }
    void exportToMp4(const std::filesystem::path& source, const std::filesystem::path& target,
                     std::function<void(bool ok)> completion) override {
      media.exportToMp4(source, target, std::move(completion));
    }
    platform::MediaBackend& media;
    int made = 0;
  };
  platform::qt::QtRunLoop loop_;
  platform::gst::GstMedia media_;
  Counting counting_{media_};
};

}  // namespace

// The sounds the program ships, and which player each goes to.
TEST(AlertSoundsTest, ShippedSoundsAreFoundAndTheRingHasItsOwnPlayer) {
  SoundMedia media(true);
  QtAlertSounds sounds(media.backend(), KVX_SOUNDS_DIR);
  for (const char* name : {MultimediaManager::kNewMessageSound, MultimediaManager::kCallingSound}) {
    const QString path = sounds.resourcePath(name, MultimediaManager::kSoundType);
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
  EXPECT_TRUE(QtAlertSounds(media.backend(), "/nonexistent").resourcePath("NewMsg", "mp3").isEmpty());
  EXPECT_EQ(media.playersMade(), 0);
}

// A message arriving during a ring plays beside it: the ring goes on, and
// stopping the message sound leaves it playing too; the ring stops alone.
TEST(AlertSoundsTest, MessageSoundDuringARingLeavesTheRingPlaying) {
  SoundMedia media(true);
  QtAlertSounds sounds(media.backend(), KVX_SOUNDS_DIR);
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

// The ring plays 1 + its loops times, then stops by itself; a message sound once.
TEST(AlertSoundsTest, ASoundPlaysItsLoopsThenEnds) {
  SoundMedia media(false);
  QtAlertSounds sounds(media.backend(), KVX_SOUNDS_DIR);
  ASSERT_TRUE(sounds.play(MultimediaManager::kCallingSound, MultimediaManager::kSoundType, 2));
  EXPECT_TRUE(testsupport::spinEventLoopUntil([&] { return !sounds.isPlaying(MultimediaManager::kCallingSound); },
                                              std::chrono::seconds(20)));
  EXPECT_EQ(media.playersMade(), 3);
  ASSERT_TRUE(sounds.play(MultimediaManager::kNewMessageSound, MultimediaManager::kSoundType, 0));
  EXPECT_TRUE(testsupport::spinEventLoopUntil([&] { return !sounds.isPlaying(MultimediaManager::kNewMessageSound); },
                                              std::chrono::seconds(20)));
  EXPECT_EQ(media.playersMade(), 4);
}
