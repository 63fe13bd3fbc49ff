#pragma once
#include <QPointer>

#include "ui/NavigationController.h"

namespace shell {

// A navigation controller whose screens carry their own bar views (see
// ui::CustomBarViews): the leaving screen's views come off the bar and the
// arriving screen's go on at every push and pop, and a pushed screen shows
// no back button of the bar's (its left item is an empty view) unless it
// puts a custom left view of its own there.
class QZNavigationViewController : public ui::NavigationController {
  Q_OBJECT
 public:
  explicit QZNavigationViewController(ui::Screen* rootViewController = nullptr, QWidget* parent = nullptr);

  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;
  void viewDidDisappear(bool animated) override;

  // The pops are the base's: it already swaps the bar views.
  void pushViewController(ui::Screen* screen, bool animated) override;

  // The action of a custom back button: one screen back, animated.
  void _backBtnPressed();

  void showNavBarButtonsForViewController(ui::Screen* screen, bool animated);
  void hideNavBarButtonsForViewController(ui::Screen* screen, bool animated);
  void showViewInNavBar(QWidget* view, bool animated);
  void hideViewInNavBar(QWidget* view, bool animated);

  bool animationing() const { return animationing_; }
  QWidget* mLeftView() const { return mLeftView_; }
  QWidget* mRightView() const { return mRightView_; }

 private:
  bool animationing_ = false;
  // Kept for the bar transition's anchor; nothing assigns them.
  QPointer<QWidget> mLeftView_;
  QPointer<QWidget> mRightView_;
};

}  // namespace shell
