/*
 * Checks the kit's shared helpers against expected results: hex colours and text sizes from table
 * files, the client font, view dumps, values attached to any object, avatar masks, background
 * images and rendering a view to an image. The table tests read one case per row, and each row is
 * traced by its first column so a failure names its case. The view tests build a small view tree,
 * call a helper, then read back geometry, order among subviews and image cap insets.
 */
#include <QDynamicPropertyChangeEvent>
#include <QFontInfo>
#include <QFontMetricsF>

#include "UiTestSupport.h"
#include "support/TempDir.h"
#include "ui/ColorWithHexString.h"
#include "ui/CustomObject.h"
#include "ui/DisplayViews.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Mask.h"
#include "ui/QZUIFont.h"
#include "ui/RectSize.h"
#include "ui/RenderMap.h"

namespace {

using uitest::UiTest;

TEST(ColorWithHexString, ReadsTheTableOfCases) {
  const auto rows = testsupport::readTable("ui_hex_colors.txt");
  ASSERT_GE(rows.size(), 10u);
  for (const auto& row : rows) {
    ASSERT_EQ(row.size(), 6u);
    const QString text = QString::fromStdString(row[0]);
    // Column 0 is the hex text and column 1 the alpha passed in; columns 2 to 4 are the expected
    // red, green and blue on a 0 to 255 scale, and column 5 the expected alpha from 0 to 1.
    const QColor c = ui::colorWithHex(text, std::stod(row[1]));
    SCOPED_TRACE(row[0]);
    EXPECT_NEAR(c.redF() * 255, std::stod(row[2]), 0.01);
    EXPECT_NEAR(c.greenF() * 255, std::stod(row[3]), 0.01);
    EXPECT_NEAR(c.blueF() * 255, std::stod(row[4]), 0.01);
    EXPECT_NEAR(c.alphaF(), std::stod(row[5]), 0.01);
  }
}

TEST(QZUIFont, IsTheClientFontWithItsFallback) {
  const QFont font = ui::QZFontWithSize(15);
  EXPECT_EQ(font.family(), "STHeitiSC-Light");
  EXPECT_EQ(font.pixelSize(), 15);
  EXPECT_EQ(ui::HVFontWithSize(15), font);
  // Where the family is not installed, Noto Sans CJK SC draws it.
  if (!QFontInfo(font).exactMatch()) {
    EXPECT_EQ(QFontInfo(font).family(), "Noto Sans CJK SC");
  }
}

TEST(RectSize, MeasuresByTheTableOfCases) {
  for (const auto& row : testsupport::readTable("ui_text_sizes.txt")) {
    ASSERT_EQ(row.size(), 6u);
    SCOPED_TRACE(row[0] + " " + row[1]);
    // A "-" in the text column stands for an empty string, which a table cell cannot hold.
    const QString text = row[1] == "-" ? QString() : QString::fromStdString(row[1]);
    const int width = std::stoi(row[2]);
    const QFont font = ui::QZFontWithSize(std::stod(row[3]));
    // Rows marked "attr" measure with the attributed-string helper and all other rows with the
    // label helper.
    const QSizeF size = row[0] == "attr" ? ui::sizeForAttrString(text, width, font)
                                         : ui::labelSizeWithWidth(text, width, font);
    EXPECT_GE(size.width(), std::stod(row[4]));
    // The width may not pass the wrap width, except that narrow widths allow up to 40; a width of
    // 20 accepts sizes up to 40.
    EXPECT_LE(size.width(), std::max<double>(width, 40));
    const double line = QFontMetricsF(font).height();
    // Column 5 gives the expected height: "1" about one line, "n" over one and a half lines
    // (wrapped), anything else zero.
    if (row[5] == "1") {
      EXPECT_NEAR(size.height(), line, 1.0);
    } else if (row[5] == "n") {
      EXPECT_GT(size.height(), line * 1.5);
    } else {
      EXPECT_EQ(size.height(), 0);
    }
  }
  // An empty text measures as "v".
  const QFont font = ui::QZFontWithSize(14);
  EXPECT_EQ(ui::sizeForAttrString("", 200, font), ui::sizeForAttrString("v", 200, font));
}

TEST_F(UiTest, DumpViewIndentsAndNumbersEachLevel) {
  ui::View root(QRect(0, 0, 100, 100));
  auto* child = new ui::View(&root);
  new ui::Label(child);
  // Each level is prefixed by as many dashes as its depth, followed by the depth in brackets.
  EXPECT_EQ(ui::displaySubView(&root), "[ 0] View\n-[ 1] View\n--[ 2] Label\n");
  QString text;
  // The start level is passed in, so a subtree dumped from level 3 puts its child at level 4 with
  // four dashes.
  ui::dumpView(child, 3, text);
  EXPECT_TRUE(text.startsWith("---[ 3] View\n"));
  EXPECT_TRUE(text.endsWith("----[ 4] Label\n"));
}

TEST_F(UiTest, AttachedValuesAnnounceTheirChange) {
  struct Watcher : QObject {
    QList<QByteArray> names;
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::DynamicPropertyChange) {
        // The filter returns false, so the change events still reach the owner; it only records
        // their property names.
        names << static_cast<QDynamicPropertyChangeEvent*>(e)->propertyName();
      }
      return false;
    }
  } watcher;
  QObject owner;
  owner.installEventFilter(&watcher);
  EXPECT_FALSE(ui::customObject(&owner).isValid());
  EXPECT_TRUE(ui::customInfo(&owner).isEmpty());
  ui::setCustomObject(&owner, 42);
  ui::setCustomInfo(&owner, QVariantMap{{"k", "v"}});
  ui::setCustomArray(&owner, QVariantList{1, 2});
  EXPECT_EQ(ui::customObject(&owner).toInt(), 42);
  EXPECT_EQ(ui::customInfo(&owner).value("k").toString(), "v");
  EXPECT_EQ(ui::customArray(&owner).size(), 2);
  ASSERT_FALSE(watcher.names.isEmpty());
  // The first setter called is setCustomObject, so its property name is the first change heard.
  EXPECT_EQ(watcher.names.front(), "customObjectKey");
}

