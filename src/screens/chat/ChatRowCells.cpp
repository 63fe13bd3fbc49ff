#include "screens/chat/ChatRowCells.h"

#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QHash>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

#include "core/TextExtensions.h"
#include "core/UserTexts.h"
#include "data/AppPrefsManager.h"
#include "platform/LocalizedStrings.h"
#include "ui/Button.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"

namespace screens {

namespace {

constexpr const char* kDateCellID = "MessageDateCellID";
constexpr const char* kStandInCellID = "ChatStandInMessageCell";
constexpr int kTextWidth = 180;
constexpr int kAvatarSide = 40;
constexpr int kNameLineHeight = 16;

QString localizedText(const char* key) { return QString::fromStdString(platform::localized(key)); }

QFont textFont() {
  QFont font;
  font.setPixelSize(15);
  return font;
}

bool hasGroupLook(const data::Message& message, std::int64_t conversationType) {
  return message.direction == data::MsgDirectionIn && (conversationType == 1 || conversationType == 2);
}

// What the stand-in row says of a message.
QString rowText(const data::Message& message) {
  auto named = [&](const char* kind, const data::OptionalText& name) {
    QString text = localizedText(kind);
    if (name && !name->empty()) text += " " + QString::fromStdString(core::convertToFileName(*name));
    return text;
  };
  switch (message.msgType) {
    case data::MsgTypeText: return QString::fromStdString(message.content.value_or(""));
    case data::MsgTypeSound: return localizedText(core::texts::kRowVoice);
    case data::MsgTypeImage: return named(core::texts::kRowPicture, message.attachmentName);
    case data::MsgTypeFile: return named(core::texts::kRowFile, message.attachmentName);
    case data::MsgTypeFolder: return named(core::texts::kRowFolder, message.attachmentName);
    case data::MsgTypeHtml: return localizedText(core::texts::kRowHtml);
    case data::MsgTypeMixed: return localizedText(core::texts::kRowMixed);
    default: return QString::fromStdString(message.content.value_or(""));
  }
}

// Measured once per text: a table reload asks every row's height again.
QSize textSize(const QString& text) {
  static QHash<QString, QSize> measured;
  if (auto it = measured.constFind(text); it != measured.constEnd()) return *it;
  static const QFontMetrics metrics(textFont());
  const QRect r = metrics.boundingRect(QRect(0, 0, kTextWidth, 100000), Qt::TextWordWrap, text.isEmpty() ? "v" : text);
  if (measured.size() >= 20000) measured.clear();
  return *measured.insert(text, QSize(std::max(r.width(), 8), r.height()));
}

// A date row: the month, day, hour and minute of its time, centred.
class DateCell : public ui::TableViewCell {
 public:
  DateCell() : ui::TableViewCell(ui::CellStyle::Default, kDateCellID) {
    setSelectionStyle(ui::CellSelectionStyle::None);
  }
  void show(const ChatDateRow& row) {
    const std::string full = data::AppPrefsManager::messageStringFromDate(row.date).value_or("");
    text_ = QString::fromStdString(full.size() >= 16 ? full.substr(5, 11) : full);
    update();
  }
  QString text() const { return text_; }

 protected:
  void paintEvent(QPaintEvent* event) override {
    ui::TableViewCell::paintEvent(event);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QFont font;
    font.setPixelSize(11);
    p.setFont(font);
    const int w = QFontMetrics(font).horizontalAdvance(text_) + 16;
    const QRectF pill((width() - w) / 2.0, 8, w, 18);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(206, 206, 206));
    p.drawRoundedRect(pill, 4, 4);
    p.setPen(Qt::white);
    p.drawText(pill, Qt::AlignCenter, text_);
  }

 private:
  QString text_;
};

// A message in words inside a bubble, by direction, with the sender's name
// in groups and the state of a send.
class StandInCell : public ui::TableViewCell {
 public:
  StandInCell() : ui::TableViewCell(ui::CellStyle::Default, kStandInCellID) {
    setSelectionStyle(ui::CellSelectionStyle::None);
    failure_ = new ui::Button(ui::ButtonType::Custom, this);
    failure_->setTitle("!");
    failure_->setTitleColor(Qt::white);
    failure_->setBackgroundColor(QColor(229, 57, 53));
    failure_->setCornerRadius(10);
    failure_->setAccessibleName(localizedText(core::texts::kResend));
    failure_->addTarget(ui::TouchUpInside, [this](ui::Control*) {
      if (actions_ && message_) actions_->failureMarkTapped(message_);
    });
  }

  void show(const std::shared_ptr<data::Message>& message, std::int64_t conversationType, ChatRowActions& actions) {
    message_ = message;
    actions_ = &actions;
    groupLook_ = hasGroupLook(*message, conversationType);
    text_ = rowText(*message);
    setAccessibleName(text_);
    failure_->setHidden(!(message->direction == data::MsgDirectionOut && message->status == data::MsgStatusFailed));
    setNeedsLayout();
    update();
  }
  const std::shared_ptr<data::Message>& message() const { return message_; }
  ui::Button* failureMark() const { return failure_; }

