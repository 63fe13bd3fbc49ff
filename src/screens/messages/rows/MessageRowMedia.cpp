#include "screens/messages/rows/MessageRowMedia.h"

#include "screens/messages/rows/MessageRowGeometry.h"

namespace screens {

QSizeF MessageRowMedia::thumbSizeOf(const std::string& name) const {
  return thumbSize ? thumbSize(name) : rowgeometry::kPlaceholderPictureSize;
}

ui::Image MessageRowMedia::thumbnailOf(const std::string& fileName) const {
  return thumbnail ? thumbnail(fileName) : ui::Image();
}

double MessageRowMedia::durationOf(const std::string& name) const { return duration ? duration(name) : 0; }

}  // namespace screens