TEST_F(UiTest, MaskShownTwiceLeavesOneMaskWithTheSecondImage) {
  ui::ImageView avatar(QRect(0, 0, 44, 44), nullptr);
  ui::showMaskViewWithImageName(&avatar, "btn_mask1");
  ui::ImageView* mask = ui::maskViewOf(&avatar);
  ASSERT_NE(mask, nullptr);
  EXPECT_EQ(mask->geometry(), QRect(0, 0, 44, 44));
  EXPECT_EQ(ui::autoresizingMask(mask), ui::FlexibleWidth | ui::FlexibleHeight);
  EXPECT_EQ(mask->image().capInsets(), (ui::EdgeInsets{5, 5, 5, 5}));
  const ui::Image second = ui::Image::named("avatarMask");
  // A second show reuses the existing mask view and only swaps its image, which is why there is
  // still one subview and the pointer is unchanged.
  ui::showMaskViewWithImage(&avatar, second);
  EXPECT_EQ(ui::maskViewOf(&avatar), mask);
  EXPECT_EQ(avatar.subviews().size(), 1u);
  EXPECT_EQ(mask->image(), second);
  ui::hideMaskView(&avatar);
  EXPECT_TRUE(ui::isViewHidden(mask));
  ui::ImageView bare;
  // Hiding a mask on a view that never had one must do nothing.
  ui::hideMaskView(&bare);  // nothing to hide
}

TEST_F(UiTest, BackgroundImagesGoBelowOrOnTopAsAsked) {
  ui::View view(QRect(0, 0, 200, 50));
  auto* existing = new ui::Label(&view);
  ui::ImageView* below = ui::addBackgroundImageWithImageName(&view, "btn_bg_red.png");
  // The named background goes to the front of the subview list, beneath the label already there.
  EXPECT_EQ(view.subviews().front(), below);
  EXPECT_EQ(below->geometry(), QRect(0, 0, 200, 50));
  EXPECT_EQ(below->image().leftCapWidth(), 15);
  EXPECT_EQ(below->image().topCapHeight(), 15);

  // This variant is appended on top and stretches only horizontally, so its top cap is 0.
  ui::ImageView* across = ui::addBackgroundImageWithImageWidth(&view, "TableCellBg_single.png");
  EXPECT_EQ(view.subviews().back(), across);
  EXPECT_EQ(across->image().topCapHeight(), 0);
  EXPECT_EQ(across->image().leftCapWidth(), 15);

  ui::ImageView* corner = ui::addImageWithImageNameWithContentMode(&view, "stopMsg", 10);
  // With mode 10 the image is 13 by 13 at the view's top right corner, 200 - 13 along x.
  EXPECT_EQ(corner->geometry(), QRect(200 - 13, 0, 13, 13));
  EXPECT_EQ(view.subviews().front(), corner);
  ui::ImageView* other = ui::addImageWithImageNameWithContentMode(&view, "stopMsg", 4);
  // With mode 4 the same image gets an empty frame.
  EXPECT_EQ(other->geometry(), QRect());

  ui::ImageView* capped = ui::addBackgroundImageWithImageNameCapInsets(&view, "textFieldBg", {4, 6, 4, 6});
  EXPECT_EQ(capped->image().capInsets(), (ui::EdgeInsets{4, 6, 4, 6}));
  // Only the cap-insets background follows the view's new frame; the first background keeps its
  // 200 by 50.
  view.setFrame(QRect(0, 0, 300, 80));
  EXPECT_EQ(capped->geometry(), QRect(0, 0, 300, 80)) << "it resizes with the view";
  EXPECT_EQ(below->geometry(), QRect(0, 0, 200, 50)) << "the plain background does not";
  (void)existing;
}

TEST_F(UiTest, RenderToImageHasTheViewsSize) {
  ui::View view(QRect(0, 0, 60, 30));
  view.setBackgroundColor(Qt::red);
  const ui::Image image = ui::renderToImage(&view);
  EXPECT_EQ(image.size(), QSizeF(60, 30));
  // A pixel inside the view shows its background colour, so the render draws the view's content
  // and not just an image of the right size.
  EXPECT_EQ(image.bitmap().pixelColor(5, 5), QColor(Qt::red));
}

}  // namespace
