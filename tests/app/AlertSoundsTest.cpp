#include <glib.h>
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "FakeServerAddress.h"
#include "app/ClientRoot.h"
#include "app/DesktopWindow.h"
#include "app/ProcessResources.h"
#include "app/QtAlertSounds.h"
#include "data/MultimediaManager.h"
#include "data/QZDAO.h"
#include "peer/FakeMessageCenter.h"
#include "peer/FakeMessagingServer.h"
#include "peer/FakeMessagingSession.h"
#include "platform/gst/GstMedia.h"
#include "platform/gst/GstPipeline.h"
#include "platform/qt/QtRunLoop.h"
#include "platform/sim/SimRunLoop.h"
#include "platform/sim/SimWorld.h"
#include "support/FakeDesktop.h"
#include "support/TempDir.h"
#include "support/qt/SpinUntil.h"
#include "ui/Animations.h"

using app::QtAlertSounds;
using data::MultimediaManager;

namespace {

// What reached the real players of one sound, from whichever thread.
struct SoundLog {
  int built = 0;              // players made through the media
  int plays = 0;              // rounds started
  int playsWhilePlaying = 0;  // plays asked while a round ran: a restart
  int stops = 0;
  int finished = 0;           // rounds played to their end
  int destroyed = 0;
  bool playing = false;
};

// The program's media with a speaker that takes the sound in real time
// (the sounds last their length) or as fast as it comes. Every player it
// makes is watched: which thread made it and called it, and what it did.
class SoundMedia {
 public:
  explicit SoundMedia(bool realTime) : SoundMedia(realTime ? "fakesink sync=true" : "fakesink sync=false") {}
  // The speaker's GStreamer elements.
  explicit SoundMedia(const char* speaker) : media_(loop_, devices(speaker)) {}
  platform::RunLoop& loop() { return loop_; }
  platform::MediaBackend& backend() { return counting_; }

  SoundLog log(const std::string& sound) const {
    std::lock_guard lock(mutex_);
    auto it = logs_.find(sound);
    return it == logs_.end() ? SoundLog{} : it->second;
  }
  // Players made, and calls made into them, on the main thread.
  int mainThreadSteps() const {
    std::lock_guard lock(mutex_);
    return mainThreadSteps_;
  }
  // Clip players (the voice clips' kind) made.
  int clipPlayersMade() const {
    std::lock_guard lock(mutex_);
    return clipPlayers_;
  }

 private:
  static platform::gst::GstMediaDevices devices(const char* speaker) {
    platform::gst::GstMediaDevices d;
    d.speaker = speaker;
    return d;
  }
  // Runs `change` on the sound's log under the lock, counting a main-thread step.
  template <typename Change>
  void note(const std::string& sound, Change change) {
    std::lock_guard lock(mutex_);
    if (std::this_thread::get_id() == mainThread_) ++mainThreadSteps_;
    change(logs_[sound]);
  }

  class WatchedPlayer : public platform::AudioPlayer, private platform::AudioPlayerDelegate {
   public:
    WatchedPlayer(SoundMedia& media, std::string sound, std::unique_ptr<platform::AudioPlayer> real)
        : media_(media), sound_(std::move(sound)), real_(std::move(real)) {
      real_->setDelegate(this);
    }
    ~WatchedPlayer() override {
      real_.reset();
      media_.note(sound_, [](SoundLog& l) {
        ++l.destroyed;
        l.playing = false;
      });
    }
    void setDelegate(platform::AudioPlayerDelegate* delegate) override { delegate_ = delegate; }
    bool prepareToPlay() override {
      media_.note(sound_, [](SoundLog&) {});
      return real_->prepareToPlay();
    }
    std::optional<platform::MediaError> error() const override { return real_->error(); }
    bool play() override {
      const bool was = real_->isPlaying();
      const bool ok = real_->play();
      media_.note(sound_, [&](SoundLog& l) {
        if (was) ++l.playsWhilePlaying;
        if (ok && !was) ++l.plays;
        l.playing = real_->isPlaying();
      });
      return ok;
    }
    void stop() override {
      real_->stop();
      media_.note(sound_, [](SoundLog& l) {
        ++l.stops;
        l.playing = false;
      });
    }
    bool isPlaying() const override { return real_->isPlaying(); }

