/*
 * Keeps one shared overlay, held weakly in gNotice, that covers a host widget and paints a box
 * with a spinner, tick or cross and a status text. place reuses or recreates the overlay and
 * cancels any pending dismissal. setContent then fixes the kind, the text and the mouse handling,
 * and finishWith arms a delayed dismiss. An error lets clicks through and watches the application
 * for the next click in its window, which dismisses it.
 */
#include "ui/ProgressNotice.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimerEvent>

#include "ui/Accessibility.h"
#include "ui/Animations.h"
#include "ui/Delays.h"
#include "ui/Device.h"
#include "ui/Fonts.h"
#include "ui/Window.h"

namespace ui {

namespace {
QPointer<ProgressNotice> gNotice;
}  // namespace

ProgressNotice::ProgressNotice(QWidget* host) : View(host) { setUserInteractionEnabled(true); }

ProgressNotice::~ProgressNotice() {
  if (watchingClicks_) qApp->removeEventFilter(this);
}

ProgressNotice* ProgressNotice::current() { return gNotice && gNotice->isVisible() ? gNotice.data() : nullptr; }

ProgressNotice* ProgressNotice::place(QWidget* host) {
  if (!host) host = Window::keyWindow();
  if (!host) return nullptr;
  // A notice over another host is destroyed rather than moved, so the new one is created as a
  // child of the new host.
  if (gNotice && superview(gNotice) != host) {
    delete gNotice.data();
    gNotice = nullptr;
  }
  if (!gNotice) gNotice = new ProgressNotice(host);
  gNotice->setFrame(host->rect());
  gNotice->QWidget::show();
  gNotice->raise();
  // Reusing the notice must cancel a dismissal armed by an earlier success or error, or a new
  // progress would vanish when the old timer fires.
  if (gNotice->dismissTimer_) {
    cancelDelayed(gNotice->dismissTimer_);
    gNotice->dismissTimer_ = 0;
  }
  return gNotice;
}

ProgressNotice* ProgressNotice::show(const QString& status, bool blocksTouches, QWidget* host) {
  ProgressNotice* notice = place(host);
  if (notice) notice->setContent(Kind::Progress, status, blocksTouches);
  return notice;
}

ProgressNotice* ProgressNotice::finishWith(Kind kind, const QString& status, double seconds, QWidget* host) {
  // Replaces the notice where it is, or shows one over the host given.
  QWidget* where = host ? host : (gNotice && gNotice->isVisible() ? superview(gNotice) : nullptr);
  ProgressNotice* notice = place(where);
  if (!notice) return nullptr;
  // Keeps the blocking choice of the progress before it; a freshly made notice keeps the default
  // of true.
  notice->setContent(kind, status, notice->blocks_);
  QPointer<ProgressNotice> guard(notice);
  // The guard stops a timer that outlives the notice from touching it, and the gNotice check skips
  // dismissing a notice that has already been replaced.
  notice->dismissTimer_ = after(notice, seconds, [guard] {
    if (!guard) return;
    guard->dismissTimer_ = 0;
    if (gNotice == guard) dismiss();
  });
  return notice;
}

ProgressNotice* ProgressNotice::showSuccess(const QString& status, double seconds, QWidget* host) {
  return finishWith(Kind::Success, status, seconds, host);
}

ProgressNotice* ProgressNotice::showError(const QString& status, double seconds, QWidget* host) {
  return finishWith(Kind::Error, status, std::max(seconds, kErrorSeconds), host);
}

void ProgressNotice::dismiss() {
  if (!gNotice) return;
  ProgressNotice* notice = gNotice;
  // Cleared first so that current() and any timer callback already see no notice while this one is
  // torn down.
  gNotice = nullptr;
  if (notice->dismissTimer_) cancelDelayed(notice->dismissTimer_);
  notice->hide();
  notice->deleteLater();
}

void ProgressNotice::closeOverlay() {
  if (gNotice == this) {
    dismiss();
  } else {
    hide();
    deleteLater();
  }
  removeFromSuperview(this);
}

void ProgressNotice::setContent(Kind kind, const QString& status, bool blocks) {
  // The !announced_ test makes the first content announce even when kind and text equal the
  // defaults, such as a Progress with an empty status.
  const bool changed = kind_ != kind || status_ != status || !announced_;
  kind_ = kind;
  status_ = status;
  blocks_ = blocks;
  // An error waits to be read, blocking nothing; a click sends it away.
  const bool error = kind == Kind::Error;
  // An error is transparent to the mouse even when blocks is true, so the click that dismisses it
  // reaches what lies beneath.
  setAttribute(Qt::WA_TransparentForMouseEvents, !blocks || error);
  if (error != watchingClicks_) {
    watchingClicks_ = error;
    if (error) qApp->installEventFilter(this);
    else qApp->removeEventFilter(this);
  }
  if (kind == Kind::Progress && Animations::enabled()) {
    if (!spinTimer_) spinTimer_ = startTimer(80);
  } else if (spinTimer_) {
    killTimer(spinTimer_);
    spinTimer_ = 0;
  }
  update();
  if (changed) {
    announced_ = true;
    announceNotice(this);
  }
}

void ProgressNotice::timerEvent(QTimerEvent* event) {
  if (event->timerId() == spinTimer_) {
    spinStep_ = (spinStep_ + 1) % 12;
    update(boxRect().toAlignedRect());
  }
}

void ProgressNotice::mousePressEvent(QMouseEvent* event) { event->accept(); }

bool ProgressNotice::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonPress && kind_ == Kind::Error && gNotice == this && watched->isWidgetType() &&
      static_cast<QWidget*>(watched)->window() == window())
    dismiss();
  // Always returns false, so the click that dismisses an error still goes on to its target.
  return false;
}