 protected:
  bool outgoing() const { return message_ && message_->direction == data::MsgDirectionOut; }
  QRect bubbleRect() const {
    const QSize t = textSize(text_);
    const int w = t.width() + 24, h = std::max(t.height() + 16, 36);
    const int top = 8 + (groupLook_ ? kNameLineHeight : 0);
    const int x = outgoing() ? width() - 58 - w : 58;
    return QRect(x, top, w, h);
  }
  void layoutSubviews() override {
    ui::TableViewCell::layoutSubviews();
    const QRect b = bubbleRect();
    failure_->setFrame(QRect(b.left() - 26, b.center().y() - 10, 20, 20));
  }
  void paintEvent(QPaintEvent* event) override {
    ui::TableViewCell::paintEvent(event);
    if (!message_) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The avatar: the sender's initial on a tinted square.
    const QRect avatar(outgoing() ? width() - 10 - kAvatarSide : 10, 8, kAvatarSide, kAvatarSide);
    p.setPen(Qt::NoPen);
    p.setBrush(outgoing() ? QColor(76, 139, 245) : QColor(255, 152, 0));
    p.drawRoundedRect(avatar, 4, 4);
    const QString name = QString::fromStdString(message_->senderName.value_or(message_->sendID.value_or("?")));
    QFont initial;
    initial.setPixelSize(18);
    initial.setBold(true);
    p.setFont(initial);
    p.setPen(Qt::white);
    p.drawText(avatar, Qt::AlignCenter, name.left(1).toUpper());
    if (groupLook_) {
      QFont small;
      small.setPixelSize(12);
      p.setFont(small);
      p.setPen(QColor(136, 136, 136));
      p.drawText(QRect(60, 4, width() - 120, kNameLineHeight), Qt::AlignLeft | Qt::AlignVCenter, name);
    }
    const QRect b = bubbleRect();
    p.setPen(outgoing() ? Qt::NoPen : QPen(QColor(220, 220, 220)));
    p.setBrush(outgoing() ? QColor(162, 229, 99) : QColor(Qt::white));
    p.drawRoundedRect(b, 8, 8);
    p.setFont(textFont());
    p.setPen(QColor(34, 34, 34));
    p.drawText(b.adjusted(12, 8, -12, -8), Qt::TextWordWrap | Qt::AlignVCenter, text_);
    const bool busy = message_->status == data::MsgStatusSending || message_->status == data::MsgStatusLoading;
    if (busy) {
      p.setPen(QColor(160, 160, 160));
      const QRect mark = outgoing() ? QRect(b.left() - 26, b.center().y() - 10, 20, 20)
                                    : QRect(b.right() + 6, b.center().y() - 10, 20, 20);
      p.drawText(mark, Qt::AlignCenter, QStringLiteral("\u2026"));
    }
  }
  void contextMenuEvent(QContextMenuEvent* event) override {
    if (!message_ || message_->msgType != data::MsgTypeText || !actions_) return;
    QMenu menu;
    QAction* copy = menu.addAction(localizedText(core::texts::kCopy));
    if (menu.exec(event->globalPos()) == copy) actions_->copyItemMessage(*message_);
  }

 private:
  std::shared_ptr<data::Message> message_;
  ChatRowActions* actions_ = nullptr;
  bool groupLook_ = false;
  QString text_;
  ui::Button* failure_;
};

}  // namespace

ui::TableViewCell* makeChatRowCell(ui::TableView& table, const ChatRow& row, std::int64_t conversationType,
                                   ChatRowActions& actions) {
  if (const auto* date = std::get_if<ChatDateRow>(&row)) {
    auto* cell = dynamic_cast<DateCell*>(table.dequeueReusableCellWithIdentifier(kDateCellID));
    if (!cell) cell = new DateCell;
    cell->show(*date);
    return cell;
  }
  const auto& message = std::get<std::shared_ptr<data::Message>>(row);
  auto* cell = dynamic_cast<StandInCell*>(table.dequeueReusableCellWithIdentifier(kStandInCellID));
  if (!cell) cell = new StandInCell;
  if (message) cell->show(message, conversationType, actions);
  return cell;
}

double chatRowHeight(const ChatRow& row, std::int64_t conversationType) {
  if (std::holds_alternative<ChatDateRow>(row)) return 32;
  const auto& message = std::get<std::shared_ptr<data::Message>>(row);
  if (!message) return 60;
  const double h = textSize(rowText(*message)).height();
  if (hasGroupLook(*message, conversationType)) return std::max(h + 43, 44.0) + 13;
  return std::max(h + 16, 44.0) + 16;
}

}  // namespace screens
