#pragma once
#include <QByteArrayView>
#include <QSize>
#include <QtGlobal>
#include <functional>
#include <optional>

class QIODevice;

namespace ui::pictureheaders {

// What the headers of received pictures tell before any pixel is decoded,
// found by walking the format's length-prefixed blocks (never the picture
// data), as the format's reader in Qt reads them, so that the sizes agree
// with the decoded pictures'. The header is read from a seekable device's
// start into memory in pieces that grow (kFirstHeaderRead, then doubling)
// up to a limit, at most kHeaderWalkLimit, and walked there: a header of a
// million tiny blocks costs a few reads, never a seek and a read per block.
// The device is left where it was. Any thread.

// How far into a file the headers are looked for.
inline constexpr qint64 kHeaderWalkLimit = 4 * 1024 * 1024;
// The first piece read; each later piece doubles what is held.
inline constexpr qint64 kFirstHeaderRead = 64 * 1024;

// What a picture's header tells of it.
struct PictureHeader {
  // The bitmap's size as stored (a BMP's rows stored upwards or downwards alike).
  QSize size;
  // How its EXIF block asks for it to be turned upright, numbered as EXIF
  // numbers it: 1 as it is, 2 to 8 turned or mirrored. Only a JPEG's is
  // read: Qt's JPEG reader is the one that turns pictures.
  int exifOrientation = 1;
  // For a JPEG, what its decoder keeps for the whole image (JpegFrame); 0
  // for the other formats.
  qint64 coefficientBytes = 0;
  // Whether it stands upright a quarter turn from how it is stored.
  bool sideways() const { return exifOrientation >= 5; }
  bool operator==(const PictureHeader&) const = default;
};

// A header read within a number of bytes.
struct HeaderRead {
  // Nothing when the bytes are no header of the format that Qt reads as
  // one, or the header does not end within the bytes.
  std::optional<PictureHeader> header;
  // Whether the header went on past the bytes of a picture that has more:
  // only a read of more of it can tell.
  bool pastLimit = false;
};

// The header of a picture in `format` (the reader names of
// receivedpictures::formatOf: "png", "jpeg", "gif", "bmp", "webp"), from
// its first `limit` bytes (never more than kHeaderWalkLimit).
HeaderRead readHeader(QIODevice& device, const char* format, qint64 limit = kHeaderWalkLimit);
HeaderRead readHeader(QByteArrayView bytes, const char* format, qint64 limit = kHeaderWalkLimit);

// Told of each piece a header's reading reads from a device, with its
// bytes, on the reading thread: for tests that count what a picture's
// header costs. None by default.
void setReadObserver(std::function<void(qint64 bytes)> observer);

// The frame of a JPEG: its size as stored and the bytes the decoder keeps
// for the whole image while it decodes. A progressive JPEG, or one whose
// first scan does not carry every colour component, is decoded by keeping
// every 8 x 8 block's coefficients (64 of 2 bytes each, per component, at
// the component's sampling) until its last scan, whatever size the picture
// is decoded to; a JPEG of one interleaved scan keeps none.
struct JpegFrame {
  QSize size;
  qint64 coefficientBytes = 0;
};
// Nothing when the frame header and the first scan's do not come within
// kHeaderWalkLimit bytes, or are not what libjpeg decodes. Bytes between
// segments are passed over as libjpeg passes over them.
std::optional<JpegFrame> jpegFrame(QIODevice& device);
std::optional<JpegFrame> jpegFrame(QByteArrayView bytes);

// The size Qt's GIF decoder gives the picture: its logical screen, a frame
// larger than it cut to it; a side the screen gives as 0 is the first
// frame's offset plus its size on that side. Nothing when the first frame
// does not begin within kHeaderWalkLimit bytes (or at all).
std::optional<QSize> gifSize(QIODevice& device);
std::optional<QSize> gifSize(QByteArrayView bytes);

}  // namespace ui::pictureheaders
