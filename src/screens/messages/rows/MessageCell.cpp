/*
 * Builds the shared part of every chat bubble row: the bubble picture, the avatar, the group name
 * line and the failure mark, plus the row-wide tap and the long-press menu. Taps go to the public
 * blocks, and menu actions go to the delegate; each is handed the row's message object.
 * updatePartButtons must run after the blocks are set, because it reads them to decide whether the
 * avatar and the mark act as buttons. Layout asks the row geometry for frames from the direction,
 * the width and whether a name is shown, then places them. The menu controller is shared by every
 * row, so a row hides it only when the menu points at its own content view.
 */
#include "screens/messages/rows/MessageCell.h"

#include <QPointer>

#include "core/UserTexts.h"
#include "platform/LocalizedStrings.h"
#include "screens/messages/labels/MessageArt.h"
#include "screens/messages/rows/MessageRowParts.h"
#include "ui/ColorWithHexString.h"
#include "ui/Fonts.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/LongPressGestureRecognizer.h"
#include "ui/Mask.h"
#include "ui/MenuController.h"
#include "ui/PressableView.h"
#include "ui/TapGestureRecognizer.h"

namespace screens {

namespace {

// The menu shows above the bubble; a bubble up to this high gets it below
// when there is no room above, a taller one at the touch.
constexpr double kTallBubble = 384;

// Platform strings come back as std::string and are turned into QString here.
QString localizedText(const char* key) { return QString::fromStdString(platform::localized(key)); }

}  // namespace

MessageCell::MessageCell(const QString& reuseIdentifier, QWidget* parent)
    : ui::TableViewCell(ui::CellStyle::Default, reuseIdentifier, parent) {
  setSelectionStyle(ui::CellSelectionStyle::None);
  // Needed so that touches reach the subviews and the long-press recognizer on the content view.
  contentView()->setUserInteractionEnabled(true);

  // The bubble first, so that everything added later lies above it.
  bgImageView_ = new ui::ImageView(QRect(), nullptr);
  bgImageView_->setUserInteractionEnabled(true);
  contentView()->addSubview(bgImageView_);

  // Taps anywhere on the row reach the bubble's block, except those on the
  // avatar and the failure mark, which have taps of their own.
  bubbleTapGesture_ = new ui::TapGestureRecognizer([this](ui::GestureRecognizer*) { actionBubbleTap(); });
  // The lambda reads avatarImageView_ and errorImageView_ only when a touch arrives, so assigning
  // them further down this constructor is enough; a touch on either view or on any of its
  // descendants is refused.
  bubbleTapGesture_->setShouldReceiveTouch([this](ui::GestureRecognizer*, QWidget* touched) {
    for (QWidget* own : {static_cast<QWidget*>(avatarImageView_), static_cast<QWidget*>(errorImageView_)}) {
      if (touched == own || own->isAncestorOf(touched)) return false;
    }
    return true;
  });
  ui::addGestureRecognizer(this, bubbleTapGesture_);
  longPress_ = new ui::LongPressGestureRecognizer([this](ui::GestureRecognizer* g) {
    // Acts only on Began, so a press held down opens the menu once, not on every later state
    // change.
    if (g->state() == ui::GestureState::Began) longPressBegan(g->locationInView(contentView()));
  });
  ui::addGestureRecognizer(contentView(), longPress_);

  avatarImageView_ = makeRowAvatar(contentView(), [this] { actionAvaterClick(); });

  displayLabel_ = new ui::Label(QRect(0, 0, 170, 20), nullptr);
  displayLabel_->setBackgroundColor(Qt::transparent);
  displayLabel_->setTextColor(ui::colorWithHex("#191919", 1));
  displayLabel_->setFont(ui::systemFont(12));
  contentView()->addSubview(displayLabel_);

  errorImageView_ = new ui::ImageView(messageImage(QStringLiteral("status_fail.png")), nullptr);
  errorImageView_->setFrame(QRect(0, 0, 18, 18));
  errorImageView_->setHidden(true);
  errorImageView_->setUserInteractionEnabled(true);
  errorImageView_->setAccessibleName(localizedText(core::texts::kMessageFailed));
  ui::addGestureRecognizer(errorImageView_,
                           new ui::TapGestureRecognizer([this](ui::GestureRecognizer*) { actionErrorClick(); }));
  // The mark is made pressable but then switched off; updatePartButtons turns it on only when
  // errorPressedBlock is set.
  ui::makePressable(errorImageView_, [this] { actionErrorClick(); });
  ui::setPressable(errorImageView_, false);
  contentView()->addSubview(errorImageView_);

  setBackgroundColor(Qt::transparent);
  // This matches the default isLeftDirection_ of true, so a fresh row starts with the incoming
  // bubble.
  bgImageView_->setImage(bubbleImage(true));
}

// The shared menu may still be pointing at this row; hiding it first keeps it from outliving its
// target.
MessageCell::~MessageCell() { hideOwnMenu(); }

void MessageCell::setObject(MessageObject object) { object_ = std::move(object); }

void MessageCell::setIsLeftDirection(bool left) {
  isLeftDirection_ = left;
  bgImageView_->setImage(bubbleImage(left));
  setNeedsLayout();
}

void MessageCell::setIsStatueFail(bool failed) {
  isStatueFail_ = failed;
  errorImageView_->setHidden(!failed);
}

void MessageCell::updatePartButtons() {
  // Example: no errorPressedBlock means the mark is not pressable and is named "failed"; a block
  // with errorPressDownloadsAgain set means it is pressable and is named "not downloaded, download
  // again".
  setAvatarButton(avatarImageView_, static_cast<bool>(avatarPressedBlock), object_);
  const bool resends = static_cast<bool>(errorPressedBlock);
  ui::setPressable(errorImageView_, resends);
  const char* markName = !resends                 ? core::texts::kMessageFailed
                         : errorPressDownloadsAgain ? core::texts::kNotDownloadedDownloadAgain
                                                    : core::texts::kNotSentSendAgain;
  errorImageView_->setAccessibleName(localizedText(markName));
}

void MessageCell::actionBubbleTap() {
  if (bubbleTapBlock) bubbleTapBlock(object_);
}

void MessageCell::actionAvaterClick() {
  if (avatarPressedBlock) avatarPressedBlock(object_);
}

void MessageCell::actionErrorClick() {
  if (errorPressedBlock) errorPressedBlock(object_);
}

bool MessageCell::canPerformAction(MessageMenuAction action) const {
  bool candidate = false;
  switch (action) {
    // Copy needs a message that has content and whose content is not empty.
    case MessageMenuAction::Copy: candidate = object_ && object_->content && !object_->content->empty(); break;
    case MessageMenuAction::Delete:
    case MessageMenuAction::Redownload:
    case MessageMenuAction::Resend:
    case MessageMenuAction::Forward: candidate = true; break;
    case MessageMenuAction::Other: break;
  }
  if (!candidate) return false;
  // The delegate is asked only when the action is a candidate. No delegate, or no answer from it,
  // allows the action; an answer of false vetoes it.
  const std::optional<bool> veto = delegate_ ? delegate_->canMenuEnabled() : std::nullopt;
  return veto.value_or(true);
}

void MessageCell::longPressBegan(const QPointF& point) {
  const QRectF bubble(bgImageView_->frame());
  // Only the horizontal position is checked; a press above or below the bubble but inside its
  // width still opens the menu.
  if (!(point.x() > bubble.left() && point.x() < bubble.right())) return;
  std::vector<ui::MenuItem> items;
  if (canPerformAction(MessageMenuAction::Copy)) {
    // The item's action may run after the row is gone; the weak pointer turns that into a no-op.
    QPointer<MessageCell> self(this);
    items.push_back({localizedText(core::texts::kCopy), [self] {
                       if (self) self->copyItemPressed();
                     }});
  }
  if (items.empty()) return;
  setFocus();
  auto& menu = ui::MenuController::sharedMenuController();
  menu.setMenuItems(items);
  menu.setTargetRect(QRectF(point.x(), bubble.top(), 0, 0), contentView());
  menu.setArrowDirection(ui::MenuArrowDirection::Down);
  menu.setMenuVisible(true, true);
  // A zero-height menu frame is taken to mean the menu did not fit above, so it is shown again
  // with the arrow pointing up.
  if (menu.menuFrame().height() == 0) {
    // No room above: below a bubble of ordinary height, at the touch for a
    // very tall one.
    const double y = bubble.height() <= kTallBubble ? bubble.bottom() : point.y();
    menu.setTargetRect(QRectF(point.x(), y, 0, 0), contentView());
    menu.setArrowDirection(ui::MenuArrowDirection::Up);
    menu.setMenuItems(items);
    menu.setMenuVisible(true, true);
  }
}

void MessageCell::copyItemPressed() {
  if (delegate_) delegate_->copyItemMessage(object_);
}

void MessageCell::resend() {
  if (delegate_) delegate_->resendMessage(object_);
}

void MessageCell::forward() {
  if (delegate_) delegate_->forwardMessage(object_);
}

void MessageCell::redownload() {
  if (delegate_) delegate_->redownloadMessage(object_);
}

void MessageCell::deleteItemPressed() {
  if (delegate_) delegate_->deleteMessage(object_);
}

void MessageCell::prepareForReuse() {
  ui::TableViewCell::prepareForReuse();
  // A recycled row must not keep a menu that was opened for its previous message.
  hideOwnMenu();
}

void MessageCell::hideOwnMenu() {
  auto& menu = ui::MenuController::sharedMenuController();
  if (menu.isMenuVisible() && menu.targetView() == contentView()) menu.setMenuVisible(false);
}

bool MessageCell::hasNameText() const { return !displayLabel_->text().isEmpty(); }

double MessageCell::rowWidth() const { return contentView()->width(); }

double MessageCell::rowHeight() const { return contentView()->height(); }

rowgeometry::RowFrames MessageCell::baseFrames() const {
  // The geometry is given the outgoing flag, which is the opposite of isLeftDirection_.
  return rowgeometry::baseFrames(!isLeftDirection_, rowWidth(), hasNameText());
}

void MessageCell::layoutSubviews() {
  ui::TableViewCell::layoutSubviews();
  placeBase(baseFrames());
}

void MessageCell::placeBase(const rowgeometry::RowFrames& f) {
  avatarImageView_->setFrame(toRect(f.avatar));
  displayLabel_->setFrame(toRect(f.name));
  // Null bubble or mark frames leave those views where they already are.
  if (!f.bubble.isNull()) bgImageView_->setFrame(toRect(f.bubble));
  if (!f.mark.isNull()) errorImageView_->setFrame(toRect(f.mark));
}

}  // namespace screens