   private:
    void audioPlayerDidFinishPlaying(platform::AudioPlayer&, bool successfully) override {
      media_.note(sound_, [](SoundLog& l) {
        ++l.finished;
        l.playing = false;
      });
      if (delegate_) delegate_->audioPlayerDidFinishPlaying(*this, successfully);
    }
    void audioPlayerDecodeErrorDidOccur(platform::AudioPlayer&, const platform::MediaError& error) override {
      media_.note(sound_, [](SoundLog& l) { l.playing = false; });
      if (delegate_) delegate_->audioPlayerDecodeErrorDidOccur(*this, error);
    }
    SoundMedia& media_;
    std::string sound_;
    std::unique_ptr<platform::AudioPlayer> real_;
    platform::AudioPlayerDelegate* delegate_ = nullptr;
  };

  struct Counting : platform::MediaBackend {
    explicit Counting(SoundMedia& o) : owner(o), media(o.media_) {}
    platform::AudioSession& audioSession() override { return media.audioSession(); }
    bool isAudioInputAvailable() override { return media.isAudioInputAvailable(); }
    std::unique_ptr<platform::AudioRecorder> makeAudioRecorder(const std::filesystem::path& file,
                                                               const platform::AudioRecordingSettings& settings,
                                                               platform::MediaError& error) override {
      return media.makeAudioRecorder(file, settings, error);
    }
    std::unique_ptr<platform::ClipPlayer> makeClipPlayer() override {
      {
        std::lock_guard lock(owner.mutex_);
        ++owner.clipPlayers_;
      }
      return media.makeClipPlayer();
    }
    std::unique_ptr<platform::AudioPlayer> makeSoundPlayer(const std::filesystem::path& file,
                                                           platform::SerialQueue& queue,
                                                           platform::MediaError& error) override {
      const std::string sound = file.stem().string();
      owner.note(sound, [](SoundLog& l) { ++l.built; });
      auto real = media.makeSoundPlayer(file, queue, error);
      if (!real) return nullptr;
      return std::make_unique<WatchedPlayer>(owner, sound, std::move(real));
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
    SoundMedia& owner;
    platform::MediaBackend& media;
  };

