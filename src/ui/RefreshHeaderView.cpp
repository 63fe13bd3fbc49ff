/*
 * Keeps a pull-to-refresh header above a scroll view's content. Every scroll moves it onto the
 * content's top edge and, during a drag, picks Normal or Pulling by how deep the pull is. Letting
 * go while Pulling starts refreshing. That widens the top inset by kHeight and runs an 80 ms timer
 * stepping a spinner drawn left of the text, until endRefreshing takes both back.
 */
#include "ui/RefreshHeaderView.h"

#include <QPainter>
#include <QTimerEvent>
#include <cmath>

#include "platform/LocalizedStrings.h"
#include "ui/Fonts.h"
#include "ui/Label.h"
#include "ui/ScrollView.h"

namespace ui {

namespace {
QString text(const char* key) { return QString::fromStdString(platform::localized(key)); }
constexpr int kSpinnerSize = 18;
}  // namespace

RefreshHeaderView::RefreshHeaderView(ScrollView* scrollView) : View(scrollView), scrollView_(scrollView) {
  setObjectName("refreshHeader");
  status_ = new Label(this);
  status_->setFont(systemFont(13));
  status_->setTextColor(QColor(150, 150, 150));
  status_->setTextAlignment(Qt::AlignHCenter);
  // Gives the new label its Normal text; no timer starts.
  setState(State::Normal);
  // Under the content, so only the gap a pull opens shows it.
  lower();
  connect(scrollView, &ScrollView::didScroll, this, [this] { follow(); });
  connect(scrollView, &ScrollView::didEndDragging, this, [this] { dragEnded(); });
  follow();
}

QString RefreshHeaderView::statusText() const { return status_->text(); }

void RefreshHeaderView::follow() {
  if (!scrollView_) return;
  // The header's bottom edge sits on the content's top: at offset y = -30 its frame starts at 30 -
  // 60 = -30, so half of it shows.
  setFrame(makeRect(0, -scrollView_->contentOffset().y() - kHeight, scrollView_->width(), kHeight));
  lower();
  // During a refresh, or once the finger lifts, the label stays as it is; a drag reaching offset
  // -60 (kHeight) shows Pulling.
  if (state_ == State::Refreshing || !scrollView_->isDragging()) return;
  setState(scrollView_->contentOffset().y() <= -kHeight ? State::Pulling : State::Normal);
}

void RefreshHeaderView::dragEnded() {
  if (state_ == State::Pulling) beginRefreshing();
}

void RefreshHeaderView::beginRefreshing() {
  if (state_ == State::Refreshing || !scrollView_) return;
  setState(State::Refreshing);
  EdgeInsets inset = scrollView_->contentInset();
  inset.top += kHeight;
  scrollView_->setContentInset(inset);
  // Scrolls to show the whole grown inset, with the header fully in view, keeping the horizontal
  // offset.
  scrollView_->setContentOffset(QPointF(scrollView_->contentOffset().x(), -inset.top));
  if (delegate_) delegate_->refreshViewBeginRefreshing(*this);
}

void RefreshHeaderView::endRefreshing() {
  if (state_ != State::Refreshing) return;
  setState(State::Normal);
  if (!scrollView_) return;
  EdgeInsets inset = scrollView_->contentInset();
  inset.top = std::max(0.0, inset.top - kHeight);
  scrollView_->setContentInset(inset);
  const QPointF offset = scrollView_->contentOffset();
  // Only content still pulled above the new top is moved back; content scrolled further down stays
  // put.
  if (offset.y() < -inset.top) scrollView_->setContentOffset(QPointF(offset.x(), -inset.top));
}

void RefreshHeaderView::setState(State state) {
  state_ = state;
  switch (state) {
    case State::Normal:
      status_->setText(text("Pull down to refresh"));
      break;
    case State::Pulling:
      status_->setText(text("Release to refresh"));
      break;
    case State::Refreshing:
      status_->setText(text("Loading..."));
      break;
  }
  // At most one timer runs: entering Refreshing again keeps the running one, and any other state
  // stops it.
  if (state == State::Refreshing && !spinTimer_) spinTimer_ = startTimer(80);
  if (state != State::Refreshing && spinTimer_) {
    killTimer(spinTimer_);
    spinTimer_ = 0;
  }
  layoutSubviews();
  update();
}

void RefreshHeaderView::layoutSubviews() {
  const int shift = state_ == State::Refreshing ? kSpinnerSize : 0;
  status_->setFrame(QRect(shift, 0, width() - shift, height()));
}

void RefreshHeaderView::timerEvent(QTimerEvent* event) {
  if (event->timerId() != spinTimer_) return View::timerEvent(event);
  spinStep_ = (spinStep_ + 1) % 12;
  update();
}

void RefreshHeaderView::paintEvent(QPaintEvent* event) {
  View::paintEvent(event);
  if (state_ != State::Refreshing) return;
  // A twelve-spoke spinner left of the text.
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QFontMetrics metrics(status_->font());
  const double textWidth = metrics.horizontalAdvance(status_->text());
  // The text is centred in the label, which is shifted right by kSpinnerSize, so it begins at
  // width/2 + kSpinnerSize/2 - textWidth/2; the spinner's centre sits one spinner size before
  // that.
  const QPointF centre(width() / 2.0 + kSpinnerSize / 2.0 - textWidth / 2.0 - kSpinnerSize, height() / 2.0);
  for (int i = 0; i < 12; ++i) {
    const double angle = (i * 30.0) * M_PI / 180.0;
    const double fade = ((i + 12 - spinStep_) % 12) / 12.0;
    p.setPen(QPen(QColor(150, 150, 150, static_cast<int>(60 + 195 * fade)), 2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(centre + QPointF(std::cos(angle) * 4, std::sin(angle) * 4),
               centre + QPointF(std::cos(angle) * 8, std::sin(angle) * 8));
  }
}

}  // namespace ui