QRectF ProgressNotice::boxRect() const {
  const QFont font = systemFont(15);
  const QFontMetricsF m(font);
  // The text width is capped at 200, the wrap width used below. A 150-wide text gives a box 182
  // wide, and any text narrower than 68 still gives the 100 minimum.
  const double textWidth = status_.isEmpty() ? 0 : std::min(200.0, m.horizontalAdvance(status_));
  const QRectF text = status_.isEmpty() ? QRectF()
                                        : m.boundingRect(QRectF(0, 0, 200, 400), Qt::TextWordWrap | Qt::AlignHCenter,
                                                         status_);
  const double w = std::max(100.0, textWidth + 32);
  const double h = 76 + (status_.isEmpty() ? 0 : text.height() + 8);
  return QRectF((width() - w) / 2, (height() - h) / 2, w, h);
}

void ProgressNotice::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF box = boxRect();
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(28, 30, 33, 238));
  p.drawRoundedRect(box, 10, 10);
  const QPointF c(box.center().x(), box.top() + 40);
  if (kind_ == Kind::Progress) {
    for (int i = 0; i < 12; ++i) {
      const double angle = (i * 30.0) * M_PI / 180.0;
      // Age 0 is the current spoke; each step behind it loses 18 of alpha, so the oldest spoke, at
      // age 11, has an alpha of 57.
      const int age = (spinStep_ - i + 12) % 12;
      QColor spoke(255, 255, 255, 255 - age * 18);
      p.setPen(QPen(spoke, 3, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(c + QPointF(std::sin(angle), -std::cos(angle)) * 8, c + QPointF(std::sin(angle), -std::cos(angle)) * 16);
    }
  } else {
    p.setPen(QPen(Qt::white, 3.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    if (kind_ == Kind::Success) {
      QPainterPath tick;
      tick.moveTo(c + QPointF(-14, 1));
      tick.lineTo(c + QPointF(-4, 11));
      tick.lineTo(c + QPointF(15, -10));
      p.drawPath(tick);
    } else {
      p.drawLine(c + QPointF(-12, -12), c + QPointF(12, 12));
      p.drawLine(c + QPointF(12, -12), c + QPointF(-12, 12));
    }
  }
  if (!status_.isEmpty()) {
    p.setPen(Qt::white);
    p.setFont(systemFont(15));
    p.drawText(QRectF(box.left() + 16, box.top() + 68, box.width() - 32, box.height() - 76),
               Qt::TextWordWrap | Qt::AlignHCenter | Qt::AlignTop, status_);
  }
}

}  // namespace ui
