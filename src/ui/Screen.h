#pragma once
#include <QPointer>
#include <functional>
#include <vector>

#include "ui/View.h"

namespace ui {

class NavigationController;
class NavigationItem;
class SlidingContainer;
class TabBarController;
class TabBarItem;

// A screen: the platform's view controller, here one widget that is its own
// view. Its life cycle (viewDidLoad once, then viewWillAppear,
// viewDidAppear, viewWillDisappear, viewDidDisappear) is called only by the
// containers (navigation and tab controllers, modal presentation, the
// window), always the leaving screen's "will disappear" before the arriving
// screen's "will appear". A container owns the screens it holds.
class Screen : public View {
  Q_OBJECT
 public:
  enum class Appearance { Disappeared, Appearing, Appeared, Disappearing };

  explicit Screen(QWidget* parent = nullptr);
  ~Screen() override;

  // Life cycle, overridden by the screens.
  virtual void viewDidLoad() {}
  virtual void viewWillAppear(bool /*animated*/) {}
  virtual void viewDidAppear(bool /*animated*/) {}
  virtual void viewWillDisappear(bool /*animated*/) {}
  virtual void viewDidDisappear(bool /*animated*/) {}

  // Runs viewDidLoad the first time.
  void loadViewIfNeeded();
  bool isViewLoaded() const { return loaded_; }
  Appearance appearance() const { return appearance_; }
  bool isOnScreen() const { return appearance_ == Appearance::Appeared; }

  QString title() const { return title_; }
  // Sets the screen's title and its navigation item's title (drawn by the
  // client's title view).
  void setTitle(const QString& title);
  NavigationItem* navigationItem();
  TabBarItem* tabBarItem();
  bool hidesBottomBarWhenPushed() const { return hidesBottomBarWhenPushed_; }
  void setHidesBottomBarWhenPushed(bool hides) { hidesBottomBarWhenPushed_ = hides; }

  // Containment.
  Screen* parentViewController() const { return parent_; }
  const std::vector<Screen*>& childViewControllers() const { return children_; }
  // Adds a child screen whose appearance follows this one's; the caller adds
  // its view where it should go. Takes ownership.
  void addChildViewController(Screen* child);
  void removeFromParentViewController();
  NavigationController* navigationController() const;
  TabBarController* tabBarController() const;
  // The sliding root this screen lies in (as its top or under-left screen,
  // or anywhere below them).
  SlidingContainer* slidingViewController() const;

  // Full-screen modal presentation over the window. The presented screen is
  // owned by the presentation and deleted after it is dismissed. It is
  // presented over the top of the window's screens, whichever screen asks;
  // this screen's end dismisses it (at once) if it is still presented then:
  // nothing presented for a screen outlives it.
  void presentViewController(Screen* screen, bool animated, std::function<void()> completion = {});
  // Dismisses the screen this one presented, or else the presentation this
  // screen belongs to.
  void dismissViewController(bool animated, std::function<void()> completion = {});
  Screen* presentedViewController() const { return presented_; }
  Screen* presentingViewController() const;

  // Appearance transitions; containers call these around their changes.
  void beginAppearanceTransition(bool appearing, bool animated);
  void endAppearanceTransition();

  // What Escape may do on this screen (NavigationController::escapePressed
  // asks, once no menu or search took the key). Closes what the screen has
  // open over its content (a board, a panel, a list) when closing it loses
  // nothing the person chose or typed; true when something closed.
  virtual bool closeOpenPartOnEscape() { return false; }
  // Whether leaving now would lose an edit in progress (typed text, a changed
  // field) without asking: Escape then stays on the screen. A screen whose
  // Back asks before it drops an edit answers false, so Escape asks too.
  virtual bool leavingLosesEdit() const { return false; }

 signals:
  void appearanceChanged(ui::Screen::Appearance appearance);

 protected:
  // The children whose appearance follows this screen's (all by default;
  // containers give only the one they show).
  virtual std::vector<Screen*> appearanceChildren() const { return children_; }
  void attachChild(Screen* child);
  void detachChild(Screen* child);

 private:
  // The screen a presentation from here starts from: the top-most screen
  // already presented over this screen's root.
  Screen* presentationBase();
  Screen* presentationRoot();

  bool loaded_ = false;
  bool animatedTransition_ = false;
  Appearance appearance_ = Appearance::Disappeared;
  QString title_;
  NavigationItem* navigationItem_ = nullptr;
  TabBarItem* tabBarItem_ = nullptr;
  bool hidesBottomBarWhenPushed_ = false;
  Screen* parent_ = nullptr;
  std::vector<Screen*> children_;
  QPointer<Screen> presented_;
  QPointer<Screen> presenting_;
  // The screens presented because this one asked.
  std::vector<QPointer<Screen>> asked_;
};

}  // namespace ui
