#include "screens/files/FilePreviewViewController.h"

#include <QImage>
#include <QTextDocument>
#include <memory>

#include "core/UserTexts.h"
#include "platform/Files.h"
#include "platform/LocalizedStrings.h"
#include "screens/files/TextPreviewConversion.h"
#include "screens/looks/BackBarItem.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/Delays.h"
#include "ui/CustomBarViews.h"
#include "ui/Device.h"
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
  // The text view waits, empty and hidden, for what the file holds.
  textView_ = new WholeTextView(this);
  textView_->setObjectName("previewText");
  textView_->setFrameShape(QFrame::NoFrame);
  textView_->setFont(ui::systemFont(15));
  textView_->setAccessibleName(item_.previewItemTitle);
  textView_->hide();
  layoutSubviews();

  // Read (or made), decoded and cut into blocks off the main thread: a
  // picture, else the text.
  struct Loaded {
    QImage picture;
    std::optional<PreviewTextContent> text;
    QString made;
    std::vector<WholeTextBlock> blocks;
  };
  auto loaded = std::make_shared<Loaded>();
  if (item_.text) {
    // A text of the program's own (a message's) shows whole.
    ui::inBackground(
        this,
        [loaded, make = item_.text] {
          loaded->made = make();
          loaded->blocks = wholeTextBlocks(loaded->made);
        },
        [this, loaded] { showText(std::move(loaded->made), std::move(loaded->blocks), item_.beginningOnly); });
    return;
  }
  const QString path = item_.previewItemURL.toLocalFile();
  // A picture is decoded at the screen's size: a photo of any size shows.
  const QSize screen = (QSizeF(ui::Device::mainScreenSize()) * ui::Device::mainScreenScale()).toSize();
  // The person's own: it goes before the rows' large decodes. A file that
  // gives no picture is read as text, also off the main thread.
  ui::receivedpictures::decodeInBackground(
      this, platform::LargeDecodeQueue::Asker::Person, [path, screen] { return ui::receivedpictures::plan(path, true, screen); },
      [this, loaded, path](QImage picture) {
        if (!picture.isNull()) {
          showPicture(picture);
          return;
        }
        ui::inBackground(
            this,
            [loaded, path] {
              loaded->text = readTextForPreview(path.toStdString());
              if (loaded->text) loaded->blocks = wholeTextBlocks(loaded->text->text);
            },
            [this, loaded] {
              const bool more = loaded->text && loaded->text->more;
              showText(loaded->text ? std::move(loaded->text->text) : QString(), std::move(loaded->blocks),
                       item_.beginningOnly || more);
            });
      });
}

void FilePreviewViewController::showPicture(const QImage& picture) {
  delete textView_;
  textView_ = nullptr;
  imageView_ = new ui::ImageView(this);
  imageView_->setObjectName("previewPicture");
  imageView_->setContentMode(ui::ContentMode::ScaleAspectFit);
  imageView_->setImage(ui::Image(picture));
  imageView_->setAccessibleName(item_.previewItemTitle);
  imageView_->show();
  layoutSubviews();
}

void FilePreviewViewController::showText(QString text, std::vector<WholeTextBlock> blocks, bool beginningOnly) {
  textView_->show();
  if (beginningOnly) {
    // A long file shows its beginning, with a notice above it.
    noticeLabel_ = new ui::Label(this);
    noticeLabel_->setObjectName("previewBeginningNotice");
    noticeLabel_->setFont(ui::systemFont(13));
    noticeLabel_->setTextColor(QColor(0x88, 0x88, 0x88));
    noticeLabel_->setNumberOfLines(0);
    noticeLabel_->setText(QString::fromStdString(platform::localized(core::texts::kPreviewShowsBeginning)));
    noticeLabel_->show();
  }
  layoutSubviews();
  textView_->showText(std::move(text), std::move(blocks));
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
