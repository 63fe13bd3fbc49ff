#pragma once
#include <QString>

#include "screens/files/PreviewItem.h"
#include "ui/Screen.h"

class QImage;
class QPlainTextEdit;

namespace ui {
class ImageView;
class Label;
}

namespace screens {

// The program's preview of one file: its text, read-only and scrolling, or
// its picture scaled to fit, under the item's title with a back button; or
// of a text in hand (the whole text of a long message), shown as a text
// file's.
// The file is read off the main thread; a text goes into its view a piece
// at a time, one piece a turn of the main loop, with no line longer than
// kPreviewLineCharacters, so no turn lays out more than a bounded piece.
class FilePreviewViewController : public ui::Screen {
  Q_OBJECT
 public:
  // Characters put into the text view in one turn of the main loop.
  static constexpr int kTextPieceCharacters = 16 * 1024;

  explicit FilePreviewViewController(BasicPreviewItem item, QWidget* parent = nullptr);

  const BasicPreviewItem& item() const { return item_; }
  // The text shown so far ("" for a picture).
  QString shownText() const;
  bool showsPicture() const;
  // A text longer than the preview reads: its beginning shows, under a notice.
  bool showsBeginningOnly() const;
  // The whole text is in its view (or a picture shows).
  bool isLoaded() const { return loaded_; }
  QPlainTextEdit* textView() const { return textView_; }

  void viewDidLoad() override;

 protected:
  void layoutSubviews() override;

 private:
  void showPicture(const QImage& picture);
  void showText(QString text, bool beginningOnly);
  void appendNextPiece();

  BasicPreviewItem item_;
  QPlainTextEdit* textView_ = nullptr;
  ui::ImageView* imageView_ = nullptr;
  ui::Label* noticeLabel_ = nullptr;
  QString pending_;  // the text still to go into the view
  int pendingAt_ = 0;
  bool loaded_ = false;
};

}  // namespace screens
