#pragma once
#include <QRect>
#include <vector>

#include "ui/View.h"

namespace ui {
class Control;
class ImageView;
}  // namespace ui

namespace shell {

class QZTabBarItem;

// What the tab bar tells its owner. Every method is optional.
class QZTabBarDelegate {
 public:
  virtual ~QZTabBarDelegate() = default;
  // The frame of the item at a row; the zero rectangle when not answered.
  virtual QRect tabBarInRows(int /*row*/) { return QRect(); }
  // A different item was tapped.
  virtual void didSelectRow(int) {}
  // The selected item was tapped again.
  virtual void didClickItemForSelected(QZTabBarItem*, int) {}
};

// The program's own tab bar, laid over the kit's: a stretchable background
// picture under items that draw their own images; it tracks the selection.
// An item's tag is its row.
class QZTabBar : public ui::View {
  Q_OBJECT
 public:
  QZTabBar(const QRect& frame, const QString& backgroundImageName, QZTabBarDelegate* delegate,
           QWidget* parent = nullptr);

  // Replaces the items (the bar owns them).
  void reloadItems(const std::vector<QZTabBarItem*>& items);
  // The item at `row`, or nullptr for a row out of range.
  QZTabBarItem* itemAtRow(int row) const;
  int count() const { return static_cast<int>(items_.size()); }
  // Acts as a tap on the item's button.
  void selectItem(int row);
  QZTabBarItem* selectedItem() const { return selectItem_; }
  // Puts `item` at `row` in place of the one there (which is deleted later).
  void replaceItemWithRow(int row, QZTabBarItem* item);
  // Brings the bar to the front of its superview.
  void refresh();
  ui::ImageView* backgroundView() const { return background_; }

 protected:
  void layoutSubviews() override;

 private:
  void touchUpInside(ui::Control* sender);
  void wire(QZTabBarItem* item, int row);
  QRect frameForRow(int row) const;

  QZTabBarDelegate* delegate_;
  ui::ImageView* background_;
  std::vector<QZTabBarItem*> items_;
  QZTabBarItem* selectItem_ = nullptr;
};

}  // namespace shell
