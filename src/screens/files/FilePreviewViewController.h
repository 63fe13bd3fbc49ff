#pragma once
#include <QString>

#include "screens/files/PreviewItem.h"
#include "ui/Screen.h"

class QPlainTextEdit;

namespace ui {
class ImageView;
class Label;
}

namespace screens {

// The program's preview of one file: its text, read-only and scrolling, or
// its picture scaled to fit, under the item's title with a back button.
class FilePreviewViewController : public ui::Screen {
  Q_OBJECT
 public:
  explicit FilePreviewViewController(BasicPreviewItem item, QWidget* parent = nullptr);

  const BasicPreviewItem& item() const { return item_; }
  // The text shown ("" for a picture).
  QString shownText() const;
  bool showsPicture() const;
  // A text longer than the preview reads: its beginning shows, under a notice.
  bool showsBeginningOnly() const;

  void viewDidLoad() override;

 protected:
  void layoutSubviews() override;

 private:
  BasicPreviewItem item_;
  QPlainTextEdit* textView_ = nullptr;
  ui::ImageView* imageView_ = nullptr;
  ui::Label* noticeLabel_ = nullptr;
};

}  // namespace screens
