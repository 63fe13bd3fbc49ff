#pragma once
#include <QPointer>
#include <vector>

#include "ui/View.h"

namespace ui {

class TabBarItem;

// The platform's tab bar: one slot per item, its image over its title, the
// selected one tinted, a red badge when the item has a badge text. The
// client may cover it with a bar of its own (added as a subview).
class TabBar : public View {
  Q_OBJECT
 public:
  explicit TabBar(QWidget* parent = nullptr);

  void setItems(const std::vector<TabBarItem*>& items);
  const std::vector<QPointer<TabBarItem>>& items() const { return items_; }
  int selectedIndex() const { return selected_; }
  void setSelectedIndex(int index);
  QColor tintColor() const { return tint_; }
  void setTintColor(const QColor& color);
  QColor barTintColor() const { return barTint_; }
  void setBarTintColor(const QColor& color);
  // The slot of an item.
  QRect itemRect(int index) const;

 signals:
  void itemTapped(int index);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  std::vector<QPointer<TabBarItem>> items_;
  int selected_ = -1;
  QColor tint_{43, 140, 224};
  QColor barTint_{247, 247, 247};
};

}  // namespace ui
