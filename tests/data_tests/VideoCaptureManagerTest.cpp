/*
 * Drives data::VideoCaptureManager against the simulated media of MediaTest and checks what it
 * tells a delegate, what it leaves on disk and what the simulated video session did. The fixture
 * hands the manager a RecordingVideoDelegate that logs each callback as a word, so a test compares
 * the whole sequence of calls, empty included. The manager answers on the fixture's event loop, so
 * each test makes a call, advances the loop with run or settle, then checks. Cases cover finished,
 * failed and dropped clips, preview observers, the still and the export, and how each camera
 * opening follows the simulated camera list.
 */
#include <gtest/gtest.h>

#include <regex>

#include "MediaFixture.h"
#include "data/VideoCaptureManager.h"

using namespace mediatest;

namespace {

// Logs each callback in the order it came; an empty list proves no callback was made.
struct RecordingVideoDelegate : data::VideoRecordingDidFinishedDelegate {
  std::vector<std::string> calls;
  void videoRecordingDidFinished() override { calls.push_back("finished"); }
  void videoRecordingDidFail() override { calls.push_back("failed"); }
  void videoCameraCouldNotStart() override { calls.push_back("camera not started"); }
};

class VideoCaptureManagerTest : public MediaTest {
 protected:
  void SetUp() override {
    MediaTest::SetUp();
    // SetUp runs after both members are built, so passing the delegate's address here does not
    // depend on capture being declared before delegate.
    capture.setDelegate(&delegate);
  }
  // Clips go in the fixture's file folder with a .3gp ending: clip("one") is fileFolder() /
  // "one.3gp".
  std::filesystem::path clip(const std::string& name) { return fileFolder() / (name + ".3gp"); }

  data::VideoCaptureManager capture{world.loop, world.media, archive};
  RecordingVideoDelegate delegate;
};

}  // namespace

TEST_F(VideoCaptureManagerTest, AStoppedClipIsPassedOnOnceItsFileIsComplete) {
  capture.startRecordingVideoToPath(clip("one"));
  EXPECT_TRUE(capture.isRunning());
  EXPECT_TRUE(capture.isRecording());
  EXPECT_EQ(capture.movpath(), clip("one"));
  // Two units of loop time pass while recording, so the finished clip has content and a file size
  // above zero.
  run(2);
  capture.stopVideoRecording();
  EXPECT_TRUE(capture.stopOrNot());
  EXPECT_TRUE(delegate.calls.empty());  // not before the file is complete
  settle();
  EXPECT_EQ(delegate.calls, (std::vector<std::string>{"finished"}));
  EXPECT_GT(platform::fileSize(clip("one")), 0);
  EXPECT_FALSE(capture.stopOrNot());  // cleared for the next clip

  // A second clip uses the same session.
  capture.startRecordingVideoToPath(clip("two"));
  capture.stopVideoRecording();
  settle();
  EXPECT_EQ(delegate.calls, (std::vector<std::string>{"finished", "finished"}));
  // The second clip reuses the running session: the simulation counts one start for both clips.
  EXPECT_EQ(sim().videoSession()->timesStarted(), 1);
}

TEST_F(VideoCaptureManagerTest, StoppingWhenNothingRecordsDoesNothing) {
  // Nothing was started, so the stop flag stays false and no callback follows.
  capture.stopVideoRecording();
  EXPECT_FALSE(capture.stopOrNot());
  settle();
  EXPECT_TRUE(delegate.calls.empty());
}

