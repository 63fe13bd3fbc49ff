#pragma once
#include <QByteArrayView>
#include <QSize>
#include <optional>

#include "ui/HeaderBytes.h"
#include "ui/PictureHeaders.h"

namespace ui::pictureheaders {

// Each format's walk over a header's bytes, taking what the format's reader
// in Qt takes from them and refusing what it refuses there. Nothing for a
// header that is not one, or that does not end within the walk's bytes.
std::optional<PictureHeader> walkJpeg(HeaderBytes& walk);
std::optional<QSize> walkGif(HeaderBytes& walk);
std::optional<QSize> walkPng(HeaderBytes& walk);
std::optional<QSize> walkBmp(HeaderBytes& walk);
std::optional<QSize> walkWebp(HeaderBytes& walk);

// The orientation an EXIF block ("Exif", two zero bytes, then a TIFF
// structure) asks for, 1 to 8, as Qt's JPEG reader finds it: the first
// orientation entry of its first ten directories; nothing when it has none
// or is malformed.
std::optional<int> exifOrientation(QByteArrayView exif);

}  // namespace ui::pictureheaders