  const std::thread::id mainThread_ = std::this_thread::get_id();
  mutable std::mutex mutex_;
  std::map<std::string, SoundLog> logs_;
  int mainThreadSteps_ = 0;
  int clipPlayers_ = 0;
  platform::qt::QtRunLoop loop_;
  platform::gst::GstMedia media_;
  Counting counting_{*this};
};

// A speaker that takes the first sound and then nothing more for an hour:
// an audio sink that stalls (its clock never lets the sound play out).
constexpr const char* kStalledSpeaker = "fakesink sync=true ts-offset=3600000000000";

const std::string kNewMsg = MultimediaManager::kNewMessageSound;
const std::string kCalling = MultimediaManager::kCallingSound;
constexpr const char* kMp3 = MultimediaManager::kSoundType;

bool spinUntil(const std::function<bool()>& done) {
  return testsupport::spinEventLoopUntil(done, std::chrono::seconds(20));
}

}  // namespace

// The sounds the program ships, and which player each goes to; the
// new-message sound's player is made once, off the main thread, with the sounds.
TEST(AlertSoundsTest, ShippedSoundsAreFoundAndTheMessageSoundIsReadiedOnce) {
  SoundMedia media(true);
  QtAlertSounds sounds(media.loop(), media.backend(), KVX_SOUNDS_DIR);
  for (const std::string& name : {kNewMsg, kCalling}) {
    const QString path = sounds.resourcePath(name, kMp3);
    ASSERT_FALSE(path.isEmpty()) << name;
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    // An MP3 with its tag, as the type says.
    EXPECT_EQ(file.read(3), QByteArray("ID3")) << name;
    EXPECT_GT(file.size(), 1000) << name;
  }
  EXPECT_EQ(QtAlertSounds::channelFor(kCalling), QtAlertSounds::Channel::Ring);
  EXPECT_EQ(QtAlertSounds::channelFor(kNewMsg), QtAlertSounds::Channel::Alert);
  EXPECT_TRUE(spinUntil([&] { return media.log(kNewMsg).built == 1; }));
  // No such resource: nothing plays.
  EXPECT_TRUE(sounds.resourcePath("Missing", kMp3).isEmpty());
  EXPECT_FALSE(sounds.play("Missing", kMp3, 0));
  {
    QtAlertSounds none(media.loop(), media.backend(), "/nonexistent");
    EXPECT_TRUE(none.resourcePath(kNewMsg, kMp3).isEmpty());
    EXPECT_FALSE(none.play(kNewMsg, kMp3, 0));
  }
  EXPECT_EQ(media.log(kNewMsg).built, 1);
  EXPECT_EQ(media.log(kNewMsg).plays, 0);
  EXPECT_EQ(media.mainThreadSteps(), 0);
  EXPECT_EQ(media.clipPlayersMade(), 0);
}

// A message arriving during a ring plays beside it: the ring goes on, and
// stopping the message sound leaves it playing too; the ring stops alone.
TEST(AlertSoundsTest, MessageSoundDuringARingLeavesTheRingPlaying) {
  SoundMedia media(true);
  QtAlertSounds sounds(media.loop(), media.backend(), KVX_SOUNDS_DIR);
  ASSERT_TRUE(sounds.play(kCalling, kMp3, MultimediaManager::kCallingLoops));
  EXPECT_TRUE(sounds.isPlaying(kCalling));
  ASSERT_TRUE(spinUntil([&] { return media.log(kCalling).playing; }));
  ASSERT_TRUE(sounds.play(kNewMsg, kMp3, 0));
  EXPECT_TRUE(sounds.isPlaying(kNewMsg));
  ASSERT_TRUE(spinUntil([&] { return media.log(kNewMsg).plays == 1; }));
  sounds.stop(kNewMsg);
  EXPECT_FALSE(sounds.isPlaying(kNewMsg));
  ASSERT_TRUE(spinUntil([&] { return !media.log(kNewMsg).playing; }));
  EXPECT_TRUE(sounds.isPlaying(kCalling));
  EXPECT_TRUE(media.log(kCalling).playing);
  EXPECT_EQ(media.log(kCalling).stops, 0);
  // A second message starts its own sound again, not the ring, on the same player.
  ASSERT_TRUE(sounds.play(kNewMsg, kMp3, 0));
  ASSERT_TRUE(spinUntil([&] { return media.log(kNewMsg).plays == 2; }));
  EXPECT_EQ(media.log(kNewMsg).built, 1);
  const SoundLog message = media.log(kNewMsg);
  sounds.stop(kCalling);
  EXPECT_FALSE(sounds.isPlaying(kCalling));
  // The ring's player goes; the message sound is left as it was.
  ASSERT_TRUE(spinUntil([&] { return media.log(kCalling).destroyed == 1; }));
  EXPECT_EQ(media.log(kNewMsg).stops, message.stops);
  EXPECT_EQ(media.log(kNewMsg).destroyed, 0);
  EXPECT_EQ(media.log(kCalling).built, 1);
  EXPECT_EQ(media.mainThreadSteps(), 0);
}

// The ring plays 1 + its loops times on its one player, then stops by
// itself and lets it go; a message sound once, and again from its
// beginning on the same player at the next message.
TEST(AlertSoundsTest, ASoundPlaysItsLoopsThenEnds) {
  SoundMedia media(false);
  QtAlertSounds sounds(media.loop(), media.backend(), KVX_SOUNDS_DIR);
  ASSERT_TRUE(sounds.play(kCalling, kMp3, 2));
  EXPECT_TRUE(spinUntil([&] { return !sounds.isPlaying(kCalling); }));
  SoundLog ring = media.log(kCalling);
  EXPECT_EQ(ring.built, 1);
  EXPECT_EQ(ring.plays, 3);
  EXPECT_EQ(ring.finished, 3);
  EXPECT_EQ(ring.destroyed, 1);
  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE(round);
    ASSERT_TRUE(sounds.play(kNewMsg, kMp3, 0));
    EXPECT_TRUE(spinUntil([&] { return !sounds.isPlaying(kNewMsg); }));
    const SoundLog message = media.log(kNewMsg);
    EXPECT_EQ(message.built, 1);
    EXPECT_EQ(message.plays, round);
    EXPECT_EQ(message.finished, round);
  }
  EXPECT_EQ(media.mainThreadSteps(), 0);
}

