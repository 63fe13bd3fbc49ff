#pragma once
#include <QRect>
#include <QWidget>
#include <vector>

#include "shell/QZTabBarItem.h"

namespace shell {

class QZTabBarItem;

// What the tab bar tells its owner. Every method is optional.
class QZTabBarDelegate {
 public:
  virtual ~QZTabBarDelegate() = default;
  virtual QRect tabBarInRows(int /*row*/) { return QRect(); }
  virtual void didSelectRow(int) {}
  virtual void didClickItemForSelected(QZTabBarItem*, int) {}
};

// The program's own tab bar: draws the items, tracks the selection.
class QZTabBar : public QWidget {
  Q_OBJECT
 public:
  QZTabBar(QZTabBarDelegate* delegate, QWidget* parent = nullptr);

  void reloadItems(std::vector<QZTabBarItem*> items);
  // The item at `row`, or nullptr for a row out of range.
  QZTabBarItem* itemAtRow(int row) const;
  int count() const { return static_cast<int>(items_.size()); }
  // Acts as a tap on the item at `row`.
  void selectItem(int row);
  QZTabBarItem* selectedItem() const { return selectItem_; }
  void refresh();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void touchUpInside(QZTabBarItem* item);
  void layoutItems();

  QZTabBarDelegate* delegate_;
  std::vector<QZTabBarItem*> items_;
  QZTabBarItem* selectItem_ = nullptr;
};

}  // namespace shell
