// The emoji board: pages, press-and-hold with the magnifier, scrolling,
// delete keys and the hit test.
#include "screens/messages/boards/EmojiBoard.h"
#include "screens/messages/boards/EmojiBoardView.h"
#include "screens/messages/boards/EmojiView.h"
#include "screens/messages/boards/EmojiViewLayer.h"
#include "screens/messages/text/ZEmojiHelper.h"
#include "ui/Button.h"
#include "ui/PageControl.h"
#include "ui/UiTestSupport.h"

namespace screens {
namespace {

// Keeps every glyph and delete the board reports, in order, so tests can check what reached the
// delegate.
struct EmojiRecorder : EmojiViewDelegate {
  std::vector<QString> glyphs;
  int deletes = 0;
  void didTouchEmojiView(EmojiBoard&, const QString& emoji) override { glyphs.push_back(emoji); }
  void didTouchEmojiViewDeleted(EmojiBoard&) override { ++deletes; }
};

class EmojiBoardTest : public uitest::UiTest {
 protected:
  EmojiBoardView* panel(int rows, int x = 0) {
    // The panel is 320 wide and 216 tall at y 300, and x shifts it sideways. The recorder is its
    // delegate, and it is flushed after show so geometry is settled before tests read it.
    auto* p = new EmojiBoardView(QRect(x, 300, 320, 216), rows, &recorder, window.get());
    p->show();
    flush();
    return p;
  }
  static QString glyph(int k) { return QString::fromStdU16String(std::u16string(ZEmojiHelper::getEmojis()[k])); }
  // The centre of glyph k's cell, in the board's visible bounds.
  static QPoint cellCentre(EmojiBoard* board, int k) {
    const GridRect r = board->grid().cellFrame(k);
    // Cell frames are in content coordinates. Subtracting the content's x offset gives a point in
    // the visible bounds; for example, a cell at x 330 and 40 wide, with the offset at 320,
    // centres at 30. Only x is adjusted because the board pages sideways.
    return QPointF(r.x + r.width / 2 - board->contentOffset().x(), r.y + r.height / 2).toPoint();
  }

