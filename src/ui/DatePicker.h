#pragma once
#include <QDate>

#include "ui/View.h"

class QCalendarWidget;

namespace ui {

class TextField;

// The platform's date picker, kept inside the window: a field that takes a
// typed date ("yyyy-MM-dd", so a typed year is taken as it is typed) over a
// month calendar, the two showing the same day. Dates outside the bounds are
// brought to the nearest bound; nothing pops up outside the picker. A click
// in the field selects the year, month or day under the pointer, so digits
// typed next replace that part, and a part typed whole moves on to the next
// (a "-" typed there only moves on). Typing a whole date after the click
// ("1990-05-17", or a year's digits in any part) writes it from the start,
// over the date shown, whatever part the click selected.
class DatePicker : public View {
  Q_OBJECT
 public:
  explicit DatePicker(const QDate& date, QWidget* parent = nullptr);

  QDate date() const { return date_; }
  void setDate(const QDate& date);
  QDate minimumDate() const { return minimum_; }
  void setMinimumDate(const QDate& date);
  QDate maximumDate() const { return maximum_; }
  void setMaximumDate(const QDate& date);
  // Takes what is typed in the field (a whole date, bounded); what cannot be
  // read as a date gives way to the date shown before.
  void takeTypedDate();

  TextField* dateField() const { return field_; }
  QCalendarWidget* calendar() const { return calendar_; }

  static constexpr int kFieldHeight = 32;

 signals:
  void dateChanged(const QDate& date);

 protected:
  void layoutSubviews() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QDate bounded(const QDate& date) const;
  // A digit or "-" typed in the field; true when it was taken here (a whole
  // date being written from the start, or a "-" that moves to the next part).
  bool typedDateCharacter(QChar c);
  // Whether the digit, typed into the part being edited, leaves no date
  // (a finished part that is no month or day, or no room left in the part).
  bool digitBreaksParts(QChar c) const;
  void writeWholeDate();
  // Selects part 0 (year), 1 (month) or 2 (day) of the field's text.
  void selectPart(int part);
  void show(const QDate& date, bool rewriteField);

  QDate date_;
  QDate minimum_{1900, 1, 1};
  QDate maximum_{9999, 12, 31};
  TextField* field_;
  QCalendarWidget* calendar_;
  // The digits and "-" typed since the last click (or other key), the text
  // the field held before them, and whether they are written as a whole date.
  QString typedRun_;
  QString textBeforeRun_;
  bool wholeDate_ = false;
};

}  // namespace ui
