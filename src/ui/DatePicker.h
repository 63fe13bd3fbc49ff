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
// typed next replace that part, and a part typed whole moves on to the next.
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
  // Selects part 0 (year), 1 (month) or 2 (day) of the field's text.
  void selectPart(int part);
  void show(const QDate& date, bool rewriteField);

  QDate date_;
  QDate minimum_{1900, 1, 1};
  QDate maximum_{9999, 12, 31};
  TextField* field_;
  QCalendarWidget* calendar_;
};

}  // namespace ui
