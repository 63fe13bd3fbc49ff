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

// Picture files made byte by byte, as no encoder would write them:
// "GIF89a", a logical screen of 1 x 1 and `fill` bytes of empty graphic
// control extensions, then the trailer: no frame at all.
std::string gifWithoutFrame(std::size_t fill);
// A JPEG's start marker and `fill` bytes of 0xFF (fill bytes a decoder skips
// looking for the next marker).
std::string jpegOfFillBytes(std::size_t fill);
// A PNG whose header claims `width` x `height` colour pixels, followed by one
// kilobyte of image data and the end.
std::string pngClaiming(std::uint32_t width, std::uint32_t height);

}  // namespace hostile
