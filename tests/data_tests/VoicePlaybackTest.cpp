/*
 * Exercises the fixture's voice-clip manager with simulated media: readying a clip off the main
 * thread, the start, stop and fail reports to a recording player delegate, the audio session's
 * activity, proximity sensor and route, failure alerts, and cached file lengths. SetUp writes
 * a.m4a lasting 4 s and b.m4a lasting 6 s, which every timing check relies on. ask only requests a
 * clip, while play also runs the loop for the simulation's readying time so the start report has
 * come. Checks read player.calls and alerts, where each report is a string such as "start a.m4a".
 */
#include <gtest/gtest.h>

#include "MediaFixture.h"

using namespace mediatest;
using Route = platform::AudioSession::Route;

namespace {

class VoicePlaybackTest : public MediaTest {
 protected:
  void SetUp() override {
    MediaTest::SetUp();
    sim::SimMedia::writeSoundFile(fileFolder() / "a.m4a", 4);
    sim::SimMedia::writeSoundFile(fileFolder() / "b.m4a", 6);
  }
  // Asks for the clip; the media answer later.
  void ask(const std::string& name) {
    // The message goes in as the custom object before playing; the reports for this clip carry it.
    manager.setCustomObject(message(name));
    manager.playRecordUrl(fileFolder() / name);
  }
  // Asks for the clip and lets the media ready it.
  void play(const std::string& name) {
    ask(name);
    world.loop.runFor(sim().clipReadying);
  }
  void setEarphoneMode(bool on) {
    // A fresh config replaces the user's each call, with only the earpiece flag set.
    auto config = std::make_shared<data::UserConfig>();
    config->earphoneMode = on;
    myUser.setUserConfig(config);
  }
  // Nothing left of a clip: sensor off and forgotten, session inactive.
  void expectPlaybackTornDown() {
    EXPECT_FALSE(session().isProximityMonitoringEnabled());
    EXPECT_FALSE(session().hasProximityObserver());
    EXPECT_FALSE(session().isActive());
    EXPECT_FALSE(manager.proximity());
  }
};

}  // namespace

TEST_F(VoicePlaybackTest, AClipReportsItsStartAndItsEnd) {
  ask("a.m4a");
  EXPECT_TRUE(player.calls.empty()) << "the clip is readied off the main thread; its start comes later";
  EXPECT_FALSE(manager.isPlaying());
  world.loop.runFor(sim().clipReadying);
  EXPECT_EQ(player.calls, (std::vector<std::string>{"start a.m4a"}));
  EXPECT_TRUE(manager.isPlaying());
  EXPECT_TRUE(session().isProximityMonitoringEnabled());
  EXPECT_TRUE(session().isActive());
  // a.m4a lasts 4 s: at 3.9 s there is still only the start, and 0.2 s later the stop has come
  // with everything torn down.
  run(3.9);
  EXPECT_EQ(player.calls.size(), 1u);
  run(0.2);
  EXPECT_EQ(player.calls, (std::vector<std::string>{"start a.m4a", "stop a.m4a"}));
  expectPlaybackTornDown();
}

TEST_F(VoicePlaybackTest, PlayingBWhileAPlaysStopsAWithoutACallback) {
  play("a.m4a");
  run(1);
  play("b.m4a");
  EXPECT_EQ(player.calls, (std::vector<std::string>{"start a.m4a", "start b.m4a"}));
  // b plays 6 s from its start, so its stop falls between 5.9 s and 6.1 s, and a's end is never
  // reported in between.
  run(5.9);
  EXPECT_EQ(player.calls.size(), 2u);  // a's end never comes
  run(0.2);
  EXPECT_EQ(player.calls.back(), "stop b.m4a");
}

TEST_F(VoicePlaybackTest, OnlyTheClipAskedForLastIsReadiedAndTold) {
  // b asked for while a is readied: a never plays, b does, and its
  // callbacks carry b's message even when the custom object changed since.
  ask("a.m4a");
  ask("b.m4a");
  manager.setCustomObject(message("someone else's"));
  run(0.5);
  EXPECT_EQ(player.calls, (std::vector<std::string>{"start b.m4a"}));
  // a was never made into a player: one player exists, for b.
  EXPECT_EQ(sim().playersMade(), 1);
  EXPECT_TRUE(manager.isPlaying());
  run(6);
  EXPECT_EQ(player.calls, (std::vector<std::string>{"start b.m4a", "stop b.m4a"}));

  // Stopped while it is readied: nothing is told and nothing plays.
  ask("a.m4a");
  // Stopping before the readying answers tears down at once; its later answer makes no player and
  // reports nothing.
  manager.playSoundStop();
  expectPlaybackTornDown();
  run(10);
  EXPECT_EQ(player.calls.size(), 2u);
  EXPECT_EQ(sim().playersMade(), 1);
}

