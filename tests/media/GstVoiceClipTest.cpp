// Voice clips through the media manager on GStreamer, with test sources for
// the microphone: real files, read back by the box reader.
#include <gtest/gtest.h>

#include <QTimer>
#include <algorithm>
#include <fstream>
#include <regex>

#include "GstMediaFixture.h"
#include "data/MultimediaManager.h"
#include "data_tests/MediaFixture.h"
#include "platform/Files.h"
#include "platform/Mp4Boxes.h"

using namespace gstmediatest;

namespace {

// Members are destroyed in reverse order, so the manager goes before the media, sounds, decoder
// and delegates it refers to.
class GstVoiceClipTest : public GstMediaTest {
 protected:
  void useMicrophone(const std::string& source, const std::string& speaker = kQuickSpeaker) {
    // The camera entry is empty, so only the microphone and the speaker are set up. The media must
    // exist before the manager, which takes it by reference.
    media = std::make_unique<platform::gst::GstMedia>(loop, platform::gst::GstMediaDevices{source, speaker, ""});
    manager = std::make_unique<data::MultimediaManager>(data::MultimediaManager::Services{
        loop, *media, myUser, archive, sounds, decoder, pictures,
        [this](const std::string& t, const std::string& m, const std::string& b) {
          alerts.push_back(t + "|" + m + "|" + b);
        }});
    manager->setRecoderDelegate(&recoder);
    manager->setPlayerDelegate(&player);
  }
  // Waits for the recording's last callback.
  bool waitForTheEnd() {
    // "start", "stop" and "long" are outcomes told along the way. Any other last outcome, such as
    // "success" or "fail", is the recording's final callback.
    return waitFor([&] {
      const auto o = recoder.outcomes();
      return !o.empty() && o.back() != "start" && o.back() != "stop" && o.back() != "long";
    });
  }
  // The levels the meter reported from the given second on.
  std::vector<float> levelsFrom(int second) const {
    std::vector<float> levels;
    // Each line is parsed as "progress <second> <level>". Lines where both fields don't parse are
    // skipped, and so are readings from before `second`.
    for (const auto& line : recoder.progress()) {
      int s = 0;
      float level = 0;
      if (std::sscanf(line.c_str(), "progress %d %f", &s, &level) == 2 && s >= second) levels.push_back(level);
    }
    return levels;
  }

