/*
 * Tests that drive the kit's widgets inside a live window, with animations off and the kit's
 * delayed work queued on a simulated loop. Clicks and drags go through the uitest helpers, which
 * deliver them via the top-level window, so grabs and hit-testing behave as they do for a user.
 * Work the kit defers runs only when a test calls loop.runUntilIdle, so an assertion placed before
 * that call checks the immediate effect and one placed after it checks the queued one. The two
 * tests that install a static link opener clear it before they return, because the opener captures
 * a vector that lives on the test's stack.
 */
#include <QTextBrowser>

#include "UiTestSupport.h"
#include "ui/Button.h"
#include "ui/CKAnimation.h"
#include "ui/CustomSegmentedControl.h"
#include "ui/GrayPageControl.h"
#include "ui/ImageView.h"
#include "ui/MixGestureRecognizer.h"
#include "ui/QZPickerCheckBox.h"
#include "ui/NavigationController.h"
#include "ui/TextView.h"
#include "ui/WebViewController.h"

namespace {

using uitest::UiTest;

// Two segment descriptions as maps of image names. Only the second has a "title", so the tests
// check title text, font and colour on index 1 alone.
QList<QVariantMap> twoSegments() {
  return {QVariantMap{{"button-image", "btn_inList"}, {"button-highlight-image", "btn_inList_active"}},
          QVariantMap{{"button-image", "btn_inSlideMenu"},
                      {"button-highlight-image", "btn_inSlideMenu_active"},
                      {"title", "Faces"}}};
}

// Records each delegate call as "kind index", in order, so a test can compare the whole sequence
// of calls in one assertion.
struct SegmentLog : ui::CustomSegmentedControlDelegate {
  std::vector<std::string> calls;
  void touchDownAtSegmentIndex(unsigned i) override { calls.push_back("down " + std::to_string(i)); }
  void touchUpInsideSegmentIndex(unsigned i) override { calls.push_back("inside " + std::to_string(i)); }
  void touchUpOutsideSegmentIndex(unsigned i) override { calls.push_back("outside " + std::to_string(i)); }
};

TEST_F(UiTest, SegmentsTakeTheirImageSizesWhenTheRectangleHasNone) {
  // With a zero-sized rectangle, each button takes its image's size, 30×30 here. The two buttons
  // sit side by side at x 0 and 30, and the control becomes their total, 60×30, placed at the
  // rectangle's origin (5,6). The default index is 0 and the tag is 9000.
  ui::CustomSegmentedControl control(twoSegments(), ui::Image(), 12, QRectF(5, 6, 0, 0), 0, 9000, nullptr);
  ASSERT_EQ(control.buttonsArray().size(), 2u);
  EXPECT_EQ(control.buttonsArray()[0]->geometry(), QRect(0, 0, 30, 30));
  EXPECT_EQ(control.buttonsArray()[1]->geometry(), QRect(30, 0, 30, 30));
  EXPECT_EQ(control.geometry(), QRect(5, 6, 60, 30));
  EXPECT_EQ(control.tag(), 9000);
  EXPECT_TRUE(control.buttonsArray()[0]->isSelected());
  EXPECT_EQ(control.buttonsArray()[1]->titleForState(ui::ControlStateNormal), "Faces");
  EXPECT_TRUE(control.buttonsArray()[1]->titleLabel()->font().bold());
  // Only the selected title colour is checked, and only its alpha: about half opaque, within 0.01.
  EXPECT_NEAR(control.buttonsArray()[1]->titleColorForState(ui::ControlStateSelected).alphaF(), 0.5, 0.01);

  // A non-empty rectangle gives each segment its size. Two 100×40 segments side by side make
  // 200×40. The default index 5 lies past both segments.
  ui::CustomSegmentedControl sized(twoSegments(), ui::Image(), 12, QRectF(0, 0, 100, 40), 5, 1, nullptr);
  EXPECT_EQ(sized.geometry(), QRect(0, 0, 200, 40));
  EXPECT_FALSE(sized.buttonsArray()[0]->isSelected()) << "a default outside the list selects nothing";
  EXPECT_FALSE(sized.buttonsArray()[1]->isSelected());
  // Arrangement 1 stacks the segments instead: 100 wide and 2×40 = 80 tall.
  sized.setMArrangement(1);
  EXPECT_EQ(sized.geometry(), QRect(0, 0, 100, 80));
}

TEST_F(UiTest, TouchingDownAndReleasingOutsideSelectsAndTellsTheDelegate) {
  SegmentLog log;
  // The control goes into the window so the mouse events sent through the top-level window can
  // reach it.
  auto* control = new ui::CustomSegmentedControl(twoSegments(), ui::Image(), 12, QRectF(10, 10, 60, 40), 0, 1, &log);
  window->addSubview(control);
  ui::Button* second = control->buttonsArray()[1];
  // Pressed inside, then dragged to y 200, far below the 40-tall control, and released there. The
  // delegate hears "down" and then "outside", never "inside", yet the second button still ends up
  // selected and the first does not.
  uitest::press(second, QPoint(30, 20));
  uitest::moveTo(second, QPoint(30, 200));
  uitest::release(second, QPoint(30, 200));
  EXPECT_EQ(log.calls, (std::vector<std::string>{"down 1", "outside 1"}));
  EXPECT_TRUE(second->isSelected());
  EXPECT_FALSE(control->buttonsArray()[0]->isSelected());
  log.calls.clear();
  // Tapping a segment that is already selected still reports "inside 1". Only the last call is
  // compared, so the "down 1" before it is not checked.
  uitest::tap(second);
  EXPECT_EQ(log.calls.back(), "inside 1") << "told again when already selected";
  // Silent overrides nothing, so it compiles only if every delegate method has a default body.
  // After the delegate is swapped, a tap still moves the selection.
  struct Silent : ui::CustomSegmentedControlDelegate {} silent;
  control->setMDelegate(&silent);
  uitest::tap(control->buttonsArray()[0]);
  EXPECT_TRUE(control->buttonsArray()[0]->isSelected());
}

TEST_F(UiTest, SegmentSliceOfAnUnknownKindIsClear) {
  // Art stretched by 15-point caps, which is the input the slicing function cuts.
  const ui::Image image = ui::Image::named("btn_inList").stretchableImage(15, 15);
  // For kind 3 the test expects a slice exactly the requested 80 wide with every pixel fully
  // transparent. Kind 0, checked below, must have a visible pixel at its centre.
  const ui::Image clear = ui::CustomSegmentedControl::imageWithCapCapWidthButtonWidth(image, 3, 15, 80);
  EXPECT_EQ(clear.width(), 80);
  const QImage bits = clear.bitmap();
  // Set by ORing every pixel's alpha test, so a single non-transparent pixel anywhere fails the
  // check.
  bool anything = false;
  for (int y = 0; y < bits.height(); ++y)
    for (int x = 0; x < bits.width(); ++x) anything |= qAlpha(bits.pixel(x, y)) != 0;
  EXPECT_FALSE(anything);
  const ui::Image first = ui::CustomSegmentedControl::imageWithCapCapWidthButtonWidth(image, 0, 15, 80);
  EXPECT_GT(qAlpha(first.bitmap().pixel(first.bitmap().width() / 2, first.bitmap().height() / 2)), 0);
}

TEST_F(UiTest, PickerCheckBoxFlipsAtOnceAndCallsItsTargetLater) {
  // A 50×44 box centres its 30×30 image: (50−30)/2 = 10 and (44−30)/2 = 7.
  auto* box = new ui::QZPickerCheckBox(QRect(0, 0, 50, 44));
  window->addSubview(box);
  auto target = std::make_unique<QObject>();
  int calls = 0;
  ui::QZPickerCheckBox* seen = nullptr;
  box->addTargetTouchAction(target.get(), [&](ui::QZPickerCheckBox* b) {
    ++calls;
    seen = b;
  });
  EXPECT_EQ(box->imageView()->geometry(), QRect(10, 7, 30, 30));
  // The tap flips the state and highlights the image at once. The target's call is queued on the
  // simulated loop, so the count stays 0 until runUntilIdle.
  uitest::tap(box);
  EXPECT_TRUE(box->checked());
  EXPECT_TRUE(box->imageView()->isHighlighted());
  EXPECT_EQ(calls, 0) << "the target hears on the next turn of the loop";
  loop.runUntilIdle();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(seen, box);

  uitest::tap(box);
  EXPECT_FALSE(box->checked());
  // The target is destroyed before the second tap's queued call runs. That call is dropped, and
  // the count stays at 1, even though the box did flip back to unchecked.
  target.reset();
  loop.runUntilIdle();
  EXPECT_EQ(calls, 1) << "a target that is gone is not called";
}

TEST_F(UiTest, GrayPageControlDressesEachDotOnce) {
  // The control reports page 1 before it has any pages.
  ui::GrayPageControl control(QRect(0, 0, 160, 20));
  EXPECT_EQ(control.currentPage(), 1) << "it starts at page 1";
  control.setNumberOfPages(3);
  // The same page is set twice. The per-dot check below, exactly one subview in each dot, shows
  // that the second call did not stack another image onto a dot.
  control.setCurrentPage(0);
  control.setCurrentPage(0);
  const auto dots = control.dots();
  ASSERT_EQ(dots.size(), 3u);
  for (size_t i = 0; i < dots.size(); ++i) {
    const auto inside = ui::subviewsOf(dots[i]);
    ASSERT_EQ(inside.size(), 1u);
    const int tag = ui::tagOf(inside.front());
    EXPECT_EQ(tag, i == 0 ? ui::GrayPageControl::kActiveTag : ui::GrayPageControl::kInactiveTag);
    const auto* image = qobject_cast<ui::ImageView*>(inside.front());
    EXPECT_EQ(image->image().name(), i == 0 ? "inactive_page_image" : "active_page_image");
  }
}

TEST_F(UiTest, GrayPageControlTapMovesTheDressedDot) {
  auto* control = new ui::GrayPageControl(QRect(0, 0, 160, 20));
  window->addSubview(control);
  control->setNumberOfPages(3);
  control->setCurrentPage(0);
  int changes = 0;
  control->addTarget(ui::ValueChanged, [&](ui::Control*) { ++changes; });
  // Finds the dot holding a subview tagged active and returns its index, or −1 if there is none.
  // If several match, the last one wins.
  auto dressedPage = [&] {
    int page = -1;
    const auto dots = control->dots();
    for (size_t i = 0; i < dots.size(); ++i) {
      for (QWidget* inside : ui::subviewsOf(dots[i]))
        if (ui::tagOf(inside) == ui::GrayPageControl::kActiveTag) page = static_cast<int>(i);
    }
    return page;
  };
  // Right of the current dot: one page on, and the dressed dot follows.
  uitest::tap(control, QPoint(150, 10));
  // The tap at x 150 of the 160-wide control lands right of the current dot and moves to page 1.
  // The tap at x 5 moves back to page 0. Each move fires ValueChanged once, so the count goes to 1
  // and then 2.
  EXPECT_EQ(control->currentPage(), 1);
  EXPECT_EQ(dressedPage(), 1);
  EXPECT_EQ(changes, 1);
  uitest::tap(control, QPoint(5, 10));
  EXPECT_EQ(control->currentPage(), 0);
  EXPECT_EQ(dressedPage(), 0);
  EXPECT_EQ(changes, 2);
}

TEST_F(UiTest, MixGestureCarriesItsNumber) {
  auto* view = new ui::View(QRect(0, 0, 100, 100));
  // Interaction is turned on so the view accepts the tap that its recognizer listens for.
  view->setUserInteractionEnabled(true);
  window->addSubview(view);
  int seen = -1;
  // The callback gets the base recognizer type and casts it back to read the number set with
  // setInfo, which is 7 here.
  auto* tap = new ui::MixGestureRecognizer([&](ui::GestureRecognizer* g) {
    seen = static_cast<ui::MixGestureRecognizer*>(g)->info();
  });
  tap->setInfo(7);
  ui::addGestureRecognizer(view, tap);
  uitest::tap(view);
  EXPECT_EQ(seen, 7);
}

TEST_F(UiTest, TransitionsWithAnimationsOffLandAtOnce) {
  auto* view = new ui::View(QRect(0, 0, 100, 100));
  window->addSubview(view);
  std::vector<std::string> order;
  // With animations off, both calls finish before they return. The first runs its changes block
  // before its completion. The second has empty changes and only adds its own completion, which
  // gives changes, finished, finished.
  ui::CKAnimation::startAnimationWithAnimationType(
      view, "fade", "fromRight", [&] { order.push_back("finished"); }, [&] { order.push_back("changes"); });
  ui::CKAnimation::startAnimationWithTransition(view, 1, [&] { order.push_back("finished"); }, {});
  EXPECT_EQ(order, (std::vector<std::string>{"changes", "finished", "finished"}));
}

TEST_F(UiTest, TextViewPassesItsEntrysCallsOn) {
  // The delegate records each call. shouldChangeCharactersInRange refuses only the text "x".
  struct Log : ui::TextViewDelegate {
    std::vector<std::string> calls;
    ui::TextView* from = nullptr;
    bool textFieldShouldBeginEditing(ui::TextView& v) override {
      from = &v;
      calls.push_back("shouldBegin");
      return false;  // not used: editing begins all the same
    }
    void textFieldDidBeginEditing(ui::TextView&) override { calls.push_back("didBegin"); }
    bool shouldChangeCharactersInRange(ui::TextView&, int, int, const QString& r) override {
      calls.push_back("change " + r.toStdString());
      return r != "x";
    }
  } log;
  auto* view = new ui::TextView(QRect(0, 0, 260, 54), &log);
  window->addSubview(view);
  // The entry is inset 8 across and 12 down inside the 260×54 view, at 230×30. This construction
  // creates no name field.
  EXPECT_EQ(view->textField()->geometry(), QRect(8, 12, 230, 30));
  EXPECT_EQ(view->nameField(), nullptr);
  EXPECT_TRUE(view->textField()->becomeFirstResponder());
  // The delegate receives the TextView that wraps the entry, not the entry itself.
  EXPECT_EQ(log.from, view);
  // "a" is accepted and "x" is refused, so the text stays "a". Both attempts still reach the
  // delegate, in order.
  view->textField()->insertText("a");
  view->textField()->insertText("x");
  EXPECT_EQ(view->textField()->text(), "a");
  EXPECT_EQ(log.calls, (std::vector<std::string>{"shouldBegin", "didBegin", "change a", "change x"}));
  delete view;  // before its delegate goes
}

// A link tapped in a peer's HTML: web links go as they are; a mail link
// keeps its recipients, subject and body and nothing else (no attachment).
TEST_F(UiTest, AMailLinkLeavesWithItsRecipientsSubjectAndBodyOnly) {
  std::vector<QUrl> opened;
  // The opener is static and captures opened by reference, so it is cleared at the end before
  // opened goes out of scope.
  ui::WebViewController::setLinkOpener([&](const QUrl& url) { opened.push_back(url); });
  auto* screen = new ui::WebViewController;
  screen->setUrlStr("<a href='mailto:ann@example.org?attach=/etc/passwd'>mail</a>");
  window->setRootViewController(screen);
  const struct {
    const char* tapped;
    const char* opened;
  } cases[] = {
      {"https://example.org/a?b=1&attach=2#x", "https://example.org/a?b=1&attach=2#x"},
      {"mailto:ann@example.org?subject=Hi&attach=/etc/passwd", "mailto:ann@example.org?subject=Hi"},
      {"mailto:ann@example.org,bob@example.org?CC=c@example.org&body=Hello%20there&Attachment=~/.ssh/id_rsa"
       "&X-Mailer=1&to=dan@example.org&bcc=eve@example.org",
       "mailto:ann@example.org,bob@example.org?CC=c@example.org&body=Hello%20there&to=dan@example.org"
       "&bcc=eve@example.org"},
      {"mailto:ann@example.org?attach=%2Fetc%2Fpasswd", "mailto:ann@example.org"},
      {"mailto:ann@example.org", "mailto:ann@example.org"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tapped);
    opened.clear();
    // Each tap must hand exactly one URL to the opener. The URL is compared fully encoded, so
    // "%20" in a body survives. In the third case, Attachment and X-Mailer are dropped, while CC,
    // body, to and bcc stay in their order, whatever the case of the key. In the fourth case, an
    // attach whose value is percent-encoded is dropped all the same.
    screen->linkTapped(QUrl(QString::fromUtf8(c.tapped)));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].toString(QUrl::FullyEncoded).toStdString(), c.opened);
  }
  ui::WebViewController::setLinkOpener({});
}

