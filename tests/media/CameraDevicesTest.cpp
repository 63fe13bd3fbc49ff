// The chat's camera screens on GStreamer with the device monitor the program
// runs, fed by a stand-in that plugs devices in and out as the desktop's
// providers do: each screen finds the camera listed when it opens, says
// when there is none or when it could not start, and can be left. Only
// real microphones count as one.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "GstMediaFixture.h"
#include "TestDeviceMonitor.h"
#include "core/SharedInstance.h"
#include "core/UserTexts.h"
#include "data/VideoCaptureManager.h"
#include "platform/gst/DesktopDevices.h"
#include "screens/chat/CameraPictureViewController.h"
#include "screens/chat/ShortVideoViewController.h"
#include "ui/Animations.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"

using namespace gstmediatest;
namespace texts = core::texts;

namespace {

// A camera giving small live colour bars, or one whose element fails.
GstDevice* camera(const std::string& name, const std::string& element) {
  return makeTestDevice("Video/Source", name, gst_structure_new("props", "device.path", G_TYPE_STRING, "/dev/video9",
                                                                nullptr),
                        element);
}
// The device's element ends in a caps filter of its own: a description may
// not end in bare caps.
const std::string kWorkingCamera = "videotestsrc pattern=smpte is-live=true ! capsfilter caps=video/x-raw,width=" +
                                   std::to_string(kBarsWidth) + ",height=" + std::to_string(kBarsHeight) +
                                   ",framerate=30/1";

enum class Kind { Picture, Video };

class CameraDevicesTest : public GstMediaTest {
 protected:
  // `listed`: whether the monitor gives its first list at once.
  explicit CameraDevicesTest(bool listed = true) : monitor(new TestDeviceMonitor(listed)) {}
  void SetUp() override {
    GstMediaTest::SetUp();
    window.makeKeyAndVisible();
    window.setRootViewController(navigation);
  }
  void TearDown() override {
    window.setRootViewController(nullptr);
    monitor->open();  // the monitor's thread may still wait for its first list
  }
  // The screen of the kind, opened over the chat stand-in.
  ui::Screen* open(Kind kind) {
    ui::Screen* screen = kind == Kind::Picture
                             ? static_cast<ui::Screen*>(new screens::CameraPictureViewController(capture, {}))
                             : static_cast<ui::Screen*>(new screens::ShortVideoViewController(capture));
    navigation->pushViewController(screen, false);
    return screen;
  }
  static ui::Label* notice(ui::Screen* screen) {
    if (auto* c = qobject_cast<screens::CameraPictureViewController*>(screen)) return c->noticeLabel();
    return qobject_cast<screens::ShortVideoViewController*>(screen)->noticeLabel();
  }
  static ui::Button* button(ui::Screen* screen) {
    if (auto* c = qobject_cast<screens::CameraPictureViewController*>(screen)) return c->shutterButton();
    return qobject_cast<screens::ShortVideoViewController*>(screen)->sendButton();
  }
  static screens::VideoPreviewView* preview(ui::Screen* screen) {
    if (auto* c = qobject_cast<screens::CameraPictureViewController*>(screen)) return c->preview();
    return qobject_cast<screens::ShortVideoViewController*>(screen)->preview();
  }
  bool noticeSays(ui::Screen* screen, const char* key) {
    return waitFor([&] { return !notice(screen)->isHidden(); }) && notice(screen)->text().toStdString() == key;
  }
  // Leaves by the way back; the camera stops.
  void leave() {
    navigation->popViewController(false);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(capture.isRunning());
    EXPECT_FALSE(capture.isRecording());
  }
  // Waits until the monitor's list holds `cameras` cameras.
  bool listed(std::size_t cameras) {
    return waitFor([&] { return devices.ready() && devices.current().cameras.size() == cameras; });
  }

  ui::ScopedAnimationsOff noAnimations;
  core::SharedInstance<data::ArchiveManager>::Registration archiveRegistration{&archive};
  TestDeviceMonitor* monitor;  // owned by `devices`
  platform::gst::DesktopDevices devices{std::unique_ptr<platform::gst::DeviceMonitor>(monitor)};
  platform::gst::GstMedia media{loop, {"", kQuickSpeaker, ""}, &devices};
  data::VideoCaptureManager capture{loop, media, archive};
  ui::Screen* chatScreen = new ui::Screen;
  ui::NavigationController* navigation = new ui::NavigationController(chatScreen);
  ui::Window window;
};

class EachScreen : public CameraDevicesTest, public ::testing::WithParamInterface<Kind> {};

// The monitor has not finished its first scan when the screen opens.
class StillScanning : public CameraDevicesTest {
 protected:
  StillScanning() : CameraDevicesTest(false) {}
};

}  // namespace

