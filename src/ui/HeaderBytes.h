#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QtGlobal>

class QIODevice;

namespace ui::pictureheaders {

// A picture header's bytes in memory, for the walks of the picture headers'
// readers: given whole, or read from a seekable device's start in pieces
// that grow (kFirstHeaderRead, then doubling) as far as the walk asks,
// never past its limit. Puts the device back where it was when it goes.
class HeaderBytes {
 public:
  HeaderBytes(QByteArrayView bytes, qint64 limit);
  HeaderBytes(QIODevice& device, qint64 limit);
  ~HeaderBytes();
  HeaderBytes(const HeaderBytes&) = delete;
  HeaderBytes& operator=(const HeaderBytes&) = delete;

  // The `count` bytes at `offset`, or nullptr past the limit or the end.
  const unsigned char* at(qint64 offset, qint64 count);
  // Whether the walk asked for bytes past the limit of a picture that goes
  // on past it: a read with a larger limit may tell what this one did not.
  bool pastLimit() const { return pastLimit_; }

 private:
  bool readMore();

  qint64 limit_;
  // How many bytes the picture has (the bytes', or the device's size).
  qint64 sourceSize_;
  QByteArrayView view_;
  QIODevice* device_ = nullptr;
  qint64 kept_ = 0;
  QByteArray held_;
  // The furthest byte of a header given whole that the walk looked at.
  qint64 reached_ = 0;
  bool read_ = false;
  bool ended_ = false;
  bool pastLimit_ = false;
};

// Fields of headers, unsigned, as the formats store them.
inline quint32 bigEndian16(const unsigned char* bytes) { return (quint32(bytes[0]) << 8) | bytes[1]; }
inline quint32 bigEndian32(const unsigned char* bytes) {
  return (quint32(bytes[0]) << 24) | (quint32(bytes[1]) << 16) | (quint32(bytes[2]) << 8) | bytes[3];
}
inline quint32 littleEndian16(const unsigned char* bytes) { return bytes[0] | (quint32(bytes[1]) << 8); }
inline quint32 littleEndian24(const unsigned char* bytes) { return littleEndian16(bytes) | (quint32(bytes[2]) << 16); }
inline quint32 littleEndian32(const unsigned char* bytes) { return littleEndian24(bytes) | (quint32(bytes[3]) << 24); }

}  // namespace ui::pictureheaders
