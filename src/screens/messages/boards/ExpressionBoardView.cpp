/*
 * Builds the panel under the chat input. A two-tab control and a send key fill a strip 184 points
 * down, and a face board and a sticker board are stacked in the area above it. Switching tabs only
 * brings one board to the front and records the tab in a program-wide variable, so each new panel
 * opens on the last tab shown. Face, sticker, emoji and send events are passed on to delegate, and
 * dropped when none is set.
 */
#include "screens/messages/boards/ExpressionBoardView.h"

#include "core/UserTexts.h"
#include "platform/LocalizedStrings.h"
#include "screens/messages/labels/MessageArt.h"
#include "ui/Button.h"
#include "ui/Device.h"

namespace screens {

namespace {

// Shared by every panel; only 0 or 1 is ever stored in it.
int gRememberedTab = 0;

QString localized(const char* key) { return QString::fromStdString(platform::localized(key)); }

}  // namespace

int ExpressionBoardView::rememberedTab() { return gRememberedTab; }
// Any value other than 1, such as 2 or -1, is stored as 0.
void ExpressionBoardView::setRememberedTab(int tab) { gRememberedTab = tab == 1 ? 1 : 0; }

ExpressionBoardView::ExpressionBoardView(const QRect& frame, QWidget* parent)
    : View(QRect(frame.topLeft(), QSize(frame.width(), kHeight)), parent) {
  initMessageArt();
  const int screenWidth = ui::Device::kScreenWidth;
  const ui::Image tab = messageImage("defaultExpressionTab.png");
  const double tw = tab.width(), th = tab.height();

  // Each tab is the tab picture's size (the kit's segmented control gives
  // every segment the rectangle's size), so the two tabs span 2 tw.
  QVariantMap faces{{"button-image", "defaultExpressionTab.png"},
                    {"button-highlight-image", "defaultExpressionTabClick.png"},
                    {"title", localized(core::texts::kDefault)}};
  QVariantMap stickers{{"button-image", "defaultExpressionTab.png"},
                       {"button-highlight-image", "defaultExpressionTabClick.png"},
                       {"title", QString()}};
  // Placed at y 184, right under the keyboard area, and starts on the remembered tab.
  tabs_ = new ui::CustomSegmentedControl({faces, stickers}, ui::Image(), 12, QRectF(0, kKeyboardHeight, tw, th),
                                         gRememberedTab, kTabControlTag, this);
  tabs_->setOffsetTop(3);
  // The second tab has an empty title, so only this gives it a spoken name.
  tabs_->buttonsArray()[1]->setAccessibleName(localized(core::texts::kStickers));
  addSubview(tabs_);

  // The send area takes the rest of the strip: on a 320-wide screen with 80-wide tabs it starts at
  // x 160 and is 160 wide.
  auto* sendArea = new ui::View(ui::makeRect(2 * tw, kKeyboardHeight, screenWidth - 2 * tw, th));
  addSubview(sendArea);
  // The picture's name is itself a localized text, so each language can have its own send picture.
  const ui::Image sendImage = messageImage(localized(core::texts::kSendName));
  send_ = new ui::Button(ui::ButtonType::Custom);
  send_->setBackgroundImage(sendImage);
  send_->setAccessibleName(localized(core::texts::kSend));
  // Centres the picture-sized key inside the send area.
  send_->setFrame(ui::makeRect((sendArea->width() - sendImage.width()) / 2, (sendArea->height() - sendImage.height()) / 2,
                               sendImage.width(), sendImage.height()));
  send_->setBackgroundColor(Qt::transparent);
  // Whoever is the delegate at the moment of the tap.
  send_->addTarget(ui::TouchUpInside, [this](ui::Control*) {
    if (delegate) delegate->sendText();
  });
  sendArea->addSubview(send_);

  // Creates both boards and brings the remembered one to the front.
  _switchToExpression(gRememberedTab);
}

void ExpressionBoardView::_switchToExpression(int tab) {
  // Both boards are made on the first switch and reused after that, so switching never rebuilds
  // them.
  if (!faceBoard_) {
    faceBoard_ = new FaceBoard;
    faceBoard_->delegate = this;
    addSubview(faceBoard_);
  }
  if (!gifBoard_) {
    gifBoard_ = new AnimatedGifBoard(QRect(0, 0, ui::Device::kScreenWidth, kKeyboardHeight));
    gifBoard_->delegate = this;
    addSubview(gifBoard_);
  }
  if (tab == 1) {
    // Only the face tab tells the delegate that a board was picked; the sticker tab reports
    // nothing.
    bringSubviewToFront(gifBoard_);
    gRememberedTab = 1;
  } else {
    bringSubviewToFront(faceBoard_);
    _didSelectFaceBoard();
    gRememberedTab = 0;
  }
}

void ExpressionBoardView::_didSelectFaceBoard() {
  if (delegate) delegate->didSelectFaceBoard();
}

// Index 1 shows stickers; any other index shows faces.
void ExpressionBoardView::touchUpInsideSegmentIndex(unsigned index) { _switchToExpression(static_cast<int>(index)); }

void ExpressionBoardView::didSelectFace(int faceNumber) {
  // These forwarders pass each board event straight on to delegate.
  if (delegate) delegate->didSelectFace(faceNumber);
}

void ExpressionBoardView::deleteFace() {
  if (delegate) delegate->deleteFace();
}

void ExpressionBoardView::didSelectAnimatedGif(const QString& stickerCode) {
  if (delegate) delegate->didSelectAnimatedGif(stickerCode);
}

void ExpressionBoardView::didTouchEmojiView(EmojiBoard& board, const QString& emoji) {
  if (delegate) delegate->didTouchEmojiView(board, emoji);
}

void ExpressionBoardView::didTouchEmojiViewDeleted(EmojiBoard& board) {
  if (delegate) delegate->didTouchEmojiViewDeleted(board);
}

}  // namespace screens
