#include <gtest/gtest.h>

#include <QPainter>
#include <QPainterPath>

#include "ui/Image.h"
#include "ui/ImageView.h"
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

// The bubble of a long text message: a stretchable picture drawn far taller
// than the screen. The view keeps no drawing of its size, and every part it
// paints has the pixels a drawing of the whole view has there; a view of a
// screen's size keeps its drawing, with the same pixels.
TEST(NineSlice, AViewTallerThanTheScreenKeepsNoDrawingAndPaintsEachPartAsTheWholeDrawing) {
  // A bubble-like picture at twice its point size: soft, rounded and shaded.
  QImage bitmap(80, 84, QImage::Format_ARGB32_Premultiplied);
  bitmap.fill(Qt::transparent);
  {
    QPainter p(&bitmap);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient shade(0, 0, 80, 84);
    shade.setColorAt(0, QColor(250, 250, 250));
    shade.setColorAt(1, QColor(120, 190, 90, 200));
    p.setBrush(shade);
    p.setPen(QPen(QColor(60, 60, 60, 160), 1.5));
    p.drawRoundedRect(QRectF(1.5, 1.5, 77, 81), 16, 16);
  }
  const ui::Image bubble = ui::Image(bitmap, 2.0).stretchableImage(20, 21);
  struct Case {
    const char* what;
    QSize size;
    double radius;
    bool kept;
  };
  const Case cases[] = {{"a long text's bubble", {206, 12001}, 0, false},
                        {"clipped to rounded corners", {190, 3000}, 8, false},
                        {"a screen's size", {206, 500}, 8, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ui::ImageView view;
    view.setImage(bubble);
    view.setFrame(QRect(QPoint(0, 0), c.size));
    view.setCornerRadius(c.radius);
    view.setClipsToBounds(c.radius > 0);
    view.setAlpha(0.9);
    // The whole view drawn at once, as a drawing of its size is made.
    QImage whole(c.size, QImage::Format_ARGB32_Premultiplied);
    whole.fill(Qt::transparent);
    {
      QImage drawing(c.size, QImage::Format_ARGB32_Premultiplied);
      drawing.fill(Qt::transparent);
      QPainter p(&drawing);
      p.setRenderHint(QPainter::Antialiasing);
      p.setRenderHint(QPainter::SmoothPixmapTransform);
      const QRectF bounds(QPointF(0, 0), QSizeF(c.size));
      if (c.radius > 0) {
        QPainterPath clip;
        clip.addRoundedRect(bounds, c.radius, c.radius);
        p.setClipPath(clip);
      }
      bubble.draw(p, bounds);
      p.end();
      QPainter onto(&whole);
      onto.setOpacity(0.9);
      onto.drawImage(0, 0, drawing);
    }
    // Parts as a scrolled chat paints them: the top, an odd place in the
    // middle, the foot.
    for (const QRect& part : {QRect(0, 0, c.size.width(), 300), QRect(0, c.size.height() / 2 + 7, c.size.width(), 411),
                              QRect(0, c.size.height() - 250, c.size.width(), 250)}) {
      QImage painted(part.size(), QImage::Format_ARGB32_Premultiplied);
      painted.fill(Qt::transparent);
      view.render(&painted, QPoint(), QRegion(part));
      EXPECT_EQ(painted, whole.copy(part)) << "the part at y " << part.y();
    }
    if (c.kept) {
      EXPECT_GT(view.keptDrawingBytes(), 0);
    } else {
      EXPECT_EQ(view.keptDrawingBytes(), 0);
    }
  }
}

}  // namespace
