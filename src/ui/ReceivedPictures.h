#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QImage>
#include <QString>

namespace ui {

// Pictures that came from servers and peers (received pictures, avatars,
// previews, the image browser, inline pictures of HTML messages) are read
// only as PNG, JPEG, GIF, BMP or WebP, told apart by their own signature
// bytes, and decoded by that format's reader alone: never SVG (its
// pictures may name local files) nor any other format Qt's plugins would
// pick from the content. Decoding stops at kAllocationLimitMegabytes.
namespace receivedpictures {

inline constexpr int kAllocationLimitMegabytes = 64;

// The format's reader name ("png", "jpeg", "gif", "bmp", "webp") of the
// bytes' signature; nullptr for anything else.
const char* formatOf(QByteArrayView head);
// The format of a regular file's first bytes; nullptr for anything else
// (folders, devices and pipes are never opened).
const char* formatOfFile(const QString& path);

// The picture of a regular file (turned upright when `upright`); a null
// image when it is not one of the formats or does not decode within the limit.
QImage read(const QString& path, bool upright = true);
// The same for bytes held in memory.
QImage decode(const QByteArray& bytes, bool upright = true);
// The size `read` would give the file, from its header alone (the pixels
// are not decoded); an empty size where `read` would give a null image for
// its format or its declared size.
QSize sizeOf(const QString& path, bool upright = true);

}  // namespace receivedpictures
}  // namespace ui