  EmojiRecorder recorder;
};

TEST_F(EmojiBoardTest, ThreeRowsGiveThreePagesFourRowsTwo) {
  struct Case {
    int rows, pages, perPage;
  } cases[] = {{3, 3, 23}, {4, 2, 31}};
  // Three rows give 23 glyphs a page over three pages; four rows give 31 over two. The last page
  // holds what remains of 60: 60 - 2*23 = 14, or 60 - 31 = 29.
  for (const Case& c : cases) {
    EmojiBoardView* p = panel(c.rows);
    EmojiBoard* board = p->mEmojiBoard();
    EXPECT_EQ(p->mUipgcPages()->numberOfPages(), c.pages) << c.rows;
    EXPECT_EQ(board->contentSize(), QSizeF(c.pages * 320, 196)) << c.rows;
    ASSERT_EQ(board->deleteButtons().size(), static_cast<std::size_t>(c.pages));
    ASSERT_EQ(board->emojiViews().size(), ZEmojiHelper::kCount);
    std::vector<int> perPage(static_cast<std::size_t>(c.pages), 0);
    // A glyph's page is its x divided by the 320-wide page.
    for (EmojiView* v : board->emojiViews()) ++perPage[static_cast<std::size_t>(v->geometry().x() / 320)];
    EXPECT_EQ(perPage.front(), c.perPage) << c.rows;
    EXPECT_EQ(perPage.back(), 60 - (c.pages - 1) * c.perPage) << c.rows;
    // Every page's delete key stands in column 7 of its last row.
    for (int page = 0; page < c.pages; ++page) {
      const QRect key = board->deleteButtons()[static_cast<std::size_t>(page)]->geometry();
      // The key is right-aligned on its page; on page 1 it starts at 640 - 40 = 600.
      EXPECT_EQ(key.x(), 320 * (page + 1) - 40) << c.rows;
      EXPECT_EQ(key.width(), 40);
    }
    // The panel is deleted so the next case counts a fresh board's views.
    delete p;
  }
}

TEST_F(EmojiBoardTest, AQuickTapReportsTheGlyph) {
  EmojiBoard* board = panel(3)->mEmojiBoard();
  uitest::tap(board, cellCentre(board, 9));
  EXPECT_EQ(recorder.glyphs, (std::vector<QString>{glyph(9)}));
  EXPECT_FALSE(board->isMagnifierShown());
}

TEST_F(EmojiBoardTest, AHeldTouchShowsTheMagnifierAndFollowsTheFinger) {
  EmojiBoard* board = panel(3)->mEmojiBoard();
  uitest::press(board, cellCentre(board, 2));
  EXPECT_FALSE(board->isMagnifierShown());
  // The press alone shows no magnifier; a 0.1 s hold does.
  loop.runFor(platform::seconds(0.1));
  EXPECT_TRUE(board->mIsScroll());
  ASSERT_TRUE(board->isMagnifierShown());
  EXPECT_EQ(board->mEmojiLayer()->mEmoji(), glyph(2));
  // Standing over the cell, 6 points above its lower edge, even above the board.
  const GridRect cell = board->grid().cellFrame(2);
  const QRect magnifier = board->mEmojiLayer()->geometry();
  // The magnifier lives in another parent, so the board's origin is mapped into that parent to
  // compare positions.
  const QPoint boardInHost = board->mapTo(board->mEmojiLayer()->parentWidget(), QPoint(0, 0));
  EXPECT_NEAR(magnifier.y() + magnifier.height(), boardInHost.y() + cell.y + cell.height - 6, 1.0);
  EXPECT_LT(magnifier.y(), boardInHost.y());
  // The finger slides two cells on: the board does not scroll, the magnifier follows.
  uitest::moveTo(board, cellCentre(board, 4));
  EXPECT_EQ(board->contentOffset(), QPointF(0, 0));
  EXPECT_EQ(board->mTouchedIndex(), 4);
  EXPECT_EQ(board->mEmojiLayer()->mEmoji(), glyph(4));
  uitest::release(board, cellCentre(board, 4));
  EXPECT_EQ(recorder.glyphs, (std::vector<QString>{glyph(4)}));
  EXPECT_FALSE(board->isMagnifierShown());
  EXPECT_EQ(board->mTouchedIndex(), -1);
}

TEST_F(EmojiBoardTest, AnEarlyMoveScrollsAndReportsNothing) {
  EmojiBoardView* p = panel(3);
  EmojiBoard* board = p->mEmojiBoard();
  const QPoint start = cellCentre(board, 7);
  uitest::press(board, start);
  // The finger moves 120 points before the hold fires, so the press becomes a scroll. Waiting 0.5
  // s then shows no magnifier, and the release lands on page 1.
  uitest::moveTo(board, start - QPoint(120, 0));
  loop.runFor(platform::seconds(0.5));
  EXPECT_FALSE(board->isMagnifierShown());
  uitest::release(board, start - QPoint(200, 0));
  EXPECT_TRUE(recorder.glyphs.empty());
  EXPECT_EQ(board->contentOffset(), QPointF(320, 0));
  EXPECT_EQ(p->mUipgcPages()->currentPage(), 1);
}

TEST_F(EmojiBoardTest, TheDeleteCellPicksNoGlyphAndItsKeyDeletes) {
  EmojiBoard* board = panel(3)->mEmojiBoard();
  // Held over the delete cell's place (the key lies a little higher).
  const GridRect cell = board->grid().deleteFrame(0);
  // A point 20 in from the delete cell's left edge, 2 above the bottom, hits no glyph and returns
  // -1.
  EXPECT_EQ(board->_indexWithEvent(QPointF(cell.x + 20, board->height() - 2)), -1);
  uitest::tap(board->deleteButtons()[0]);
  EXPECT_EQ(recorder.deletes, 1);
  EXPECT_TRUE(recorder.glyphs.empty());
}

TEST_F(EmojiBoardTest, HitTestAwayFromTheWindowEdgeAndOnLaterPages) {
  // At x 40 the board's own coordinates differ from the window's, which checks that the hit test
  // uses the board's.
  EmojiBoard* board = panel(3, 40)->mEmojiBoard();
  uitest::tap(board, cellCentre(board, 1));
  board->setContentOffset(QPointF(320, 0));
  flush();
  // Page 2's third cell is index 23 + 2 = 25, because three rows hold 23 a page.
  uitest::tap(board, cellCentre(board, 23 + 2));
  EXPECT_EQ(recorder.glyphs, (std::vector<QString>{glyph(1), glyph(25)}));
}

}  // namespace
}  // namespace screens
