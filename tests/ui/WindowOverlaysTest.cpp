// The overlays of a session: the window closes every one at once, none of
// them acting, and an alert, a sheet or a menu whose screen goes goes with
// it, so no button of it ever acts on a screen that is gone.
#include <QPointer>

#include "ui/ActionSheet.h"
#include "ui/AlertView.h"
#include "ui/MenuController.h"
#include "ui/ProgressNotice.h"
#include "ui/Screen.h"
#include "ui/StatusNotice.h"
#include "ui/UiTestSupport.h"
#include "ui/WindowOverlay.h"

namespace ui {
namespace {

// A screen that answers its alert and its sheet, counting what it is told.
class AnsweringScreen : public Screen, public AlertViewDelegate, public ActionSheetDelegate {
 public:
  explicit AnsweringScreen(int& told) : told_(told) {}
  void alertViewClickedButtonAtIndex(AlertView&, int) override { ++told_; }
  void alertViewDidDismissWithButtonIndex(AlertView&, int) override { ++told_; }
  void actionSheetClickedButtonAtIndex(ActionSheet&, int) override { ++told_; }
  void actionSheetDidDismissWithButtonIndex(ActionSheet&, int) override { ++told_; }

 private:
  int& told_;
};

// A viewer of the session laid over the window by a layer above the kit.
class PictureOverlay : public View, public WindowOverlay {
 public:
  using View::View;
  void closeOverlay() override {
    ++closings;
    hide();
    removeFromSuperview(this);
    deleteLater();
  }
  int closings = 0;
};

class WindowOverlaysTest : public uitest::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    screen = new AnsweringScreen(told);
    window->setRootViewController(screen);
    flush();
  }
  void TearDown() override {
    MenuController::sharedMenuController().setMenuVisible(false);
    StatusNotice::dismiss();
    flush();
    UiTest::TearDown();
  }
  // An alert whose "Confirm" (index 1) acts on the screen.
  AlertView* showScreensAlert() {
    auto* alert = new AlertView("Alert", "Whether to Resend the message", screen, "Cancel", {"Confirm"});
    alert->onClicked = [this](AlertView&, int) { ++told; };
    alert->show(window.get());
    return alert;
  }
  ActionSheet* showScreensSheet() {
    auto* sheet = new ActionSheet({}, screen, "Cancel", {}, {"Replace Photo", "View big Photo"});
    sheet->onClicked = [this](ActionSheet&, int) { ++told; };
    sheet->showInView(screen);
    return sheet;
  }
  void showScreensMenu() {
    MenuController& menu = MenuController::sharedMenuController();
    menu.setMenuItems({{"Copy", [this] { ++told; }}});
    menu.setTargetRect(QRectF(100, 300, 0, 0), screen);
    menu.setMenuVisible(true);
  }

  int told = 0;
  QPointer<AnsweringScreen> screen;
};

TEST_F(WindowOverlaysTest, TheWindowClosesEveryOverlayAtOnceWithoutActing) {
  QPointer<PictureOverlay> viewer = new PictureOverlay(window->rect(), window.get());
  viewer->show();
  QPointer<AlertView> alert = showScreensAlert();
  QPointer<ActionSheet> sheet = showScreensSheet();
  showScreensMenu();
  ProgressNotice::show("Sending", true);
  StatusNotice::show("Server disconnected", 0, StatusNotice::Style::Default, window.get());
  ASSERT_TRUE(MenuController::sharedMenuController().isMenuVisible());

  window->closeOverlays();
  EXPECT_EQ(viewer->closings, 1);
  EXPECT_EQ(viewer->parentWidget() == window.get(), false) << "out of the window at once";
  EXPECT_TRUE(AlertView::visibleAlerts().empty());
  EXPECT_TRUE(ActionSheet::visibleSheets().empty());
  EXPECT_FALSE(MenuController::sharedMenuController().isMenuVisible());
  EXPECT_EQ(ProgressNotice::current(), nullptr);
  EXPECT_NE(StatusNotice::current(), nullptr) << "the status bar's notice is no overlay of a session";
  EXPECT_EQ(told, 0) << "no delegate, click handler or menu item was told anything";
  for (QObject* child : window->children()) {
    auto* widget = qobject_cast<QWidget*>(child);
    if (widget && widget->isVisible()) {
      EXPECT_EQ(dynamic_cast<WindowOverlay*>(widget), nullptr) << widget->metaObject()->className();
    }
  }
  flush();
  EXPECT_FALSE(viewer);
  EXPECT_FALSE(alert);
  EXPECT_FALSE(sheet);
  EXPECT_TRUE(screen) << "the screens themselves stay";
}

TEST_F(WindowOverlaysTest, AnAlertASheetAndAMenuOfAScreenThatWentActOnNothing) {
  QPointer<AlertView> alert = showScreensAlert();
  QPointer<ActionSheet> sheet = showScreensSheet();
  showScreensMenu();
  // The screen goes while they show (its stack let it go, its account ended).
  window->setRootViewController(new Screen);
  QCoreApplication::sendPostedEvents(screen, QEvent::DeferredDelete);
  ASSERT_FALSE(screen);
  EXPECT_TRUE(AlertView::visibleAlerts().empty());
  EXPECT_TRUE(ActionSheet::visibleSheets().empty());
  // A click that still reaches them acts on nothing.
  if (alert) alert->tapButtonAtIndex(1);
  if (sheet) sheet->tapButtonAtIndex(0);
  MenuController::sharedMenuController().tapItem(0);
  EXPECT_EQ(told, 0);
  flush();
  EXPECT_FALSE(alert);
  EXPECT_FALSE(sheet);
}

TEST_F(WindowOverlaysTest, AnAlertOfALivingScreenStillActs) {
  AlertView* alert = showScreensAlert();
  alert->tapButtonAtIndex(1);
  EXPECT_EQ(told, 3) << "the delegate's click and dismissal, then onClicked";
  ActionSheet* sheet = showScreensSheet();
  sheet->tapButtonAtIndex(0);
  EXPECT_EQ(told, 6);
  showScreensMenu();
  MenuController::sharedMenuController().tapItem(0);
  EXPECT_EQ(told, 7);
}

}  // namespace
}  // namespace ui
