// Pictures from servers and peers decode only as PNG, JPEG, GIF, BMP or
// WebP, by their own bytes: an SVG that draws a local file's pixels, or a
// format Qt's plugins would also read, is refused whatever it is named.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QTemporaryDir>

#include "ui/ReceivedPictures.h"
#include "UiTestSupport.h"

namespace {

namespace pictures = ui::receivedpictures;

// A 1 x 1 red GIF (Qt writes no GIF).
const QByteArray kRedGif = QByteArray::fromHex(
    "474946383961010001008000" "00ff000000000021f90401000000002c00000000010001000002024401003b");

QByteArray encoded(const char* format) {
  QImage image(8, 6, QImage::Format_RGB32);
  image.fill(Qt::red);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, format);
  if (!writer.write(image)) return {};
  return bytes;
}

using ReceivedPicturesTest = uitest::PictureFilesTest;

TEST_F(ReceivedPicturesTest, EachAllowedFormatDecodesWhateverItsFileIsCalled) {
  struct Case {
    const char* format;
    QByteArray bytes;
    QSize size;
  };
  const std::vector<Case> cases = {
      {"png", encoded("png"), {8, 6}},   {"jpeg", encoded("jpeg"), {8, 6}}, {"gif", kRedGif, {1, 1}},
      {"bmp", encoded("bmp"), {8, 6}},   {"webp", encoded("webp"), {8, 6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    ASSERT_FALSE(c.bytes.isEmpty()) << "no writer for the format";
    EXPECT_STREQ(pictures::formatOf(c.bytes), c.format);
    // The name says another format: the bytes decide, among the allowed ones.
    const QString path = write(QString("picture_%1.txt").arg(c.format), c.bytes);
    EXPECT_STREQ(pictures::formatOfFile(path), c.format);
    for (const QImage& image : {pictures::read(path), pictures::decode(c.bytes)}) {
      ASSERT_FALSE(image.isNull());
      EXPECT_EQ(image.size(), c.size);
      const QColor pixel = image.pixelColor(0, 0);
      EXPECT_GT(pixel.red(), 200);
      EXPECT_LT(pixel.green(), 60);
    }
  }
}

TEST_F(ReceivedPicturesTest, SvgOtherFormatsDevicesAndHugePicturesAreRefused) {
  // The pixels of a local file, drawn by an SVG that names it.
  QImage secret(20, 20, QImage::Format_RGB32);
  secret.fill(Qt::magenta);
  const QString secretPath = folder.filePath("secret.png");
  ASSERT_TRUE(secret.save(secretPath));
  const QByteArray svg = QString("<svg xmlns=\"http://www.w3.org/2000/svg\" "
                                 "xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"20\" height=\"20\">"
                                 "<image xlink:href=\"file://%1\" width=\"20\" height=\"20\"/></svg>")
                             .arg(secretPath)
                             .toUtf8();
  // A picture that claims far more pixels than the allocation limit: a
  // BMP header of 30000 x 30000.
  QByteArray huge = encoded("bmp");
  huge.replace(18, 8, QByteArray::fromHex("3075000030750000"));
  ASSERT_EQ(mkfifo(folder.filePath("pipe.png").toLocal8Bit().constData(), 0600), 0);

  struct Case {
    const char* what;
    QString path;
  };
  const std::vector<Case> cases = {
      {"an SVG named .png", write("avatar.png", svg)},
      {"an SVG named .svg", write("avatar.svg", svg)},
      {"a compressed SVG named .jpg", write("photo.jpg", QByteArray::fromHex("1f8b0800") + svg)},
      {"a TIFF", write("scan.png", encoded("tiff"))},
      {"an icon", write("icon.png", encoded("ico"))},
      {"an empty file", write("empty.png", {})},
      {"a BMP claiming 30000 x 30000", write("huge.bmp", huge)},
      {"a folder", folder.path()},
      {"a pipe", folder.filePath("pipe.png")},
      {"a device", "/dev/zero"},
      {"a missing file", folder.filePath("missing.png")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_TRUE(pictures::read(c.path).isNull());
    QFile file(c.path);
    if (QFileInfo(c.path).isFile() && file.open(QIODevice::ReadOnly)) {
      EXPECT_TRUE(pictures::decode(file.readAll()).isNull());
    }
  }
  EXPECT_EQ(pictures::formatOfFile(folder.filePath("avatar.png")), nullptr);
  EXPECT_EQ(pictures::formatOfFile(folder.filePath("pipe.png")), nullptr);
  // Qt itself would have drawn the SVG with the file's pixels.
  QImage byQt;
  byQt.loadFromData(svg);
  EXPECT_FALSE(byQt.isNull()) << "the SVG reader is installed: the refusal is ours";
}

}  // namespace
