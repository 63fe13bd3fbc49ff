#include "shell/QZTabBar.h"

namespace shell {

QZTabBar::QZTabBar(QZTabBarDelegate* delegate, QWidget* parent) : QWidget(parent), delegate_(delegate) {
  setAttribute(Qt::WA_StyledBackground, true);
  setStyleSheet("shell--QZTabBar { background: rgb(33, 38, 43); }");
  setObjectName("qzTabBar");
}

void QZTabBar::reloadItems(std::vector<QZTabBarItem*> items) {
  for (auto* item : items_) delete item;
  items_.clear();
  selectItem_ = nullptr;
  for (std::size_t i = 0; i < items.size(); ++i) {
    auto* item = items[i];
    item->setTag(static_cast<int>(i));
    item->setParent(this);
    item->setHighlighted(false);
    connect(item->mFgButton(), &QPushButton::clicked, this, [this, item] { touchUpInside(item); });
    item->show();
    items_.push_back(item);
  }
  layoutItems();
}

QZTabBarItem* QZTabBar::itemAtRow(int row) const {
  if (row < 0 || row >= count()) return nullptr;
  return items_[static_cast<std::size_t>(row)];
}

void QZTabBar::selectItem(int row) {
  if (auto* item = itemAtRow(row)) touchUpInside(item);
}

void QZTabBar::touchUpInside(QZTabBarItem* item) {
  if (!item) return;
  if (item == selectItem_) {
    if (delegate_) delegate_->didClickItemForSelected(item, item->tag());
    return;
  }
  if (selectItem_) selectItem_->setHighlighted(false);
  item->setHighlighted(true);
  selectItem_ = item;
  if (delegate_) delegate_->didSelectRow(item->tag());
}

void QZTabBar::refresh() {
  if (parentWidget()) raise();
}

void QZTabBar::resizeEvent(QResizeEvent*) { layoutItems(); }

void QZTabBar::layoutItems() {
  for (auto* item : items_) item->setGeometry(delegate_ ? delegate_->tabBarInRows(item->tag()) : QRect());
}

}  // namespace shell