TEST_F(VideoCaptureManagerTest, AFailedOrEmptyClipIsNeverHandedOver) {
  struct Case {
    const char* name;
    std::function<void(sim::SimMedia&)> setUp;
    const char* told;
  };
  const Case cases[] = {
      {"error",
       [](sim::SimMedia& m) {
         m.videoRecordingError = platform::MediaError{"Camera", "lost"};
       },
       "failed"},
      {"empty file", [](sim::SimMedia& m) { m.writeEmptyVideo = true; }, "failed"},
      {"no camera", [](sim::SimMedia& m) { m.cameras = std::vector<std::string>{}; }, "camera not started"},
      {"busy camera", [](sim::SimMedia& m) { m.cameraFailsToStart = true; }, "camera not started"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Every simulated fault is cleared before the case's own set-up, so one case's fault never
    // carries into the next.
    sim().videoRecordingError.reset();
    sim().writeEmptyVideo = false;
    sim().cameras = std::vector<std::string>{"Camera"};
    sim().cameraFailsToStart = false;
    c.setUp(sim());
    delegate.calls.clear();
    // Each case films with the camera listed now.
    bool opened = false;
    capture.openCamera([&](bool) { opened = true; });
    settle();
    ASSERT_TRUE(opened);
    capture.startRecordingVideoToPath(clip(c.name));
    capture.stopVideoRecording();
    settle();
    EXPECT_EQ(delegate.calls, (std::vector<std::string>{c.told}));
    // Only when the camera could not start is the session expected to be off; a failed or empty
    // recording leaves that state unchecked.
    if (std::string(c.told) == "camera not started") {
      EXPECT_FALSE(capture.isRunning());
    }
    // Whatever the cause, no file stays at the clip's path and the stop flag is cleared for the
    // next clip.
    EXPECT_FALSE(std::filesystem::exists(clip(c.name)));
    EXPECT_FALSE(capture.stopOrNot());
  }
}

TEST_F(VideoCaptureManagerTest, StoppingTheCameraDropsTheUnfinishedClip) {
  capture.startRecordingVideoToPath(clip("left"));
  run(3);
  // Stopping the camera mid-recording deletes the partial file and tells the delegate nothing.
  capture.stopRunning();
  settle();
  EXPECT_FALSE(capture.isRunning());
  EXPECT_FALSE(capture.isRecording());
  EXPECT_FALSE(std::filesystem::exists(clip("left")));
  EXPECT_TRUE(delegate.calls.empty());

  // Stopped with the button, then left before the file was complete.
  capture.startRecordingVideoToPath(clip("late"));
  capture.stopVideoRecording();
  // stopRunning comes before settle, so the file was not yet complete when the camera stopped: the
  // clip is dropped and never reported as finished.
  capture.stopRunning();
  settle();
  EXPECT_FALSE(std::filesystem::exists(clip("late")));
  EXPECT_TRUE(delegate.calls.empty());

  // A clip already handed over stays.
  capture.startRecordingVideoToPath(clip("kept"));
  capture.stopVideoRecording();
  settle();
  capture.stopRunning();
  EXPECT_TRUE(std::filesystem::exists(clip("kept")));
}

TEST_F(VideoCaptureManagerTest, EveryPreviewObserverSeesTheFramesWhileItLives) {
  int first = 0, second = 0;
  auto a = capture.addPreviewObserver([&](const platform::VideoFrame&) { ++first; });
  capture.startRecordingVideoToPath(clip("p"));
  {
    // b's returned handle lives only in this block; once it is destroyed the second frame reaches
    // a alone, giving first 2 and second 1.
    auto b = capture.addPreviewObserver([&](const platform::VideoFrame&) { ++second; });
    sim().videoSession()->showFrame(platform::VideoFrame{});
  }
  sim().videoSession()->showFrame(platform::VideoFrame{});
  EXPECT_EQ(first, 2);
  EXPECT_EQ(second, 1);
}

TEST_F(VideoCaptureManagerTest, TheStillAndTheExportWorkOnTheRecordedFile) {
  // Before any recording there is no still, and the export never calls back and counts no export
  // in the simulation.
  EXPECT_FALSE(capture.getImage(clip("none")));
  capture.changeVideoType([](auto) { ADD_FAILURE() << "nothing recorded, nothing exported"; });
  settle();
  EXPECT_EQ(sim().exports(), 0);

  capture.startRecordingVideoToPath(clip("x"));
  run(2);
  capture.stopVideoRecording();
  settle();
  auto still = capture.getImage(clip("x"));
  ASSERT_TRUE(still);
  EXPECT_EQ(still->width, 4);

  std::optional<std::filesystem::path> exported;
  bool called = false;
  capture.changeVideoType([&](std::optional<std::filesystem::path> file) {
    called = true;
    exported = file;
  });
  settle();
  ASSERT_TRUE(called);
  ASSERT_TRUE(exported);
  // Exports land in the archive's document folder with a name of the form
  // output-YYYY-MM-DD-HH:MM:SS.mp4, as the regex checks.
  EXPECT_EQ(exported->parent_path(), archive.absoluteDocumentPath());
  EXPECT_TRUE(std::regex_match(exported->filename().string(),
                               std::regex("output-[0-9]{4}-[0-9]{2}-[0-9]{2}-[0-9]{2}:[0-9]{2}:[0-9]{2}\\.mp4")));
  EXPECT_TRUE(std::filesystem::exists(*exported));
}

TEST_F(VideoCaptureManagerTest, EachOpeningTakesTheCameraTheMonitorListsThen) {
  struct Step {
    const char* what;
    std::function<void(sim::SimMedia&)> change;
    bool found;
    const char* camera;
  };
  // One program run: the camera is plugged in and out between openings.
  const Step steps[] = {
      {"listed at start", [](sim::SimMedia&) {}, true, "Camera"},
      {"unplugged", [](sim::SimMedia& m) { m.listCameras({}); }, false, ""},
      {"plugged in", [](sim::SimMedia& m) { m.listCameras({"USB camera"}); }, true, "USB camera"},
      {"another first", [](sim::SimMedia& m) { m.listCameras({"Front", "USB camera"}); }, true, "Front"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    // The simulated list changes and the loop settles before the opening, so the monitor has
    // already reported the change the opening must see.
    step.change(sim());
    settle();
    std::optional<bool> found;
    capture.openCamera([&](bool there) { found = there; });
    EXPECT_FALSE(found) << "told after the call";
    settle();
    ASSERT_TRUE(found);
    EXPECT_EQ(*found, step.found);
    EXPECT_EQ(capture.isCameraAvailable(), step.found);
    // With no camera startPreview leaves the session off and tells the delegate "camera not
    // started", once in the whole run, as the final check counts.
    capture.startPreview();
    settle();
    EXPECT_EQ(capture.isRunning(), step.found);
    if (step.found) {
      EXPECT_EQ(sim().videoSession()->camera(), step.camera);
    }
    // Stopping after each step lets the next opening start from a stopped session.
    capture.stopRunning();
  }
  EXPECT_EQ(delegate.calls, (std::vector<std::string>{"camera not started"})) << "the preview without a camera";
}

TEST_F(VideoCaptureManagerTest, WithoutAListYetAnOpeningWaitsTwoSecondsForTheFirst) {
  struct Case {
    const char* what;
    std::optional<double> listAfter;  // seconds; none: the monitor never lists
    std::vector<std::string> cameras;
    double toldAfter;
    bool found;
  };
  const Case cases[] = {
      {"a list with a camera at 1.5 s", 1.5, {"Camera"}, 1.5, true},
      {"an empty list at 0.5 s", 0.5, {}, 0.5, false},
      {"no list within 2 s", std::nullopt, {}, 2.0, false},
      {"a list after 2 s is too late", 2.5, {"Camera"}, 2.0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // No list at all means the monitor has not reported yet, so openCamera has to wait.
    sim().cameras.reset();
    const auto opened = world.loop.now();
    std::optional<bool> found;
    std::optional<platform::TimePoint> toldAt;
    capture.openCamera([&](bool there) {
      found = there;
      toldAt = world.loop.now();
    });
    // Scheduled from the opening: a listAfter of 1.5 lists at 1.5 s; the 2.5 s list comes after
    // the 2 s wait, so that case is told false at 2.0 s.
    if (c.listAfter) (void)world.loop.schedule(platform::seconds(*c.listAfter), [&] { sim().listCameras(c.cameras); });
    run(3);
    ASSERT_TRUE(found);
    EXPECT_EQ(*found, c.found);
    // The answer time is checked exactly: the empty list at 0.5 s answers false at 0.5 s, not at
    // the end of the wait.
    EXPECT_EQ(*toldAt - opened, platform::seconds(c.toldAfter));
    capture.stopRunning();
  }
}

TEST_F(VideoCaptureManagerTest, LeavingWhileTheOpeningWaitsTellsNobody) {
  sim().cameras.reset();
  bool told = false;
  capture.openCamera([&](bool) { told = true; });
  run(1);
  // Leaving at 1 s, inside the 2 s wait; neither the list that follows nor the end of the wait may
  // reach the callback.
  capture.stopRunning();
  sim().listCameras({"Camera"});
  run(3);
  EXPECT_FALSE(told);
}
