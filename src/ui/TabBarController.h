#pragma once
#include <functional>
#include <vector>

#include "ui/Screen.h"

namespace ui {

class TabBar;

// Screens side by side behind a tab bar; one shows at a time. Owns its
// screens. Switching tabs runs the life cycle of the leaving and the
// arriving screen (leaving first).
class TabBarController : public Screen {
  Q_OBJECT
 public:
  explicit TabBarController(QWidget* parent = nullptr);
  ~TabBarController() override;

  // Screens left out of the new list are deleted later.
  void setViewControllers(const std::vector<Screen*>& screens, bool animated = false);
  // Puts `screen` in the tab at `index` and hands back the screen it
  // replaces, hidden and out of the life cycle but not deleted: it stays a
  // child widget of this controller (going with it) until the caller puts
  // it back or deletes it. nullptr (and no change) for a bad index or a
  // screen already in a tab.
  Screen* replaceViewControllerAtIndex(int index, Screen* screen);
  const std::vector<Screen*>& viewControllers() const { return screens_; }
  int selectedIndex() const { return selected_; }
  virtual void setSelectedIndex(int index);
  Screen* selectedViewController() const;
  TabBar* tabBar() const { return tabBar_; }
  // Asked before a tap on the bar switches tabs; false keeps the tab.
  void setShouldSelect(std::function<bool(Screen*)> shouldSelect) { shouldSelect_ = std::move(shouldSelect); }

 signals:
  void didSelectViewController(ui::Screen* screen);

 protected:
  std::vector<Screen*> appearanceChildren() const override;
  void layoutSubviews() override;

 private:
  bool barHiddenByTop() const;
  void watch(Screen* screen);

  TabBar* tabBar_;
  std::vector<Screen*> screens_;
  int selected_ = -1;
  std::function<bool(Screen*)> shouldSelect_;
};

}  // namespace ui
