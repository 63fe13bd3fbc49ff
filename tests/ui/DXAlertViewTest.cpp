/*
 * Tests the service-setting alert: its fixed layout whatever titles it is handed, how show()
 * places it over the topmost presented screen with a dimming view, and how its buttons route to
 * the blocks and the delegate. Each alert is built with kDefaults, which fill in an empty address
 * or port. SetUp installs a bare Screen as the window's root so show() has a host. Tests that show
 * an alert flush afterwards, so the dismissed alert and its dimming view are actually deleted
 * before QPointer checks.
 */
#include <QPointer>
#include <string>
#include <vector>

#include "ui/Button.h"
#include "ui/DXAlertView.h"
#include "ui/Label.h"
#include "ui/TextField.h"
#include "ui/UiTestSupport.h"

namespace {

using uitest::UiTest;

// Fallback address and port that the alert shows when it is constructed with an empty one; the
// tests pass "" to see them appear.
const ui::DXAlertView::Defaults kDefaults{"127.0.0.1", "6660"};

// Delegate double that records each finished entry as "ip:port", so the cases can compare plain
// strings.
struct Told : ui::DXAlertViewDelegate {
  std::vector<std::string> entries;
  void didFinishedEntry(ui::DXAlertView&, const QString& ip, const QString& port) override {
    entries.push_back(ip.toStdString() + ":" + port.toStdString());
  }
};

class DXAlertViewTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    QApplication::setActiveWindow(window.get());
    root = new ui::Screen;
    window->setRootViewController(root);
    // Processes pending events so the root screen is in place before any test runs.
    flush();
  }
  ui::Screen* root = nullptr;
};

TEST_F(DXAlertViewTest, LaysOutItsRowsAndButtonsWhateverTitlesItIsGiven) {
  struct Case {
    QString left;
    std::vector<QRect> buttons;
  };
  // Both cases expect "Confirm" on every button, whatever titles are passed. With a left title
  // there are two 107-wide buttons at x 38 and 155 (38 + 107 + 10), symmetric in the 300-wide
  // alert. Without one there is a single 160-wide button at x 70, which is (300 - 160) / 2.
  const Case cases[] = {
      {"Cancel", {QRect(38, 130, 107, 40), QRect(155, 130, 107, 40)}},
      {"", {QRect(70, 130, 160, 40)}},
  };
  for (const Case& c : cases) {
    auto* alert = new ui::DXAlertView("Anything", c.left, "Save", "", "7000", kDefaults);
    EXPECT_EQ(alert->size(), QSize(ui::DXAlertView::alertWidth(), ui::DXAlertView::alertHeight()));
    EXPECT_EQ(alert->alertTitleLabel()->text(), "Service Setting");
    EXPECT_EQ(alert->serverIPTf()->text(), "127.0.0.1") << "an empty address shows the default";
    EXPECT_EQ(alert->serverPortTf()->text(), "7000");
    std::vector<QRect> frames;
    // The left button is null when the left title is empty, so it is skipped and frames lists only
    // the buttons that exist.
    for (ui::Button* b : {alert->leftBtn(), alert->rightBtn()}) {
      if (!b) continue;
      frames.push_back(b->frame());
      EXPECT_EQ(b->currentTitle(), "Confirm");
    }
    EXPECT_EQ(frames, c.buttons);
    // A 32x32 close button sits in the top-right corner: 300 - 32 = 268.
    EXPECT_EQ(alert->closeBtn()->frame(), QRect(268, 0, 32, 32));
    EXPECT_EQ(alert->closeBtn()->accessibleName(), "Close");
    delete alert;
  }
}

TEST_F(DXAlertViewTest, ShowsOverTheTopScreenDimmedAndFocusesTheAddress) {
  auto* presented = new ui::Screen;
  // A second screen is presented so that show() has to find the top of the presentation chain
  // rather than use the window's root.
  root->presentViewController(presented, false);
  EXPECT_EQ(ui::DXAlertView::appRootViewController(), presented);
  auto* alert = new ui::DXAlertView("", "Cancel", "OK", "10.0.0.1", "", kDefaults);
  alert->show();
  EXPECT_EQ(alert->parentWidget(), presented);
  // x is 10, which is (320 - 300) / 2. The expected y is taken as (568 - 320) / 2 = 124.
  EXPECT_EQ(alert->frame(), QRect(10, (568 - 320) / 2, 300, 180));
  ASSERT_NE(alert->backImageView(), nullptr);
  EXPECT_EQ(alert->backImageView()->frame(), presented->rect());
  // Alpha 153 is 60% of 255 over black.
  EXPECT_EQ(alert->backImageView()->backgroundColor(), QColor(0, 0, 0, 153));
  EXPECT_TRUE(alert->serverIPTf()->isEditing());
  // The address was given and the port left empty, so only the port falls back to 6660.
  EXPECT_EQ(alert->serverPortTf()->text(), "6660");
  alert->dismissAlert();
  flush();
}

TEST_F(DXAlertViewTest, ButtonsRunTheirBlocksAndOnlyTheRightOneTellsTheDelegate) {
  struct Case {
    const char* name;
    bool left;  // else the right button
    bool rightBlock;
    std::vector<std::string> calls;
    std::vector<std::string> told;
  };
  // Only the right button reports the typed entry to the delegate. dismissBlock runs before the
  // button's own block, and a right button without a block still dismisses.
  const Case cases[] = {
      {"right with its block", false, true, {"dismiss", "right"}, {"im.corp.example:6661"}},
      {"right without a block", false, false, {"dismiss"}, {}},
      {"left", true, true, {"dismiss", "left"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Told told;
    std::vector<std::string> calls;
    // The QPointer turns null once the alert is deleted, which lets each case check that the alert
    // removes itself.
    QPointer<ui::DXAlertView> alert = new ui::DXAlertView("", "Cancel", "OK", "", "", kDefaults);
    alert->setDelegate(&told);
    alert->dismissBlock = [&] { calls.push_back("dismiss"); };
    alert->leftBlock = [&] { calls.push_back("left"); };
    if (c.rightBlock) alert->rightBlock = [&] { calls.push_back("right"); };
    alert->show();
    alert->serverIPTf()->setText("im.corp.example");
    alert->serverPortTf()->setText("6661");
    uitest::tap(c.left ? alert->leftBtn() : alert->rightBtn());
    EXPECT_EQ(calls, c.calls);
    EXPECT_EQ(told.entries, c.told);
    // The alert stops showing as soon as it is tapped, but it is deleted only when the event loop
    // runs, hence the flush before the null check.
    EXPECT_FALSE(alert->isShowing());
    flush();
    EXPECT_FALSE(alert) << "gone once closed";
    EXPECT_TRUE(root->findChildren<ui::DXAlertView*>().empty());
  }
}

TEST_F(DXAlertViewTest, TheCloseButtonOnlyDismisses) {
  Told told;
  int dismissed = 0;
  auto* alert = new ui::DXAlertView("", "", "OK", "", "", kDefaults);
  alert->setDelegate(&told);
  alert->dismissBlock = [&] { ++dismissed; };
  // Fails the test if the close button were routed to the right button's action.
  alert->rightBlock = [] { ADD_FAILURE() << "not the right button"; };
  alert->show();
  // Guarded so the test can see that the backdrop is deleted along with the alert.
  QPointer<ui::View> dimming = alert->backImageView();
  uitest::tap(alert->closeBtn());
  flush();
  EXPECT_EQ(dismissed, 1);
  EXPECT_TRUE(told.entries.empty());
  EXPECT_FALSE(dimming);
}

}  // namespace