TEST_F(VoicePlaybackTest, AClipWhoseReadyingNeverAnswersGivesWayToTheNextOne) {
  sim().clipReadyingHangs = true;
  ask("a.m4a");
  // 30 s with no answer: nothing reported and nothing playing, and the hung request does not hold
  // back b.
  run(30);
  EXPECT_TRUE(player.calls.empty());
  EXPECT_FALSE(manager.isPlaying());
  sim().clipReadyingHangs = false;
  ask("b.m4a");
  run(0.5);
  EXPECT_EQ(player.calls, (std::vector<std::string>{"start b.m4a"}));
  run(6);
  EXPECT_EQ(player.calls, (std::vector<std::string>{"start b.m4a", "stop b.m4a"}));
  expectPlaybackTornDown();
}

TEST_F(VoicePlaybackTest, CallbacksNeedAMessageAsTheCustomObject) {
  manager.setCustomObject(std::string("not a message"));
  // A string as custom object: the clip is asked for, yet no report is made.
  manager.playRecordUrl(fileFolder() / "a.m4a");
  run(5);
  manager.setCustomObject(std::shared_ptr<data::Message>());
  // A null message with a missing file: not even the failure is reported.
  manager.playRecordUrl(fileFolder() / "missing.m4a");
  EXPECT_TRUE(player.calls.empty());
  manager.setPlayerDelegate(nullptr);
  play("a.m4a");  // no delegate: nothing to tell, nothing breaks
  run(5);
  EXPECT_TRUE(player.calls.empty());
}

TEST_F(VoicePlaybackTest, TheRouteFollowsTheEarpieceSettingAndTheSensor) {
  struct Step {
    bool earphone;
    std::optional<bool> near;  // the sensor's reading, when it changes
    Route route;
  };
  // With the setting on the earpiece whatever the sensor says; off, the
  // speaker until something is near.
  const std::vector<std::vector<Step>> cases = {
      {{true, std::nullopt, Route::Earpiece}, {true, true, Route::Earpiece}, {true, false, Route::Earpiece}},
      {{false, std::nullopt, Route::Speaker}, {false, true, Route::Earpiece}, {false, false, Route::Speaker}},
  };
  for (const auto& steps : cases) {
    for (const auto& step : steps) {
      setEarphoneMode(step.earphone);
      // A step without a reading starts b.m4a; the others only change the sensor while it plays.
      if (!step.near)
        play("b.m4a");
      else
        session().setProximityState(*step.near);
      EXPECT_EQ(session().route(), step.route) << "earpiece " << step.earphone << " near " << step.near.value_or(false);
    }
    // The last step of each case leaves nothing near, so the manager's proximity flag reads false
    // before the stop.
    EXPECT_EQ(manager.proximity(), false);
    manager.playSoundStop();
  }
}

TEST_F(VoicePlaybackTest, TheSensorIsNotHeardOnceTheClipEnded) {
  play("a.m4a");
  session().setProximityState(true);
  EXPECT_TRUE(manager.proximity());
  run(5);
  expectPlaybackTornDown();
  EXPECT_EQ(session().route(), Route::Speaker);
  // Once the clip has ended, sensor changes reach nothing: the flag stays false and the route
  // stays on the speaker.
  session().setProximityState(false);
  session().setProximityState(true);
  EXPECT_FALSE(manager.proximity());
  EXPECT_EQ(session().route(), Route::Speaker);
}

TEST_F(VoicePlaybackTest, StoppingTearsEverythingDownWithoutACallback) {
  play("a.m4a");
  session().setProximityState(true);
  manager.playSoundStop();
  EXPECT_FALSE(manager.isPlaying());
  expectPlaybackTornDown();
  EXPECT_EQ(session().route(), Route::Speaker);
  // 10 s later there is still only the start: stopping never reports a stop.
  run(10);
  EXPECT_EQ(player.calls, (std::vector<std::string>{"start a.m4a"}));
  manager.playSoundStop();  // nothing plays: nothing happens
}

