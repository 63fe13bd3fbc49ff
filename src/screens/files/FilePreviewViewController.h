#pragma once
#include <QString>

#include "screens/files/PreviewItem.h"
#include "screens/files/WholeTextView.h"
#include "ui/Screen.h"

class QImage;

namespace ui {
class ImageView;
class Label;
}

namespace screens {

// The program's preview of one file: its text, read-only and scrolling, or
// its picture scaled to fit, under the item's title with a back button; or
// of a text of the program's own (the whole text of a long message), shown
// whole. The file is read (at most kPreviewTextBytes of it), or the text
// made, and cut into the blocks its view lays out off the main thread, so
// that opening it costs the main thread what shows; the text then goes into its
// view a piece a turn of the main loop (see WholeTextView).
class FilePreviewViewController : public ui::Screen {
  Q_OBJECT
 public:
  explicit FilePreviewViewController(BasicPreviewItem item, QWidget* parent = nullptr);

  const BasicPreviewItem& item() const { return item_; }
  // The text shown so far, as the view's document holds it ("" for a
  // picture): its lines, and a long line cut where the view cut it.
  QString shownText() const;
  bool showsPicture() const;
  // A text longer than the preview reads: its beginning shows, under a notice.
  bool showsBeginningOnly() const;
  // The whole text is in its view (or a picture shows).
  bool isLoaded() const { return showsPicture() || (textView_ && textView_->isLoaded()); }
  WholeTextView* textView() const { return textView_; }

  void viewDidLoad() override;

 protected:
  void layoutSubviews() override;

 private:
  void showPicture(const QImage& picture);
  void showText(QString text, std::vector<WholeTextBlock> blocks, bool beginningOnly);

  BasicPreviewItem item_;
  WholeTextView* textView_ = nullptr;
  ui::ImageView* imageView_ = nullptr;
  ui::Label* noticeLabel_ = nullptr;
};

}  // namespace screens
