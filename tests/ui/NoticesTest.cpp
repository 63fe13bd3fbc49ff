/*
 * Tests the notices and dialogs. A ProgressNotice, shown through static calls, has one current
 * instance that changes kind in place and goes after its delay. A StatusNotice sits in the status
 * bar. Alert views and action sheets number their buttons and report taps to a delegate. Time
 * moves only through the fixture's loop, so each delay is checked just before and just after it
 * runs out. An error stays at least three seconds unless clicked, and the click passes through to
 * the widget under it. Each notice text is checked against what the screen reader support heard.
 */
#include <functional>

#include "UiTestSupport.h"
#include "support/qt/ScreenReader.h"
#include "ui/ActionSheet.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/ProgressNotice.h"
#include "ui/StatusNotice.h"
#include "ui/TextField.h"

namespace {

using uitest::UiTest;

TEST_F(UiTest, ProgressNoticeTurnsIntoSuccessAndGoesAfterItsDelay) {
  ui::ProgressNotice* notice = ui::ProgressNotice::show("Logging in", true);
  ASSERT_NE(notice, nullptr);
  EXPECT_EQ(ui::ProgressNotice::current(), notice);
  EXPECT_EQ(notice->kind(), ui::ProgressNotice::Kind::Progress);
  EXPECT_TRUE(notice->blocksTouches());
  // A blocking progress notice covers the whole window rect.
  EXPECT_EQ(notice->geometry(), window->rect());
  ui::ProgressNotice::showSuccess("Login successfully", 1.5);
  EXPECT_EQ(ui::ProgressNotice::current(), notice) << "the same notice changes";
  EXPECT_EQ(notice->kind(), ui::ProgressNotice::Kind::Success);
  EXPECT_EQ(notice->status(), "Login successfully");
  // The success was given 1.5 s: it is still current at 1.4 s and gone by 1.6 s.
  loop.runFor(platform::seconds(1.4));
  EXPECT_NE(ui::ProgressNotice::current(), nullptr);
  loop.runFor(platform::seconds(0.2));
  EXPECT_EQ(ui::ProgressNotice::current(), nullptr);
}

TEST_F(UiTest, ANewNoticeCancelsTheOldDelay) {
  ui::ProgressNotice::showError("Failed", 1.0);
  loop.runFor(platform::seconds(0.5));
  // The progress notice replaces the error. Running 2 s, well past the error's 1 s, shows the
  // earlier timer no longer dismisses anything.
  ui::ProgressNotice::show("Loading...", false);
  loop.runFor(platform::seconds(2));
  ASSERT_NE(ui::ProgressNotice::current(), nullptr);
  EXPECT_EQ(ui::ProgressNotice::current()->status(), "Loading...");
  EXPECT_FALSE(ui::ProgressNotice::current()->blocksTouches());
  // A notice that does not block has Qt::WA_TransparentForMouseEvents set, so mouse events reach
  // the widgets under it.
  EXPECT_TRUE(ui::ProgressNotice::current()->testAttribute(Qt::WA_TransparentForMouseEvents));
  ui::ProgressNotice::dismiss();
  EXPECT_EQ(ui::ProgressNotice::current(), nullptr);
}

// An error stays long enough to be read (3 s, or longer when asked) unless
// the person clicks: the click sends it away and goes on to what is under
// it. Successes and progress keep their own times and block as they did.
TEST_F(UiTest, AnErrorStaysThreeSecondsOrUntilClickedAndOtherNoticesKeepTheirTimes) {
  // The button under the notices covers (0, 0) to (100, 44), so the tap at (20, 20) lands on it.
  // clicks shows whether a tap got past a notice.
  auto* under = new ui::Button(ui::ButtonType::Custom, window.get());
  under->setFrame(QRect(0, 0, 100, 44));
  under->show();
  int clicks = 0;
  under->addTarget(ui::TouchUpInside, [&](ui::Control*) { ++clicks; });
  struct Case {
    std::string what;
    std::function<void()> show;
    double clickAt;  // seconds after showing; 0: no click
    double stillAt;  // shown at this time
    double goneAt;   // gone by this time
  };
  // For the error asked for 1 s, the checks at 2.9 s (still shown) and 3.05 s (gone) show the
  // three-second floor. The 5 s error shows a longer request is kept as asked.
  const std::vector<Case> cases = {
      {"an error asked for 1 s", [] { ui::ProgressNotice::showError("The download failed (error 23).", 1.0); }, 0, 2.9,
       3.05},
      {"an error asked for 5 s", [] { ui::ProgressNotice::showError("No answer", 5.0); }, 0, 4.9, 5.05},
      {"an error clicked away", [] { ui::ProgressNotice::showError("No answer", 1.0); }, 0.5, 0.4, 0.5},
      {"a progress turned error, clicked away although it let clicks through",
       [] {
         ui::ProgressNotice::show("Downloading", false);
         // The error replacing a non-blocking progress notice must still go on the click at 1.0 s,
         // with the click reaching the button.
         ui::ProgressNotice::showError("You may not download this file.", 1.0);
       },
       1.0, 0.9, 1.0},
      {"a success", [] { ui::ProgressNotice::showSuccess("Saved", 1.0); }, 0, 0.9, 1.05},
      {"a success is not clicked away", [] { ui::ProgressNotice::showSuccess("Saved", 1.5); }, 0.5, 1.4, 1.55},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case measures its times from its own show, not from the test's start.
    const platform::TimePoint start = loop.now();
    auto runTo = [&](double t) {
      // runFor is given only the time left to start + t, so each step lands at its mark whatever
      // earlier steps ran.
      loop.runFor(start + platform::seconds(t) - loop.now());
      flush();
    };
    auto click = [&] {
      ASSERT_NE(ui::ProgressNotice::current(), nullptr);
      // Only an error lets the tap through: the button's count must rise by one for an error and
      // stay the same for any other kind.
      const bool error = ui::ProgressNotice::current()->kind() == ui::ProgressNotice::Kind::Error;
      const int before = clicks;
      uitest::tap(window.get(), QPoint(20, 20));
      flush();
      EXPECT_EQ(clicks - before, error ? 1 : 0) << "the click's way past the notice";
    };
    c.show();
    // A click at or before stillAt comes first, and the notice must survive it, as the success
    // clicked at 0.5 s does before its 1.4 s check. A later click, like the errors' clicks at 0.5
    // s and 1.0 s, follows the still-shown check and must send the notice away by goneAt.
    if (c.clickAt > 0 && c.clickAt <= c.stillAt) {
      runTo(c.clickAt);
      click();
    }
    runTo(c.stillAt);
    EXPECT_NE(ui::ProgressNotice::current(), nullptr) << "gone too soon";
    if (c.clickAt > c.stillAt) {
      runTo(c.clickAt);
      click();
    }
    runTo(c.goneAt);
    EXPECT_EQ(ui::ProgressNotice::current(), nullptr) << "still there";
    // Whatever is left is dismissed and flushed so the next case starts with no current notice.
    ui::ProgressNotice::dismiss();
    flush();
  }
}

// Every text a notice shows reaches assistive technology, so a screen
// reader says it: the progress notice's texts as they change, and the
// status bar's.
TEST_F(UiTest, NoticesAreAnnouncedToAssistiveTechnology) {
  // heard records accessibility events while it lives. Notification events carry the progress
  // notice's texts and StatusBar events the status notice's, each in the order shown.
  testsupport::HeardEvents heard;
  ui::ProgressNotice::show("Loading…", true);
  ui::ProgressNotice::showError("You may not open this folder.", 1.0);
  // Four seconds let the 1 s error, held for three, go before the success is shown.
  loop.runFor(platform::seconds(4));
  ui::ProgressNotice::showSuccess("Saved", 1.0);
  loop.runFor(platform::seconds(2));
  EXPECT_EQ(heard.announced(QAccessible::Notification),
            (QStringList{"Loading…", "You may not open this folder.", "Saved"}));
  // A delay of 0 keeps a status notice until it is replaced or dismissed.
  ui::StatusNotice::show("Connecting…", 0, ui::StatusNotice::Style::Warning);
  ui::StatusNotice::show("The connection to the server was lost", 0, ui::StatusNotice::Style::Error);
  EXPECT_EQ(heard.announced(QAccessible::StatusBar),
            (QStringList{"Connecting…", "The connection to the server was lost"}));
  ui::StatusNotice::dismiss();
  flush();
}

TEST_F(UiTest, NoticeOverAScreenCoversOnlyThatScreen) {
  // The screen starts 64 points down. A notice shown over it becomes its child and fills its 320
  // by 504 rect from the screen's own origin.
  auto* screen = new ui::View(QRect(0, 64, 320, 504));
  window->addSubview(screen);
  ui::ProgressNotice* notice = ui::ProgressNotice::show("Saving", false, screen);
  EXPECT_EQ(ui::superview(notice), screen);
  EXPECT_EQ(notice->geometry(), QRect(0, 0, 320, 504));
  ui::ProgressNotice::dismiss();
}

TEST_F(UiTest, StatusNoticeShowsInTheStatusBar) {
  ui::StatusNotice* notice = ui::StatusNotice::show("Connecting...", 0, ui::StatusNotice::Style::Warning);
  ASSERT_NE(notice, nullptr);
  // The status notice takes the top 20 points across the 320-wide window.
  EXPECT_EQ(notice->geometry(), QRect(0, 0, 320, 20));
  loop.runFor(platform::seconds(10));
  EXPECT_EQ(ui::StatusNotice::current(), notice) << "no delay: it stays";
  // A second show replaces the text and sets a 2 s delay, so 2.1 s later no status notice is
  // current.
  ui::StatusNotice::show("Connected", 2.0, ui::StatusNotice::Style::Success);
  EXPECT_EQ(ui::StatusNotice::current()->text(), "Connected");
  loop.runFor(platform::seconds(2.1));
  EXPECT_EQ(ui::StatusNotice::current(), nullptr);
}

TEST_F(UiTest, AlertButtonsAndTheirIndexes) {
  struct Log : ui::AlertViewDelegate {
    std::vector<int> clicked, dismissed;
    void alertViewClickedButtonAtIndex(ui::AlertView&, int i) override { clicked.push_back(i); }
    void alertViewDidDismissWithButtonIndex(ui::AlertView&, int i) override { dismissed.push_back(i); }
  } log;
  auto* alert = new ui::AlertView("Tip", "Delete this group?", &log, "Cancel", {"Delete", "Later"});
  // The cancel button, when given, takes index 0 and the other titles follow from 1, so "Later" is
  // index 2.
  EXPECT_EQ(alert->cancelButtonIndex(), 0);
  EXPECT_EQ(alert->firstOtherButtonIndex(), 1);
  EXPECT_EQ(alert->numberOfButtons(), 3);
  EXPECT_EQ(alert->buttonTitleAtIndex(2), "Later");
  alert->show();
  ASSERT_EQ(ui::AlertView::visibleAlerts().size(), 1u);
  // A tap reports the same index to both delegate calls and takes the alert off visibleAlerts.
  alert->tapButtonAtIndex(1);
  EXPECT_EQ(log.clicked, std::vector<int>{1});
  EXPECT_EQ(log.dismissed, std::vector<int>{1});
  EXPECT_TRUE(ui::AlertView::visibleAlerts().empty());

  auto* quiet = new ui::AlertView("", "Saved", &log, "", {"OK"});
  // An empty cancel title means no cancel button: the cancel index is -1 and "OK" takes index 0.
  EXPECT_EQ(quiet->cancelButtonIndex(), -1);
  EXPECT_EQ(quiet->firstOtherButtonIndex(), 0);
  quiet->show();
  quiet->dismissWithClickedButtonIndex(0, true);
  EXPECT_EQ(log.clicked.size(), 1u) << "dismissing is not a click";
  EXPECT_EQ(log.dismissed.back(), 0);
  flush();
}

TEST_F(UiTest, AlertWithATextField) {
  auto* alert = new ui::AlertView("Rename", "", nullptr, "Cancel", {"OK"});
  alert->setAlertViewStyle(ui::AlertViewStyle::PlainTextInput);
  // The plain text input style adds one text field, and index 1 gives nullptr.
  ASSERT_NE(alert->textFieldAtIndex(0), nullptr);
  EXPECT_EQ(alert->textFieldAtIndex(1), nullptr);
  QString typed;
  // onClicked runs on the tap and reads the field then, which is how the test sees what was typed.
  alert->onClicked = [&](ui::AlertView& a, int) { typed = a.textFieldAtIndex(0)->text(); };
  alert->show();
  alert->textFieldAtIndex(0)->setText("Team");
  alert->tapButtonAtIndex(1);
  EXPECT_EQ(typed, "Team");
  flush();
}

TEST_F(UiTest, ActionSheetOrderAndATapOutsideCancels) {
  struct Log : ui::ActionSheetDelegate {
    std::vector<int> clicked;
    void actionSheetClickedButtonAtIndex(ui::ActionSheet&, int i) override { clicked.push_back(i); }
  } log;
  auto* sheet = new ui::ActionSheet("", &log, "Cancle", "Delete", {"Replace Photo", "View big Photo"});
  // A sheet numbers the destructive button first at 0, then the others, with cancel last at 3.
  EXPECT_EQ(sheet->destructiveButtonIndex(), 0);
  EXPECT_EQ(sheet->firstOtherButtonIndex(), 1);
  EXPECT_EQ(sheet->cancelButtonIndex(), 3);
  sheet->showInView(window.get());
  EXPECT_EQ(sheet->geometry(), window->rect());
  // A tap at (160, 40) counts as the cancel button, index 3, and closes the sheet.
  uitest::tap(sheet, QPoint(160, 40));
  EXPECT_EQ(log.clicked, std::vector<int>{3});
  EXPECT_TRUE(ui::ActionSheet::visibleSheets().empty());

  auto* plain = new ui::ActionSheet("Sex Information Modify", &log, "Cancle", "", {"Man", "Woman"});
  // An empty destructive title gives no destructive button: the others start at 0 and cancel moves
  // to 2.
  EXPECT_EQ(plain->destructiveButtonIndex(), -1);
  EXPECT_EQ(plain->firstOtherButtonIndex(), 0);
  EXPECT_EQ(plain->cancelButtonIndex(), 2);
  plain->showInView(window.get());
  plain->tapButtonAtIndex(1);
  EXPECT_EQ(log.clicked.back(), 1);
  flush();
}

}  // namespace
