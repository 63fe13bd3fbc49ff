// The filming screen on GStreamer with the test source for the camera:
// it films from its appearance, its one button ends the clip, the chat gets
// the file and the screen closes; leaving it otherwise drops the clip. A
// picture of it is saved under <build>/screenshots/media/.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <regex>

#include "GstMediaFixture.h"
#include "core/SharedInstance.h"
#include "data/VideoCaptureManager.h"
#include "platform/Mp4Boxes.h"
#include "screens/chat/ShortVideoViewController.h"
#include "ui/Animations.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"

using namespace gstmediatest;
using screens::ShortVideoViewController;

namespace {

struct ChatStandIn : screens::GetVideoPathDelegate {
  std::vector<std::pair<std::string, std::string>> videos;
  void getVideoPath(const std::string& path, const std::string& name) override { videos.emplace_back(path, name); }
};

class ShortVideoScreenTest : public GstMediaTest {
 protected:
  // Pushes the filming screen over a plain chat screen.
  void SetUp() override {
    GstMediaTest::SetUp();
    window.makeKeyAndVisible();
    window.setRootViewController(navigation);
  }
  void TearDown() override { window.setRootViewController(nullptr); }
  ShortVideoViewController* openFilming() {
    auto* screen = new ShortVideoViewController(capture);
    screen->setDelegate(&chat);
    navigation->pushViewController(screen, false);
    return screen;
  }
  bool screenshot(const QString& name) {
    const QString folder = QString(KVX_SCREENSHOT_DIR) + "/media";
    return QDir().mkpath(folder) && window.grab().save(folder + "/" + name + ".png");
  }

  ui::ScopedAnimationsOff noAnimations;
  core::SharedInstance<data::ArchiveManager>::Registration archiveRegistration{&archive};
  platform::gst::GstMedia media{loop, {"", kQuickSpeaker, barsSource(true, 0)}};
  data::VideoCaptureManager capture{loop, media, archive};
  ChatStandIn chat;
  ui::Screen* chatScreen = new ui::Screen;
  ui::NavigationController* navigation = new ui::NavigationController(chatScreen);
  ui::Window window;
};

}  // namespace

TEST_F(ShortVideoScreenTest, FilmsFromItsAppearanceAndHandsTheClipOverOnTheButton) {
  ShortVideoViewController* screen = openFilming();
  ASSERT_EQ(navigation->topViewController(), screen);
  ASSERT_TRUE(waitFor([&] { return capture.isRecording(); }));
  // The screen starts under the navigation bar; its button stays in sight,
  // 88 points above the window's bottom edge, and the preview fills the screen.
  const QRect button(screen->sendButton()->mapTo(&window, QPoint()), screen->sendButton()->size());
  EXPECT_EQ(button, QRect(30, window.height() - 88, 100, 44));
  EXPECT_EQ(screen->preview()->frame(), screen->rect());
  EXPECT_LT(screen->height(), window.height());
  EXPECT_EQ(screen->sendButton()->accessibleName(), "保存并发送");
  const std::string name = screen->name();
  EXPECT_TRUE(std::regex_match(name, std::regex("[0-9A-F]{32}\\.3gp"))) << name;
  EXPECT_EQ(screen->path(), (fileFolder() / name).string());
  ASSERT_TRUE(waitFor([&] { return !screen->preview()->picture().isNull(); }));
  EXPECT_TRUE(screenshot("short_video_filming"));

  screen->sendButton()->sendActionsForControlEvents(ui::TouchUpInside);
  EXPECT_TRUE(chat.videos.empty()) << "the clip is handed over once its file is complete";
  ASSERT_TRUE(waitFor([&] { return !chat.videos.empty(); }));
  ASSERT_EQ(chat.videos.size(), 1u);
  EXPECT_EQ(chat.videos[0].second, name);
  const auto info = platform::readMp4Info(chat.videos[0].first);
  ASSERT_TRUE(info);
  EXPECT_NE(info->firstTrack("vide"), nullptr);
  EXPECT_EQ(info->firstTrack("soun"), nullptr);
  ASSERT_TRUE(waitFor([&] { return navigation->topViewController() == chatScreen; }));
  EXPECT_FALSE(capture.isRunning()) << "leaving the screen stops the camera";
  EXPECT_TRUE(std::filesystem::exists(chat.videos[0].first));
}

TEST_F(ShortVideoScreenTest, LeavingByBackStopsTheCameraAndDropsTheClip) {
  ShortVideoViewController* screen = openFilming();
  ASSERT_TRUE(waitFor([&] { return capture.isRecording(); }));
  const std::filesystem::path file = screen->path();
  ASSERT_TRUE(waitFor([&] { return std::filesystem::exists(file); }));
  navigation->popViewController(false);
  EXPECT_FALSE(capture.isRunning());
  EXPECT_FALSE(capture.isRecording());
  EXPECT_FALSE(std::filesystem::exists(file));
  EXPECT_TRUE(chat.videos.empty());
}

TEST_F(ShortVideoScreenTest, WithoutACameraTheScreenSaysSoAndFilmsNothing) {
  // Media without the desktop's devices: no camera is listed.
  platform::gst::GstMedia noCamera{loop, {"", kQuickSpeaker, ""}};
  data::VideoCaptureManager noCapture{loop, noCamera, archive};
  auto* screen = new ShortVideoViewController(noCapture);
  navigation->pushViewController(screen, false);
  ASSERT_TRUE(waitFor([&] { return !screen->noticeLabel()->isHidden(); }));
  EXPECT_EQ(screen->noticeLabel()->text(), "No camera found");
  EXPECT_FALSE(screen->sendButton()->isEnabled());
  EXPECT_FALSE(noCapture.isRecording());
  // The screen goes before the capture manager it was given.
  navigation->popViewController(false);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
