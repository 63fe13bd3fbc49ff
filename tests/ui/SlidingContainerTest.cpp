/*
 * Checks that a sliding container passes appear, disappear, load and destroy calls to its top
 * screen and the menu under it, in order, as the menu is uncovered, the top screen is replaced or
 * the window's root changes. Each screen writes its calls into the fixture's log, and joined()
 * reads and clears that log, so every expectation sees only the calls made since the one before.
 * Screens are destroyed later, which is why the tests call flush() before expecting their dealloc
 * entries.
 */
#include <QPointer>

#include "UiTestSupport.h"
#include "ui/PanGestureRecognizer.h"
#include "ui/SlidingContainer.h"

namespace {

// Writes its life-cycle calls into a shared log.
class Logged : public ui::Screen {
 public:
  // The log is held by reference, so it must outlive the screen, whose destructor writes to it.
  Logged(std::string name, std::vector<std::string>& log) : name_(std::move(name)), log_(log) {}
  ~Logged() override { log_.push_back(name_ + ".dealloc"); }
  void viewDidLoad() override { log_.push_back(name_ + ".load"); }
  void viewWillAppear(bool) override { log_.push_back(name_ + ".willAppear"); }
  void viewDidAppear(bool) override { log_.push_back(name_ + ".didAppear"); }
  void viewWillDisappear(bool) override { log_.push_back(name_ + ".willDisappear"); }
  void viewDidDisappear(bool) override { log_.push_back(name_ + ".didDisappear"); }

 private:
  std::string name_;
  std::vector<std::string>& log_;
};

class SlidingContainerTest : public uitest::UiTest {
 protected:
  std::string joined() {
    std::string s;
    for (const auto& c : log) s += (s.empty() ? "" : " ") + c;
    // Clearing the log here makes each call return only the new entries; a bare call discards
    // setup noise.
    log.clear();
    return s;
  }
  std::vector<std::string> log;
};

TEST_F(SlidingContainerTest, TheMenuAppearsWhenUncoveredAndGoesWhenCovered) {
  auto* sliding = new ui::SlidingContainer;
  auto* top = new Logged("Top", log);
  auto* menu = new Logged("Menu", log);
  sliding->setTopViewController(top);
  sliding->setUnderLeftViewController(menu);
  sliding->setAnchorRightRevealAmount(160);
  window->setRootViewController(sliding);
  // Both screens load when the container is shown, but only the top screen appears; the menu stays
  // hidden until uncovered.
  EXPECT_EQ(joined(), "Top.load Menu.load Top.willAppear Top.didAppear");
  EXPECT_EQ(top->slidingViewController(), sliding);
  EXPECT_EQ(menu->slidingViewController(), sliding);
  EXPECT_FALSE(menu->isVisible());

  sliding->anchorTopViewToRight(true);
  EXPECT_EQ(joined(), "Menu.willAppear Menu.didAppear");
  // A reveal amount of 160 shifts the 320-wide top screen to x = 160, leaving it half on screen.
  EXPECT_EQ(top->geometry(), QRect(160, 0, 320, 568));
  EXPECT_TRUE(menu->isVisible());
  EXPECT_EQ(menu->geometry(), QRect(0, 0, 320, 568)) << "full width under the top screen";
  EXPECT_TRUE(top->isOnScreen()) << "the top screen stays on screen beside the menu";

  // The window's root going takes both screens with it.
  window->setRootViewController(new Logged("Next", log));
  // Every will-disappear comes before the new root loads and appears, and every did-disappear
  // before its did-appear.
  EXPECT_EQ(joined(), "Top.willDisappear Menu.willDisappear Next.load Next.willAppear Top.didDisappear "
                      "Menu.didDisappear Next.didAppear");
  flush();
  // The old screens are destroyed only after pending deletions run, menu first.
  EXPECT_EQ(joined(), "Menu.dealloc Top.dealloc");
}

TEST_F(SlidingContainerTest, ReplacingTheTopScreenPutsTheNewOneInPlace) {
  auto* sliding = new ui::SlidingContainer;
  auto* first = new Logged("First", log);
  // The guard turns null when the screen is destroyed, so deletion can be checked without touching
  // a freed pointer.
  QPointer<Logged> firstGuard(first);
  sliding->setTopViewController(first);
  sliding->setUnderLeftViewController(new Logged("Menu", log));
  window->setRootViewController(sliding);
  sliding->anchorTopViewToRight(false);
  // Discards the calls from setup and opening, leaving only those of the replacement.
  joined();
  sliding->setTopViewController(new Logged("Second", log));
  EXPECT_EQ(joined(), "First.willDisappear Second.load Second.willAppear Menu.willDisappear Menu.didDisappear "
                      "First.didDisappear Second.didAppear");
  // Replacing the top screen closes the container, hiding the menu and putting the new screen at x
  // = 0.
  EXPECT_FALSE(sliding->isOpen());
  EXPECT_EQ(sliding->topViewController()->x(), 0);
  flush();
  EXPECT_FALSE(firstGuard);
}

TEST_F(SlidingContainerTest, ThePanGestureIsTheContainersAndScreensAttachIt) {
  auto* sliding = new ui::SlidingContainer;
  sliding->setTopViewController(new Logged("Top", log));
  window->setRootViewController(sliding);
  QPointer<ui::PanGestureRecognizer> pan(sliding->panGesture());
  // The container owns the gesture, but no view has it until addPanGestureToView is called.
  EXPECT_EQ(pan->view(), nullptr);
  sliding->addPanGestureToView();
  EXPECT_EQ(pan->view(), sliding);
  sliding->removePanGestureFromView();
  EXPECT_EQ(pan->view(), nullptr);
  // Removing the gesture from its view leaves it owned by the container.
  EXPECT_EQ(pan->parent(), sliding) << "still the container's";
}

}  // namespace
