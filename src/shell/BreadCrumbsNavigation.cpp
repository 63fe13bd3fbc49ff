/*
 * Draws a sideways-scrolling bar of crumb buttons from a list of names and passes taps on them to
 * an optional delegate. The constructor and reloadBreadCrumbsWithArray both store the names and
 * call layoutCrumbs. That call throws away the old buttons and builds a home button plus one
 * titled button for each name after the first. Each button's tag is its index in the names.
 * crumbButton finds buttons by that tag, and a tap sends the tag and title to the delegate.
 */
#include "shell/BreadCrumbsNavigation.h"

#include <QFontMetrics>
#include <QPointer>
#include <algorithm>

#include "ui/Button.h"
#include "ui/ColorWithHexString.h"
#include "ui/Fonts.h"
#include "ui/RenderMap.h"
#include "ui/ScrollView.h"

namespace shell {

namespace {
// The screen width the crumbs are scrolled for.
constexpr int kVisibleWidth = 320;
}  // namespace

BreadCrumbsNavigation::BreadCrumbsNavigation(const QRect& frame, const QStringList& items,
                                             BreadCrumbsNavigationDelegate* delegate, QWidget* parent)
    : ui::View(frame, parent), items_(items), delegate_(delegate) {
  ui::addBackgroundImageWithImageName(this, "breadBg.png");
  scroll_ = new ui::ScrollView(QRect(5, 0, frame.width(), frame.height()), this);
  scroll_->setShowsHorizontalScrollIndicator(false);
  scroll_->setShowsVerticalScrollIndicator(false);
  addSubview(scroll_);
  layoutCrumbs();
}

void BreadCrumbsNavigation::reloadBreadCrumbsWithArray(const QStringList& items) {
  items_ = items;
  layoutCrumbs();
}

ui::Button* BreadCrumbsNavigation::crumbButton(int tag) const {
  for (ui::Button* b : buttons_) {
    if (b->tag() == tag) return b;
  }
  return nullptr;
}

void BreadCrumbsNavigation::_buttonPressed(ui::Button* button) {
  if (delegate_) delegate_->selectItemWithTitle(button->tag(), button->titleLabel()->text());
}

void BreadCrumbsNavigation::layoutCrumbs() {
  // Built once per change of the names, so buttons never pile up.
  for (QWidget* old : ui::subviewsOf(scroll_->contentView())) {
    ui::removeFromSuperview(old);
    // Later: a crumb's own tap may be what rebuilds the bar.
    old->deleteLater();
  }
  buttons_.clear();
  currentBackground_ = nullptr;

  const int h = height();
  auto addButton = [this](ui::Button* button) {
    // The tap is skipped if its button is already gone. A rebuild started from a crumb's own tap
    // deletes the old buttons only later.
    QPointer<ui::Button> guard(button);
    button->addTarget(ui::TouchUpInside, [this, guard](ui::Control*) {
      if (guard) _buttonPressed(guard);
    });
    scroll_->addSubview(button);
    buttons_.push_back(button);
  };

  auto* home = new ui::Button(ui::ButtonType::Custom);
  home->setTag(0);
  home->setFrame(QRect(6, 0, 17, h));
  home->setImage(ui::Image::named("breadHome.png"));
  addButton(home);

  const int n = static_cast<int>(items_.size());
  int x = 31;
  // With fewer than two names only the home button shows, the first name never gets a button, and
  // the content is 31 wide.
  if (n >= 2) {
    x = 21;
    const QFont font = ui::boldSystemFont(13);
    const QFontMetrics metrics(font);
    const ui::Image separator = ui::Image::named("breadSeparator.png");
    for (int i = 1; i < n; ++i) {
      const QString& name = items_[i];
      // For example, a 150-point name is capped at 104, which gives a 129-point button. The next
      // crumb starts 5 points after it.
      const int w = std::min(metrics.horizontalAdvance(name), kMaximumTitleWidth);
      auto* button = new ui::Button(ui::ButtonType::Custom);
      button->setFrame(QRect(x, 0, w + 25, h));
      button->setContentHorizontalAlignment(Qt::AlignLeft);
      button->titleLabel()->setLineBreakMode(ui::LineBreakMode::TruncatingTail);
      button->titleLabel()->setFont(font);
      button->setTitleColor(ui::colorWithHex("#9a9a9a", 1), ui::ControlStateNormal);
      button->setTitleColor(ui::colorWithHex("#3f3f3f", 1), ui::ControlStateHighlighted);
      button->setTitleEdgeInsets(ui::EdgeInsets{0, 16, 0, 0});
      button->setImageEdgeInsets(ui::EdgeInsets{0, 5, 0, 0});
      button->setImage(separator, ui::ControlStateNormal);
      button->setImage(separator, ui::ControlStateHighlighted);
      button->setTitle(name, ui::ControlStateNormal);
      button->setTag(i);
      addButton(button);
      x += button->width() + 5;
    }
    // Adds 10 points of space after the last crumb, which the content size below includes.
    x += 10;
    // The last name has tag n - 1, so this lookup always finds a button. Its title turns dark in
    // the normal state too, which marks it as the current folder.
    ui::Button* last = crumbButton(n - 1);
    last->setTitleColor(ui::colorWithHex("#3f3f3f", 1), ui::ControlStateNormal);
    currentBackground_ = new ui::ImageView(ui::Image::named("breadCrumbCurrentBg.png").stretchableImage(19, 13));
    // With the last button at x 200, width 129, in a 38-high bar, the mark is at (215, 6), 122
    // wide and 26 high.
    currentBackground_->setFrame(QRect(last->x() + 15, (h - 26) / 2, last->width() - 7, 26));
    ui::insertSubview(scroll_->contentView(), currentBackground_, 0);
    // The mark is inserted first, then stacked under the last crumb so it stays behind that
    // crumb's title.
    currentBackground_->stackUnder(last);
  }
  scroll_->setContentSize(QSizeF(x, h));
  // Scrolls so the right end shows. A content width of 500 gives an offset of 180, and a trail
  // narrower than 320 stays at 0.
  scroll_->setContentOffset(QPointF(std::max(x - kVisibleWidth, 0), 0));
}

}  // namespace shell
