/*
 * Checks which background image a grouped cell gets for its position in a section, which depends
 * on the system version and on the row counts from the data source. Also checks the layout of the
 * platform cell, ZXTableViewCell and DetailContactCell across styles, separators and highlighting.
 * The fixture puts a 320x400 grouped table in the window, and use() attaches a Rows source and
 * reloads so the table knows its section sizes before a test asks about positions. TearDown puts
 * the system version back to 7.0.
 */
#include "UiTestSupport.h"
#include "ui/BaseGroupedTableCell.h"
#include "ui/Button.h"
#include "ui/CellBgImage.h"
#include "ui/DetailContactCell.h"
#include "ui/Device.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Mask.h"
#include "ui/TableView.h"
#include "ui/ZXTableViewCell.h"

namespace {

// A table whose sections hold the given numbers of rows.
struct Rows : ui::TableViewDataSource {
  std::vector<int> counts;
  explicit Rows(std::vector<int> c) : counts(std::move(c)) {}
  int numberOfSectionsInTableView(ui::TableView&) override { return static_cast<int>(counts.size()); }
  int numberOfRowsInSection(ui::TableView&, int s) override { return counts[s]; }
  // The tests only need row counts, so every cell is a fresh default cell.
  ui::TableViewCell* cellForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override {
    return new ui::TableViewCell(ui::CellStyle::Default, "");
  }
};

class CellsTest : public uitest::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    table = new ui::TableView(QRect(0, 0, 320, 400), ui::TableViewStyle::Grouped);
    window->addSubview(table);
  }
  void TearDown() override {
    // Tests that lower the system version would otherwise leak that version into the tests that
    // follow.
    ui::Device::setSystemVersion(7.0);
    UiTest::TearDown();
  }
  void use(Rows& rows) {
    // The rows are passed by address, so each test keeps its Rows object alive in its own body.
    table->setDataSource(&rows);
    table->reloadData();
  }
  ui::TableView* table = nullptr;
};

// Returns "none" when there is no holder view, the name from the first ImageView child, or an
// empty string when the holder has no image view.
QString backgroundImageName(QWidget* holder) {
  if (!holder) return "none";
  for (QWidget* w : ui::subviewsOf(holder)) {
    if (auto* iv = qobject_cast<ui::ImageView*>(w)) return iv->image().name();
  }
  return "";
}

TEST_F(CellsTest, GroupedBackgroundsByPositionBeforeVersionSeven) {
  // Below version 7, cells get image backgrounds chosen by their position in the section.
  ui::Device::setSystemVersion(6.1);
  Rows rows({1, 2, 3});
  use(rows);
  struct Case {
    ui::IndexPath ip;
    const char* background;
    const char* selected;
  };
  const Case cases[] = {
      {{0, 0}, "TableCellBg_single", "TableCellSelectBg_single"},
      {{1, 0}, "TableCellBg_Top", "TableCellSelectBg_Top"},
      {{1, 1}, "TableCellBg_Bottom", "TableCellSelectBg_Bottom"},
      {{2, 0}, "TableCellBg_Top", "TableCellSelectBg_Top"},
      {{2, 1}, "TableCellBg_middle", "TableCellSelectBg_middle"},
      {{2, 2}, "TableCellBg_Bottom", "TableCellSelectBg_Bottom"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.ip.section) + "/" + std::to_string(c.ip.row));
    ui::TableViewCell cell(ui::CellStyle::Default, "");
    ui::addBgImageForCellOfIndexWithImageHeightWithTableViewHasArrow(&cell, c.ip, 44, table, false);
    EXPECT_EQ(backgroundImageName(cell.backgroundView()), c.background);
    EXPECT_EQ(backgroundImageName(cell.selectedBackgroundView()), c.selected);
    // Only the middle row of the three-row section is shifted down by 1 and is 1 point shorter.
    const QRect expected = c.ip == ui::IndexPath{2, 1} ? QRect(0, 1, 302, 43) : QRect(0, 0, 302, 44);
    EXPECT_EQ(cell.backgroundView()->geometry(), expected);
  }
}

