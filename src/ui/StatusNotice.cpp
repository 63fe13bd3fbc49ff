/*
 * Keeps one current status notice in gStatus and draws it as a coloured band with centred white
 * text. show reuses that notice or builds one in the host window, then sets its text, style and
 * frame, raises it, announces it and optionally schedules its dismissal. dismiss clears gStatus
 * and hides the notice, deleting it later.
 */
#include "ui/StatusNotice.h"

#include <QPainter>
#include <QPointer>

#include "ui/Accessibility.h"
#include "ui/Delays.h"
#include "ui/Device.h"
#include "ui/Fonts.h"
#include "ui/Window.h"

namespace ui {

namespace {
// Becomes null by itself once the notice is deleted.
QPointer<StatusNotice> gStatus;
}

StatusNotice::StatusNotice(QWidget* window) : View(window) { setUserInteractionEnabled(false); }

StatusNotice* StatusNotice::current() { return gStatus && gStatus->isVisible() ? gStatus.data() : nullptr; }

StatusNotice* StatusNotice::show(const QString& text, double seconds, Style style, QWidget* window) {
  QWidget* host = window ? window->window() : Window::keyWindow();
  if (!host) return nullptr;
  // A notice in another window is deleted and rebuilt in the new host.
  if (gStatus && superview(gStatus) != host) {
    delete gStatus.data();
    gStatus = nullptr;
  }
  if (!gStatus) gStatus = new StatusNotice(host);
  StatusNotice* notice = gStatus;
  // Cancelled so an earlier timer cannot take away the new text.
  if (notice->dismissTimer_) cancelDelayed(notice->dismissTimer_);
  notice->dismissTimer_ = 0;
  notice->text_ = text;
  notice->style_ = style;
  notice->setFrame(QRect(0, 0, host->width(), Device::kStatusBarHeight));
  notice->QWidget::show();
  notice->raise();
  notice->update();
  announceNotice(notice);
  if (seconds > 0) {
    QPointer<StatusNotice> guard(notice);
    notice->dismissTimer_ = after(notice, seconds, [guard] {
      if (!guard) return;
      guard->dismissTimer_ = 0;
      // Only dismisses if this notice is still the current one.
      if (gStatus == guard) dismiss();
    });
  }
  return notice;
}

void StatusNotice::dismiss() {
  if (!gStatus) return;
  StatusNotice* notice = gStatus;
  // Cleared first, so current and show no longer see the notice once it is going.
  gStatus = nullptr;
  if (notice->dismissTimer_) cancelDelayed(notice->dismissTimer_);
  notice->hide();
  notice->deleteLater();
}

void StatusNotice::paintEvent(QPaintEvent*) {
  QPainter p(this);
  QColor band;
  switch (style_) {
    case Style::Default:
      band = QColor(33, 38, 43);
      break;
    case Style::Success:
      band = QColor(46, 160, 67);
      break;
    case Style::Warning:
      band = QColor(232, 145, 27);
      break;
    case Style::Error:
      band = QColor(214, 55, 55);
      break;
  }
  p.fillRect(rect(), band);
  p.setPen(Qt::white);
  p.setFont(systemFont(12));
  p.drawText(rect(), Qt::AlignCenter, text_);
}

}  // namespace ui
