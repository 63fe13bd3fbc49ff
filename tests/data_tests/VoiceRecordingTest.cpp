/*
 * Drives the voice recorder on the media fixture's virtual clock. Each test starts a recording on
 * the manager, advances time with run, stops with or without sending, and lets settle finish
 * pending work. It then checks the delegate's outcomes and progress, the clip files left on disk,
 * the audio session and the alerts. Outcomes arrive as strings in order: "start", "stop", then one
 * verdict such as "short", "cancel", "long", "success …" or "fail". The order inside each expected
 * vector is therefore part of what is checked.
 */
#include <gtest/gtest.h>

#include <regex>

#include "MediaFixture.h"

using namespace mediatest;
using platform::AudioSession;

namespace {

// Adds one helper that runs a whole record-then-stop cycle, for tests that only care about the
// final outcome.
class VoiceRecordingTest : public MediaTest {
 protected:
  // Records `seconds` of virtual time, then stops with `send`.
  void recordFor(double seconds, bool send) {
    manager.startRecord();
    run(seconds);
    manager.stopRecordNeedSend(send);
    // Needed after the stop because the verdict is delivered only once the end of the stream has
    // passed, not inside stopRecordNeedSend.
    settle();
  }
};

}  // namespace

TEST_F(VoiceRecordingTest, AClipUnderOneSecondIsDeletedAndReportedShort) {
  // 0.8 s is under one second, so after "stop" the verdict is "short" and the clip is removed from
  // disk.
  recordFor(0.8, true);
  EXPECT_EQ(recoder.outcomes(), (std::vector<std::string>{"start", "stop", "short"}));
  EXPECT_TRUE(clipFiles().empty());
  EXPECT_FALSE(manager.isAudioRecorderWorking());
}

TEST_F(VoiceRecordingTest, ThirtySecondsSentIsDeliveredWithItsNameGuidAndLength) {
  manager.startRecord();
  ASSERT_NE(sim().recorder(), nullptr);
  // The recorder settings read here are 11025 Hz and one channel, taken from the simulated
  // recorder while it runs.
  EXPECT_EQ(sim().recorder()->settings().sampleRate, 11025);
  EXPECT_EQ(sim().recorder()->settings().channels, 1);
  EXPECT_TRUE(manager.isAudioRecorderWorking());
  run(30);
  manager.stopRecordNeedSend(true);
  // The finish comes once the end of the stream went through, not in the call.
  EXPECT_EQ(recoder.outcomes(), (std::vector<std::string>{"start"}));
  settle();

  const auto files = clipFiles();
  ASSERT_EQ(files.size(), 1u);
  std::smatch parts;
  // Group 1 must be 32 upper-case hex characters and group 2 a 12-digit name ending in .m4a. The
  // success outcome must carry them as name then GUID, followed by the length in seconds, 30.
  ASSERT_TRUE(std::regex_match(files[0], parts, std::regex("([0-9A-F]{32})_([0-9]{12}\\.m4a)"))) << files[0];
  EXPECT_EQ(recoder.outcomes(),
            (std::vector<std::string>{"start", "stop", "success " + parts[2].str() + " " + parts[1].str() + " 30"}));
  EXPECT_FALSE(manager.isAudioRecorderWorking());
  // After delivery the session goes back to Playback and is deactivated, undoing the PlayAndRecord
  // state that startRecord sets.
  EXPECT_EQ(session().category(), AudioSession::Category::Playback);
  EXPECT_FALSE(session().isActive());
}

TEST_F(VoiceRecordingTest, ThirtySecondsCancelledIsDeleted) {
  recordFor(30, false);
  EXPECT_EQ(recoder.outcomes(), (std::vector<std::string>{"start", "stop", "cancel"}));
  EXPECT_TRUE(clipFiles().empty());
}

