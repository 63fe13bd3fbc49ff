/*
 * Checks that a badge resizes around a fixed centre to fit its text plus padding, and collapses to
 * zero size on empty text or a count below one. It also checks that the inner-shadow layer moves
 * its shadow inside a border that is wider than the corner radius, and that the drawn shadow falls
 * only near the top edge. Each test changes properties one at a time and compares geometry or
 * pixels after each step.
 */
#include <QPainter>

#include "UiTestSupport.h"
#include "ui/Fonts.h"
#include "ui/Label.h"
#include "ui/QZBadge.h"
#include "ui/RectSize.h"

namespace {

using uitest::UiTest;

TEST_F(UiTest, BadgeSizesItselfToItsTextAroundItsCentre) {
  ui::QZBadge badge(QRect(100, 200, 20, 20));
  EXPECT_EQ(badge.backgroundColor(), QColor(226, 16, 24));
  EXPECT_EQ(badge.cornerRadius(), 3);
  // The centre is captured before any text is set, so the later checks can prove that each resize
  // keeps this point fixed.
  const QPointF centre = badge.center();
  badge.setText("42");
  const QSizeF text = ui::labelSizeWithWidth("42", 80, ui::systemFont(12));
  // The width is the text width plus 4 points of padding on each side, which matches the label's x
  // of 4 below; for example, a text width of 13.6 gives 21.6, which rounds to 22.
  EXPECT_EQ(badge.width(), static_cast<int>(std::lround(text.width() + 8)));
  EXPECT_EQ(badge.height(), static_cast<int>(std::lround(text.height())));
  EXPECT_NEAR(badge.center().x(), centre.x(), 0.5);
  EXPECT_NEAR(badge.center().y(), centre.y(), 0.5);
  EXPECT_EQ(badge.textLabel()->geometry(), ui::makeRect(4, 0, text.width(), text.height()));
  EXPECT_EQ(badge.textLabel()->text(), "42");

  const int narrow = badge.width();
  badge.setTextFont(ui::systemFont(18));
  EXPECT_EQ(badge.text(), "42") << "the text is kept";
  EXPECT_GT(badge.width(), narrow);
  EXPECT_NEAR(badge.center().x(), centre.x(), 0.5);

  badge.setText("");
  EXPECT_EQ(badge.size(), QSize(0, 0));
  // With width 0, the left edge and the centre coincide, so x alone shows where the badge sits.
  EXPECT_NEAR(badge.x(), centre.x(), 0.5) << "a zero-size badge stays at its centre";
}

TEST_F(UiTest, UnreadBadgeNeverShowsANegativeNumber) {
  ui::QZBadge badge;
  badge.setCount(7);
  EXPECT_EQ(badge.text(), "7");
  badge.setCount(-3);
  // A negative count clears the text, and a count of 0 behaves the same way.
  EXPECT_EQ(badge.text(), "");
  EXPECT_EQ(badge.size(), QSize(0, 0));
  badge.setCount(0);
  EXPECT_EQ(badge.size(), QSize(0, 0));
}

TEST_F(UiTest, BadgeMadeFromTextUsesSystemTwelve) {
  ui::QZBadge badge("new");
  EXPECT_EQ(badge.textLabel()->font().pixelSize(), 12);
  EXPECT_GT(badge.width(), 8);
  EXPECT_TRUE(badge.text().isEmpty()) << "the initialiser draws the text without keeping it";
}

TEST(SKInnerShadowLayer, BorderWiderThanTheRadiusSquaresTheCorners) {
  ui::SKInnerShadowLayer layer;
  EXPECT_EQ(layer.innerShadowOffset(), QPointF(0, 3));
  EXPECT_EQ(layer.innerShadowRadius(), 5);
  EXPECT_EQ(layer.innerShadowOpacity(), 1);
  layer.setFrame(QRectF(0, 0, 40, 20));
  layer.setCornerRadius(3);
  EXPECT_EQ(layer.shadowRect(), QRectF(0, 0, 40, 20));
  EXPECT_EQ(layer.shadowCornerRadius(), 3);
  layer.setBorderWidth(4);
  // The border of 4 insets every side: 40-8=32 and 20-8=12, and a radius of 3 below the border
  // width squares the corners to 0.
  EXPECT_EQ(layer.shadowRect(), QRectF(4, 4, 32, 12));
  EXPECT_EQ(layer.shadowCornerRadius(), 0);
  EXPECT_TRUE(ui::SKInnerShadowLayer::needsDisplayForKey("innerShadowOffset"));
  EXPECT_FALSE(ui::SKInnerShadowLayer::needsDisplayForKey("bounds"));
}

TEST(SKInnerShadowLayer, ShadowFallsInsideNearTheTopEdgeOnly) {
  ui::SKInnerShadowLayer layer;
  layer.setFrame(QRectF(0, 0, 60, 30));
  layer.setCornerRadius(3);
  QImage image(60, 30, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  QPainter p(&image);
  layer.drawInContext(p);
  p.end();
  // Offset (0, 3) drops the shadow from the top: dark under the top edge,
  // untouched in the middle and at the bottom.
  EXPECT_LT(qGray(image.pixel(30, 1)), 200);
  EXPECT_EQ(qGray(image.pixel(30, 15)), 255);
  // The bottom row only has to be lighter than the top row, not pure white, so a faint spread of
  // the shadow is allowed.
  EXPECT_GT(qGray(image.pixel(30, 28)), qGray(image.pixel(30, 1)));
}

}  // namespace
