/*
 * Builds the widgets every message row shares and sets them per message: the bubble picture, a
 * tappable avatar, a gray spinner and a file's four parts. Each make function creates its widgets,
 * adds them to the given parent and returns them, so the caller keeps only non-owning pointers.
 * The set, show and place functions then change those widgets for each message. FileParts::make
 * has to run before show or place, since both use the four pointers it fills and they start as
 * null.
 */
#include "screens/messages/rows/MessageRowParts.h"

#include "core/UserTexts.h"
#include "data/Message.h"
#include "platform/LocalizedStrings.h"
#include "screens/messages/labels/MessageArt.h"
#include "screens/messages/rows/TextPart.h"
#include "ui/Fonts.h"
#include "ui/GestureRecognizer.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Mask.h"
#include "ui/PressableView.h"
#include "ui/Switch.h"
#include "ui/TapGestureRecognizer.h"

namespace screens {

QRect toRect(const QRectF& f) { return ui::makeRect(f.x(), f.y(), f.width(), f.height()); }

ui::Image bubbleImage(bool left) {
  return messageImage(left ? QStringLiteral("white-bubble.png") : QStringLiteral("green-bubble.png"))
      .stretchableImage(20, 21);
}

ui::ImageView* makeRowAvatar(ui::View* parent, std::function<void()> tapped) {
  auto* avatar = new ui::ImageView(QRect(8, 8, 44, 44), nullptr);
  avatar->setCornerRadius(3.5);
  avatar->setClipsToBounds(true);
  avatar->setUserInteractionEnabled(true);
  avatar->setAccessibleName(QString::fromStdString(platform::localized(core::texts::kAvatar)));
  ui::showMaskViewWithImageName(avatar, QStringLiteral("btn_mask1"));
  // The tap gesture and the pressable both run the same `tapped`; the pressable is switched off
  // right after, so a new avatar acts as a plain picture until setAvatarButton turns it on.
  ui::addGestureRecognizer(avatar, new ui::TapGestureRecognizer([tapped](ui::GestureRecognizer*) { tapped(); }));
  ui::makePressable(avatar, tapped);
  ui::setPressable(avatar, false);
  parent->addSubview(avatar);
  return avatar;
}

void setAvatarButton(ui::ImageView* avatar, bool opensSender, const MessageObject& message) {
  ui::setPressable(avatar, opensSender);
  // The sender is the sender name, or the send ID when the name is missing or empty; a null
  // message gives no sender at all.
  std::string_view sender = message && message->senderName ? std::string_view(*message->senderName) : std::string_view();
  if (sender.empty() && message && message->sendID) sender = *message->sendID;
  // With no sender to name, the generic avatar name is set again, so a name set for an earlier
  // message does not stay on the avatar.
  if (!opensSender || sender.empty()) {
    avatar->setAccessibleName(QString::fromStdString(platform::localized(core::texts::kAvatar)));
    return;
  }
  avatar->setAccessibleName(shownNameOf(sender));
}

ui::ActivityIndicator* makeRowSpinner(ui::View* parent) {
  auto* spinner = new ui::ActivityIndicator;
  spinner->setColor(Qt::gray);
  spinner->setHidesWhenStopped(true);
  // Hidden from the start, not only once stopped, so a spinner that never ran stays out of sight.
  spinner->setHidden(true);
  parent->addSubview(spinner);
  return spinner;
}

void setSpinnerRunning(ui::ActivityIndicator* spinner, bool running) {
  if (running) {
    // It has to be shown by hand because it was created hidden; stopping relies on
    // setHidesWhenStopped to hide it again.
    spinner->setHidden(false);
    spinner->startAnimating();
  } else {
    spinner->stopAnimating();
  }
}

FileParts FileParts::make(ui::View* parent) {
  FileParts p;
  p.icon = new ui::ImageView;
  p.icon->setCornerRadius(8);
  p.icon->setClipsToBounds(true);
  p.name = new ui::Label;
  p.name->setFont(ui::boldSystemFont(12));
  p.name->setBackgroundColor(Qt::transparent);
  p.separator = new ui::ImageView(messageImage(QStringLiteral("chatDetailSpeLine")), nullptr);
  p.size = new ui::Label;
  p.size->setFont(ui::systemFont(10));
  p.size->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  p.size->setBackgroundColor(Qt::transparent);
  for (QWidget* w : {static_cast<QWidget*>(p.icon), static_cast<QWidget*>(p.name),
                     static_cast<QWidget*>(p.separator), static_cast<QWidget*>(p.size)}) {
    parent->addSubview(w);
  }
  return p;
}

void FileParts::show(const QString& iconName, const QString& fileName, const QString& sizeText) {
  icon->setImage(messageImage(iconName));
  name->setText(fileName);
  size->setText(sizeText);
}

void FileParts::place(const rowgeometry::RowFrames& f) {
  const std::pair<ui::View*, QRectF> parts[] = {{icon, f.icon}, {name, f.fileName}, {separator, f.separator},
                                                {size, f.fileSize}};
  for (const auto& [view, frame] : parts) {
    // A null frame only hides the view and leaves its last frame as it was.
    view->setHidden(frame.isNull());
    if (!frame.isNull()) view->setFrame(toRect(frame));
  }
}

}  // namespace screens