  // A short sound in the file folder, read back through decodebin.
  bool writeSound(const std::string& name) {
    // Five buffers of 4410 samples are written as WAV by a pipeline of its own, outside the
    // manager, and the call returns only once the file is finished.
    const auto file = fileFolder() / name;
    GError* error = nullptr;
    GstElement* pipeline = gst_parse_launch(
        ("audiotestsrc num-buffers=5 samplesperbuffer=4410 ! audioconvert ! wavenc ! filesink location=" + file.string())
            .c_str(),
        &error);
    // gst_parse_launch can set an error and still return a pipeline, so the null check decides
    // whether to go on.
    if (error) g_error_free(error);
    if (!pipeline) return false;
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    GstBus* bus = gst_element_get_bus(pipeline);
    // Blocks for up to ten seconds on end of stream or an error. Only end of stream means the file
    // is complete.
    GstMessage* end = gst_bus_timed_pop_filtered(bus, 10 * GST_SECOND,
                                                 static_cast<GstMessageType>(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
    const bool ok = end && GST_MESSAGE_TYPE(end) == GST_MESSAGE_EOS;
    if (end) gst_message_unref(end);
    gst_object_unref(bus);
    // The pipeline is brought to NULL before the unref, so the sink releases the file before the
    // test reads it.
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);
    return ok;
  }
  static std::shared_ptr<data::Message> message(const std::string& content) {
    auto m = std::make_shared<data::Message>();
    m->content = content;
    return m;
  }

  testsupport::RecordingAlertSounds sounds;
  FakePictureDecoder decoder;
  FakePictureTools pictures;
  std::vector<std::string> alerts;
  mediatest::RecordingRecoder recoder;
  mediatest::RecordingPlayer player;
  std::unique_ptr<platform::gst::GstMedia> media;
  std::unique_ptr<data::MultimediaManager> manager;
};

}  // namespace

TEST_F(GstVoiceClipTest, AThreeSecondToneIsAnAacClipAt11025HzMonoThatPlaysBack) {
  // The tone ends by itself after 3 s. The send flag stays as the last stop
  // set it, so it is set before the start.
  useMicrophone(toneSource(true, 30));
  ASSERT_TRUE(manager->isRecordAvailable());
  // This sets the send flag before the start, as the comment above explains.
  manager->stopRecordNeedSend(true);
  manager->startRecord();
  ASSERT_TRUE(manager->isAudioRecorderWorking());
  ASSERT_TRUE(waitForTheEnd()) << ::testing::PrintToString(recoder.outcomes());

  const auto outcomes = recoder.outcomes();
  ASSERT_EQ(outcomes.size(), 3u) << ::testing::PrintToString(outcomes) << ::testing::PrintToString(alerts);
  EXPECT_EQ(outcomes[0], "start");
  EXPECT_EQ(outcomes[1], "stop");
  std::smatch parts;
  // The success line is expected to hold a 12-digit name ending in .m4a, 32 uppercase hex digits,
  // and the length in seconds.
  ASSERT_TRUE(std::regex_match(outcomes[2], parts,
                               std::regex("success ([0-9]{12}\\.m4a) ([0-9A-F]{32}) ([0-9.]+)")))
      << outcomes[2];
  EXPECT_NEAR(std::stod(parts[3].str()), 3.0, 0.15);
  // The file on disk is named hex + "_" + name, that is the second captured part before the first.
  const auto file = fileFolder() / (parts[2].str() + "_" + parts[1].str());

  const auto info = platform::readMp4Info(file);
  ASSERT_TRUE(info) << file;
  const platform::Mp4Track* sound = info->firstTrack("soun");
  ASSERT_NE(sound, nullptr);
  EXPECT_EQ(sound->sampleEntry, "mp4a");
  EXPECT_EQ(sound->objectTypeIndication, 0x40) << "MPEG-4 audio";
  EXPECT_EQ(sound->audioObjectType, 2) << "AAC LC";
  // 11025 Hz mono shows that the encoder's output was converted from the source's 44100 Hz stereo.
  EXPECT_EQ(sound->sampleRate, 11025);
  EXPECT_EQ(sound->channels, 1);
  EXPECT_NEAR(sound->seconds(), 3.0, 0.15);
  EXPECT_EQ(info->firstTrack("vide"), nullptr);

  // A sine at half of full scale has an RMS level of -9 dB.
  const auto levels = levelsFrom(1);
  // From second 1 to the end of a 3 s clip there are about 20 ticks at 0.1 s, so five is a low
  // bar.
  ASSERT_GE(levels.size(), 5u) << "the meter ticks every 0.1 s while the clip records";
  // A sine of amplitude 0.5 has an RMS of 0.5/√2 ≈ 0.354, and 20·log10(0.354) ≈ -9.0 dB.
  for (float level : levels) EXPECT_NEAR(level, -9.0, 1.5);

  auto clip = std::make_shared<data::Message>();
  clip->content = "tone";
  manager->setCustomObject(clip);
  manager->playRecordUrl(file);
  // playRecordUrl returns before any call, and the start is told on a later turn of the loop.
  EXPECT_TRUE(player.calls.empty()) << "readied on the clips' thread, told later";
  ASSERT_TRUE(waitFor([&] { return !player.calls.empty(); }));
  EXPECT_EQ(player.calls, (std::vector<std::string>{"start tone"})) << ::testing::PrintToString(alerts);
  ASSERT_TRUE(waitFor([&] { return player.calls.size() >= 2; }));
  // The whole 3 s clip plays to its end, yet the quick speaker (sync=false) makes this take far
  // less than three seconds.
  EXPECT_EQ(player.calls, (std::vector<std::string>{"start tone", "stop tone"}));
  EXPECT_FALSE(manager->isPlaying());
}

TEST_F(GstVoiceClipTest, StoppingSendsTheEndOfTheStreamAndFinishesOnceTheFileIsComplete) {
  useMicrophone(toneSource(true, 0));
  manager->startRecord();
  // Waiting for a reading from second 1 on guarantees at least a second has been recorded before
  // the stop.
  ASSERT_TRUE(waitFor([&] { return !levelsFrom(1).empty(); })) << ::testing::PrintToString(recoder.calls);
  manager->stopRecordNeedSend(true);
  // The recorder stops working at once, but stop and success come only after end of stream.
  EXPECT_FALSE(manager->isAudioRecorderWorking());
  EXPECT_EQ(recoder.outcomes(), (std::vector<std::string>{"start"})) << "the finish waits for the end of the stream";
  ASSERT_TRUE(waitForTheEnd());

  const auto outcomes = recoder.outcomes();
  ASSERT_EQ(outcomes.size(), 3u) << ::testing::PrintToString(outcomes);
  std::smatch parts;
  ASSERT_TRUE(std::regex_match(outcomes[2], parts, std::regex("success (\\S+) (\\S+) ([0-9.]+)"))) << outcomes[2];
  const double reported = std::stod(parts[3].str());
  // The stop came just after the first reading of second 1, so the reported length lies between 1
  // and 2 s.
  EXPECT_GE(reported, 1.0);
  EXPECT_LT(reported, 2.0);
  const auto info = platform::readMp4Info(fileFolder() / (parts[2].str() + "_" + parts[1].str()));
  ASSERT_TRUE(info);
  EXPECT_NEAR(info->firstTrack("soun")->seconds(), reported, 0.01) << "the length is read from the finished file";
}

TEST_F(GstVoiceClipTest, AMicrophoneThatCannotOpenReportsFailAndLeavesNoFile) {
  useMicrophone("nosuchsource");
  manager->startRecord();
  // The failure is told synchronously inside startRecord. An empty folder shows that no partial
  // file was left.
  EXPECT_EQ(recoder.outcomes(), (std::vector<std::string>{"fail"}));
  EXPECT_FALSE(manager->isAudioRecorderWorking());
  EXPECT_TRUE(std::filesystem::is_empty(fileFolder()));
}

TEST_F(GstVoiceClipTest, AFileThatIsNoSoundFailsToPlay) {
  useMicrophone(toneSource(false, 1));
  const auto file = fileFolder() / "notes_1.m4a";
  ASSERT_TRUE(platform::writeFileAtomically(file, "these are not sound samples"));
  auto clip = std::make_shared<data::Message>();
  clip->content = "notes";
  manager->setCustomObject(clip);
  manager->playRecordUrl(file);
  ASSERT_TRUE(waitFor([&] { return !player.calls.empty(); }));
  // A file that is not sound is told as "fail notes" with no alert, and its duration reads as 0.
  EXPECT_EQ(player.calls, (std::vector<std::string>{"fail notes"}));
  EXPECT_TRUE(alerts.empty());
  EXPECT_FALSE(manager->isPlaying());
  EXPECT_EQ(manager->durationOfURLFile(file), 0);
}

TEST_F(GstVoiceClipTest, AClipAskedForWhileAnotherIsReadiedIsTheOnePlayedAndAStopEndsItAtOnce) {
  useMicrophone(toneSource(false, 1));
  ASSERT_TRUE(writeSound("first.wav"));
  ASSERT_TRUE(writeSound("second.wav"));
  manager->setCustomObject(message("first"));
  manager->playRecordUrl(fileFolder() / "first.wav");
  manager->setCustomObject(message("second"));
  // The second request comes before the first is readied, so only the second is told, first its
  // start and then its stop.
  manager->playRecordUrl(fileFolder() / "second.wav");
  ASSERT_TRUE(waitFor([&] { return player.calls.size() >= 2; })) << ::testing::PrintToString(player.calls);
  EXPECT_EQ(player.calls, (std::vector<std::string>{"start second", "stop second"}));

  // Stopped as it starts: nothing more is told, and the clips' thread
  // lets its player go at once (the manager's end waits for it).
  manager->playRecordUrl(fileFolder() / "first.wav");
  // Stopped right after asking: isPlaying is false at once and no further call arrives.
  manager->playSoundStop();
  EXPECT_FALSE(manager->isPlaying());
  auto clipThreads = [] {
    int count = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
      std::ifstream comm(task.path() / "comm");
      std::string name;
      std::getline(comm, name);
      if (name == "kvx-voice clips") ++count;
    }
    return count;
  };
  EXPECT_EQ(clipThreads(), 1);
  // Destroying the manager must end the clips' thread before reset returns, without adding a
  // player call.
  manager.reset();
  EXPECT_EQ(clipThreads(), 0) << "the clips' thread ends with the manager";
  EXPECT_EQ(player.calls.size(), 2u);
}