// The version is not lowered here, so the background views are removed.
TEST_F(CellsTest, VersionSevenClearsTheBackgroundsButKeepsTheArrow) {
  Rows rows({3});
  use(rows);
  ui::TableViewCell cell(ui::CellStyle::Default, "");
  ui::addBgImageForCellOfIndexWithImageHeightWithTableViewHasArrow(&cell, {0, 1}, 44, table, true);
  EXPECT_EQ(cell.backgroundView(), nullptr);
  EXPECT_EQ(cell.selectedBackgroundView(), nullptr);
  auto* arrow = cell.contentView()->findChild<ui::ImageView*>("arrow_right");
  ASSERT_NE(arrow, nullptr);
  // The 9x16 arrow sits 32 points from the right edge, at y = (44-16)/2 = 14.
  EXPECT_EQ(arrow->geometry(), QRect(320 - 32, 14, 9, 16));
  EXPECT_EQ(arrow->image().name(), "arrow_right");
}

TEST_F(CellsTest, ClassImagesCountRowsByTheDataSource) {
  Rows rows({1, 4});
  use(rows);
  // Section 0 has one row, so the helper answers single even for row 3, which is out of range.
  EXPECT_EQ(ui::bgImageForTableViewIndexPath(table, {0, 3}).name(), "TableCellBg_single")
      << "the only row of a section is single whatever its number";
  EXPECT_EQ(ui::bgImageForTableViewIndexPath(table, {1, 0}).name(), "TableCellBg_Top");
  EXPECT_EQ(ui::bgImageForTableViewIndexPath(table, {1, 2}).name(), "TableCellBg_middle");
  EXPECT_EQ(ui::selectImageForTableViewIndexPath(table, {1, 3}).name(), "TableCellSelectBg_Bottom");
  // Every side of the class background image has a 5-point cap.
  EXPECT_EQ(ui::bgImageForTableViewIndexPath(table, {1, 3}).capInsets(), (ui::EdgeInsets{5, 5, 5, 5}));
}

TEST_F(CellsTest, BaseGroupedCellImagesByPosition) {
  Rows rows({4});
  use(rows);
  ui::BaseGroupedTableCell cell(ui::CellStyle::Default, "base");
  EXPECT_EQ(cell.backgroundView(), cell.mBackgroundView());
  EXPECT_EQ(cell.mBackgroundView()->geometry(), QRect(0, 0, 320, 50));
  // The plain prepare call sets only the selected image, while the line variant sets the
  // background image as well.
  cell.prepareForTableViewIndexPath(table, {0, 3});
  EXPECT_TRUE(cell.mBackgroundView()->image().isNull()) << "only the selected image is set";
  EXPECT_EQ(cell.mSelectedView()->image().name(), "cell_selected_bottom");
  cell.prepareForLineTableViewIndexPath(table, {0, 3});
  EXPECT_EQ(cell.mBackgroundView()->image().name(), "cell_bg_bottom");
  // Cap insets depend on the position: the bottom background has no top cap, the middle one uses
  // 2-point caps, and the top selected image has a 2-point bottom cap.
  EXPECT_EQ(cell.mBackgroundView()->image().capInsets(), (ui::EdgeInsets{0, 5, 5, 5}));
  EXPECT_EQ(cell.mSelectedView()->image().capInsets(), (ui::EdgeInsets{5, 5, 5, 5}));
  cell.prepareForLineTableViewIndexPath(table, {0, 1});
  EXPECT_EQ(cell.mBackgroundView()->image().name(), "cell_bg_middle");
  EXPECT_EQ(cell.mBackgroundView()->image().capInsets(), (ui::EdgeInsets{0, 2, 2, 2}));
  cell.prepareForLineTableViewIndexPath(table, {0, 0});
  EXPECT_EQ(cell.mSelectedView()->image().capInsets(), (ui::EdgeInsets{5, 5, 2, 5}));
}

