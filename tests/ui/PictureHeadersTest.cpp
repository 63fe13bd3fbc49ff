// What received pictures' headers tell before they are decoded: a GIF's
// size as Qt's decoder makes it, read from its header alone, and what a
// JPEG's decoder holds (a progressive one keeps every block's coefficients),
// and how the decodes go by it: the large ones one at a time, on a queue of
// their own that never holds up the pool's threads. Hostile headers are
// read in a few growing pieces, never a seek and a read per block.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QtEndian>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/ThreadLargeDecodeQueue.h"
#include "platform/ThreadQueues.h"
#include "platform/sim/SimRunLoop.h"
#include "support/qt/HostilePictures.h"
#include "support/qt/LargePictures.h"
#include "support/qt/PictureSamples.h"
#include "support/ThreadBytesRead.h"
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

// A device that counts the bytes read from it, its reads and its seeks.
class CountingBuffer : public QBuffer {
 public:
  explicit CountingBuffer(QByteArray* bytes) : QBuffer(bytes) {}
  qint64 bytesRead = 0;
  int reads = 0;
  int seeks = 0;
  bool seek(qint64 offset) override {
    ++seeks;
    return QBuffer::seek(offset);
  }

 protected:
  qint64 readData(char* data, qint64 length) override {
    const qint64 read = QBuffer::readData(data, length);
    ++reads;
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

    // Only the header is looked at, up to the first frame's descriptor,
    // within the first piece read; the rest could as well be missing.
    QByteArray longer = bytes + QByteArray(4 * headers::kFirstHeaderRead, char(0));
    CountingBuffer device(&longer);
    ASSERT_TRUE(device.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
    EXPECT_EQ(headers::gifSize(device), c.size);
    EXPECT_EQ(device.pos(), 0) << "the device is left where it was";
    EXPECT_LE(device.bytesRead, headers::kFirstHeaderRead);
    EXPECT_EQ(device.reads, 1);
    const qint64 firstFrame = bytes.indexOf(char(0x2C), 13 + 6 + 9);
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

// A BMP written as Qt writes it, its rows stored downwards instead (a
// negative height).
QByteArray storedDownwards(QByteArray bmp) {
  const qint32 height = qFromLittleEndian<qint32>(bmp.constData() + 22);
  qToLittleEndian<qint32>(-height, bmp.data() + 22);
  return bmp;
}

// Pictures of every format the program reads, as other programs write
// them: the size read from the header alone, without Qt's reader, is the
// size Qt's reader decodes them to (a photograph turned as its EXIF block
// asks, a BMP stored downwards), from a file or from memory, and the first
// piece a header's reading reads holds it.
TEST_F(PictureHeadersTest, EveryFormatsHeaderGivesTheSizeQtDecodesItTo) {
  using testsupport::sampleBitmap;
  using testsupport::written;
  const QSize wide(120, 80);
  const QImage bitmap = sampleBitmap(wide);
  struct Case {
    std::string what;
    QByteArray bytes;
    const char* format;
    QSize upright;
  };
  std::vector<Case> cases = {
      {"PNG, 8-bit colour", written(bitmap, "png"), "png", wide},
      {"PNG, 16-bit grey", written(sampleBitmap(wide, QImage::Format_Grayscale16), "png"), "png", wide},
      {"PNG, a palette", written(sampleBitmap(wide, QImage::Format_Indexed8), "png"), "png", wide},
      {"PNG, one bit", written(sampleBitmap(wide, QImage::Format_Mono), "png"), "png", wide},
      {"JPEG, baseline", written(bitmap, "jpeg"), "jpeg", wide},
      {"JPEG, progressive", testsupport::largeProgressiveJpeg(wide), "jpeg", wide},
      {"JPEG, grey", written(sampleBitmap(wide, QImage::Format_Grayscale8), "jpeg"), "jpeg", wide},
      {"BMP, 24-bit", written(bitmap, "bmp"), "bmp", wide},
      {"BMP, a palette", written(sampleBitmap(wide, QImage::Format_Indexed8), "bmp"), "bmp", wide},
      {"BMP, one bit", written(sampleBitmap(wide, QImage::Format_Mono), "bmp"), "bmp", wide},
      {"BMP stored downwards", storedDownwards(written(bitmap, "bmp")), "bmp", wide},
      {"WebP, lossy", written(bitmap, "webp"), "webp", wide},
      {"WebP, lossless", written(bitmap, "webp", 100), "webp", wide},
      {"WebP, extended", testsupport::extendedWebp(wide), "webp", wide},
      {"GIF", testsupport::smallGif(wide), "gif", wide},
  };
  for (int o = 1; o <= 8; ++o) {
    // Orientations 5 to 8 stand the picture a quarter turn from how it is stored.
    const QSize seen = o >= 5 ? wide.transposed() : wide;
    cases.push_back({"JPEG, EXIF orientation " + std::to_string(o), testsupport::jpegWithOrientation(bitmap, o),
                     "jpeg", seen});
    cases.push_back({"JPEG, little-endian EXIF orientation " + std::to_string(o),
                     testsupport::jpegWithOrientation(bitmap, o, true), "jpeg", seen});
  }
  // Qt reads every APP1 block as one: behind an XMP block, the EXIF block is not read.
  const QByteArray xmp = testsupport::jpegSegment(0xE1, QByteArray("http://ns.adobe.com/xap/1.0/\0<x/>", 34));
  cases.push_back({"JPEG, its EXIF block behind an XMP block", testsupport::jpegWithOrientation(bitmap, 6, false, xmp),
                   "jpeg", wide});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_FALSE(c.bytes.isEmpty());
    ASSERT_STREQ(pictures::formatOf(c.bytes), c.format);
    ASSERT_EQ(testsupport::decodedSize(c.bytes, c.format), c.upright) << "as Qt's reader decodes it";
    const QString path = write("picture", c.bytes);
    EXPECT_EQ(pictures::sizeOf(path), c.upright);
    EXPECT_EQ(pictures::sizeOfBytes(c.bytes), c.upright);
    const pictures::SizeRead first = pictures::sizeWithin(path, headers::kFirstHeaderRead);
    EXPECT_EQ(first.size, c.upright);
    EXPECT_FALSE(first.pastLimit);
    // Planned from the same header, the decode gives that size.
    EXPECT_EQ(pictures::read(path).size(), c.upright);
    EXPECT_EQ(pictures::read(path, true, {60, 60}).size(), pictures::fittedSize(c.upright, {60, 60}));
  }
}

// Headers Qt's readers refuse give no size either, and nothing is decoded
// from them.
TEST_F(PictureHeadersTest, HeadersQtsReadersRefuseGiveNoSize) {
  using testsupport::written;
  const QImage bitmap = testsupport::sampleBitmap({40, 30});
  const QByteArray png = written(bitmap, "png"), jpeg = written(bitmap, "jpeg"), bmp = written(bitmap, "bmp"),
                   webp = written(bitmap, "webp");
  auto changed = [](QByteArray bytes, qsizetype at, QByteArray with) { return bytes.replace(at, with.size(), with); };
  // A PNG header chunk of other fields, its CRC made right.
  auto pngHeader = [&](const QByteArray& fields) {
    QByteArray bytes("\x89PNG\r\n\x1a\n", 8);
    testsupport::appendPngChunk(bytes, "IHDR", fields);
    return bytes + png.mid(33);
  };
  const qsizetype frame = jpeg.indexOf(QByteArray::fromHex("ffc0"));
  ASSERT_GT(frame, 0);
  struct Case {
    const char* what;
    QByteArray bytes;
    const char* format;
  };
  const Case cases[] = {
      {"a PNG wider than libpng takes", pngHeader(QByteArray::fromHex("000f4241000000010802000000")), "png"},
      {"a PNG of a 16-bit palette", pngHeader(QByteArray::fromHex("00000028" "0000001e" "1003000000")), "png"},
      {"a PNG whose header chunk's CRC is wrong", changed(png, 29, QByteArray(4, char(0))), "png"},
      {"a lossless JPEG", changed(jpeg, frame + 1, QByteArray::fromHex("c3")), "jpeg"},
      {"a JPEG of 12-bit samples", changed(jpeg, frame + 4, QByteArray::fromHex("0c")), "jpeg"},
      {"a JPEG with a marker libjpeg does not know", jpeg.left(2) + QByteArray::fromHex("ff020004abcd") + jpeg.mid(2),
       "jpeg"},
      {"a BMP of two planes", changed(bmp, 26, QByteArray::fromHex("0200")), "bmp"},
      {"a BMP of 20000 x 20000 pixels", changed(bmp, 18, QByteArray::fromHex("204e0000204e0000")), "bmp"},
      {"a BMP no pixel high", changed(bmp, 22, QByteArray(4, char(0))), "bmp"},
      {"a WebP cut within its first 40 bytes", webp.left(39), "webp"},
      {"a WebP whose frame is no key frame", changed(webp, 20, QByteArray(1, char(webp[20] | 1))), "webp"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_STREQ(pictures::formatOf(c.bytes), c.format);
    EXPECT_TRUE(testsupport::decodedSize(c.bytes, c.format).isEmpty()) << "Qt's reader decodes nothing";
    EXPECT_TRUE(pictures::sizeOfBytes(c.bytes).isEmpty());
    EXPECT_TRUE(pictures::sizeOf(write("refused", c.bytes)).isEmpty());
  }
  // A GIF whose screen and first frame give no height: no header either.
  const QByteArray flatGif = QByteArray("GIF89a") + QByteArray::fromHex("04000000000000" "2c0000000004000000" "00");
  EXPECT_TRUE(testsupport::decodedSize(flatGif, "gif").isEmpty());
  EXPECT_FALSE(ui::pictureheaders::readHeader(QByteArrayView(flatGif), "gif").header.has_value());
}

// A header read within a limit says whether only a longer read can tell:
// a JPEG whose frame comes after 240,000 bytes of comments has no size
// within the first piece, which says so, and has it within the bound, read
// in the pieces it takes and no further; a file that ends, or a header
// refused, within the limit has none, and no longer read would find one.
TEST_F(PictureHeadersTest, AReadWithinALimitTellsWhetherTheHeaderGoesOnPastIt) {
  const QByteArray photo = testsupport::written(testsupport::sampleBitmap({64, 48}), "jpeg");
  QByteArray comments;
  for (int i = 0; i < 4; ++i) comments += testsupport::jpegSegment(0xFE, QByteArray(60000, 'c'));
  // A mebibyte after its end, which no reading of its header reaches.
  const QByteArray late = photo.left(2) + comments + photo.mid(2) + QByteArray(1 << 20, '\0');
  const QString path = write("late.jpg", late);
  testsupport::HeaderBytesRead read;
  const pictures::SizeRead first = pictures::sizeWithin(path, headers::kFirstHeaderRead);
  EXPECT_TRUE(first.size.isEmpty());
  EXPECT_TRUE(first.pastLimit);
  EXPECT_EQ(read.take(), headers::kFirstHeaderRead);
  const auto inMemory = headers::readHeader(QByteArrayView(late), "jpeg", headers::kFirstHeaderRead);
  EXPECT_FALSE(inMemory.header);
  EXPECT_TRUE(inMemory.pastLimit);
  EXPECT_EQ(pictures::sizeOf(path), QSize(64, 48));
  // 64 KiB, then as much again, then twice that: 256 KiB.
  EXPECT_EQ(read.take(), 4 * headers::kFirstHeaderRead);

  const struct {
    const char* what;
    QByteArray bytes;
  } none[] = {
      {"a file that ends within the limit", late.left(1000)},
      {"a header refused within the limit", photo.left(2) + QByteArray::fromHex("ff020004abcd") + comments},
  };
  for (const auto& c : none) {
    SCOPED_TRACE(c.what);
    const pictures::SizeRead within = pictures::sizeWithin(write("none.jpg", c.bytes), headers::kFirstHeaderRead);
    EXPECT_TRUE(within.size.isEmpty());
    EXPECT_FALSE(within.pastLimit);
    EXPECT_FALSE(headers::readHeader(QByteArrayView(c.bytes), "jpeg", headers::kFirstHeaderRead).pastLimit);
  }
  // Fill bytes to the bound and past it: past the first piece, and past the bound.
  const QString fill = write("fill.jpg", testsupport::jpegOfFillBytes(3 * headers::kHeaderWalkLimit));
  read.take();
  EXPECT_TRUE(pictures::sizeWithin(fill, headers::kFirstHeaderRead).pastLimit);
  EXPECT_EQ(read.take(), headers::kFirstHeaderRead);
  testsupport::ThreadBytesRead kernel;
  const pictures::SizeRead bounded = pictures::sizeWithin(fill, 10 * headers::kHeaderWalkLimit);
  EXPECT_TRUE(bounded.size.isEmpty());
  EXPECT_EQ(read.take(), headers::kHeaderWalkLimit) << "never past the bound";
  EXPECT_TRUE(pictures::sizeOf(fill).isEmpty());
  EXPECT_EQ(read.take(), headers::kHeaderWalkLimit);
  // Whatever reads the file, the kernel counts no more than the two reads
  // from this thread (and a little for reading its count).
  EXPECT_LE(kernel.take(), 2 * headers::kHeaderWalkLimit + 1024);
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

// A GIF of 4 MiB of empty extensions and no frame, and a JPEG of 4 MiB of
// fill bytes before a marker that never comes: their walks give up at the
// bound having read the header in a few growing pieces (64 KiB, doubling),
// not a seek and a read of a few bytes per block; the device is left where
// it was. Neither has a size nor decodes, read from a file or from memory.
TEST_F(PictureHeadersTest, HostileHeadersAreReadInAFewGrowingPiecesUpToTheBound) {
  struct Case {
    const char* what;
    QByteArray bytes;
    bool gif;
  };
  const Case cases[] = {
      {"a GIF of empty extensions and no frame", testsupport::gifWithoutAFrame(), true},
      {"a JPEG of fill bytes", testsupport::jpegOfFillBytes(), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_GT(c.bytes.size(), headers::kHeaderWalkLimit);
    QByteArray bytes = c.bytes;
    CountingBuffer device(&bytes);
    ASSERT_TRUE(device.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
    ASSERT_TRUE(device.seek(10));
    device.seeks = 0;
    if (c.gif) {
      EXPECT_FALSE(headers::gifSize(device));
      EXPECT_FALSE(headers::gifSize(QByteArrayView(c.bytes)));
    } else {
      EXPECT_FALSE(headers::jpegFrame(device));
      EXPECT_FALSE(headers::jpegFrame(QByteArrayView(c.bytes)));
    }
    EXPECT_EQ(device.pos(), 10) << "the device is left where it was";
    EXPECT_LE(device.bytesRead, headers::kHeaderWalkLimit);
    // 64 KiB, then as much again each time, up to 4 MiB: seven pieces.
    EXPECT_LE(device.reads, 7);
    EXPECT_LE(device.seeks, 2) << "to the start, and back";

    const QString path = write("hostile", c.bytes);
    EXPECT_TRUE(pictures::sizeOf(path).isEmpty());
    EXPECT_TRUE(pictures::sizeOfBytes(c.bytes).isEmpty());
    EXPECT_TRUE(pictures::read(path, true, {150, 150}).isNull());
    EXPECT_TRUE(pictures::decode(c.bytes).isNull());
  }
}

// A PNG whose header claims 100,000 x 100,000 pixels (40 GB decoded) has no
// size and is never decoded, nor does it wait among the large decodes: its
// plan refuses it from the header.
TEST_F(PictureHeadersTest, APngClaimingTenBillionPixelsIsRefusedFromItsHeader) {
  const QByteArray bytes = testsupport::pngClaiming(100'000);
  ASSERT_STREQ(pictures::formatOf(bytes), "png");
  const QString path = write("huge.png", bytes);
  testsupport::DecodedPictures decoded;
  for (const QSize box : {QSize(), QSize(150, 150)}) {
    SCOPED_TRACE(box.width());
    const pictures::PlannedDecode planned = pictures::plan(path, true, box);
    EXPECT_FALSE(planned.large());
    EXPECT_TRUE(planned.run().isNull());
    EXPECT_TRUE(pictures::planBytes(bytes, true, box).run().isNull());
  }
  EXPECT_TRUE(pictures::sizeOf(path).isEmpty());
  EXPECT_EQ(decoded.count(), 0);
  // The same header at 100 x 100 has its size: the refusal is the claimed size's.
  EXPECT_EQ(pictures::sizeOfBytes(testsupport::pngClaiming(100)), QSize(100, 100));
}

// Bytes between a JPEG's segments, which libjpeg passes over (with a
// warning) and decodes: the walk passes over them too, so the frame and
// what its decoder holds are known, as for the same JPEG without them.
TEST_F(PictureHeadersTest, BytesBetweenAJpegsSegmentsArePassedOverAsLibjpegDoes) {
  for (const QByteArray& clean :
       {testsupport::largePicture("jpeg", {320, 240}), testsupport::largeProgressiveJpeg({320, 240})}) {
    const auto expected = frameOf(clean);
    ASSERT_TRUE(expected);
    // After its first segment (its length at 4): text, then 0xFF 0x00.
    const int firstSegmentEnd = 4 + ((static_cast<unsigned char>(clean[4]) << 8) | static_cast<unsigned char>(clean[5]));
    QByteArray junk = clean;
    junk.insert(firstSegmentEnd, QByteArray("junk\0\xff\x00", 7));
    const auto frame = frameOf(junk);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->size, expected->size);
    EXPECT_EQ(frame->coefficientBytes, expected->coefficientBytes);
    EXPECT_EQ(pictures::decode(junk).size(), QSize(320, 240)) << "Qt's reader decodes it";
    EXPECT_EQ(pictures::planBytes(junk).heldBytes(), pictures::planBytes(clean).heldBytes());
  }
}

// Which decodes are large comes from the header: what the decoder will hold
// (a progressive photo's coefficients, a full-size bitmap), over the bound
// or not told. Each still shows, at the size its plan said.
TEST_F(PictureHeadersTest, APlanTellsFromTheHeaderWhetherADecodeIsLarge) {
  const qint64 bound = qint64(pictures::kConcurrentDecodeMegabytes) * 1024 * 1024;
  struct Case {
    const char* what;
    QByteArray bytes;
    QSize size;
    bool large;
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
    const pictures::PlannedDecode planned = pictures::plan(write("picture", c.bytes), true, box);
    EXPECT_EQ(planned.large(), c.large);
    EXPECT_GT(planned.heldBytes(), 0);
    EXPECT_EQ(planned.heldBytes() > bound, c.large) << planned.heldBytes();
    EXPECT_EQ(decoded.count(), 0) << "planning decodes nothing";
    const QImage picture = planned.run();
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.size(), pictures::fittedSize(c.size, box));
    ASSERT_EQ(decoded.decodes().size(), 1u);
    EXPECT_EQ(decoded.decodes().front().heldBytes, planned.heldBytes());
  }
}

// The decoder's own begin and end of each decode, in the order they came,
// from every thread.
class DecodeSpans {
 public:
  DecodeSpans() {
    pictures::setDecodeBeginObserver([this](const pictures::Decoded& planned) { note(true, planned); });
    pictures::setDecodeObserver([this](const pictures::Decoded& decoded) { note(false, decoded); });
  }
  ~DecodeSpans() {
    pictures::setDecodeBeginObserver({});
    pictures::setDecodeObserver({});
  }
  struct Event {
    bool begin;
    QSize made;
    std::thread::id thread;
  };
  std::vector<Event> events() const {
    std::lock_guard lock(mutex_);
    return events_;
  }
  // The most decodes running at once.
  int mostAtOnce() const {
    int running = 0, most = 0;
    for (const Event& e : events()) {
      running += e.begin ? 1 : -1;
      most = std::max(most, running);
    }
    return most;
  }

 private:
  void note(bool begin, const pictures::Decoded& decoded) {
    std::lock_guard lock(mutex_);
    events_.push_back({begin, decoded.made, std::this_thread::get_id()});
  }
  mutable std::mutex mutex_;
  std::vector<Event> events_;
};

// Two large decodes (progressive photos) started at once on the pool: the
// decoder begins the second only once it has ended the first, both off the
// pool's threads, and both pictures come back to the main loop.
TEST_F(PictureHeadersTest, TwoLargeDecodesStartedAtOnceRunOneAfterTheOther) {
  const QString first = write("first.jpg", testsupport::largeProgressiveJpeg({3000, 2000}));
  const QString second = write("second.jpg", testsupport::largeProgressiveJpeg({2000, 3000}));
  ASSERT_TRUE(pictures::plan(first, true, {320, 320}).large());
  platform::sim::SimRunLoop loop;
  platform::ThreadLargeDecodeQueue queue(loop);
  platform::ThreadPool pool(loop, 2);
  DecodeSpans spans;
  std::vector<std::thread::id> planners;
  std::mutex plannersMutex;
  std::vector<QSize> shown;
  for (const QString& path : {first, second}) {
    auto image = std::make_shared<QImage>();
    auto planned = std::make_shared<pictures::PlannedDecode>();
    platform::runPlanned(
        pool, &queue, platform::LargeDecodeQueue::Asker::Rows,
        [&, path, image, planned]() -> platform::PlannedWork {
          *planned = pictures::plan(path, true, {320, 320});
          std::lock_guard lock(plannersMutex);
          planners.push_back(std::this_thread::get_id());
          return {planned->large(), [image, planned] { *image = planned->run(); }};
        },
        [&shown, image] { shown.push_back(image->size()); });
  }
  // The deadline only bounds a wait for real threads; it measures nothing.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (shown.size() < 2 && std::chrono::steady_clock::now() < deadline) {
    loop.runUntilIdle();
    std::this_thread::yield();
  }
  ASSERT_EQ(shown.size(), 2u);
  const auto events = spans.events();
  ASSERT_EQ(events.size(), 4u);
  EXPECT_TRUE(events[0].begin);
  EXPECT_FALSE(events[1].begin);
  EXPECT_TRUE(events[2].begin);
  EXPECT_FALSE(events[3].begin);
  EXPECT_EQ(spans.mostAtOnce(), 1);
  EXPECT_EQ(events[0].thread, events[1].thread);
  for (const auto& e : events)
    for (const auto& planner : planners) EXPECT_NE(e.thread, planner) << "the decodes ran off the pool's threads";
  for (const QSize size : shown) EXPECT_EQ(std::max(size.width(), size.height()), 320);
}

}  // namespace
