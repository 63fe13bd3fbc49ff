/*
 * Draws an HTML message in a bubble. loadString turns the HTML into a SafeHtmlDocument through
 * htmlBubbleText and keeps ownership of it in document_. It hands a raw pointer to the private
 * HtmlTextView, which paints the document clipped to its own frame. The fitted size gives the
 * frames of the text and the bubble through rowgeometry::htmlRowFrames. A tap on the text runs
 * webBlock, and a tap on the avatar runs avatarPressedBlock with the row's message.
 */
#include "screens/messages/rows/HtmlTableViewCell.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <algorithm>

#include "screens/messages/rows/BubbleText.h"
#include "screens/messages/rows/MessageRowGeometry.h"
#include "screens/messages/rows/MessageRowParts.h"
#include "ui/SafeHtmlDocument.h"
#include "ui/ColorWithHexString.h"
#include "ui/GestureRecognizer.h"
#include "ui/ImageView.h"
#include "ui/TapGestureRecognizer.h"

namespace screens {

namespace {

// Draws the row's formatted text, clipped to its frame.
class HtmlTextView : public ui::View {
 public:
  const ui::SafeHtmlDocument* document = nullptr;

 protected:
  void paintEvent(QPaintEvent* event) override {
    ui::View::paintEvent(event);
    // Nothing is drawn before the first loadString.
    if (!document) return;
    QPainter p(this);
    p.setClipRect(rect());
    QAbstractTextDocumentLayout::PaintContext context;
    // Text that has no colour of its own is drawn in the bubble text's #333333.
    context.palette.setColor(QPalette::Text, ui::colorWithHex("#333333", 1));
    context.clip = QRectF(rect());
    document->documentLayout()->draw(&p, context);
  }
};

}  // namespace

HtmlTableViewCell::HtmlTableViewCell(const QString& reuseIdentifier, QWidget* parent)
    : ui::TableViewCell(ui::CellStyle::Default, reuseIdentifier, parent) {
  // The chat's background shows through, as behind the other rows.
  setBackgroundColor(Qt::transparent);
  setSelectionStyle(ui::CellSelectionStyle::None);
  avatarImageView_ = makeRowAvatar(this, [this] { actionAvaterClick(); });
  // The bubble is always bubbleImage(true), whatever the direction, and its frame stays empty
  // until loadString.
  bgImageView_ = new ui::ImageView(bubbleImage(true), nullptr);
  bgImageView_->setFrame(QRect());
  addSubview(bgImageView_);
  auto* text = new HtmlTextView;
  text->setBackgroundColor(Qt::transparent);
  text->setUserInteractionEnabled(true);
  ui::addGestureRecognizer(text, new ui::TapGestureRecognizer([this](ui::GestureRecognizer*) { tapAction(); }));
  addSubview(text);
  label_ = text;
}

HtmlTableViewCell::~HtmlTableViewCell() = default;

void HtmlTableViewCell::loadString(const QString& html) {
  HtmlBubbleText text = htmlBubbleText(html);
  // Replacing document_ frees the previous document, and the view's pointer is reset on the next
  // line before any paint.
  document_ = std::move(text.document);
  static_cast<HtmlTextView*>(label_)->document = document_.get();
  // A picture decoded off the main thread comes later, into the place kept for it.
  QObject::connect(document_->documentLayout(), &QAbstractTextDocumentLayout::update, label_,
                   [label = label_] { label->update(); });
  // Assistive technology reads the first 200 characters of the plain text.
  label_->setAccessibleName(document_->toPlainText().left(200));
  const auto f = rowgeometry::htmlRowFrames(text.size);
  label_->setFrame(toRect(f.content));
  bgImageView_->setFrame(toRect(f.bubble));
  label_->update();
}

// Never below 44, even when the text is shorter or has not been loaded yet.
double HtmlTableViewCell::caculateCellHeight() const { return std::max(44.0, double(label_->height())); }

void HtmlTableViewCell::actionAvaterClick() {
  if (avatarPressedBlock) avatarPressedBlock(object_);
}

void HtmlTableViewCell::tapAction() {
  if (webBlock) webBlock();
}

}  // namespace screens