TEST_F(CellsTest, PlatformCellLayoutsByStyle) {
  ui::TableViewCell plain(ui::CellStyle::Default, "");
  plain.textLabel()->setText("Title");
  plain.setFrame(QRect(0, 0, 320, 44));
  EXPECT_EQ(plain.detailTextLabel(), nullptr);
  // A 15-point inset on each side leaves 320-30 = 290 for the title.
  EXPECT_EQ(plain.textLabel()->geometry(), QRect(15, 0, 290, 44));
  plain.imageView()->setImage(ui::Image::named("cellChat_normal"));
  plain.setAccessoryType(ui::CellAccessoryType::DisclosureIndicator);
  plain.layoutIfNeeded();
  // The 30-point image is centred vertically at (44-30)/2 = 7, which pushes the title to 15+30+15
  // = 60.
  EXPECT_EQ(plain.imageView()->geometry(), QRect(15, 7, 30, 30));
  EXPECT_EQ(plain.textLabel()->x(), 60);
  // The disclosure indicator takes width from the content view.
  EXPECT_LT(plain.contentView()->width(), 320);

  ui::TableViewCell subtitle(ui::CellStyle::Subtitle, "");
  subtitle.textLabel()->setText("Name");
  subtitle.detailTextLabel()->setText("Online");
  subtitle.setFrame(QRect(0, 0, 320, 60));
  subtitle.layoutIfNeeded();
  // The subtitle label sits directly under the title, and the pair is centred on 30, half the
  // 60-point height.
  EXPECT_EQ(subtitle.textLabel()->geometry().bottom() + 1, subtitle.detailTextLabel()->y());
  EXPECT_NEAR(subtitle.textLabel()->y() + (subtitle.detailTextLabel()->geometry().bottom() + 1 - subtitle.textLabel()->y()) / 2.0,
              30, 1);

  ui::TableViewCell value(ui::CellStyle::Value1, "");
  value.textLabel()->setText("Port");
  value.detailTextLabel()->setText("6660");
  value.setFrame(QRect(0, 0, 320, 44));
  value.layoutIfNeeded();
  // QRect right() is inclusive, so this puts the right edge 15 points from the cell's edge.
  EXPECT_EQ(value.detailTextLabel()->geometry().right(), 320 - 15 - 1);
  EXPECT_LT(value.textLabel()->geometry().right(), value.detailTextLabel()->x());
}

TEST_F(CellsTest, ZXCellLayoutWithAndWithoutTheAvatar) {
  ui::ZXTableViewCell cell(ui::CellStyle::Default, "zx");
  cell.setFrame(QRect(0, 0, 320, 45));
  cell.setHideImageView(true);
  cell.layoutIfNeeded();
  EXPECT_EQ(cell.hvTextLabel()->geometry(), QRect(11, 3, 135, 40)) << "(45 - 40) / 2 rounds to 3";
  EXPECT_FALSE(cell.hvImageView()->isVisibleTo(&cell));
  cell.setHideImageView(false);
  cell.layoutIfNeeded();
  // The 37-point avatar is centred at (45-37)/2 = 4, and the text starts at 6+37+6 = 49.
  EXPECT_EQ(cell.hvImageView()->geometry(), QRect(6, 4, 37, 37));
  EXPECT_EQ(cell.hvTextLabel()->x(), 49);
  EXPECT_FALSE(cell.hvImageView()->isUserInteractionEnabled());
  cell.setImageTapEabled(true);
  cell.layoutIfNeeded();
  EXPECT_TRUE(cell.hvImageView()->isUserInteractionEnabled());

  ui::ZXTableViewCell subtitle(ui::CellStyle::Subtitle, "zx");
  subtitle.setFrame(QRect(0, 0, 320, 58));
  subtitle.layoutIfNeeded();
  // The two 21-point labels stack from y = 8, since (58-42)/2 = 8.
  EXPECT_EQ(subtitle.hvTextLabel()->geometry(), QRect(49, 8, 135, 21));
  EXPECT_EQ(subtitle.hvDetailLabel()->geometry(), QRect(49, 29, 135, 21));
  // Once enabled, layout keeps a frame set by hand instead of computing one.
  subtitle.setLabelFrameEnabled(true);
  subtitle.hvTextLabel()->setFrame(QRect(1, 2, 3, 4));
  subtitle.layoutIfNeeded();
  EXPECT_EQ(subtitle.hvTextLabel()->geometry(), QRect(1, 2, 3, 4));
}