// One run of the program: the camera is plugged in, then out again.
TEST_P(EachScreen, FindsTheCameraPluggedInWhileTheProgramRunsAndNotOneUnplugged) {
  ASSERT_TRUE(listed(0));
  ui::Screen* screen = open(GetParam());
  EXPECT_TRUE(noticeSays(screen, texts::kNoCamera));
  EXPECT_FALSE(button(screen)->isEnabled());
  leave();

  GstDevice* plugged = camera("USB camera", kWorkingCamera);
  monitor->plugIn(plugged);
  ASSERT_TRUE(listed(1));
  screen = open(GetParam());
  ASSERT_TRUE(waitFor([&] { return !preview(screen)->picture().isNull(); })) << "the preview shows the camera";
  EXPECT_TRUE(notice(screen)->isHidden());
  EXPECT_TRUE(button(screen)->isEnabled());
  EXPECT_TRUE(capture.isRunning());
  leave();

  monitor->unplug(plugged);
  ASSERT_TRUE(listed(0));
  screen = open(GetParam());
  EXPECT_TRUE(noticeSays(screen, texts::kNoCamera));
  EXPECT_FALSE(button(screen)->isEnabled());
  leave();
}

TEST_P(EachScreen, ACameraThatCannotStartIsSaidAndTheScreenCanBeLeft) {
  struct Case {
    const char* what;
    std::string element;
  };
  const Case cases[] = {
      {"its device cannot be opened", "filesrc location=/nonexistent/kvx-camera"},
      {"it fails once started", "audiotestsrc is-live=true"},
      {"its device is gone", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GstDevice* broken = camera("Busy camera", c.element);
    monitor->plugIn(broken);
    ASSERT_TRUE(listed(1));
    ui::Screen* screen = open(GetParam());
    EXPECT_TRUE(noticeSays(screen, texts::kCameraNotStarted));
    EXPECT_FALSE(button(screen)->isEnabled());
    EXPECT_FALSE(capture.isRunning());
    if (auto* filming = qobject_cast<screens::ShortVideoViewController*>(screen); filming && !filming->path().empty()) {
      EXPECT_FALSE(std::filesystem::exists(filming->path())) << "no clip is left behind";
    }
    leave();
    EXPECT_EQ(navigation->topViewController(), chatScreen);
    monitor->unplug(broken);
    ASSERT_TRUE(listed(0));
  }
}

INSTANTIATE_TEST_SUITE_P(CameraScreens, EachScreen, ::testing::Values(Kind::Picture, Kind::Video),
                         [](const auto& info) { return info.param == Kind::Picture ? "Picture" : "ShortVideo"; });

TEST_F(StillScanning, TheScreenWaitsForTheMonitorsFirstListAndTakesItsCamera) {
  ui::Screen* screen = open(Kind::Picture);
  QCoreApplication::processEvents();
  EXPECT_FALSE(devices.ready());
  EXPECT_TRUE(notice(screen)->isHidden()) << "no verdict before the list";
  EXPECT_FALSE(button(screen)->isEnabled());
  EXPECT_FALSE(capture.isRunning());
  // The scan finds a camera.
  monitor->plugIn(camera("Camera", kWorkingCamera));
  monitor->open();
  ASSERT_TRUE(waitFor([&] { return !preview(screen)->picture().isNull(); }));
  EXPECT_TRUE(notice(screen)->isHidden());
  EXPECT_TRUE(button(screen)->isEnabled());
  leave();
}

TEST(DesktopDevices, OnlySourcesTheDesktopMarksAsMicrophonesCountAsOne) {
  struct Case {
    const char* what;
    const char* deviceClass;
    GstStructure* properties;
    bool microphone;
  };
  const Case cases[] = {
      {"a microphone", "Audio/Source", gst_structure_new("props", "device.class", G_TYPE_STRING, "sound", nullptr),
       true},
      {"a microphone without properties", "Audio/Source", nullptr, true},
      {"a PulseAudio monitor of a speaker", "Audio/Source",
       gst_structure_new("props", "device.class", G_TYPE_STRING, "monitor", nullptr), false},
      {"a monitor by its class", "Audio/Source/Monitor", nullptr, false},
      {"a PipeWire sink's monitor", "Audio/Source",
       gst_structure_new("props", "media.class", G_TYPE_STRING, "Audio/Sink", nullptr), false},
      {"a speaker", "Audio/Sink", nullptr, false},
  };
  platform::qt::QtRunLoop loop;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto* monitor = new TestDeviceMonitor;
    monitor->plugIn(makeTestDevice(c.deviceClass, c.what, c.properties));
    platform::gst::DesktopDevices devices{std::unique_ptr<platform::gst::DeviceMonitor>(monitor)};
    ASSERT_TRUE(testsupport::spinEventLoopUntil([&] { return devices.ready(); }));
    EXPECT_EQ(devices.current().microphone, c.microphone);
    EXPECT_EQ(devices.current().speaker, std::string(c.deviceClass) == "Audio/Sink");
    platform::gst::GstMedia media{loop, {"", kQuickSpeaker, ""}, &devices};
    EXPECT_EQ(media.isAudioInputAvailable(), c.microphone);
  }
}