// A message sound whose speaker stalls (it takes the sound, never plays it
// out, and reports nothing): by the sound's length and the margin, on the
// program's timer (the test's clock), the sound is stopped and its player
// let go, and the next message's sound plays, on a player built anew.
TEST(AlertSoundsTest, AStalledMessageSoundIsStoppedAndTheNextMessagePlays) {
  SoundMedia media(kStalledSpeaker);
  platform::sim::SimRunLoop loop;
  QtAlertSounds sounds(loop, media.backend(), KVX_SOUNDS_DIR);
  // Its player readied; its length, measured first, told to the main loop.
  ASSERT_TRUE(spinUntil([&] { return media.log(kNewMsg).built == 1; }));
  loop.runUntilIdle();
  const double seconds =
      media.backend().durationOfAudioFile(sounds.resourcePath(kNewMsg, kMp3).toStdString());
  ASSERT_GT(seconds, 0);
  const platform::Duration length(std::llround(seconds * 1000.0));

  ASSERT_TRUE(sounds.play(kNewMsg, kMp3, 0));
  ASSERT_TRUE(spinUntil([&] { return media.log(kNewMsg).plays == 1; }));
  // Within its length and the margin it goes on, and a message meanwhile does not restart it.
  loop.runFor(length + QtAlertSounds::kStallMargin - platform::Duration(1));
  EXPECT_TRUE(sounds.isPlaying(kNewMsg));
  ASSERT_TRUE(sounds.play(kNewMsg, kMp3, 0));
  loop.runFor(platform::Duration(1));
  EXPECT_FALSE(sounds.isPlaying(kNewMsg)) << "stalled: stopped";
  ASSERT_TRUE(spinUntil([&] { return media.log(kNewMsg).destroyed == 1; }));
  EXPECT_EQ(media.log(kNewMsg).stops, 1);
  EXPECT_EQ(media.log(kNewMsg).finished, 0);
  EXPECT_EQ(media.log(kNewMsg).plays, 1);

  // The next message is heard.
  ASSERT_TRUE(sounds.play(kNewMsg, kMp3, 0));
  EXPECT_TRUE(sounds.isPlaying(kNewMsg));
  ASSERT_TRUE(spinUntil([&] { return media.log(kNewMsg).plays == 2; }));
  EXPECT_EQ(media.log(kNewMsg).built, 2);
  EXPECT_EQ(media.mainThreadSteps(), 0);
}

// The sounds' thread is gone with the sounds, and so are its players'
// streaming threads (back in GLib's pool, renamed as idle).
TEST(AlertSoundsTest, NoThreadOfTheSoundsOutlivesThem) {
  const auto before = app::ProcessResources::now().threadNames;
  {
    SoundMedia media(true);
    QtAlertSounds sounds(media.loop(), media.backend(), KVX_SOUNDS_DIR);
    ASSERT_TRUE(sounds.play(kCalling, kMp3, MultimediaManager::kCallingLoops));
    ASSERT_TRUE(sounds.play(kNewMsg, kMp3, 0));
    ASSERT_TRUE(spinUntil([&] { return media.log(kCalling).playing && media.log(kNewMsg).plays == 1; }));
  }
  const std::multiset<std::string> was(before.begin(), before.end());
  // GLib's and GStreamer's own threads, which wait for the process. GLib's
  // pool starts a worker for each task pushed while none waits; on a loaded
  // machine one worker may take two players' tasks in turn, and the other
  // then waits in the pool under the name it was made with, having run no
  // task (one that ran a task is renamed as idle when it leaves).
  const std::string poolWorker = (std::string("pool-") + (g_get_prgname() ? g_get_prgname() : "")).substr(0, 15);
  const std::set<std::string> libraries{platform::gst::kIdleStreamingThread, "GstSystemClock", "gmain", "pool-spawner",
                                        poolWorker};
  std::multiset<std::string> seen;
  for (const auto& name : app::ProcessResources::now().threadNames) {
    if (libraries.count(name)) continue;
    seen.insert(name);
    EXPECT_LE(seen.count(name), was.count(name)) << name;
  }
}

