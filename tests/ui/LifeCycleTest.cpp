/*
 * Tests the screen life cycle under navigation, tab-bar switching and modal presentation by
 * logging every callback of Recorder screens into one Log and comparing the joined string. In the
 * expected orders, a screen loads once when it is attached. The leaving screen's will-callback
 * comes before the arriving screen's, and the did-callbacks follow in the same order. A released
 * screen's dealloc appears only after flush runs the deferred deletes. Later tests check custom
 * bar views, the title and back button, and the frames screens get under the status bar,
 * navigation bar and tab bar of the 320x568 window.
 */
#include <QPointer>

#include "UiTestSupport.h"
#include "ui/CustomBarViews.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/TabBar.h"
#include "ui/TabBarController.h"

namespace {


// Records every life-cycle call of the screens that share a log.
struct Log {
  // Calls in the order they happened, each written as "name.event".
  std::vector<std::string> calls;
  std::string joined() const {
    std::string s;
    // Entries are joined by single spaces with none at the start, so {"A.load", "A.willAppear"}
    // gives "A.load A.willAppear".
    for (const auto& c : calls) s += (s.empty() ? "" : " ") + c;
    return s;
  }
  void clear() { calls.clear(); }
};

class Recorder : public ui::Screen {
 public:
  Recorder(std::string name, Log& log) : name_(std::move(name)), log_(log) {}
  // Logging in the destructor lets the tests see when the owning container actually deletes a
  // screen.
  ~Recorder() override { log_.calls.push_back(name_ + ".dealloc"); }
  void viewDidLoad() override { log_.calls.push_back(name_ + ".load"); }
  void viewWillAppear(bool) override { log_.calls.push_back(name_ + ".willAppear"); }
  void viewDidAppear(bool) override { log_.calls.push_back(name_ + ".didAppear"); }
  void viewWillDisappear(bool) override { log_.calls.push_back(name_ + ".willDisappear"); }
  void viewDidDisappear(bool) override { log_.calls.push_back(name_ + ".didDisappear"); }

