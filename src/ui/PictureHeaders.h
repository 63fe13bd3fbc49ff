#pragma once
#include <QByteArrayView>
#include <QSize>
#include <QtGlobal>
#include <optional>

class QIODevice;

namespace ui::pictureheaders {

// What the headers of received pictures tell before any pixel is decoded,
// found by walking the format's length-prefixed blocks (never the picture
// data). The header is read from a seekable device's start into memory in
// pieces that grow (kFirstHeaderRead, then doubling) up to kHeaderWalkLimit,
// and walked there: a header of a million tiny blocks costs a few reads,
// never a seek and a read per block. The device is left where it was. Any
// thread.

// How far into a file the headers are looked for.
inline constexpr qint64 kHeaderWalkLimit = 4 * 1024 * 1024;
// The first piece read; each later piece doubles what is held.
inline constexpr qint64 kFirstHeaderRead = 64 * 1024;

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
// kHeaderWalkLimit bytes, or are malformed. Bytes between segments are
// passed over as libjpeg passes over them.
std::optional<JpegFrame> jpegFrame(QIODevice& device);
std::optional<JpegFrame> jpegFrame(QByteArrayView bytes);

// The size Qt's GIF decoder gives the picture: its logical screen, a frame
// larger than it cut to it; a side the screen gives as 0 is the first
// frame's offset plus its size on that side. Nothing when the first frame
// does not begin within kHeaderWalkLimit bytes (or at all).
std::optional<QSize> gifSize(QIODevice& device);
std::optional<QSize> gifSize(QByteArrayView bytes);

}  // namespace ui::pictureheaders
