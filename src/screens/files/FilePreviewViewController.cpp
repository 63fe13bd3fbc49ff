#include "screens/files/FilePreviewViewController.h"

#include <QImage>
#include <QPlainTextEdit>

#include "core/UserTexts.h"
#include "platform/Files.h"
#include "platform/LocalizedStrings.h"
#include "screens/files/TextPreviewConversion.h"
#include "screens/looks/BackBarItem.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/CustomBarViews.h"
#include "ui/Fonts.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/NavBarItem.h"
#include "ui/NavigationController.h"
#include "ui/ReceivedPictures.h"

namespace screens {

FilePreviewViewController::FilePreviewViewController(BasicPreviewItem item, QWidget* parent)
    : ui::Screen(parent), item_(std::move(item)) {
  setObjectName("FilePreviewViewController");
  setBackgroundColor(Qt::white);
}

void FilePreviewViewController::viewDidLoad() {
  setTitle(item_.previewItemTitle);
  installBackItem(this);

  const QString path = item_.previewItemURL.toLocalFile();
  const QImage picture = ui::receivedpictures::read(path);
  if (!picture.isNull()) {
    imageView_ = new ui::ImageView(this);
    imageView_->setObjectName("previewPicture");
    imageView_->setContentMode(ui::ContentMode::ScaleAspectFit);
    imageView_->setImage(ui::Image(picture));
    imageView_->setAccessibleName(item_.previewItemTitle);
  } else {
    textView_ = new QPlainTextEdit(this);
    textView_->setObjectName("previewText");
    textView_->setReadOnly(true);
    textView_->setFrameShape(QFrame::NoFrame);
    textView_->setFont(ui::systemFont(15));
    textView_->setAccessibleName(item_.previewItemTitle);
    textView_->setPlainText(previewText(platform::readWholeFile(path.toStdString()).value_or("")));
  }
  layoutSubviews();
}

QString FilePreviewViewController::shownText() const { return textView_ ? textView_->toPlainText() : QString(); }

bool FilePreviewViewController::showsPicture() const { return imageView_ != nullptr; }

void FilePreviewViewController::layoutSubviews() {
  const QRect area(8, 8, width() - 16, height() - 16);
  if (textView_) textView_->setGeometry(area);
  if (imageView_) imageView_->setFrame(area);
}

}  // namespace screens
