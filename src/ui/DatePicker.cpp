#include "ui/DatePicker.h"

#include <QCalendarWidget>
#include <QToolButton>
#include <algorithm>

#include "platform/LocalizedStrings.h"
#include "ui/Fonts.h"
#include "ui/TextField.h"

namespace ui {

namespace {
const QString kFormat = QStringLiteral("yyyy-MM-dd");
}

DatePicker::DatePicker(const QDate& date, QWidget* parent) : View(parent) {
  setUserInteractionEnabled(true);
  field_ = new TextField(this);
  field_->setBorderStyle(TextField::BorderStyle::RoundedRect);
  field_->setBackgroundColor(Qt::white);
  field_->setFont(systemFont(15));
  field_->setMaxLength(10);
  calendar_ = new QCalendarWidget(this);
  calendar_->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
  calendar_->setGridVisible(false);
  calendar_->setDateRange(minimum_, maximum_);
  // The month list is a pop-up menu that would leave the window; the arrows
  // and the year field inside the calendar change the month and the year.
  if (auto* month = calendar_->findChild<QToolButton*>(QStringLiteral("qt_calendar_monthbutton"))) {
    month->setMenu(nullptr);
    month->setPopupMode(QToolButton::DelayedPopup);
  }
  // The calendar's arrows have no names of their own.
  for (const auto& [name, key] : {std::pair{"qt_calendar_prevmonth", "Previous month"},
                                  std::pair{"qt_calendar_nextmonth", "Next month"}}) {
    if (auto* arrow = calendar_->findChild<QToolButton*>(QString::fromLatin1(name)))
      arrow->setAccessibleName(QString::fromStdString(platform::localized(key)));
  }
  connect(calendar_, &QCalendarWidget::selectionChanged, this, [this] { show(calendar_->selectedDate(), true); });
  connect(field_, &TextField::textChanged, this, [this](const QString& text) {
    // A whole date as it is typed moves the calendar there; the field keeps the text.
    const QDate typed = QDate::fromString(text, kFormat);
    if (typed.isValid() && typed == bounded(typed)) show(typed, false);
  });
  show(date, true);
}

QDate DatePicker::bounded(const QDate& date) const {
  if (!date.isValid()) return date_;
  return std::clamp(date, minimum_, maximum_);
}

void DatePicker::show(const QDate& date, bool rewriteField) {
  const QDate day = bounded(date);
  const bool changed = day != date_;
  date_ = day;
  if (rewriteField && field_->text() != day.toString(kFormat)) field_->setText(day.toString(kFormat));
  if (calendar_->selectedDate() != day) calendar_->setSelectedDate(day);
  if (changed) emit dateChanged(day);
}

void DatePicker::setDate(const QDate& date) { show(date, true); }

void DatePicker::setMinimumDate(const QDate& date) {
  minimum_ = date;
  if (maximum_ < minimum_) maximum_ = minimum_;
  calendar_->setDateRange(minimum_, maximum_);
  show(date_, true);
}

void DatePicker::setMaximumDate(const QDate& date) {
  maximum_ = date;
  if (minimum_ > maximum_) minimum_ = maximum_;
  calendar_->setDateRange(minimum_, maximum_);
  show(date_, true);
}

void DatePicker::takeTypedDate() { show(QDate::fromString(field_->text().trimmed(), kFormat), true); }

void DatePicker::layoutSubviews() {
  field_->setFrame(QRect(0, 0, width(), kFieldHeight));
  calendar_->setGeometry(0, kFieldHeight + 6, width(), std::max(0, height() - kFieldHeight - 6));
}

}  // namespace ui
