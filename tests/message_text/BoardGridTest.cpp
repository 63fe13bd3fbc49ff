// The keyboards' page counts and cells.
#include <gtest/gtest.h>

#include "screens/messages/text/BoardGrid.h"
#include "screens/messages/text/ZEmojiHelper.h"

namespace screens {
namespace {

TEST(BoardGrid, FacePages) {
  struct Case {
    int entries, faces, pages;
  } cases[] = {{93, 93, 3}, {31, 31, 1}, {32, 32, 2}, {0, 0, 1}, {120, 93, 3}, {62, 62, 2}};
  for (const Case& c : cases) {
    EXPECT_EQ(faceboard::shownFaces(c.entries), c.faces) << c.entries;
    EXPECT_EQ(faceboard::pageCount(faceboard::shownFaces(c.entries)), c.pages) << c.entries;
  }
  // Face 31 opens page 2 in its first slot; face 30 is the last of page 1.
  EXPECT_EQ(faceboard::slotFrame(31, 320), (GridRect{323, 3, 40, 40}));
  EXPECT_EQ(faceboard::slotFrame(30, 320), (GridRect{243, 123, 40, 40}));
  EXPECT_EQ(faceboard::deleteFrame(1, 320), (GridRect{598, 126, 50, 40}));
}

TEST(BoardGrid, StickerPages) {
  EXPECT_EQ(stickerboard::pageCount(12), 2);
  EXPECT_EQ(stickerboard::pageCount(8), 1);
  EXPECT_EQ(stickerboard::pageCount(0), 0);
  // Sticker 8 is the first key of page 2; sticker 5 is row 1, column 1.
  EXPECT_EQ(stickerboard::keyOrigin(8, 315, 169), (GridRect{315, 0, 0, 0}));
  EXPECT_EQ(stickerboard::keyOrigin(5, 315, 169), (GridRect{78.75, 84.5, 0, 0}));
}

TEST(BoardGrid, EmojiPagesForThreeAndFourRows) {
  const int glyphs = static_cast<int>(ZEmojiHelper::kCount);
  EmojiGrid three{320, 196, 3};
  EXPECT_EQ(three.perPage(), 23);
  EXPECT_EQ(three.pageCount(glyphs), 3);
  // Glyph 23 opens page 2 at the top left.
  EXPECT_EQ(three.cellFrame(23).x, 320);
  EXPECT_EQ(three.cellFrame(23).y, 0);
  EXPECT_EQ(three.cellFrame(59).x, 640 + 5 * 40);  // page 3 holds 14: the last is slot 13
  EXPECT_EQ(three.deleteFrame(2), (GridRect{920, 196 - 196.0 / 3 - 8, 40, 196.0 / 3}));
  EmojiGrid four{320, 196, 4};
  EXPECT_EQ(four.perPage(), 31);
  EXPECT_EQ(four.pageCount(glyphs), 2);
}

TEST(BoardGrid, EmojiHitTestUsesTheVisibleColumnAndTheContentPage) {
  EmojiGrid grid{320, 180, 3};
  // Column from the x inside the visible bounds, page from the content x.
  EXPECT_EQ(grid.indexAt(45, 10, 320 + 45), 1 + 23);
  EXPECT_EQ(grid.indexAt(5, 70, 5), 8);
  // The delete cell and points outside the grid.
  EXPECT_EQ(grid.indexAt(300, 170, 300), -1);
  EXPECT_EQ(grid.indexAt(-1, 10, 10), -1);
  EXPECT_EQ(grid.indexAt(10, 190, 10), -1);
  // The magnifier stands 6 points above the cell's lower edge.
  const GridRect cell = grid.cellFrame(9);
  const GridRect magnifier = grid.magnifierFrame(9);
  EXPECT_EQ(magnifier.y + magnifier.height, cell.y + cell.height - 6);
  EXPECT_EQ(magnifier.width, 82);
}

}  // namespace
}  // namespace screens
