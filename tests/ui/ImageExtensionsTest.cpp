/*
 * Tests the image helpers on ui::Image values, which pair a QImage bitmap with a scale and an
 * orientation. size() is in points as the image is displayed, with the orientation applied, while
 * bitmap() holds the stored pixels. The helpers return the input itself when there is nothing to
 * do and a new image otherwise. Pictures made of a red half and a blue half let the tests check
 * where pixels land after rotation, mirroring and cropping.
 */
#include <gtest/gtest.h>

#include <QPainter>

#include "ui/ImageExtensions.h"

namespace {

// Uses a premultiplied ARGB format, so a transparent fill keeps alpha 0.
QImage filled(int w, int h, QColor color) {
  QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
  image.fill(color);
  return image;
}

// A picture with a red left half and a blue right half.
QImage halves(int w, int h) {
  QImage image = filled(w, h, Qt::blue);
  // The temporary QPainter finishes painting at the end of the statement, before the image is
  // returned.
  QPainter(&image).fillRect(0, 0, w / 2, h, Qt::red);
  return image;
}

TEST(ImageExtensions, CompressReturnsTheReceiverWhenAlreadySmaller) {
  const ui::Image image(filled(100, 50, Qt::green));
  EXPECT_EQ(ui::compressImageWithPixelSize(image, QSizeF(200, 200)), image);
  // Only a bound larger than the image returns the receiver. A 100x100 bound, where the width only
  // equals the limit, yields a new image of the same 100x50 pixels.
  const ui::Image fitted = ui::compressImageWithPixelSize(image, QSizeF(100, 100));
  EXPECT_NE(fitted, image);
  EXPECT_EQ(fitted.bitmap().size(), QSize(100, 50));
  // 50x100 fitted into 40x40 scales by 40/100 = 0.4, giving 20x40.
  const ui::Image tall = ui::compressImageWithPixelSize(ui::Image(filled(50, 100, Qt::green)), QSizeF(40, 40));
  EXPECT_EQ(tall.bitmap().size(), QSize(20, 40));
}

TEST(ImageExtensions, ResizeKeepsTransparencyAndOrientation) {
  // Stored 400x300 and fully transparent; the Right orientation shows it as 300x400.
  const ui::Image sideways(filled(400, 300, QColor(255, 0, 0, 0)), 1.0, ui::ImageOrientation::Right);
  const ui::Image fitted = ui::compressImageWithPixelSize(sideways, QSizeF(200, 200));
  EXPECT_EQ(fitted.orientation(), ui::ImageOrientation::Right);
  // The displayed 300x400 is fitted to 200x200 at half size, giving 150x200. The orientation is
  // kept rather than baked into the pixels.
  EXPECT_EQ(fitted.size(), QSizeF(150, 200)) << "still shown upright";
  EXPECT_EQ(qAlpha(fitted.bitmap().pixel(10, 10)), 0) << "still transparent";

  // Crops to an exact 60x60 square, and the transparency survives the crop.
  const ui::Image cropped = ui::imageByScalingAndCroppingForSize(sideways, QSizeF(60, 60));
  EXPECT_EQ(cropped.bitmap().size(), QSize(60, 60));
  EXPECT_EQ(qAlpha(cropped.bitmap().pixel(30, 30)), 0);
}

TEST(ImageExtensions, FixOrientationReturnsAnUprightImageItself) {
  const ui::Image upright(filled(10, 10, Qt::red));
  EXPECT_EQ(ui::fixOrientation(upright), upright);
  // Stored 40 x 20, red on the left: turned right it stands 20 x 40, red on top.
  const ui::Image turned(halves(40, 20), 1.0, ui::ImageOrientation::Right);
  const ui::Image fixed = ui::fixOrientation(turned);
  EXPECT_EQ(fixed.orientation(), ui::ImageOrientation::Up);
  EXPECT_EQ(fixed.bitmap().size(), QSize(20, 40));
  // (10,5) lies in the top half, which is red, and (10,35) lies in the bottom half, which is blue.
  EXPECT_EQ(fixed.bitmap().pixelColor(10, 5), QColor(Qt::red));
  EXPECT_EQ(fixed.bitmap().pixelColor(10, 35), QColor(Qt::blue));
}

TEST(ImageExtensions, FixRotationLimitsTheLongSide) {
  // 400x200 pixels at scale 2 is 200x100 points, which the Left orientation shows as 100x200.
  const ui::Image big(filled(400, 200, Qt::red), 2.0, ui::ImageOrientation::Left);
  const ui::Image fixed = ui::fixRotation(big);
  // The point size is 100 x 200 (turned); the long side becomes 200 pixels.
  EXPECT_EQ(fixed.bitmap().size(), QSize(100, 200));
  EXPECT_EQ(fixed.orientation(), ui::ImageOrientation::Up);
}

TEST(ImageExtensions, ScaleToSizeTurnsSidewaysPictures) {
  const ui::Image turned(halves(40, 20), 1.0, ui::ImageOrientation::Left);
  const ui::Image scaled = ui::scaleToSize(turned, QSizeF(80, 40));
  // Stored 40x20 and turned Left, the scaled bitmap comes out 40x80, which is the 80x40 target
  // turned upright.
  EXPECT_EQ(scaled.bitmap().size(), QSize(40, 80));
  const ui::Image mirrored = ui::scaleToSize(ui::Image(halves(40, 20), 1.0, ui::ImageOrientation::UpMirrored),
                                             QSizeF(40, 20));
  EXPECT_EQ(mirrored.bitmap().size(), QSize(40, 20));
  // UpMirrored keeps the size but flips horizontally, so the left edge that was red is now blue.
  EXPECT_EQ(mirrored.bitmap().pixelColor(2, 10), QColor(Qt::blue)) << "mirrored, not distorted";
}

TEST(ImageExtensions, ThumbnailIsACentreCropAtTheSize) {
  // 300 x 100 to a square: the middle third (blue and red halves meet there).
  const ui::Image wide(halves(300, 100));
  // The square centre crop of 300x100 spans x 100 to 200. The halves meet at x 150, so after
  // scaling to 50x50 the left edge is red and the right edge is blue.
  const ui::Image thumb = ui::generatePhotoThumbnailWithSize(wide, QSizeF(50, 50));
  EXPECT_EQ(thumb.size(), QSizeF(50, 50));
  const QImage bits = thumb.bitmap();
  EXPECT_EQ(bits.pixelColor(2, bits.height() / 2), QColor(Qt::red));
  EXPECT_EQ(bits.pixelColor(bits.width() - 3, bits.height() / 2), QColor(Qt::blue));
}

TEST(ImageExtensions, CropAndColourImages) {
  const ui::Image image(halves(40, 20));
  // The rect from x 20 is the blue half of the 40x20 picture.
  const ui::Image right = ui::croppedImage(image, QRectF(20, 0, 20, 20));
  EXPECT_EQ(right.bitmap().size(), QSize(20, 20));
  EXPECT_EQ(right.bitmap().pixelColor(10, 10), QColor(Qt::blue));
  // Builds a one-point image of the given colour.
  const ui::Image dot = ui::imageFromColor(QColor(1, 2, 3));
  EXPECT_EQ(dot.size(), QSizeF(1, 1));
  EXPECT_EQ(dot.bitmap().pixelColor(0, 0), QColor(1, 2, 3));
  // An unknown name gives a null image, and a null input to scaling also gives a null image.
  EXPECT_TRUE(ui::imageForName("no such image", Qt::red).isNull());
  EXPECT_TRUE(ui::imageByScalingAndCroppingForSize(ui::Image(), QSizeF(10, 10)).isNull());
}

TEST(ImageExtensions, TintKeepsTheShapeAndRoundingMakesACircle) {
  QImage shape = filled(20, 20, Qt::transparent);
  QPainter(&shape).fillRect(5, 5, 10, 10, Qt::black);
  const ui::Image tinted = ui::tintedImageWithColor(ui::Image(shape), Qt::green);
  const QImage bits = tinted.bitmap();
  // The tinted image may have a different scale, so point coordinates are multiplied by s to reach
  // bitmap pixels. The opaque square turns green, and the transparent margin stays transparent.
  const double s = tinted.scale();
  EXPECT_EQ(bits.pixelColor(int(10 * s), int(10 * s)), QColor(Qt::green));
  EXPECT_EQ(qAlpha(bits.pixel(int(1 * s), int(1 * s))), 0);

  // Rounding clips the image to a circle: the corner becomes fully transparent and the centre
  // keeps its colour.
  const ui::Image round = ui::makeImageRounded(ui::Image(filled(40, 40, Qt::red)));
  const QImage r = round.bitmap();
  EXPECT_EQ(qAlpha(r.pixel(0, 0)), 0) << "the corners are cut";
  EXPECT_EQ(r.pixelColor(r.width() / 2, r.height() / 2), QColor(Qt::red));
}

}  // namespace
