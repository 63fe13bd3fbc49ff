#include "screens/files/FilePreviewViewController.h"

#include <QImage>
#include <QPlainTextEdit>
#include <QTextCursor>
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
  textView_ = new QPlainTextEdit(this);
  textView_->setObjectName("previewText");
  textView_->setReadOnly(true);
  textView_->setFrameShape(QFrame::NoFrame);
  textView_->setFont(ui::systemFont(15));
  textView_->setAccessibleName(item_.previewItemTitle);
  textView_->hide();
  layoutSubviews();

  // Read and decoded off the main thread: a picture, else the text.
  struct Loaded {
    QImage picture;
    std::optional<PreviewTextContent> text;
  };
  auto loaded = std::make_shared<Loaded>();
  if (item_.text) {
    // A text in hand: at most what a text file shows, its long lines broken
    // off the main thread as a file's are.
    const QString text = *item_.text;
    ui::inBackground(
        this,
        [loaded, text] {
          const qsizetype limit = static_cast<qsizetype>(kPreviewTextBytes);
          loaded->text = PreviewTextContent{withLinesBroken(text.left(limit)), text.size() > limit};
        },
        [this, loaded] { showText(std::move(loaded->text->text), item_.beginningOnly || loaded->text->more); });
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
            this, [loaded, path] { loaded->text = readTextForPreview(path.toStdString()); },
            [this, loaded] {
              const bool more = loaded->text && loaded->text->more;
              showText(loaded->text ? std::move(loaded->text->text) : QString(), item_.beginningOnly || more);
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
  loaded_ = true;
  layoutSubviews();
}

void FilePreviewViewController::showText(QString text, bool beginningOnly) {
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
  pending_ = std::move(text);
  pendingAt_ = 0;
  appendNextPiece();
}

void FilePreviewViewController::appendNextPiece() {
  if (!textView_) return;
  int length = std::min(kTextPieceCharacters, static_cast<int>(pending_.size()) - pendingAt_);
  // A piece never ends between the two halves of a surrogate pair.
  if (length > 0 && pendingAt_ + length < pending_.size() && pending_.at(pendingAt_ + length - 1).isHighSurrogate())
    --length;
  if (length > 0) {
    QTextCursor end(textView_->document());
    end.movePosition(QTextCursor::End);
    end.insertText(pending_.mid(pendingAt_, length));
    pendingAt_ += length;
  }
  if (pendingAt_ >= pending_.size()) {
    pending_.clear();
    pendingAt_ = 0;
    loaded_ = true;
    return;
  }
  // The next piece on a later turn: the window stays responsive in between.
  ui::after(this, 0, [this] { appendNextPiece(); });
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