TEST_F(VoiceRecordingTest, TheTickAtSixtySecondsStopsAndDeliversAsLong) {
  manager.startRecord();
  run(59.95);
  EXPECT_TRUE(manager.isAudioRecorderWorking());
  // 59.95 s leaves the recorder running; the next 0.1 s crosses the tick at 60.0 s, which both
  // reports progress and stops the recording.
  run(0.1);  // the tick at 60.0 s
  settle();
  const auto progress = recoder.progress();
  ASSERT_FALSE(progress.empty());
  EXPECT_EQ(progress.back().substr(0, 12), "progress 60 ");  // still made on the stopping tick
  // One progress entry per 0.1 s tick over 60 s gives 600 entries.
  EXPECT_EQ(progress.size(), 600u);
  // A recording stopped by the limit reports "long" between "stop" and "success", so four outcomes
  // in all.
  ASSERT_EQ(recoder.outcomes().size(), 4u);
  EXPECT_EQ(recoder.outcomes()[1], "stop");
  EXPECT_EQ(recoder.outcomes()[2], "long");
  EXPECT_EQ(recoder.outcomes()[3].substr(0, 8), "success ");
  EXPECT_EQ(clipFiles().size(), 1u);
  // The meter stopped with the recording.
  run(1);
  // A further second adds no entry, so the meter's tick stopped together with the recording.
  EXPECT_EQ(recoder.progress().size(), 600u);
}

TEST_F(VoiceRecordingTest, ACancelAfterFiftyNineSecondsDeliversNothing) {
  // 59.5 s is still under the 60 s tick, so the cancel decides and nothing is kept.
  recordFor(59.5, false);
  EXPECT_EQ(recoder.outcomes(), (std::vector<std::string>{"start", "stop", "cancel"}));
  EXPECT_TRUE(clipFiles().empty());
}

TEST_F(VoiceRecordingTest, TheMeterIsClampedToMinusFortyAndZero) {
  struct Case {
    float input;
    const char* reported;
  };
  // Inputs below -40 are reported as -40 and inputs above 0 as 0; values in between pass through
  // unchanged.
  const Case cases[] = {{-160, "-40"},   {-50, "-40"}, {-40, "-40"}, {-12.5f, "-12.5"},
                        {-0.5f, "-0.5"}, {0, "0"},     {3, "0"}};
  manager.startRecord();
  for (const auto& c : cases) {
    sim().inputLevel = c.input;
    run(0.1);
    // Seven steps of 0.1 s never reach a whole second, so the elapsed field stays 0 in every
    // entry.
    EXPECT_EQ(recoder.progress().back(), std::string("progress 0 ") + c.reported) << c.input;
  }
}

TEST_F(VoiceRecordingTest, StartingTwiceKeepsTheFirstRecordingAndStopsAClip) {
  sim::SimMedia::writeSoundFile(fileFolder() / "clip.m4a", 10);
  manager.setCustomObject(message("clip"));
  manager.playRecordUrl(fileFolder() / "clip.m4a");
  world.loop.runFor(sim().clipReadying);
  ASSERT_TRUE(manager.isPlaying());
  manager.startRecord();
  EXPECT_FALSE(manager.isPlaying());  // a recording stops the clip, without a callback
  auto* first = sim().recorder();
  run(2);
  manager.startRecord();
  // A second start while recording keeps the same recorder and sends no second "start".
  EXPECT_EQ(sim().recorder(), first);
  EXPECT_EQ(player.calls, (std::vector<std::string>{"start clip"}));
  EXPECT_EQ(recoder.outcomes(), (std::vector<std::string>{"start"}));
  run(1);
  manager.stopRecordNeedSend(true);
  settle();
  EXPECT_EQ(recoder.outcomes().back().substr(0, 8), "success ");
  const std::string last = recoder.outcomes().back();
  // 2 s before the ignored start plus 1 s after gives 3, so the first recording ran on unbroken.
  EXPECT_EQ(last.substr(last.rfind(' ') + 1), "3");  // the first clip, whole
}