 private:
  std::string name_;
  // Held by reference, so every Recorder built with the same Log appends to one shared sequence.
  Log& log_;
};

// The log outlives the window, whose screens write to it as they go.
class LifeCycleTest : public uitest::UiTest {
 protected:
  Log log;
};

TEST_F(LifeCycleTest, RootAppearsWhenTheWindowHoldsIt) {
  auto* nav = new ui::NavigationController(new Recorder("A", log));
  window->setRootViewController(nav);
  // Setting the root on the shown window loads the root screen and makes it appear at once.
  EXPECT_EQ(log.joined(), "A.load A.willAppear A.didAppear");
  EXPECT_TRUE(nav->topViewController()->isVisible());
}

TEST_F(LifeCycleTest, PushAndPopRunTheLifeCycleLeavingScreenFirst) {
  auto* a = new Recorder("A", log);
  auto* nav = new ui::NavigationController(a);
  window->setRootViewController(nav);
  // Drops the root's own calls so the next expectation covers only the push.
  log.clear();

  auto* b = new Recorder("B", log);
  nav->pushViewController(b, true);
  // B loads before any appearance callback. Even an animated push has completed its callbacks by
  // the time the call returns.
  EXPECT_EQ(log.joined(), "B.load A.willDisappear B.willAppear A.didDisappear B.didAppear");
  EXPECT_FALSE(a->isVisible());
  EXPECT_TRUE(b->isVisible());
  EXPECT_EQ(b->navigationController(), nav);

  log.clear();
  // pop returns the screen it removed. After flush, that screen's dealloc is the last entry.
  EXPECT_EQ(nav->popViewController(true), b);
  EXPECT_EQ(log.joined(), "B.willDisappear A.willAppear B.didDisappear A.didAppear");
  flush();
  EXPECT_EQ(log.calls.back(), "B.dealloc");
  EXPECT_EQ(nav->viewControllers().size(), 1u);
  // Popping when only the root remains returns nullptr and leaves the stack as it is.
  EXPECT_EQ(nav->popViewController(true), nullptr);
}

TEST_F(LifeCycleTest, PopToRootReleasesEveryScreenAboveIt) {
  auto* a = new Recorder("A", log);
  auto* nav = new ui::NavigationController(a);
  window->setRootViewController(nav);
  nav->pushViewController(new Recorder("B", log), false);
  nav->pushViewController(new Recorder("C", log), false);
  log.clear();

  // Both screens above the root are returned. Only C, the one showing, gets disappear callbacks; B
  // gets none, although both are deleted after the flush.
  const auto popped = nav->popToRootViewController(false);
  EXPECT_EQ(popped.size(), 2u);
  EXPECT_EQ(log.joined(), "C.willDisappear A.willAppear C.didDisappear A.didAppear");
  flush();
  EXPECT_NE(log.joined().find("B.dealloc"), std::string::npos);
  EXPECT_NE(log.joined().find("C.dealloc"), std::string::npos);
  EXPECT_EQ(nav->topViewController(), a);
}

TEST_F(LifeCycleTest, TabSwitchRunsTheLifeCycleOfBothTabs) {
  auto* tabs = new ui::TabBarController;
  auto* first = new ui::NavigationController(new Recorder("A", log));
  auto* second = new ui::NavigationController(new Recorder("B", log));
  tabs->setViewControllers({first, second});
  window->setRootViewController(tabs);
  // Both tabs load when the controllers are set, but only the selected first tab appears.
  EXPECT_EQ(log.joined(), "A.load B.load A.willAppear A.didAppear");
  log.clear();

  uitest::tap(tabs->tabBar(), tabs->tabBar()->itemRect(1).center());
  EXPECT_EQ(tabs->selectedIndex(), 1);
  EXPECT_EQ(log.joined(), "A.willDisappear B.willAppear A.didDisappear B.didAppear");
  EXPECT_TRUE(second->isVisible());
  EXPECT_FALSE(first->isVisible());

  log.clear();
  uitest::tap(tabs->tabBar(), tabs->tabBar()->itemRect(1).center());
  // Tapping the tab that is already selected triggers no callbacks.
  EXPECT_EQ(log.joined(), "");
}

TEST_F(LifeCycleTest, ModalPresentationCoversAndUncoversThePresenter) {
  auto* a = new Recorder("A", log);
  window->setRootViewController(new ui::NavigationController(a));
  log.clear();

  auto* modal = new ui::NavigationController(new Recorder("M", log));
  bool presented = false;
  // The completion has run by the time the call returns.
  a->presentViewController(modal, true, [&] { presented = true; });
  EXPECT_TRUE(presented);
  EXPECT_EQ(log.joined(), "M.load A.willDisappear M.willAppear A.didDisappear M.didAppear");
  // Although A presents, the presentation is hosted by the window's root navigation controller,
  // and the modal fills the whole window.
  EXPECT_EQ(modal->presentingViewController(), window->rootViewController());
  EXPECT_EQ(window->rootViewController()->presentedViewController(), modal);
  EXPECT_EQ(modal->geometry(), window->rect());

  log.clear();
  // Dismissing from the modal's inner screen takes down the whole presented navigation controller.
  modal->topViewController()->dismissViewController(true);
  EXPECT_EQ(log.joined(), "M.willDisappear A.willAppear M.didDisappear A.didAppear");
  flush();
  EXPECT_EQ(log.calls.back(), "M.dealloc");
  EXPECT_EQ(window->rootViewController()->presentedViewController(), nullptr);
}

TEST_F(LifeCycleTest, ScreensOffTheWindowHearNothingUntilItShows) {
  ui::Window hidden;
  auto* nav = new ui::NavigationController(new Recorder("A", log));
  hidden.setRootViewController(nav);
  nav->pushViewController(new Recorder("B", log), false);
  // In a window that is not shown, screens load but do not appear.
  EXPECT_EQ(log.joined(), "A.load B.load");
  hidden.show();
  // Once the window shows, only the top screen B appears; A, which is covered, gets nothing.
  EXPECT_EQ(log.joined(), "A.load B.load B.willAppear B.didAppear");
}

TEST_F(LifeCycleTest, CustomBarViewsLeaveWithTheirScreen) {
  auto* a = new Recorder("A", log);
  auto* nav = new ui::NavigationController(a);
  window->setRootViewController(nav);
  ui::NavigationBar* bar = nav->navigationBar();

  auto* aRightView = new ui::Button;
  aRightView->setFrame(QRect(0, 0, 60, 44));
  ui::setRightNavBarItem(a, new ui::BarButtonItem(aRightView));
  EXPECT_EQ(ui::superview(aRightView), bar);
  // The custom right view is placed at the bar's right edge, at the top of the bar's item area.
  EXPECT_EQ(aRightView->geometry(), QRect(bar->width() - 60, bar->itemArea().y(), 60, 44));

  auto* b = new Recorder("B", log);
  nav->pushViewController(b, false);
  // Pushing B takes A's custom view out of the bar, and popping back to A puts it back.
  EXPECT_EQ(ui::superview(aRightView), nullptr) << "A's view leaves the bar when B comes";

  auto* bLeftView = new ui::Button;
  bLeftView->setFrame(QRect(0, 0, 60, 44));
  QPointer<ui::Button> bLeft(bLeftView);
  ui::setLeftNavBarItem(b, new ui::BarButtonItem(bLeftView));
  EXPECT_EQ(ui::superview(bLeftView), bar);
  EXPECT_FALSE(bar->backButton()->isVisible()) << "a custom left view replaces the back button";

  nav->popViewController(false);
  EXPECT_EQ(ui::superview(aRightView), bar) << "A's view comes back with A";
  flush();
  // B's custom view is deleted together with B once the deferred deletes run.
  EXPECT_TRUE(bLeft.isNull()) << "B's view goes with B";
  // Passing nullptr removes A's right item, and after the flush the item is gone.
  ui::setRightNavBarItem(a, nullptr);
  flush();
  EXPECT_EQ(ui::rightNavBarItem(a), nullptr);
}

TEST_F(LifeCycleTest, BarShowsTheTopScreensTitleAndABackButtonBelowTheRoot) {
  auto* a = new Recorder("A", log);
  a->setTitle("Messages");
  auto* nav = new ui::NavigationController(a);
  window->setRootViewController(nav);
  ui::NavigationBar* bar = nav->navigationBar();
  // The root shows no back button. Its title view is in the bar, hidden while B is on top and
  // shown again after the back tap pops B.
  EXPECT_FALSE(bar->backButton()->isVisible());
  QWidget* titleView = a->navigationItem()->titleView();
  ASSERT_NE(titleView, nullptr);
  EXPECT_TRUE(titleView->isVisible());
  EXPECT_EQ(ui::superview(titleView), bar);

  auto* b = new Recorder("B", log);
  b->setTitle("Details");
  nav->pushViewController(b, false);
  EXPECT_TRUE(bar->backButton()->isVisible());
  EXPECT_FALSE(titleView->isVisible());
  uitest::tap(bar->backButton());
  EXPECT_EQ(nav->topViewController(), a);
  EXPECT_TRUE(titleView->isVisible());
}

TEST_F(LifeCycleTest, ScreenUnderTheBarStartsBelowTheStatusBarAndTheBar) {
  auto* a = new Recorder("A", log);
  auto* nav = new ui::NavigationController(a);
  window->setRootViewController(nav);
  EXPECT_EQ(nav->navigationBar()->geometry(), QRect(0, 0, 320, 64));
  // The bar is 64 tall, covering the status bar area as well, and the screen fills the rest of the
  // 568. With the status bar hidden, the screen starts at 44, the bar's own height.
  EXPECT_EQ(a->geometry(), QRect(0, 64, 320, 568 - 64));
  window->setStatusBarHidden(true);
  EXPECT_EQ(a->geometry(), QRect(0, 44, 320, 568 - 44));
}

TEST_F(LifeCycleTest, AScreenThatHidesTheTabBarFillsTheTabDownToTheWindowsBottom) {
  auto* tabs = new ui::TabBarController;
  auto* root = new Recorder("A", log);
  auto* nav = new ui::NavigationController(root);
  tabs->setViewControllers({nav});
  window->setRootViewController(tabs);
  // QRect::bottom() is inclusive, so the +1 gives the screen's first row below, which meets the
  // top of the tab bar.
  EXPECT_EQ(root->geometry().bottom() + 1, 568 - tabs->tabBar()->height());
  for (bool animated : {false, true}) {
    auto* pushed = new Recorder("B", log);
    pushed->setHidesBottomBarWhenPushed(true);
    nav->pushViewController(pushed, animated);
    // Completes any running animation so that frames are checked at their end state for both
    // animated and plain pushes.
    nav->finishRunningTransition();
    EXPECT_FALSE(tabs->tabBar()->isVisible());
    // With the tab bar hidden, the pushed screen reaches the window's bottom at 568.
    EXPECT_EQ(pushed->geometry(), QRect(0, 64, 320, 568 - 64)) << animated;
    nav->popViewController(animated);
    nav->finishRunningTransition();
    EXPECT_TRUE(tabs->tabBar()->isVisible());
    EXPECT_EQ(root->geometry(), QRect(0, 64, 320, 568 - 64 - tabs->tabBar()->height())) << animated;
  }
}

TEST_F(LifeCycleTest, AHiddenTabBarStaysHiddenUnderFurtherPushesUntilItsScreenIsPopped) {
  auto* tabs = new ui::TabBarController;
  auto* nav = new ui::NavigationController(new Recorder("A", log));
  tabs->setViewControllers({nav});
  window->setRootViewController(tabs);
  auto* hiding = new Recorder("B", log);
  hiding->setHidesBottomBarWhenPushed(true);
  nav->pushViewController(hiding, false);
  auto* over = new Recorder("C", log);
  nav->pushViewController(over, false);
  EXPECT_FALSE(tabs->tabBar()->isVisible());
  EXPECT_EQ(over->geometry(), QRect(0, 64, 320, 568 - 64));
  nav->popViewController(false);
  // Popping C alone leaves the tab bar hidden, because B, which hides it, is still on the stack.
  EXPECT_FALSE(tabs->tabBar()->isVisible());
  nav->popViewController(false);
  // Popping B shows the tab bar again.
  EXPECT_TRUE(tabs->tabBar()->isVisible());
}

}  // namespace
