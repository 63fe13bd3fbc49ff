/*
 * Wraps a byte source, either a device or memory, in a HeaderBytes walk bounded by a limit and
 * hands it to the format's walker from HeaderWalks. Only the JPEG walker yields a full header; the
 * others yield only a size.
 */
#include "ui/PictureHeaders.h"

#include <QIODevice>
#include <cstring>

#include "ui/HeaderWalks.h"

namespace ui::pictureheaders {

namespace {

// A null or unknown format name gives nothing, because the size stays unset.
std::optional<PictureHeader> headerWalkOf(HeaderBytes& walk, const char* format) {
  if (!format) return std::nullopt;
  if (std::strcmp(format, "jpeg") == 0) return walkJpeg(walk);
  std::optional<QSize> size;
  if (std::strcmp(format, "png") == 0)
    size = walkPng(walk);
  else if (std::strcmp(format, "gif") == 0)
    size = walkGif(walk);
  else if (std::strcmp(format, "bmp") == 0)
    size = walkBmp(walk);
  else if (std::strcmp(format, "webp") == 0)
    size = walkWebp(walk);
  // A side of 0 (a GIF whose screen and first frame give none) is no
  // picture: Qt's readers decode none.
  if (!size || size->isEmpty()) return std::nullopt;
  // Formats other than JPEG get orientation 1 (as stored) and no coefficient bytes.
  return PictureHeader{*size, 1, 0};
}

HeaderRead readWalk(HeaderBytes& walk, const char* format) {
  HeaderRead read;
  read.header = headerWalkOf(walk, format);
  // Set only when no header was found and the walk ran past its limit, so a caller can try again
  // with more bytes; a found header never reports it.
  read.pastLimit = !read.header && walk.pastLimit();
  return read;
}

std::optional<JpegFrame> jpegFrameOf(HeaderBytes& walk) {
  const auto header = walkJpeg(walk);
  if (!header) return std::nullopt;
  // Keeps the size and coefficient bytes and drops the EXIF orientation.
  return JpegFrame{header->size, header->coefficientBytes};
}

}  // namespace

HeaderRead readHeader(QIODevice& device, const char* format, qint64 limit) {
  HeaderBytes walk(device, limit);
  return readWalk(walk, format);
}

HeaderRead readHeader(QByteArrayView bytes, const char* format, qint64 limit) {
  HeaderBytes walk(bytes, limit);
  return readWalk(walk, format);
}

std::optional<JpegFrame> jpegFrame(QIODevice& device) {
  // These always search the full kHeaderWalkLimit; only readHeader takes a smaller limit.
  HeaderBytes walk(device, kHeaderWalkLimit);
  return jpegFrameOf(walk);
}

std::optional<JpegFrame> jpegFrame(QByteArrayView bytes) {
  HeaderBytes walk(bytes, kHeaderWalkLimit);
  return jpegFrameOf(walk);
}

std::optional<QSize> gifSize(QIODevice& device) {
  HeaderBytes walk(device, kHeaderWalkLimit);
  return walkGif(walk);
}

std::optional<QSize> gifSize(QByteArrayView bytes) {
  HeaderBytes walk(bytes, kHeaderWalkLimit);
  return walkGif(walk);
}

}  // namespace ui::pictureheaders
