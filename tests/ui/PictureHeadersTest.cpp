// What received pictures' headers tell before they are decoded: a GIF's
// size as Qt's decoder makes it, read from its header alone, and what a
// JPEG's decoder holds (a progressive one keeps every block's coefficients),
// and how the decodes go by it: the large ones one at a time.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <vector>

#include "support/qt/LargePictures.h"
#include "ui/PictureHeaders.h"
#include "ui/ReceivedPictures.h"
#include "UiTestSupport.h"

namespace {

namespace headers = ui::pictureheaders;
namespace pictures = ui::receivedpictures;

void littleEndian(QByteArray& bytes, int value) {
  bytes += char(value & 0xFF);
  bytes += char((value >> 8) & 0xFF);
}

// A GIF of a logical screen of `screen` and red frames at `frames` (two
// colours; each pixel is a clear code and the pixel's, so no code table is
// built), with a comment before the first frame.
QByteArray gifOf(QSize screen, const std::vector<QRect>& frames) {
  QByteArray bytes("GIF89a");
  littleEndian(bytes, screen.width());
  littleEndian(bytes, screen.height());
  bytes += QByteArray::fromHex("800000" "000000ff0000");
  bytes += QByteArray::fromHex("21fe05") + "hello" + char(0);
  for (const QRect& frame : frames) {
    bytes += char(0x2C);
    littleEndian(bytes, frame.x());
    littleEndian(bytes, frame.y());
    littleEndian(bytes, frame.width());
    littleEndian(bytes, frame.height());
    bytes += char(0);
    bytes += char(2);
    // Codes of 3 bits, lowest first: clear (4) and red (1) for each pixel, then the end (5).
    QByteArray data;
    quint32 bits = 0;
    int count = 0;
    auto put = [&](int code) {
      bits |= static_cast<quint32>(code) << count;
      count += 3;
      while (count >= 8) {
        data += char(bits & 0xFF);
        bits >>= 8;
        count -= 8;
      }
    };
    for (int i = 0; i < frame.width() * frame.height(); ++i) {
      put(4);
      put(1);
    }
    put(5);
    if (count > 0) data += char(bits & 0xFF);
    for (int at = 0; at < data.size(); at += 255) {
      const QByteArray block = data.mid(at, 255);
      bytes += char(block.size());
      bytes += block;
    }
    bytes += char(0);
  }
  bytes += char(0x3B);
  return bytes;
}

// A device that counts the bytes read from it.
class CountingBuffer : public QBuffer {
 public:
  explicit CountingBuffer(QByteArray* bytes) : QBuffer(bytes) {}
  qint64 bytesRead = 0;

