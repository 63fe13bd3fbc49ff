#pragma once
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <functional>
#include <vector>

class QWidget;

namespace ui {

class View;

// Where the edit menu's arrow points: down at a target below the menu, up
// at a target above it, or whichever fits (down first).
enum class MenuArrowDirection { Default, Up, Down };

struct MenuItem {
  QString title;
  std::function<void()> action;
};

// The platform's edit menu: a dark bar of items with an arrow pointing at a
// target rectangle, laid over everything in the target view's window. It
// goes when one of its items is tapped (then the item's action runs) or a
// press lands anywhere else. A menu without items is never shown; one whose
// arrow must point down at a target with no room above it (under the status
// bar) is not shown either, and its frame stays empty, so the caller can try
// another place.
class MenuController : public QObject {
  Q_OBJECT
 public:
  static constexpr double kItemHeight = 36;
  static constexpr double kArrowHeight = 8;

  static MenuController& sharedMenuController();

  void setMenuItems(std::vector<MenuItem> items);
  const std::vector<MenuItem>& menuItems() const { return items_; }
  // The rectangle the arrow points at, in `view`'s coordinates.
  void setTargetRect(const QRectF& rect, QWidget* view);
  QWidget* targetView() const { return targetView_; }
  void setArrowDirection(MenuArrowDirection direction) { requested_ = direction; }
  // The direction the shown menu's arrow points in.
  MenuArrowDirection arrowDirection() const { return shownDirection_; }

  void setMenuVisible(bool visible, bool animated = false);
  bool isMenuVisible() const;
  // The shown menu's frame, arrow included, in its window; empty when hidden.
  QRectF menuFrame() const;
  QWidget* menuView() const;
  // Taps an item of the shown menu as a user would.
  void tapItem(int index);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  MenuController() = default;
  void hide();

  std::vector<MenuItem> items_;
  QRectF target_;
  QPointer<QWidget> targetView_;
  MenuArrowDirection requested_ = MenuArrowDirection::Default;
  MenuArrowDirection shownDirection_ = MenuArrowDirection::Down;
  QPointer<View> view_;
};

}  // namespace ui