TEST_F(CellsTest, ZXCellSeparatorSchemes) {
  ui::ZXTableViewCell cell(ui::CellStyle::Default, "zx");
  cell.setFrame(QRect(0, 0, 320, 45));
  cell.layoutIfNeeded();
  EXPECT_EQ(cell.separatorHeaderView()->geometry(), QRect(0, 0, 320, 1));
  EXPECT_EQ(cell.separatorHeaderView()->backgroundColor(), QColor(0xfd, 0xfd, 0xfd));
  EXPECT_EQ(cell.separatorFooterView()->geometry(), QRect(0, 44, 320, 1));
  EXPECT_EQ(cell.separatorFooterView()->backgroundColor(), QColor(0xe2, 0xe2, 0xe2));
  cell.setSepartorColorType(3);
  cell.layoutIfNeeded();
  // Scheme 3 gives the header no height and turns the footer blue.
  EXPECT_EQ(cell.separatorHeaderView()->height(), 0) << "nothing at the top";
  EXPECT_EQ(cell.separatorFooterView()->geometry(), QRect(0, 44, 320, 1));
  EXPECT_EQ(cell.separatorFooterView()->backgroundColor(), QColor(84, 164, 232));
  cell.setSepartorColorType(1);
  cell.layoutIfNeeded();
  // Scheme 1 leaves the header as an empty rect.
  EXPECT_EQ(cell.separatorHeaderView()->geometry(), QRect());
  cell.setSepartorColorType(9);
  cell.layoutIfNeeded();
  // An unknown scheme only makes the footer transparent and does not move any frame.
  EXPECT_EQ(cell.separatorFooterView()->backgroundColor().alpha(), 0);
  EXPECT_EQ(cell.separatorFooterView()->geometry(), QRect(0, 44, 320, 1)) << "frames left as they were";
}

TEST_F(CellsTest, ZXCellHighlightSwitch) {
  ui::ZXTableViewCell cell(ui::CellStyle::Default, "zx");
  cell.setSelected(true);
  EXPECT_EQ(cell.selectionStyle(), ui::CellSelectionStyle::Blue);
  cell.setHightEabled(false);
  // Selection is toggled off and on again so that the disabled highlight takes effect on a new
  // selection.
  cell.setSelected(false);
  cell.setSelected(true);
  EXPECT_EQ(cell.selectionStyle(), ui::CellSelectionStyle::None);
  EXPECT_FALSE(cell.hvTextLabel()->isHighlighted());
}

TEST_F(CellsTest, ContactCellLayoutCentresALoneName) {
  ui::DetailContactCell cell(ui::CellStyle::Value1, "contact");
  // The cell asks for Value1 but is laid out as Subtitle.
  EXPECT_EQ(cell.style(), ui::CellStyle::Subtitle) << "any style lays out as subtitle";
  EXPECT_NE(ui::maskViewOf(cell.imageView()), nullptr);
  EXPECT_EQ(ui::superview(cell.statusImageView()), cell.imageView());
  cell.textLabel()->setText("Li Lei");
  cell.setFrame(QRect(0, 0, 320, 64));
  cell.layoutIfNeeded();
  EXPECT_EQ(cell.imageView()->geometry(), QRect(10, 10, 44, 44));
  // The label starts at 10+44+10 = 64, is 320-74 wide, and a lone 20-point name is centred at
  // (64-20)/2 = 22.
  EXPECT_EQ(cell.textLabel()->geometry(), QRect(64, 22, 320 - 74, 20));
  EXPECT_EQ(cell.avatarMaskView()->geometry(), cell.imageView()->geometry());
  EXPECT_EQ(cell.bgBtn()->geometry(), QRect(0, 0, 320, 64));
  // The check button sits 60 points from the right edge, at y = (64-30)/2 = 17.
  EXPECT_EQ(cell.checkBtn()->geometry(), QRect(320 - 60, 17, 30, 30));
  EXPECT_TRUE(ui::isViewHidden(cell.checkBtn()));
  EXPECT_TRUE(ui::isViewHidden(cell.avatarMaskView()));
  EXPECT_FALSE(cell.bgBtn()->isUserInteractionEnabled());
  // The first layout empties the avatar: no mask overlay, no status view.
  EXPECT_TRUE(cell.imageView()->subviews().empty());
  EXPECT_EQ(ui::superview(cell.statusImageView()), nullptr);
  // A 13-point status view at 31 = 44-13 lies in the bottom-right corner of the avatar.
  EXPECT_EQ(cell.statusImageView()->geometry(), QRect(31, 31, 13, 13));

  cell.detailTextLabel()->setText("Online");
  cell.layoutIfNeeded();
  // A second forced pass checks that the layout with a detail line stays stable.
  cell.setNeedsLayout();
  cell.layoutIfNeeded();
  EXPECT_EQ(cell.textLabel()->y(), 14) << "4 below the avatar's top";
  // With a detail line, the name moves up to 10+4 = 14, and the detail label sits below it at 31.
  EXPECT_EQ(cell.detailTextLabel()->y(), 31);
  EXPECT_EQ(cell.avatarMaskView()->alpha(), 0.7);
  EXPECT_EQ(cell.imageView()->cornerRadius(), 3.5);
}

}  // namespace