TEST_F(VoicePlaybackTest, ClipsThatCannotPlayReportFailure) {
  // Text where sound should be, for the unreadable case.
  platform::writeFileAtomically(fileFolder() / "noise.m4a", "not a sound");
  struct Case {
    const char* name;
    std::string file;
    std::function<void(sim::SimMedia&)> setUp;
    std::vector<std::string> calls;
    std::vector<std::string> alerts;
  };
  // Only an error on preparing or a refusal to start brings an alert; the refusal shows its alert
  // without any fail report.
  const Case cases[] = {
      {"missing file", "gone.m4a", [](sim::SimMedia&) {}, {"fail gone.m4a"}, {}},
      {"no player",
       "a.m4a",
       [](sim::SimMedia& m) {
         m.failMakingPlayer = platform::MediaError{"P", "none"};
       },
       {"fail a.m4a"},
       {}},
      {"unreadable", "noise.m4a", [](sim::SimMedia&) {}, {"fail noise.m4a"}, {}},
      {"prepared with an error",
       "a.m4a",
       [](sim::SimMedia& m) {
         m.playerError = platform::MediaError{"P", "odd"};
       },
       {"fail a.m4a"},
       {"播放错误|不支持该格式|Confirm"}},
      {"refuses to start", "a.m4a", [](sim::SimMedia& m) { m.failStartingPlayer = true; }, {}, {"Alert|The voice message could not be played|Confirm"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    player.calls.clear();
    alerts.clear();
    sim().failMakingPlayer.reset();
    sim().playerError.reset();
    sim().failStartingPlayer = false;
    c.setUp(sim());
    play(c.file);
    EXPECT_EQ(player.calls, c.calls);
    EXPECT_EQ(alerts, c.alerts);
    EXPECT_FALSE(manager.isPlaying());
    EXPECT_FALSE(session().isProximityMonitoringEnabled());
  }
}

TEST_F(VoicePlaybackTest, ADecodingErrorPartWayEndsTheClipAsAFailure) {
  play("b.m4a");
  run(2);
  // The decoder fails 2 s into b's 6 s; the reports end with fail, and the time b would have ended
  // passes with nothing more.
  sim().player()->failDecoding({"Decoder", "broken frame"});
  settle();
  EXPECT_EQ(player.calls, (std::vector<std::string>{"start b.m4a", "fail b.m4a"}));
  expectPlaybackTornDown();
  run(10);
  EXPECT_EQ(player.calls.size(), 2u);
}

TEST_F(VoicePlaybackTest, LengthsOfFilesAreReadOnceAndFollowChanges) {
  // Rows are never held up: a length comes from a probe off the main thread.
  EXPECT_DOUBLE_EQ(manager.durationOfFile("a.m4a"), 0.0);
  // Ten loop units let the probe answer; until then the length reads 0.0.
  world.loop.runFor(platform::Duration(10));
  EXPECT_DOUBLE_EQ(manager.durationOfFile("a.m4a"), 4.0);
  EXPECT_DOUBLE_EQ(manager.durationOfFile("missing.m4a"), 0.0);
  // A name leading out of the folder, or an empty name, reads 0.0.
  EXPECT_DOUBLE_EQ(manager.durationOfFile("../a.m4a"), 0.0);
  EXPECT_DOUBLE_EQ(manager.durationOfFile(""), 0.0);
  platform::writeFileAtomically(fileFolder() / "noise.m4a", "not a sound");
  EXPECT_DOUBLE_EQ(manager.durationOfFile("noise.m4a"), 0.0);
  world.loop.runFor(platform::Duration(10));
  // An unreadable file stays at 0.0 once its probe has answered.
  EXPECT_DOUBLE_EQ(manager.durationOfFile("noise.m4a"), 0.0);
  // A file that grew (a download finishing) is read again; meanwhile its
  // last length stands.
  sim::SimMedia::writeSoundFile(fileFolder() / "a.m4a", 12.25);
  EXPECT_DOUBLE_EQ(manager.durationOfFile("a.m4a"), 4.0);
  world.loop.runFor(platform::Duration(10));
  EXPECT_DOUBLE_EQ(manager.durationOfFile("a.m4a"), 12.25);
  // durationOfURLFile takes a full path rather than a name in the folder.
  EXPECT_DOUBLE_EQ(manager.durationOfURLFile(fileFolder() / "b.m4a"), 6.0);
  myUser.myUserInfo()->userAccount.reset();  // signed out: no folder
  // Without an account there is no folder, so b.m4a reads 0.0 even though its file exists.
  EXPECT_DOUBLE_EQ(manager.durationOfFile("b.m4a"), 0.0);
}