// A speaker that never takes a sound (an audio server that stalls): the
// main thread asks and goes on; a clip asked for meanwhile makes the first
// give up, and fails itself, as before, once its wait runs out.
TEST_F(GstVoiceClipTest, AClipTheSpeakerNeverTakesFailsLaterWithoutHoldingTheMainThread) {
  // valve drop=true discards every buffer, so the speaker never receives any sound.
  useMicrophone(toneSource(false, 1), "valve drop=true ! fakesink");
  ASSERT_TRUE(writeSound("first.wav"));
  ASSERT_TRUE(writeSound("second.wav"));
  manager->setCustomObject(message("first"));
  manager->playRecordUrl(fileFolder() / "first.wav");
  EXPECT_TRUE(player.calls.empty());
  bool turned = false;
  // A zero-delay timer fires on the next loop turn. `turned` becomes true only if playRecordUrl
  // left the main thread free.
  QTimer::singleShot(0, [&] { turned = true; });
  ASSERT_TRUE(waitFor([&] { return turned; })) << "the main loop turns while the clip waits for the speaker";
  EXPECT_TRUE(player.calls.empty());
  manager->setCustomObject(message("second"));
  manager->playRecordUrl(fileFolder() / "second.wav");
  ASSERT_TRUE(waitFor([&] { return !player.calls.empty(); }));
  // The first clip gives up without a call when the second is asked for. The second fails once its
  // own wait runs out.
  EXPECT_EQ(player.calls, (std::vector<std::string>{"fail second"}));
  EXPECT_TRUE(alerts.empty());
  EXPECT_FALSE(manager->isPlaying());
}
