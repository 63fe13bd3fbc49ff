#pragma once
#include <functional>
#include <vector>

#include "ui/Screen.h"

namespace ui {

class Button;
class NavigationBar;

// A stack of screens under a navigation bar. Push, pop, pop to a screen or
// to the root, or replace the stack; the top screen fills the area under the
// bar. The stack owns its screens: popped ones are deleted after the pop
// (later, so a screen may pop itself). A screen's custom bar views (see
// CustomBarViews) are on the bar only while that screen is on top. Escape
// does what the bar's Back button does, once nothing else open (an alert,
// a menu, a search, the top screen's own board or panel) took it, and only
// when leaving loses no edit the top screen holds.
class NavigationController : public Screen {
  Q_OBJECT
 public:
  explicit NavigationController(Screen* rootViewController = nullptr, QWidget* parent = nullptr);
  ~NavigationController() override;

  // Subclasses may add to these (the back button pops through them too).
  virtual void pushViewController(Screen* screen, bool animated);
  // Returns the popped screen (deleted later), or nullptr at the root.
  virtual Screen* popViewController(bool animated);
  virtual std::vector<Screen*> popToRootViewController(bool animated);
  virtual std::vector<Screen*> popToViewController(Screen* screen, bool animated);
  void setViewControllers(const std::vector<Screen*>& screens, bool animated = false);

  const std::vector<Screen*>& viewControllers() const { return stack_; }
  Screen* topViewController() const { return stack_.empty() ? nullptr : stack_.back(); }
  // The top screen, or what it presented.
  Screen* visibleViewController() const;

  NavigationBar* navigationBar() const { return bar_; }
  bool isNavigationBarHidden() const { return barHidden_; }
  void setNavigationBarHidden(bool hidden, bool animated = false);
  // Where the screens go, in this controller's coordinates.
  QRect contentFrame() const;

  // A transition under way ends at once (a new one does this first).
  void finishRunningTransition();

  // The bar's Back button shown now: its own or the top screen's left item
  // named "Back"; nullptr when there is none.
  Button* shownBackButton() const;
  // What Escape does: closes an open edit menu, the top screen's search or
  // what the top screen has open; else, when leaving would lose the top
  // screen's edit in progress, nothing (the key is taken: the screen stays);
  // else presses the Back button. False when the key was not taken.
  bool escapePressed();
  // The navigation controller on top in `window` (inside any other shown).
  static NavigationController* topNavigationIn(QWidget* window);

 signals:
  void stackChanged();
  void didShowViewController(ui::Screen* screen);

 protected:
  std::vector<Screen*> appearanceChildren() const override;
  void layoutSubviews() override;
  void keyPressEvent(QKeyEvent* event) override;
  void viewWillAppear(bool animated) override;

  // Around every change of the top screen: the leaving screen, then the
  // arriving one. The base puts the screens' custom bar views off and on the bar.
  virtual void willHideTopScreen(Screen* screen);
  virtual void didShowTopScreen(Screen* screen);

 private:
  void adopt(Screen* screen);
  void transition(Screen* from, Screen* to, bool animated, bool forward, std::vector<Screen*> removed);
  void updateBar();
  void releaseScreens(const std::vector<Screen*>& removed);
  int statusBarExtension() const;

  NavigationBar* bar_;
  std::vector<Screen*> stack_;
  bool barHidden_ = false;
  std::function<void()> runningFinish_;
};

}  // namespace ui
