#pragma once
#include <QString>

#include "screens/messages/labels/MessageArt.h"
#include "ui/ImageView.h"

namespace screens::messagetest {

// Whether `view` shows the message picture `name` (a bubble, an icon), pixel
// for pixel.
inline bool shows(const ui::ImageView* view, const QString& name) {
  return view->image().uprightBitmap() == messageImage(name).uprightBitmap();
}

}  // namespace screens::messagetest