 protected:
  qint64 readData(char* data, qint64 length) override {
    const qint64 read = QBuffer::readData(data, length);
    if (read > 0) bytesRead += read;
    return read;
  }
};

// The JPEG markers of a frame header and a first scan (no picture data
// follows): `components` as (horizontal, vertical) sampling factors, the
// scan carrying `inFirstScan` of them.
QByteArray jpegHeaderOf(unsigned char frameMarker, QSize size, const std::vector<std::pair<int, int>>& components,
                        int inFirstScan) {
  QByteArray bytes = QByteArray::fromHex("ffd8");
  // An application segment, fill bytes and a stand-alone marker before the frame.
  bytes += QByteArray::fromHex("ffe00006") + "JFIF";
  bytes += QByteArray::fromHex("ffff01ff");  // fill, then TEM
  bytes += char(0xFF);
  bytes += char(frameMarker);
  const int length = 8 + 3 * static_cast<int>(components.size());
  bytes += char(length >> 8);
  bytes += char(length & 0xFF);
  bytes += char(8);
  bytes += char(size.height() >> 8);
  bytes += char(size.height() & 0xFF);
  bytes += char(size.width() >> 8);
  bytes += char(size.width() & 0xFF);
  bytes += char(components.size());
  for (std::size_t i = 0; i < components.size(); ++i) {
    bytes += char(i + 1);
    bytes += char((components[i].first << 4) | components[i].second);
    bytes += char(0);
  }
  bytes += QByteArray::fromHex("ffc40003") + char(0);
  bytes += QByteArray::fromHex("ffda");
  const int scanLength = 6 + 2 * inFirstScan;
  bytes += char(0);
  bytes += char(scanLength);
  bytes += char(inFirstScan);
  for (int i = 0; i < inFirstScan; ++i) bytes += QByteArray::fromHex("0100");
  bytes += QByteArray::fromHex("003f00");
  return bytes;
}

std::optional<headers::JpegFrame> frameOf(QByteArray bytes) {
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  return headers::jpegFrame(buffer);
}

using PictureHeadersTest = uitest::PictureFilesTest;

TEST_F(PictureHeadersTest, AGifsSizeFromItsHeaderIsTheDecodedSize) {
  struct Case {
    const char* what;
    QSize screen;
    QRect frame;
    QSize size;
  };
  const Case cases[] = {
      {"a frame filling the screen", {40, 30}, {0, 0, 40, 30}, {40, 30}},
      {"a screen of 0 x 0: the frame's corner and size", {0, 0}, {5, 3, 40, 30}, {45, 33}},
      {"a screen 0 wide only", {0, 20}, {2, 0, 10, 30}, {12, 20}},
      {"a frame larger than the screen: cut to it", {20, 10}, {0, 0, 40, 30}, {20, 10}},
      // Qt's reader, reading the whole file, would say 40 x 30.
      {"a screen over ten times as wide as the frame", {2500, 30}, {0, 0, 40, 30}, {2500, 30}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Thirty frames after the first, which the header's reading never reaches.
    std::vector<QRect> frames(31, c.frame);
    QByteArray bytes = gifOf(c.screen, frames);
    const QString path = write("animated.gif", bytes);
    const QImage decoded = pictures::read(path);
    ASSERT_FALSE(decoded.isNull());
    EXPECT_EQ(decoded.size(), c.size) << "as Qt's decoder makes it";
    EXPECT_EQ(pictures::sizeOf(path), c.size);
    EXPECT_EQ(pictures::sizeOfBytes(bytes), c.size);
    // Decoded fitted into a box: the same picture, the size the header told fitted.
    EXPECT_EQ(pictures::read(path, true, {8, 8}).size(), pictures::fittedSize(c.size, {8, 8}));

    // Only the header is read, up to the first frame's descriptor; the
    // rest could as well be missing.
    CountingBuffer device(&bytes);
    ASSERT_TRUE(device.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
    EXPECT_EQ(headers::gifSize(device), c.size);
    EXPECT_EQ(device.pos(), 0) << "the device is left where it was";
    const qint64 firstFrame = bytes.indexOf(char(0x2C), 13 + 6 + 9);
    EXPECT_LE(device.bytesRead, firstFrame + 9);
    const QString cut = write("cut.gif", bytes.left(firstFrame + 10));
    EXPECT_EQ(pictures::sizeOf(cut), c.size);
  }
}

TEST_F(PictureHeadersTest, AGifWithoutAFrameOrCutInItsHeaderHasNoSize) {
  const QByteArray whole = gifOf({10, 10}, {{0, 0, 10, 10}});
  const QByteArray noFrame = whole.left(whole.indexOf(char(0x2C), 19)) + char(0x3B);
  for (const QByteArray& bytes : {noFrame, whole.left(12), whole.left(whole.indexOf(char(0x2C), 19) + 4)}) {
    EXPECT_TRUE(pictures::sizeOfBytes(bytes).isEmpty());
    QByteArray copy = bytes;
    QBuffer device(&copy);
    device.open(QIODevice::ReadOnly);
    EXPECT_FALSE(headers::gifSize(device));
  }
  // A screen and frame of no area: Qt makes no picture of it.
  const QString empty = write("empty.gif", gifOf({0, 0}, {{0, 0, 0, 0}}));
  EXPECT_TRUE(pictures::sizeOf(empty).isEmpty());
  EXPECT_TRUE(pictures::read(empty).isNull());
}

TEST_F(PictureHeadersTest, AJpegsHeaderTellsTheCoefficientsItsDecoderKeeps) {
  // 100 x 50: luma of 2 x 2 sampling in blocks of 16 pixels, rounded up to
  // pairs of blocks; the two chroma components at half size.
  const qint64 colour = (14 * 8 + 7 * 4 + 7 * 4) * 128;
  struct Case {
    const char* what;
    QByteArray bytes;
    std::optional<qint64> coefficients;
  };
  const Case cases[] = {
      {"one interleaved scan", jpegHeaderOf(0xC0, {100, 50}, {{2, 2}, {1, 1}, {1, 1}}, 3), 0},
      {"progressive", jpegHeaderOf(0xC2, {100, 50}, {{2, 2}, {1, 1}, {1, 1}}, 1), colour},
      {"progressive, every component in the first scan", jpegHeaderOf(0xC2, {100, 50}, {{2, 2}, {1, 1}, {1, 1}}, 3),
       colour},
      {"a scan for each component", jpegHeaderOf(0xC1, {100, 50}, {{2, 2}, {1, 1}, {1, 1}}, 1), colour},
      {"grey, progressive", jpegHeaderOf(0xCA, {100, 50}, {{1, 1}}, 1), 13 * 7 * 128},
      {"no frame before the scan", QByteArray::fromHex("ffd8ffda000801010000003f00"), std::nullopt},
      {"a frame of no height", jpegHeaderOf(0xC2, {100, 0}, {{1, 1}}, 1), std::nullopt},
      {"a sampling factor of 0", jpegHeaderOf(0xC2, {100, 50}, {{0, 1}}, 1), std::nullopt},
      {"the end before the frame", QByteArray::fromHex("ffd8ffd9"), std::nullopt},
      {"cut in the frame", jpegHeaderOf(0xC2, {100, 50}, {{2, 2}, {1, 1}, {1, 1}}, 1).left(24), std::nullopt},
      {"not a JPEG", QByteArray("GIF89a"), std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto frame = frameOf(c.bytes);
    ASSERT_EQ(frame.has_value(), c.coefficients.has_value());
    if (!frame) continue;
    EXPECT_EQ(frame->size, QSize(100, 50));
    EXPECT_EQ(frame->coefficientBytes, *c.coefficients);
  }
  // Qt's own JPEGs: a baseline one keeps none, a progressive one at least
  // two bytes for each pixel of its luma.
  const auto baseline = frameOf(testsupport::largePicture("jpeg", {800, 600}));
  ASSERT_TRUE(baseline);
  EXPECT_EQ(baseline->coefficientBytes, 0);
  const auto progressive = frameOf(testsupport::largeProgressiveJpeg({800, 600}));
  ASSERT_TRUE(progressive);
  EXPECT_EQ(progressive->size, QSize(800, 600));
  EXPECT_GE(progressive->coefficientBytes, 800 * 600 * 2);
}

// The pool's threads decode several small pictures at once, but a decode
// that holds more than the bound (a progressive photo's coefficients, a
// full-size bitmap) waits for any other such one; each still shows.
TEST_F(PictureHeadersTest, DecodesHoldingMoreThanTheBoundGoOneAtATime) {
  const qint64 bound = qint64(pictures::kConcurrentDecodeMegabytes) * 1024 * 1024;
  struct Case {
    const char* what;
    QByteArray bytes;
    QSize size;
    bool oneAtATime;
  };
  const Case cases[] = {
      {"a baseline photo of 6 Mpx, decoded small", testsupport::largePicture("jpeg", {3000, 2000}), {3000, 2000}, false},
      {"a progressive photo of 6 Mpx", testsupport::largeProgressiveJpeg({3000, 2000}), {3000, 2000}, true},
      {"a progressive picture of half a megapixel", testsupport::largeProgressiveJpeg({800, 600}), {800, 600}, false},
      {"a PNG of 6 Mpx, decoded small", testsupport::largePicture("png", {3000, 2000}), {3000, 2000}, false},
      {"a BMP of 6 Mpx, decoded whole first", testsupport::largePicture("bmp", {3000, 2000}), {3000, 2000}, true},
      {"a small GIF", gifOf({40, 30}, {{0, 0, 40, 30}}), {40, 30}, false},
  };
  const QSize box(320, 320);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_FALSE(c.bytes.isEmpty());
    testsupport::DecodedPictures decoded;
    const QImage picture = pictures::read(write("picture", c.bytes), true, box);
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.size(), pictures::fittedSize(c.size, box));
    ASSERT_EQ(decoded.decodes().size(), 1u);
    const pictures::Decoded cost = decoded.decodes().front();
    EXPECT_EQ(cost.oneAtATime, c.oneAtATime);
    EXPECT_GT(cost.heldBytes, 0);
    EXPECT_EQ(cost.heldBytes > bound, c.oneAtATime) << cost.heldBytes;
  }
}

}  // namespace
