#include <gtest/gtest.h>

#include <regex>

#include "MediaFixture.h"
#include "data/VideoCaptureManager.h"

using namespace mediatest;

namespace {

struct RecordingVideoDelegate : data::VideoRecordingDidFinishedDelegate {
  std::vector<std::string> calls;
  void videoRecordingDidFinished() override { calls.push_back("finished"); }
  void videoRecordingDidFail() override { calls.push_back("failed"); }
};

class VideoCaptureManagerTest : public MediaTest {
 protected:
  void SetUp() override {
    MediaTest::SetUp();
    capture.setDelegate(&delegate);
  }
  std::filesystem::path clip(const std::string& name) { return fileFolder() / (name + ".3gp"); }

  data::VideoCaptureManager capture{world.media, archive};
  RecordingVideoDelegate delegate;
};

}  // namespace

TEST_F(VideoCaptureManagerTest, AStoppedClipIsPassedOnOnceItsFileIsComplete) {
  capture.startRecordingVideoToPath(clip("one"));
  EXPECT_TRUE(capture.isRunning());
  EXPECT_TRUE(capture.isRecording());
  EXPECT_EQ(capture.movpath(), clip("one"));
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
  EXPECT_EQ(sim().videoSession()->timesStarted(), 1);
}

TEST_F(VideoCaptureManagerTest, StoppingWhenNothingRecordsDoesNothing) {
  capture.stopVideoRecording();
  EXPECT_FALSE(capture.stopOrNot());
  settle();
  EXPECT_TRUE(delegate.calls.empty());
}

TEST_F(VideoCaptureManagerTest, AFailedOrEmptyClipIsNeverHandedOver) {
  struct Case {
    const char* name;
    std::function<void(sim::SimMedia&)> setUp;
  };
  const Case cases[] = {
      {"error",
       [](sim::SimMedia& m) {
         m.videoRecordingError = platform::MediaError{"Camera", "lost"};
       }},
      {"empty file", [](sim::SimMedia& m) { m.writeEmptyVideo = true; }},
      {"no camera", [](sim::SimMedia& m) { m.camera = false; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    sim().videoRecordingError.reset();
    sim().writeEmptyVideo = false;
    sim().camera = true;
    c.setUp(sim());
    delegate.calls.clear();
    capture.startRecordingVideoToPath(clip(c.name));
    capture.stopVideoRecording();
    settle();
    EXPECT_EQ(delegate.calls, (std::vector<std::string>{"failed"}));
    EXPECT_FALSE(std::filesystem::exists(clip(c.name)));
    EXPECT_FALSE(capture.stopOrNot());
  }
}

TEST_F(VideoCaptureManagerTest, StoppingTheCameraDropsTheUnfinishedClip) {
  capture.startRecordingVideoToPath(clip("left"));
  run(3);
  capture.stopRunning();
  settle();
  EXPECT_FALSE(capture.isRunning());
  EXPECT_FALSE(capture.isRecording());
  EXPECT_FALSE(std::filesystem::exists(clip("left")));
  EXPECT_TRUE(delegate.calls.empty());

  // Stopped with the button, then left before the file was complete.
  capture.startRecordingVideoToPath(clip("late"));
  capture.stopVideoRecording();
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
    auto b = capture.addPreviewObserver([&](const platform::VideoFrame&) { ++second; });
    sim().videoSession()->showFrame(platform::VideoFrame{});
  }
  sim().videoSession()->showFrame(platform::VideoFrame{});
  EXPECT_EQ(first, 2);
  EXPECT_EQ(second, 1);
}

TEST_F(VideoCaptureManagerTest, TheStillAndTheExportWorkOnTheRecordedFile) {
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
  EXPECT_EQ(exported->parent_path(), archive.absoluteDocumentPath());
  EXPECT_TRUE(std::regex_match(exported->filename().string(),
                               std::regex("output-[0-9]{4}-[0-9]{2}-[0-9]{2}-[0-9]{2}:[0-9]{2}:[0-9]{2}\\.mp4")));
  EXPECT_TRUE(std::filesystem::exists(*exported));
}