TEST_F(VoiceRecordingTest, AStartThatFailsReportsFailAndTheNextStartWorks) {
  sim().failStartingRecorder = true;
  manager.startRecord();
  EXPECT_EQ(recoder.outcomes(), (std::vector<std::string>{"fail"}));
  // Each alert is recorded as title, message and button joined by "|".
  EXPECT_EQ(alerts, (std::vector<std::string>{"Microphone wrong|Can't capture the voice|OK"}));
  EXPECT_FALSE(manager.isAudioRecorderWorking());
  EXPECT_TRUE(clipFiles().empty());
  run(1);
  EXPECT_TRUE(recoder.progress().empty());  // no meter without a recording

  sim().failStartingRecorder = false;
  // Clearing the fault is enough for the next start to succeed; the failed start left no state
  // behind.
  recordFor(2, true);
  EXPECT_EQ(recoder.outcomes().back().substr(0, 8), "success ");
}

TEST_F(VoiceRecordingTest, RecordersThatCannotBePreparedReportFailWithTheirAlerts) {
  struct Case {
    const char* name;
    std::function<void(sim::SimMedia&)> setUp;
    std::vector<std::string> alerts;
  };
  // Each case breaks recorder preparation in a different way; the third fails without any alert.
  const Case cases[] = {
      {"no input", [](sim::SimMedia& m) { m.audioInput = false; }, {"语音输入错误|语音输入当前不可用|Confirm"}},
      {"not made",
       [](sim::SimMedia& m) {
         m.failMakingRecorder = platform::MediaError{"Recorder", "no encoder"};
       },
       {"Alert|The recording failed (no encoder)|Confirm"}},
      {"not prepared", [](sim::SimMedia& m) { m.failPreparingRecorder = true; }, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.setUp(sim());
    recoder.calls.clear();
    alerts.clear();
    manager.startRecord();
    EXPECT_EQ(recoder.outcomes(), (std::vector<std::string>{"fail"}));
    EXPECT_EQ(alerts, c.alerts);
    EXPECT_FALSE(manager.isAudioRecorderWorking());
    EXPECT_TRUE(clipFiles().empty());
    // All three faults are reset after every case, so each case fails only for its own reason.
    sim().audioInput = true;
    sim().failMakingRecorder.reset();
    sim().failPreparingRecorder = false;
  }
}

TEST_F(VoiceRecordingTest, AnEncodingErrorDeletesTheClipStopsTheMeterAndReportsFail) {
  manager.startRecord();
  run(5);
  // The encoder fails five seconds in; the expected outcomes have no "stop" between "start" and
  // "fail".
  sim().recorder()->failEncoding({"Encoder", "the encoder stopped"});
  settle();
  EXPECT_EQ(recoder.outcomes(), (std::vector<std::string>{"start", "fail"}));
  EXPECT_EQ(alerts, (std::vector<std::string>{"Alert|The recording failed (the encoder stopped)|OK"}));
  EXPECT_TRUE(clipFiles().empty());
  EXPECT_FALSE(manager.isAudioRecorderWorking());
  const auto ticks = recoder.progress().size();
  run(2);
  EXPECT_EQ(recoder.progress().size(), ticks);
  // No timers remain pending, so the meter's timer was removed rather than left running silently.
  EXPECT_EQ(world.loop.pendingTimers(), 0u);
  // And the next recording works.
  recordFor(2, true);
  EXPECT_EQ(recoder.outcomes().back().substr(0, 8), "success ");
}

TEST_F(VoiceRecordingTest, RecordingTakesThePlayAndRecordRouteWhileItRuns) {
  manager.startRecord();
  EXPECT_EQ(session().category(), AudioSession::Category::PlayAndRecord);
  EXPECT_TRUE(session().isActive());
  EXPECT_TRUE(manager.isRecordAvailable());
  // isRecordAvailable reads the simulated input at the time of the call, even while recording
  // runs.
  sim().audioInput = false;
  EXPECT_FALSE(manager.isRecordAvailable());
}

TEST_F(VoiceRecordingTest, WithoutADelegateNothingBreaks) {
  // Without a delegate the clip is still written and kept; recoder.calls stays empty because
  // nothing reaches it.
  manager.setRecoderDelegate(nullptr);
  recordFor(3, true);
  EXPECT_EQ(clipFiles().size(), 1u);  // delivered to nobody, kept
  EXPECT_TRUE(recoder.calls.empty());
}
