#include <gtest/gtest.h>

#include <QPainter>

#include "ui/Image.h"
#include "ui/NineSlice.h"

namespace {

TEST(NineSlice, CornersKeepTheirSizeAndTheMiddleStretches) {
  const auto patches = ui::nineSlicePatches(QSizeF(30, 30), ui::EdgeInsets{5, 6, 7, 8}, QRectF(10, 20, 100, 50));
  ASSERT_EQ(patches.size(), 9u);
  EXPECT_EQ(patches[0].source, QRectF(0, 0, 6, 5));
  EXPECT_EQ(patches[0].target, QRectF(10, 20, 6, 5));
  EXPECT_EQ(patches[1].source, QRectF(6, 0, 16, 5));
  EXPECT_EQ(patches[1].target, QRectF(16, 20, 86, 5));
  EXPECT_EQ(patches[2].target, QRectF(102, 20, 8, 5));
  EXPECT_EQ(patches[4].source, QRectF(6, 5, 16, 18));
  EXPECT_EQ(patches[4].target, QRectF(16, 25, 86, 38));
  EXPECT_EQ(patches[8].source, QRectF(22, 23, 8, 7));
  EXPECT_EQ(patches[8].target, QRectF(102, 63, 8, 7));
}

TEST(NineSlice, CapsShrinkInProportionWhenTheTargetIsSmall) {
  const auto patches = ui::nineSlicePatches(QSizeF(20, 20), ui::EdgeInsets{5, 5, 5, 5}, QRectF(0, 0, 6, 20));
  // The two 5-point caps share 6 points; nothing is left for the middle column.
  ASSERT_EQ(patches.size(), 6u);
  EXPECT_EQ(patches[0].target, QRectF(0, 0, 3, 5));
  EXPECT_EQ(patches[1].target, QRectF(3, 0, 3, 5));
}

TEST(NineSlice, NoCapsStretchTheWholeImage) {
  const auto patches = ui::nineSlicePatches(QSizeF(30, 44), ui::EdgeInsets{}, QRectF(0, 0, 302, 44));
  ASSERT_EQ(patches.size(), 1u);
  EXPECT_EQ(patches[0].source, QRectF(0, 0, 30, 44));
  EXPECT_EQ(patches[0].target, QRectF(0, 0, 302, 44));
}

TEST(NineSlice, StretchableCapsLeaveOnePointToStretch) {
  QImage bitmap(60, 40, QImage::Format_ARGB32_Premultiplied);
  const ui::Image image(bitmap, 2.0);
  EXPECT_EQ(image.size(), QSizeF(30, 20));
  const ui::Image half = image.stretchableImage(15, 10);
  EXPECT_EQ(half.capInsets(), (ui::EdgeInsets{10, 15, 9, 14}));
  const ui::Image across = image.stretchableImage(15, 0);
  EXPECT_EQ(across.capInsets(), (ui::EdgeInsets{0, 15, 0, 14}));
  EXPECT_TRUE(across.isResizable());
  EXPECT_NE(across, image);
}

TEST(NineSlice, DrawingKeepsTheCornerColours) {
  // A 10 x 10 picture, red in its top-left 3 x 3 corner.
  QImage bitmap(10, 10, QImage::Format_ARGB32_Premultiplied);
  bitmap.fill(Qt::blue);
  QPainter(&bitmap).fillRect(0, 0, 3, 3, Qt::red);
  const ui::Image image = ui::Image(bitmap).resizableImage(ui::EdgeInsets{3, 3, 3, 3});
  QImage target(100, 50, QImage::Format_ARGB32_Premultiplied);
  target.fill(Qt::white);
  QPainter painter(&target);
  image.draw(painter, QRectF(0, 0, 100, 50));
  painter.end();
  EXPECT_EQ(target.pixelColor(1, 1), QColor(Qt::red));
  EXPECT_EQ(target.pixelColor(50, 25), QColor(Qt::blue));
  EXPECT_EQ(target.pixelColor(98, 48), QColor(Qt::blue));
}

}  // namespace
