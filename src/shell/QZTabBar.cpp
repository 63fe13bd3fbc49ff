/*
 * Holds the tab items in row order, asks the delegate for each row's frame, and keeps one selected
 * item whose background, button state and image show the selection. Every item goes through wire,
 * which sets its tag to its row and routes its button's TouchUpInside to touchUpInside. Selection
 * from code goes through the same handler, so the delegate hears of both alike. Items leaving the
 * bar are detached and then deleted with deleteLater.
 */
#include "shell/QZTabBar.h"

#include "shell/QZTabBarItem.h"
#include "ui/Accessibility.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/RenderMap.h"

namespace shell {

namespace {
constexpr const char* kDefaultSelectedBackground = "tab_selected.png";
}

QZTabBar::QZTabBar(const QRect& frame, const QString& backgroundImageName, QZTabBarDelegate* delegate,
                   QWidget* parent)
    : ui::View(frame, parent), delegate_(delegate) {
  setObjectName("qzTabBar");
  setUserInteractionEnabled(true);
  ui::setAccessibleRole(this, QAccessible::PageTabList);
  background_ = ui::addBackgroundImageWithImageName(this, backgroundImageName);
  background_->setFrame(QRect(0, 0, width(), height()));
  ui::setAutoresizingMask(background_, ui::FlexibleWidth | ui::FlexibleHeight);
}

// Without a delegate, every row gets an empty QRect, so the items have no size.
QRect QZTabBar::frameForRow(int row) const { return delegate_ ? delegate_->tabBarInRows(row) : QRect(); }

void QZTabBar::wire(QZTabBarItem* item, int row) {
  item->setTag(row);
  item->mFgButton()->addTarget(ui::TouchUpInside, [this](ui::Control* sender) { touchUpInside(sender); });
  item->setFrame(frameForRow(row));
  ui::addSubview(this, item);
  item->show();
}

void QZTabBar::reloadItems(const std::vector<QZTabBarItem*>& items) {
  for (QZTabBarItem* item : items_) {
    ui::removeFromSuperview(item);
    item->deleteLater();
  }
  items_.clear();
  // The old selection was among the items just removed, so a reload leaves nothing selected and
  // every new item's selected background hidden.
  selectItem_ = nullptr;
  for (std::size_t i = 0; i < items.size(); ++i) {
    QZTabBarItem* item = items[i];
    wire(item, static_cast<int>(i));
    item->mBgImageView()->hide();
    items_.push_back(item);
  }
}

QZTabBarItem* QZTabBar::itemAtRow(int row) const {
  if (row < 0 || row >= count()) return nullptr;
  return items_[static_cast<std::size_t>(row)];
}

void QZTabBar::replaceItemWithRow(int row, QZTabBarItem* item) {
  if (!item || row < 0 || row >= count()) return;
  QZTabBarItem* old = items_[static_cast<std::size_t>(row)];
  wire(item, row);
  // A replacement without its own selected background gets tab_selected.png.
  if (item->selectedBackgroundImage().isNull())
    item->setSelectedBackgroundImage(ui::Image::named(kDefaultSelectedBackground));
  // Selection is by row. The new item copies the selected look when its row was selected, and
  // selectItem_ moves onto it below, so a later tap on it is not taken for a change of selection.
  const bool selected = selectItem_ && selectItem_->tag() == row;
  item->mBgImageView()->setVisible(selected);
  item->mFgButton()->setSelected(selected);
  item->mImageView()->setImage(selected ? item->highlightImage() : item->normalImage());
  items_[static_cast<std::size_t>(row)] = item;
  if (old != item) {
    if (selectItem_ == old) selectItem_ = item;
    ui::removeFromSuperview(old);
    old->deleteLater();
  }
}

void QZTabBar::selectItem(int row) {
  if (QZTabBarItem* item = itemAtRow(row)) touchUpInside(item->mFgButton());
}

void QZTabBar::touchUpInside(ui::Control* sender) {
  // The nearest item above the sender.
  QZTabBarItem* item = nullptr;
  // A sender with no QZTabBarItem among its parent widgets is ignored.
  for (QWidget* w = sender; w && !item; w = w->parentWidget()) item = qobject_cast<QZTabBarItem*>(w);
  if (!item) return;
  // A tap on the current item changes nothing and only reports didClickItemForSelected.
  if (item == selectItem_) {
    if (delegate_) delegate_->didClickItemForSelected(item, item->tag());
    return;
  }
  if (selectItem_) {
    selectItem_->mBgImageView()->hide();
    selectItem_->mImageView()->setImage(selectItem_->normalImage());
    selectItem_->mFgButton()->setSelected(false);
  }
  item->mBgImageView()->show();
  item->mFgButton()->setSelected(true);
  item->mImageView()->setImage(item->highlightImage());
  selectItem_ = item;
  if (delegate_) delegate_->didSelectRow(item->tag());
}

void QZTabBar::refresh() {
  if (parentWidget()) raise();
}

void QZTabBar::layoutSubviews() {
  for (QZTabBarItem* item : items_) item->setFrame(frameForRow(item->tag()));
}

}  // namespace shell
