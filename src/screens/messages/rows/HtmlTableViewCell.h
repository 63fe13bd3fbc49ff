#pragma once
#include <QString>
#include <functional>
#include <memory>

#include "screens/messages/rows/ConversationCellDelegate.h"
#include "ui/TableViewCell.h"

namespace ui {
class ImageView;
class SafeHtmlDocument;
class View;
}  // namespace ui

namespace screens {

// An HTML message as formatted text in a white bubble, always on the left
// whatever its direction; no failure mark, spinner or menu. The HTML is read
// safely: nothing it names is loaded and nothing in it runs; only inline
// pictures show.
class HtmlTableViewCell : public ui::TableViewCell {
  Q_OBJECT
 public:
  explicit HtmlTableViewCell(const QString& reuseIdentifier, QWidget* parent = nullptr);
  ~HtmlTableViewCell() override;

  ui::ImageView* avatarImageView() const { return avatarImageView_; }
  ui::ImageView* bgImageView() const { return bgImageView_; }
  // The formatted text's view.
  ui::View* label() const { return label_; }
  const ui::SafeHtmlDocument* document() const { return document_.get(); }

  const MessageObject& object() const { return object_; }
  void setObject(MessageObject object) { object_ = std::move(object); }
  // Stored only: the row is always laid out on the left.
  bool isLeftDirection() const { return isLeftDirection_; }
  void setIsLeftDirection(bool left) { isLeftDirection_ = left; }

  MessageCellActionBlock avatarPressedBlock;
  // A tap on the text (the screen shows the HTML in a web view).
  std::function<void()> webBlock;

  // Shows an HTML text; a second call (after reuse) replaces the first.
  void loadString(const QString& html);
  // The text's height, at least 44; the row is 20 higher.
  double caculateCellHeight() const;

  void actionAvaterClick();
  void tapAction();
  // Return or Space on the row, and assistive technology's press: the text
  // opens as a tap on it does.
  void activate() override { tapAction(); }

 private:
  ui::ImageView* avatarImageView_;
  ui::ImageView* bgImageView_;
  ui::View* label_;
  std::unique_ptr<ui::SafeHtmlDocument> document_;
  MessageObject object_;
  bool isLeftDirection_ = true;
};

}  // namespace screens
