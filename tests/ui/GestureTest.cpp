/*
 * Tests the tap, long-press, pan and pinch recognizers on a 200x200 interaction-enabled view
 * inside the test window. Each recognizer reports through a callback that records into a local
 * log. Time-dependent behaviour, such as the double-tap wait and the long-press threshold, is
 * advanced by running the test loop for set durations. Recognizers are configured, including
 * failure requirements, before they are attached with ui::addGestureRecognizer.
 */
#include "UiTestSupport.h"
#include "ui/LongPressGestureRecognizer.h"
#include "ui/PanGestureRecognizer.h"
#include "ui/PinchGestureRecognizer.h"
#include "ui/TapGestureRecognizer.h"

namespace {

class GestureTest : public uitest::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    view = new ui::View(QRect(0, 0, 200, 200));
    view->setUserInteractionEnabled(true);
    window->addSubview(view);
  }
  ui::View* view = nullptr;
};

TEST_F(GestureTest, SingleTapWaitsForTheDoubleTapToFail) {
  std::vector<std::string> log;
  auto* doubleTap = new ui::TapGestureRecognizer([&](ui::GestureRecognizer*) { log.push_back("double"); });
  doubleTap->setNumberOfTapsRequired(2);
  auto* singleTap = new ui::TapGestureRecognizer([&](ui::GestureRecognizer*) { log.push_back("single"); });
  // The single tap is held back until the double tap fails, so it can only fire once the
  // double-tap window has closed.
  singleTap->requireGestureRecognizerToFail(doubleTap);
  ui::addGestureRecognizer(view, singleTap);
  ui::addGestureRecognizer(view, doubleTap);

  uitest::tap(view, QPoint(50, 50));
  // After one tap nothing fires yet. By 0.4 s the double tap has failed and the single tap fires,
  // so the double-tap window closes within 0.4 s.
  EXPECT_TRUE(log.empty()) << "a second tap may still come";
  loop.runFor(platform::seconds(0.4));
  EXPECT_EQ(log, std::vector<std::string>{"single"});

  log.clear();
  uitest::tap(view, QPoint(50, 50));
  loop.runFor(platform::seconds(0.1));
  // A second tap 0.1 s later and 2 points away still completes the double tap, and the single tap
  // is then suppressed entirely.
  uitest::tap(view, QPoint(52, 51));
  loop.runFor(platform::seconds(1));
  EXPECT_EQ(log, std::vector<std::string>{"double"});

  log.clear();
  // Taps 0.5 s apart fall outside the window, so each one is reported as its own single tap.
  uitest::tap(view, QPoint(50, 50));
  loop.runFor(platform::seconds(0.5));
  uitest::tap(view, QPoint(50, 50));
  loop.runFor(platform::seconds(0.5));
  EXPECT_EQ(log, (std::vector<std::string>{"single", "single"})) << "too slow for a double tap";
}

TEST_F(GestureTest, ATapThatMovesIsNoTap) {
  int taps = 0;
  ui::addGestureRecognizer(view, new ui::TapGestureRecognizer([&](ui::GestureRecognizer*) { ++taps; }));
  uitest::press(view, QPoint(50, 50));
  // A 30-point move between press and release cancels the tap. The plain tap that follows still
  // counts, so the recognizer resets after a failure.
  uitest::moveTo(view, QPoint(80, 50));
  uitest::release(view, QPoint(80, 50));
  EXPECT_EQ(taps, 0);
  uitest::tap(view);
  EXPECT_EQ(taps, 1);
}

TEST_F(GestureTest, LongPressBeginsAfterHalfASecond) {
  std::vector<ui::GestureState> states;
  ui::addGestureRecognizer(view, new ui::LongPressGestureRecognizer(
                                     [&](ui::GestureRecognizer* g) { states.push_back(g->state()); }));
  uitest::press(view, QPoint(50, 50));
  loop.runFor(platform::seconds(0.4));
  EXPECT_TRUE(states.empty());
  // Nothing is reported at 0.4 s and Began is reported by 0.6 s, so the threshold lies in between.
  loop.runFor(platform::seconds(0.2));
  EXPECT_EQ(states, std::vector<ui::GestureState>{ui::GestureState::Began});
  uitest::release(view, QPoint(50, 50));
  EXPECT_EQ(states.back(), ui::GestureState::Ended);

  states.clear();
  uitest::press(view, QPoint(50, 50));
  loop.runFor(platform::seconds(0.2));
  // A release at 0.2 s means the gesture never begins, and it reports nothing even after another
  // second.
  uitest::release(view, QPoint(50, 50));
  loop.runFor(platform::seconds(1));
  EXPECT_TRUE(states.empty()) << "let go too early";
}

TEST_F(GestureTest, PanReportsItsTranslation) {
  std::vector<QPointF> translations;
  auto* pan = new ui::PanGestureRecognizer([&](ui::GestureRecognizer* g) {
    translations.push_back(static_cast<ui::PanGestureRecognizer*>(g)->translationInView());
  });
  ui::addGestureRecognizer(view, pan);
  uitest::press(view, QPoint(20, 20));
  // A 5-point move is below the drag threshold, so nothing is reported yet.
  uitest::moveTo(view, QPoint(25, 20));
  EXPECT_TRUE(translations.empty()) << "not yet a drag";
  uitest::moveTo(view, QPoint(60, 30));
  uitest::moveTo(view, QPoint(100, 40));
  uitest::release(view, QPoint(100, 40));
  // Three reports: Began at (60,30), Changed at (100,40), and Ended on release. Translation is
  // measured from the press point, so (60,30) - (20,20) gives (40,10) and the last report gives
  // (80,20). Once the pan ends, the recognizer is back in Possible.
  ASSERT_EQ(translations.size(), 3u);
  EXPECT_EQ(translations.front(), QPointF(40, 10));
  EXPECT_EQ(translations.back(), QPointF(80, 20));
  EXPECT_EQ(pan->state(), ui::GestureState::Possible);
}

TEST_F(GestureTest, PinchStepsThenEndsWhenIdle) {
  std::vector<ui::GestureState> states;
  auto* pinch = new ui::PinchGestureRecognizer([&](ui::GestureRecognizer* g) { states.push_back(g->state()); });
  ui::addGestureRecognizer(view, pinch);
  // Each pinchBy multiplies the scale, so 1.5 x 2.0 = 3.0. The first call reports Began, the
  // second reports Changed, and after 0.3 s with no further steps the gesture reports Ended.
  pinch->pinchBy(1.5);
  pinch->pinchBy(2.0);
  EXPECT_DOUBLE_EQ(pinch->scale(), 3.0);
  loop.runFor(platform::seconds(0.3));
  EXPECT_EQ(states, (std::vector<ui::GestureState>{ui::GestureState::Began, ui::GestureState::Changed,
                                                   ui::GestureState::Ended}));
}

}  // namespace
