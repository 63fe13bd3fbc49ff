// Short videos on GStreamer with the test source standing in for the camera:
// the 3GPP file, its first picture as its track turns it, the MPEG-4 export,
// and the capture manager's stop and hand-over on a live source.
#include <gtest/gtest.h>

#include <fstream>

#include "GstMediaFixture.h"
#include "data/VideoCaptureManager.h"
#include "platform/Mp4Boxes.h"
#include "platform/gst/GstVideoCaptureSession.h"

using namespace gstmediatest;
using platform::VideoFrame;

namespace {

// Counts each finish call and keeps the error of the last one, so a test can wait on the count and
// then check whether that finish carried an error.
struct FinishRecorder : platform::VideoRecordingDelegate {
  int finishes = 0;
  std::optional<platform::MediaError> error;
  void captureDidFinishRecording(const std::filesystem::path&, const std::optional<platform::MediaError>& e) override {
    ++finishes;
    error = e;
  }
};

// Keeps the capture manager's three outcomes apart, so a test can require that a clip was handed
// over exactly once while the other two counts stay at zero.
struct HandOver : data::VideoRecordingDidFinishedDelegate {
  int finished = 0;
  int failed = 0;
  int notStarted = 0;
  void videoRecordingDidFinished() override { ++finished; }
  void videoRecordingDidFail() override { ++failed; }
  void videoCameraCouldNotStart() override { ++notStarted; }
};

// The bars' colours, near enough after H.264: white on the left, blue on the right.
bool isWhite(std::uint32_t rgba) {
  // The pixel is packed with red in the top byte, then green, then blue, with alpha lowest. The
  // loose thresholds leave room for the colour drift that H.264 coding brings.
  const int r = rgba >> 24, g = (rgba >> 16) & 0xff, b = (rgba >> 8) & 0xff;
  return r > 200 && g > 200 && b > 200;
}
// Unpacked the same way as isWhite. Both red and green must be low and blue high, so neither white
// nor grey passes.
bool isBlue(std::uint32_t rgba) {
  const int r = rgba >> 24, g = (rgba >> 16) & 0xff, b = (rgba >> 8) & 0xff;
  return r < 40 && g < 40 && b > 150;
}

// Writes a turn into the first video track's matrix, as a phone held
// upright would have recorded it.
void turnVideoTrack(const std::filesystem::path& file, int degrees) {
  // The box reader gives the byte offset of the track's matrix and the picture size. Each ASSERT
  // here returns only from this helper, not from the calling test.
  auto info = platform::readMp4Info(file);
  ASSERT_TRUE(info);
  const platform::Mp4Track* video = info->firstTrack("vide");
  ASSERT_NE(video, nullptr);
  // The matrix is built from the picture's width and height as well as the angle.
  const auto matrix = platform::mp4RotationMatrix(degrees, video->width, video->height);
  // Opening with both in and out patches the file in place: opening for output alone would
  // truncate it.
  std::fstream out(file, std::ios::in | std::ios::out | std::ios::binary);
  // The new entries overwrite the old ones one for one, so no box size changes.
  out.seekp(static_cast<std::streamoff>(video->matrixOffset));
  for (std::int32_t value : matrix) {
    // Each entry is written big-endian, as the boxes store numbers. The cast to unsigned keeps a
    // negative entry as its two's-complement bytes.
    const auto v = static_cast<std::uint32_t>(value);
    const char bytes[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    out.write(bytes, 4);
  }
}

class GstShortVideoTest : public GstMediaTest {
 protected:
  // Films two seconds of bars into a file of the account's folder.
  std::filesystem::path filmTwoSeconds() {
    // 60 frames at 30 a second make the two seconds. Because the source is not live, it runs as
    // fast as the encoder takes it and then ends by itself, which finishes the recording without a
    // stop.
    platform::gst::GstVideoCaptureSession session(loop, barsSource(false, 60));
    const auto file = fileFolder() / "clip.3gp";
    FinishRecorder finish;
    session.startRecording(file, &finish);
    EXPECT_TRUE(session.isRecording());
    EXPECT_TRUE(waitFor([&] { return finish.finishes > 0; }));
    // gtest evaluates the streamed message only when the expectation fails, that is only when
    // error holds a value.
    EXPECT_FALSE(finish.error) << finish.error->description;
    return file;
  }
};

}  // namespace

TEST_F(GstShortVideoTest, TwoSecondsOfBarsMakeA3gppFileWithOnePictureTrackAndNoSound) {
  const auto file = filmTwoSeconds();
  const auto info = platform::readMp4Info(file);
  ASSERT_TRUE(info) << file;
  // Only the first three characters are compared, so any 3GPP brand passes.
  EXPECT_EQ(info->majorBrand.substr(0, 3), "3gp");
  ASSERT_EQ(info->tracks.size(), 1u);
  const platform::Mp4Track& video = info->tracks[0];
  EXPECT_EQ(video.handler, "vide");
  EXPECT_EQ(video.sampleEntry, "avc1");
  EXPECT_EQ(video.width, kBarsWidth);
  EXPECT_EQ(video.height, kBarsHeight);
  // A tolerance of 0.1 s is three frames at 30 a second.
  EXPECT_NEAR(video.seconds(), 2.0, 0.1);
  EXPECT_EQ(info->firstTrack("soun"), nullptr);
}

TEST_F(GstShortVideoTest, TheStillIsTheFirstPictureTurnedAsTheTrackSays) {
  const auto file = filmTwoSeconds();
  platform::gst::GstMedia media(loop);
  auto still = media.firstFrameOfVideo(file);
  ASSERT_TRUE(still);
  ASSERT_EQ(still->width, kBarsWidth);
  ASSERT_EQ(still->height, kBarsHeight);
  // With the same 5-pixel inset as the left sample, this gives x = 160 - 1 - 5 = 154.
  const int right = kBarsWidth - 1 - 5;
  EXPECT_TRUE(isWhite(still->rgbaAt(5, 5))) << std::hex << still->rgbaAt(5, 5);
  EXPECT_TRUE(isBlue(still->rgbaAt(right, 5))) << std::hex << still->rgbaAt(right, 5);

  // Turned a quarter clockwise: the top left goes to the top right, the top
  // right to the bottom right.
  turnVideoTrack(file, 90);
  // The matrix must read back as 90 degrees first, so a failure here points to the writing of the
  // matrix rather than to the decoder's turning.
  ASSERT_EQ(platform::readMp4Info(file)->firstTrack("vide")->rotationDegrees(), 90);
  auto turned = media.firstFrameOfVideo(file);
  ASSERT_TRUE(turned);
  ASSERT_EQ(turned->width, kBarsHeight);
  ASSERT_EQ(turned->height, kBarsWidth);
  // A clockwise quarter turn maps (x, y) to (119 - y, x). White at (5, 5) moves to (114, 5), and
  // blue at (154, 5) moves to (114, 154), which is why `right` is reused as the row.
  const int turnedRight = kBarsHeight - 1 - 5;
  EXPECT_TRUE(isWhite(turned->rgbaAt(turnedRight, 5))) << std::hex << turned->rgbaAt(turnedRight, 5);
  EXPECT_TRUE(isBlue(turned->rgbaAt(turnedRight, right))) << std::hex << turned->rgbaAt(turnedRight, right);

  // A missing file yields an empty result, with no throw.
  EXPECT_FALSE(media.firstFrameOfVideo(fileFolder() / "missing.3gp"));
}

TEST_F(GstShortVideoTest, TheExportIsAnMpeg4FileWithTheSamePicturesAndAClipEndingByItselfIsDropped) {
  {
    // A clip nobody stopped (the camera's stream ended) is neither handed over nor kept.
    platform::gst::GstMedia media(loop, {"", kQuickSpeaker, barsSource(false, 60)});
    // The device list is no microphone, the quick speaker, and 60 non-live bars as the camera. The
    // camera's stream therefore ends on its own after two seconds.
    data::VideoCaptureManager capture(loop, media, archive);
    HandOver handOver;
    capture.setDelegate(&handOver);
    const auto file = fileFolder() / "bars.3gp";
    capture.startRecordingVideoToPath(file);
    ASSERT_TRUE(waitFor([&] { return !capture.isRecording(); }));
    EXPECT_EQ(handOver.finished + handOver.failed, 0) << "a clip that ended without a stop is not handed over";
    // The file's removal is waited for rather than checked at once, after recording has already
    // stopped.
    EXPECT_TRUE(waitFor([&] { return !std::filesystem::exists(file); }));
  }

  // An endless live source, so this clip can only end by the explicit stop.
  platform::gst::GstMedia media(loop, {"", kQuickSpeaker, barsSource(true, 0)});
  data::VideoCaptureManager capture(loop, media, archive);
  HandOver handOver;
  capture.setDelegate(&handOver);
  int frames = 0;
  auto token = capture.addPreviewObserver([&](const VideoFrame&) { ++frames; });
  capture.startRecordingVideoToPath(fileFolder() / "stopped.3gp");
  // 15 pictures at 30 a second is about half a second of film before the stop.
  ASSERT_TRUE(waitFor([&] { return frames >= 15; }));
  capture.stopVideoRecording();
  // Either outcome ends the wait, so a failure shows up at the next assert instead of as a
  // timeout.
  ASSERT_TRUE(waitFor([&] { return handOver.finished + handOver.failed > 0; }));
  ASSERT_EQ(handOver.finished, 1);
  const auto filmed = platform::readMp4Info(fileFolder() / "stopped.3gp");
  ASSERT_TRUE(filmed);
  ASSERT_NE(filmed->firstTrack("vide"), nullptr);

  // The outer optional says whether the callback ran, and the inner one holds the exported path,
  // empty on failure. A failed export therefore ends the wait and is caught by the assert after
  // it.
  std::optional<std::optional<std::filesystem::path>> exported;
  capture.changeVideoType([&](std::optional<std::filesystem::path> target) { exported = target; });
  ASSERT_TRUE(waitFor([&] { return exported.has_value(); }));
  ASSERT_TRUE(*exported);
  // The export goes to the document folder, not the file folder where the clip was filmed.
  EXPECT_EQ(exported->value().parent_path(), archive.absoluteDocumentPath());
  EXPECT_EQ(exported->value().extension(), ".mp4");
  const auto info = platform::readMp4Info(**exported);
  ASSERT_TRUE(info);
  EXPECT_NE(info->majorBrand.substr(0, 3), "3gp");
  ASSERT_NE(info->firstTrack("vide"), nullptr);
  // The export's video length must match the filmed clip within 0.1 s, which is three frames.
  EXPECT_NEAR(info->firstTrack("vide")->seconds(), filmed->firstTrack("vide")->seconds(), 0.1);
  EXPECT_EQ(info->firstTrack("soun"), nullptr);
}

TEST_F(GstShortVideoTest, StoppingTheCameraDropsTheUnfinishedClip) {
  platform::gst::GstMedia media(loop, {"", kQuickSpeaker, barsSource(true, 0)});
  data::VideoCaptureManager capture(loop, media, archive);
  HandOver handOver;
  capture.setDelegate(&handOver);
  int frames = 0;
  auto token = capture.addPreviewObserver([&](const VideoFrame&) { ++frames; });
  const auto file = fileFolder() / "left.3gp";
  capture.startRecordingVideoToPath(file);
  // Waiting for the file as well as the pictures makes stopRunning cut a clip that has really
  // started writing.
  ASSERT_TRUE(waitFor([&] { return frames >= 3 && std::filesystem::exists(file); }));
  // Nothing is awaited after stopRunning: the state change and the file's removal are expected at
  // once, with no hand-over told.
  capture.stopRunning();
  EXPECT_FALSE(capture.isRunning());
  EXPECT_FALSE(capture.isRecording());
  EXPECT_FALSE(std::filesystem::exists(file));
  EXPECT_EQ(handOver.finished + handOver.failed, 0);
}

TEST_F(GstShortVideoTest, ALiveCameraIsStoppedOnRequestHandedOverAndKeepsItsPreview) {
  platform::gst::GstMedia media(loop, {"", kQuickSpeaker, barsSource(true, 0)});
  data::VideoCaptureManager capture(loop, media, archive);
  HandOver handOver;
  capture.setDelegate(&handOver);
  int frames = 0;
  VideoFrame last;
  auto token = capture.addPreviewObserver([&](const VideoFrame& frame) {
    ++frames;
    last = frame;
  });
  const auto file = fileFolder() / "live.3gp";
  capture.startRecordingVideoToPath(file);
  // The camera must report itself available once recording has started.
  ASSERT_TRUE(capture.isCameraAvailable());
  ASSERT_TRUE(waitFor([&] { return frames >= 10; }));
  EXPECT_EQ(last.width, kBarsWidth);
  EXPECT_TRUE(isWhite(last.rgbaAt(5, 5))) << std::hex << last.rgbaAt(5, 5);
  capture.stopVideoRecording();
  // isRecording turns false at once on the stop, but the hand-over only comes after the end of the
  // stream has passed through the file writer.
  EXPECT_FALSE(capture.isRecording());
  EXPECT_EQ(handOver.finished, 0) << "the finish waits for the end of the stream";
  ASSERT_TRUE(waitFor([&] { return handOver.finished + handOver.failed > 0; }));
  EXPECT_EQ(handOver.finished, 1);
  const auto info = platform::readMp4Info(file);
  ASSERT_TRUE(info);
  ASSERT_NE(info->firstTrack("vide"), nullptr);
  // The ten pictures before the stop span a third of a second at 30 a second; 0.2 s leaves slack
  // for encoder start-up.
  EXPECT_GT(info->firstTrack("vide")->seconds(), 0.2);

  // The camera keeps running for the next clip.
  EXPECT_TRUE(capture.isRunning());
  // Three more pictures after the hand-over show the preview still flows. Unlike the unfinished
  // clip above, this file must survive stopRunning.
  const int before = frames;
  ASSERT_TRUE(waitFor([&] { return frames > before + 3; }));
  capture.stopRunning();
  EXPECT_TRUE(std::filesystem::exists(file)) << "a handed-over clip stays";
}

TEST_F(GstShortVideoTest, ACameraLostWhileItsPreviewRunsIsToldAsOneThatCouldNotStart) {
  // The camera fails after some pictures, as one unplugged does.
  platform::gst::GstMedia media(loop, {"", kQuickSpeaker, barsSource(true, 0) + " ! identity error-after=20"});
  // GStreamer's identity element with error-after=20 posts an error after 20 buffers, about two
  // thirds of a second of pictures.
  data::VideoCaptureManager capture(loop, media, archive);
  HandOver handOver;
  capture.setDelegate(&handOver);
  int frames = 0;
  auto token = capture.addPreviewObserver([&](const VideoFrame&) { ++frames; });
  // Only the preview runs, with no recording, so the loss can be told only as a camera that could
  // not start.
  capture.startPreview();
  ASSERT_TRUE(waitFor([&] { return handOver.notStarted > 0; }));
  // The camera failed after pictures had already arrived, yet it is told exactly once as not
  // started, and the manager stops running.
  EXPECT_GT(frames, 0) << "it failed after its first pictures";
  EXPECT_EQ(handOver.notStarted, 1);
  EXPECT_FALSE(capture.isRunning());
  EXPECT_EQ(handOver.finished + handOver.failed, 0);
}
