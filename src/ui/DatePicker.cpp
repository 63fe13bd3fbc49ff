#include "ui/DatePicker.h"

#include <QCalendarWidget>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QToolButton>
#include <algorithm>

#include "platform/LocalizedStrings.h"
#include "ui/Fonts.h"
#include "ui/TextField.h"

namespace ui {

namespace {
const QString kFormat = QStringLiteral("yyyy-MM-dd");

// The parts of a written date: year, month, day (start, length).
struct DatePart {
  int start, length;
};
constexpr DatePart kParts[] = {{0, 4}, {5, 2}, {8, 2}};

// Whether the text is laid out as a whole date, digits or not.
bool hasDateLayout(const QString& text) {
  return text.size() == 10 && text.at(4) == QLatin1Char('-') && text.at(7) == QLatin1Char('-');
}

// The part a cursor at `position` stands in (its start or end included).
int partAt(int position) {
  for (int i = 0; i < 3; ++i)
    if (position <= kParts[i].start + kParts[i].length) return i;
  return 2;
}

// What was typed, written as a date from its start: "-" between the parts
// put in where the digits run on, a month of one digit given its "0".
QString writtenFromStart(const QString& typed) {
  QString written;
  for (const QChar c : typed) {
    const int at = static_cast<int>(written.size());
    if (c == QLatin1Char('-')) {
      if (at == 4 || at == 7) written += c;
      else if (at == 6) written.insert(5, QLatin1Char('0')).append(c);
    } else {
      if (at == 4 || at == 7) written += QLatin1Char('-');
      written += c;
    }
  }
  return written.left(10);
}
}  // namespace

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
  // One click selects the part under the pointer, so typed digits replace
  // it; a part typed whole hands over to the next.
  field_->lineEdit()->installEventFilter(this);
  connect(field_->lineEdit(), &QLineEdit::textEdited, this, [this](const QString& text) {
    QLineEdit* edit = field_->lineEdit();
    if (!hasDateLayout(text) || edit->hasSelectedText()) return;
    for (int i = 0; i < 2; ++i)
      if (edit->cursorPosition() == kParts[i].start + kParts[i].length) selectPart(i + 1);
  });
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

void DatePicker::selectPart(int part) {
  field_->lineEdit()->setSelection(kParts[part].start, kParts[part].length);
}

bool DatePicker::eventFilter(QObject* watched, QEvent* event) {
  QLineEdit* edit = field_->lineEdit();
  if (watched != edit) return View::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::KeyPress: {
      auto* key = static_cast<QKeyEvent*>(event);
      const QString text = key->text();
      const bool plain = (key->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier)) == Qt::NoModifier;
      if (plain && text.size() == 1 && (text[0].isDigit() || text[0] == QLatin1Char('-')))
        return typedDateCharacter(text[0]);
      // Any other key (a deletion, an arrow) ends the run of typing.
      typedRun_.clear();
      wholeDate_ = false;
      break;
    }
    case QEvent::FocusIn:
    case QEvent::MouseButtonPress:
      typedRun_.clear();
      wholeDate_ = false;
      break;
    case QEvent::MouseButtonRelease:
      if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && !edit->hasSelectedText() &&
          hasDateLayout(edit->text())) {
        // The press placed the cursor under the pointer; the field ends the
        // click its own way, then the part there is selected.
        edit->event(event);
        selectPart(partAt(edit->cursorPosition()));
        return true;
      }
      break;
    default:
      break;
  }
  return View::eventFilter(watched, event);
}

bool DatePicker::digitBreaksParts(QChar c) const {
  const QLineEdit* edit = field_->lineEdit();
  QString after = edit->text();
  const int at = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
  after.replace(at, static_cast<int>(edit->selectedText().size()), c);
  if (after.size() > edit->maxLength()) return true;
  if (!hasDateLayout(after)) return false;  // a part still being typed
  const int month = after.mid(5, 2).toInt(), day = after.mid(8, 2).toInt();
  return month < 1 || month > 12 || day < 1 || day > 31;
}

bool DatePicker::typedDateCharacter(QChar c) {
  QLineEdit* edit = field_->lineEdit();
  if (typedRun_.isEmpty()) textBeforeRun_ = edit->text();
  if (!wholeDate_ && c == QLatin1Char('-')) {
    // A part typed whole has the next one selected: the "-" moves on to it.
    return edit->hasSelectedText() && hasDateLayout(edit->text());
  }
  typedRun_ += c;
  // Three digits at the start of the run that no part takes are a year: the
  // person writes the whole date, whatever part the click selected.
  const bool yearFirst = typedRun_.size() >= 3 && typedRun_.at(0).isDigit() && typedRun_.at(1).isDigit() &&
                         typedRun_.at(2).isDigit();
  if (!wholeDate_ && yearFirst && c.isDigit() && digitBreaksParts(c)) wholeDate_ = true;
  if (!wholeDate_) return false;
  writeWholeDate();
  return true;
}

void DatePicker::writeWholeDate() {
  const QString written = writtenFromStart(typedRun_);
  // The rest of the date shown before stays until it is typed over.
  const QString shown = hasDateLayout(textBeforeRun_) ? written + textBeforeRun_.mid(written.size()) : written;
  field_->setText(shown);
  field_->lineEdit()->setCursorPosition(static_cast<int>(written.size()));
}

void DatePicker::takeTypedDate() { show(QDate::fromString(field_->text().trimmed(), kFormat), true); }

void DatePicker::layoutSubviews() {
  field_->setFrame(QRect(0, 0, width(), kFieldHeight));
  calendar_->setGeometry(0, kFieldHeight + 6, width(), std::max(0, height() - kFieldHeight - 6));
}

}  // namespace ui
