#pragma once
#include <QString>

#include "ui/DetailContactCell.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

namespace screens {

class FaceLabel;

// The row of one conversation in the conversation list: the name, the time
// of the last message at the right, a one-line summary in which faces are
// drawn as pictures, and a red unread dot with its count on the avatar's top
// right corner. The list sets the texts and flags; the row places its views
// and shortens the summary (`drawEmoji`) at every layout.
class ChatHistoryCell : public ui::DetailContactCell {
  Q_OBJECT
 public:
  static constexpr const char* kReuseIdentifier = "ChatHistoryTableViewCellId";

  ChatHistoryCell(ui::CellStyle style, const QString& reuseIdentifier, QWidget* parent = nullptr);

  ui::Label* dateLabel() const { return dateLabel_; }
  FaceLabel* messageLabel() const { return messageLabel_; }
  const QString& messageContant() const { return messageContant_; }
  // A single chat's summary begins with the partner's presence word, which
  // the shortening leaves whole and does not count: the cut falls in the
  // message itself, whatever the language's word for the presence.
  void setMessageContant(const QString& text, const QString& presence = {});
  ui::ImageView* unReadImageV() const { return unReadImageV_; }
  ui::Label* textLable() const { return textLable_; }

  // Shortens `messageContant` and hands it to the summary label.
  void drawEmoji();
  // The summary as the row shows it: a first piece (before any "]") of 13
  // units or more cut to 12 and "..."; else with six or more pieces the
  // first five face names and "]..."; then anything beyond 20 units cut.
  // Lengths and cuts in UTF-16 units; a cut never splits a surrogate pair.
  static QString shortenedSummary(const QString& text);

 protected:
  void layoutSubviews() override;

 private:
  ui::Label* dateLabel_;
  FaceLabel* messageLabel_;
  QString messageContant_;
  QString presence_;
  ui::ImageView* unReadImageV_;
  ui::Label* textLable_;
};

// The announcements row at the top of the list: its title and picture with
// the same unread dot and count.
class ChatHistoryAnnounceCell : public ui::DetailContactCell {
  Q_OBJECT
 public:
  static constexpr const char* kReuseIdentifier = "ChatHistoryAnnounceTableViewCellId";

  ChatHistoryAnnounceCell(ui::CellStyle style, const QString& reuseIdentifier, QWidget* parent = nullptr);

  ui::ImageView* unReadImageV() const { return unReadImageV_; }
  ui::Label* textLable() const { return textLable_; }

 protected:
  void layoutSubviews() override;

 private:
  ui::ImageView* unReadImageV_;
  ui::Label* textLable_;
};

// The unread dot and count of both rows: shown for any count but 0.
void showUnreadCount(ui::ImageView* dot, ui::Label* count, int unread);

}  // namespace screens
