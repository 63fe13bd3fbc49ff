#pragma once
#include <QStringList>
#include <vector>

#include "ui/View.h"

namespace ui {
class Button;
class ImageView;
class ScrollView;
}  // namespace ui

namespace shell {

// What the bread-crumb bar tells its owner. Optional.
class BreadCrumbsNavigationDelegate {
 public:
  virtual ~BreadCrumbsNavigationDelegate() = default;
  // A crumb was tapped: its index (0 is the home button) and its title.
  virtual void selectItemWithTitle(int /*index*/, const QString& /*title*/) {}
};

// A 38-point bar of folder names under the navigation bar: a home button,
// then a button per name after the first, the last one marked as the
// current folder; scrolled so the last crumbs are in view.
class BreadCrumbsNavigation : public ui::View {
  Q_OBJECT
 public:
  static constexpr int kTag = 201210;
  static constexpr int kHeight = 38;
  // The widest a crumb's name is drawn before it is cut with "...".
  static constexpr int kMaximumTitleWidth = 104;

  BreadCrumbsNavigation(const QRect& frame, const QStringList& items, BreadCrumbsNavigationDelegate* delegate,
                        QWidget* parent = nullptr);

  const QStringList& items() const { return items_; }
  BreadCrumbsNavigationDelegate* delegate() const { return delegate_; }
  void setDelegate(BreadCrumbsNavigationDelegate* delegate) { delegate_ = delegate; }
  ui::ScrollView* scroll() const { return scroll_; }

  // Drops the crumb buttons and lays the names out anew.
  void reloadBreadCrumbsWithArray(const QStringList& items);
  // The button with that tag (0 the home button), or nullptr.
  ui::Button* crumbButton(int tag) const;
  // The mark under the current folder's crumb, or nullptr.
  ui::ImageView* currentCrumbBackground() const { return currentBackground_; }

  void _buttonPressed(ui::Button* button);

 private:
  void layoutCrumbs();

  QStringList items_;
  BreadCrumbsNavigationDelegate* delegate_;
  ui::ScrollView* scroll_;
  std::vector<ui::Button*> buttons_;
  ui::ImageView* currentBackground_ = nullptr;
};

}  // namespace shell