namespace {

// Asks the program's sounds, counting what is asked.
struct AskedSounds : data::AlertSounds {
  explicit AskedSounds(QtAlertSounds& s) : sounds(s) {}
  bool play(const std::string& name, const std::string& type, int loops) override {
    if (name == kNewMsg) ++messageSounds;
    return sounds.play(name, type, loops);
  }
  void stop(const std::string& name) override { sounds.stop(name); }
  void vibrate() override {}
  QtAlertSounds& sounds;
  int messageSounds = 0;
};

// The program on the simulated world, logged in to a fake messaging server,
// its sounds on the real media and their own thread.
class MessageSoundBurst : public ::testing::Test {
 protected:
  MessageSoundBurst() {
    server.listenOn(world.network, "127.0.0.1", 6660);
    session.addAccount({"Demo", "s3cret", "1001", "Demo%20User"});
    window.makeKeyAndVisible();
    root.launch(core::DesktopServices{window, desktop, window, desktop});
  }
  void run(double s) {
    world.loop.runFor(platform::seconds(s));
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  ui::ScopedAnimationsOff animationsOff;
  testsupport::ScopedXdgHome home;
  testsupport::TempDir dir;
  SoundMedia media{true};
  QtAlertSounds sounds{media.loop(), media.backend(), KVX_SOUNDS_DIR};
  AskedSounds asked{sounds};
  platform::sim::SimWorld world{dir.path()};
  peer::FakeMessagingServer server;
  peer::FakeMessagingSession session{server};
  peer::FakeMessageCenter center{server};
  testsupport::FakeDesktop desktop;
  app::ClientRoot root{world.platform(), &asked};
  app::DesktopWindow window{root};
};

}  // namespace

// A hundred messages in a row each ask for the sound; the main thread only
// hands the requests on: the player was made once, off the main thread,
// and no message starts it again while it plays.
TEST_F(MessageSoundBurst, AHundredMessagesBuildNothingOnTheMainThreadAndNeverRestartTheSound) {
  root.appDelegate().applicationOpenURL(apptest::kDemoLoginUrl);
  run(2);
  ASSERT_NE(window.mainScreen(), nullptr);
  for (int i = 1; i <= 100; ++i) {
    peer::PeerMessage m;
    m.id = "B-" + std::to_string(i);
    m.ack = "ACK-" + m.id;
    m.sender = i % 2 ? "zhangwei" : "lina";
    m.body = peer::PeerMessage::vkfText("Message " + std::to_string(i));
    center.deliver(m);
  }
  // The program's loop turns between the messages, so it hears of each
  // end of the sound as it comes.
  for (int step = 0; step < 100; ++step) {
    run(0.3);
    QCoreApplication::processEvents();
  }
  EXPECT_EQ(root.dao().numOfMessageWithConID(std::string("zhangwei")) +
                root.dao().numOfMessageWithConID(std::string("lina")),
            100);
  EXPECT_EQ(asked.messageSounds, 100);
  EXPECT_TRUE(spinUntil([&] { return !sounds.isPlaying(kNewMsg); }));
  const SoundLog log = media.log(kNewMsg);
  EXPECT_EQ(log.built, 1);
  EXPECT_GE(log.plays, 1);
  EXPECT_EQ(log.playsWhilePlaying, 0);
  EXPECT_EQ(log.stops, 0);
  EXPECT_EQ(log.finished, log.plays);
  EXPECT_EQ(media.mainThreadSteps(), 0);
  EXPECT_EQ(media.clipPlayersMade(), 0);
}
