#pragma once
#include <QRect>
#include <QRectF>
#include <QString>
#include <functional>

#include "screens/messages/rows/ConversationCellDelegate.h"
#include "screens/messages/rows/MessageRowGeometry.h"
#include "ui/Image.h"

namespace ui {
class ActivityIndicator;
class ImageView;
class Label;
class View;
}  // namespace ui

namespace screens {

// Pieces every message row is built from, made and placed one way.

// A geometry frame as a widget frame.
QRect toRect(const QRectF& frame);

// The bubble picture of a side: white on the left, green on the right,
// stretching past a left cap of 20 and a top cap of 21.
ui::Image bubbleImage(bool left);

// The sender's avatar: 44 x 44 at (8, 8), rounded, under the "btn_mask1"
// frame, running `tapped` when tapped (and pressed, while a button).
ui::ImageView* makeRowAvatar(ui::View* parent, std::function<void()> tapped);
// The avatar as the keyboard and a screen reader meet it: a button named
// after the message's sender while `opensSender`, else a picture.
void setAvatarButton(ui::ImageView* avatar, bool opensSender, const MessageObject& message);

// The rows' spinner: the platform's white style coloured gray, hidden while
// stopped.
ui::ActivityIndicator* makeRowSpinner(ui::View* parent);
void setSpinnerRunning(ui::ActivityIndicator* spinner, bool running);

// A file's icon, name, separator and size, as the file rows show them.
struct FileParts {
  ui::ImageView* icon = nullptr;
  ui::Label* name = nullptr;
  ui::ImageView* separator = nullptr;
  ui::Label* size = nullptr;

  static FileParts make(ui::View* parent);
  void show(const QString& iconName, const QString& fileName, const QString& sizeText);
  // Places the parts at their frames; null frames hide them.
  void place(const rowgeometry::RowFrames& frames);
};

}  // namespace screens
