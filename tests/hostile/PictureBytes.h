#pragma once
#include <QByteArray>
#include <QImage>
#include <QSize>
#include <string>

namespace hostile {

// A picture of one colour with a band across it, so it is no single colour.
QImage bandedPicture(QSize size);
// The picture's PNG file.
QByteArray pngBytes(const QImage& picture);

}  // namespace hostile
