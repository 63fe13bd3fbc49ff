#pragma once
// Picture files shaped to cost their reader as much as a colleague or a
// server can make them cost: headers that never reach a frame, walked byte
// by byte, and a header claiming more pixels than any screen shows.
#include <QByteArray>
#include <QtGlobal>

namespace testsupport {

// How much filler the walked shapes carry: the picture headers' walk bound.
inline constexpr qsizetype kHostileFillerBytes = 4 * 1024 * 1024;

// "GIF89a", a logical screen of 100 x 100 without a colour table, then
// `filler` bytes of empty graphic-control extensions (an introducer, a
// label, a first block of no bytes and the blocks' end) and no frame at all.
inline QByteArray gifWithoutAFrame(qsizetype filler = kHostileFillerBytes) {
  QByteArray bytes("GIF89a");
  bytes += QByteArray::fromHex("6400" "6400" "00" "00" "00");
  const QByteArray extension = QByteArray::fromHex("21f90000");
  bytes.reserve(bytes.size() + filler + 1);
  for (qsizetype at = 0; at + extension.size() <= filler; at += extension.size()) bytes += extension;
  bytes += char(0x3B);
  return bytes;
}

// A JPEG's start of image, then `filler` bytes of 0xFF: fill bytes before a
// marker that never comes.
inline QByteArray jpegOfFillBytes(qsizetype filler = kHostileFillerBytes) {
  return QByteArray::fromHex("ffd8") + QByteArray(filler, char(0xFF));
}

// The CRC of a PNG chunk (over its type and data), as zlib computes it.
inline quint32 pngChunkCrc(const QByteArray& typeAndData) {
  quint32 crc = 0xFFFFFFFFu;
  for (const char c : typeAndData) {
    crc ^= static_cast<unsigned char>(c);
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return crc ^ 0xFFFFFFFFu;
}

inline void appendBigEndian32(QByteArray& bytes, quint32 value) {
  for (int shift = 24; shift >= 0; shift -= 8) bytes += char((value >> shift) & 0xFF);
}

inline void appendPngChunk(QByteArray& bytes, const char* type, const QByteArray& data) {
  appendBigEndian32(bytes, static_cast<quint32>(data.size()));
  const QByteArray typeAndData = QByteArray(type) + data;
  bytes += typeAndData;
  appendBigEndian32(bytes, pngChunkCrc(typeAndData));
}

// A well-formed PNG header claiming `side` x `side` pixels of 8-bit colour
// (100,000 x 100,000 by default: 40 GB decoded), with one small compressed
// block of data and the end: a few dozen bytes.
inline QByteArray pngClaiming(quint32 side = 100'000) {
  QByteArray bytes("\x89PNG\r\n\x1a\n", 8);
  QByteArray header;
  appendBigEndian32(header, side);
  appendBigEndian32(header, side);
  header += QByteArray::fromHex("0802000000");  // depth 8, colour, deflate, filter 0, not interlaced
  appendPngChunk(bytes, "IHDR", header);
  // A zlib stream of one empty stored block: no row is there to decode.
  appendPngChunk(bytes, "IDAT", QByteArray::fromHex("7801010000ffff00000001"));
  appendPngChunk(bytes, "IEND", {});
  return bytes;
}

}  // namespace testsupport
