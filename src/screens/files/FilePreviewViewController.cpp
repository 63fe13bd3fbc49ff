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
#include "ui/Label.h"
#include "ui/NavBarItem.h"
#include "ui/NavigationController.h"
#include "ui/ReceivedPictures.h"

namespace screens {

namespace {
constexpr int kNoticeHeight = 34;
}  // namespace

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
    // A long file shows its beginning, with a notice above it.
    const auto beginning = readFileBeginning(path.toStdString(), kPreviewShownBytes);
    // NUL characters (a file's holes, a binary's padding) show as nothing:
    // laid out, each would cost a glyph lookup for no character.
    QString text = previewText(beginning ? beginning->bytes : std::string());
    text.remove(QChar(0));
    textView_->setPlainText(text);
    if (item_.beginningOnly || (beginning && beginning->more)) {
      noticeLabel_ = new ui::Label(this);
      noticeLabel_->setObjectName("previewBeginningNotice");
      noticeLabel_->setFont(ui::systemFont(13));
      noticeLabel_->setTextColor(QColor(0x88, 0x88, 0x88));
      noticeLabel_->setNumberOfLines(0);
      noticeLabel_->setText(QString::fromStdString(platform::localized(core::texts::kPreviewShowsBeginning)));
    }
  }
  layoutSubviews();
}

QString FilePreviewViewController::shownText() const { return textView_ ? textView_->toPlainText() : QString(); }

bool FilePreviewViewController::showsBeginningOnly() const { return noticeLabel_ != nullptr; }

bool FilePreviewViewController::showsPicture() const { return imageView_ != nullptr; }

void FilePreviewViewController::layoutSubviews() {
  QRect area(8, 8, width() - 16, height() - 16);
  if (noticeLabel_) {
    noticeLabel_->setFrame(QRect(area.x(), area.y(), area.width(), kNoticeHeight));
    area.setTop(area.top() + kNoticeHeight + 4);
  }
  if (textView_) textView_->setGeometry(area);
  if (imageView_) imageView_->setFrame(area);
}

}  // namespace screens