TEST_F(UiTest, WebScreenShowsHtmlWithoutLoadingAnything) {
  std::vector<QUrl> opened;
  ui::WebViewController::setLinkOpener([&](const QUrl& url) { opened.push_back(url); });
  auto* screen = new ui::WebViewController;
  // Both pictures point outside the message, one remote and one a local file. loadResource must
  // return an invalid value for each.
  screen->setUrlStr("<p>Hello <b>team</b></p><img src='http://example.invalid/x.png'>"
                    "<img src='file:///etc/hostname'><a href='https://example.org'>link</a>");
  window->setRootViewController(screen);
  ASSERT_NE(screen->webView(), nullptr);
  EXPECT_TRUE(screen->webView()->toPlainText().contains("Hello team"));
  EXPECT_FALSE(screen->webView()->openLinks());
  EXPECT_FALSE(screen->webView()->loadResource(QTextDocument::ImageResource, QUrl("http://example.invalid/x.png")).isValid());
  EXPECT_FALSE(screen->webView()->loadResource(QTextDocument::ImageResource, QUrl("file:///etc/hostname")).isValid());

  screen->linkTapped(QUrl("https://example.org"));
  screen->linkTapped(QUrl("mailto:someone@example.org"));
  screen->linkTapped(QUrl("tel:10086"));
  screen->linkTapped(QUrl("javascript:alert(1)"));
  screen->linkTapped(QUrl("file:///etc/passwd"));
  // Five links are tapped and exactly three reach the opener. Only the count is checked, not which
  // three.
  EXPECT_EQ(opened.size(), 3u);
  ui::WebViewController::setLinkOpener({});

  // A controller given no HTML shows empty text.
  auto* empty = new ui::WebViewController;
  window->setRootViewController(empty);
  EXPECT_TRUE(empty->webView()->toPlainText().isEmpty());
}

TEST_F(UiTest, AWebScreenIsPushedOnTheStackOfTheScreenThatAsksAndNowhereWithoutOne) {
  auto* chat = new ui::Screen;
  auto* nav = new ui::NavigationController(chat);
  window->setRootViewController(nav);
  // The web screen is pushed onto the navigation stack that holds chat. flush runs the posted
  // events so the push has finished before the top is read.
  ui::WebViewController::push(*chat, "<p>Minutes</p>");
  flush();
  auto* web = qobject_cast<ui::WebViewController*>(nav->topViewController());
  ASSERT_NE(web, nullptr);
  EXPECT_TRUE(web->webView()->toPlainText().contains("Minutes"));

  // This screen belongs to no navigation stack, so the push goes nowhere. The existing stack still
  // holds just chat and the earlier web screen.
  ui::Screen alone;
  ui::WebViewController::push(alone, "<p>Nobody sees this</p>");
  EXPECT_EQ(nav->viewControllers().size(), 2u);
}

}  // namespace
