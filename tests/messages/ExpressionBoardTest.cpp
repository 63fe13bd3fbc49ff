// The expression board: face pages, delete keys, stickers, the send key and
// the remembered tab.
#include <gtest/gtest.h>

#include <set>

#include "screens/messages/boards/ExpressionBoardView.h"
#include "screens/messages/boards/FaceButton.h"
#include "screens/messages/labels/FaceLabel.h"
#include "screens/messages/text/AnimatedGifHelper.h"
#include "screens/messages/text/FaceMaps.h"
#include "support/qt/EnglishScreens.h"
#include "ui/Button.h"
#include "ui/GrayPageControl.h"
#include "ui/UiTestSupport.h"

namespace screens {
namespace {

// Counts each delegate callback and keeps the face numbers and sticker codes in order. The later
// tests compare them against the taps they made.
struct BoardRecorder : ExpressionBoardDelegate {
  std::vector<int> faces;
  int deletes = 0, faceBoards = 0, sends = 0;
  std::vector<QString> stickers;
  void didSelectFace(int n) override { faces.push_back(n); }
  void deleteFace() override { ++deletes; }
  void didSelectFaceBoard() override { ++faceBoards; }
  void didSelectAnimatedGif(const QString& code) override { stickers.push_back(code); }
  void sendText() override { ++sends; }
};

class ExpressionBoardTest : public uitest::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    // The remembered tab is static and shared by every board. It is reset before and after each
    // test so a sticker tab chosen in one test does not change which keyboard the next board shows
    // first.
    ExpressionBoardView::setRememberedTab(0);
  }
  void TearDown() override {
    ExpressionBoardView::setRememberedTab(0);
    UiTest::TearDown();
  }
  ExpressionBoardView* board(const QRect& frame = QRect(0, 352, 320, 40)) {
    // The frame's height is not kept: a later test finds the board 216 tall although the default
    // frame is 40.
    auto* b = new ExpressionBoardView(frame, window.get());
    b->delegate = &recorder;
    b->show();
    flush();
    return b;
  }
  // The keyboard shown on top of the board's keyboard area.
  static QWidget* topKeyboard(ExpressionBoardView* b) {
    const std::vector<QWidget*> views = b->subviews();
    // Searching subviews from the end finds the keyboard standing last, taken as the one on top.
    for (auto it = views.rbegin(); it != views.rend(); ++it) {
      if (*it == b->faceBoard() || *it == b->mAnimatedGifBoard()) return *it;
    }
    return nullptr;
  }

  BoardRecorder recorder;
};

FaceDictionary mapOf(int entries) {
  FaceDictionary map;
  // Entry n is keyed by the face's image name, with "[fn]" as its text, so a map of any size can
  // be made.
  for (int n = 0; n < entries; ++n) map[faceImageName(n)] = "[f" + std::to_string(n) + "]";
  return map;
}

TEST_F(ExpressionBoardTest, FacePagesDotsAndDeleteKeys) {
  struct Case {
    int entries, faces, pages;
  } cases[] = {{93, 93, 3}, {31, 31, 1}, {32, 32, 2}, {0, 0, 1}, {100, 93, 3}};
  for (const Case& c : cases) {
    FaceBoard faces(mapOf(c.entries));
    EXPECT_EQ(static_cast<int>(faces.faceButtons().size()), c.faces) << c.entries;
    EXPECT_EQ(static_cast<int>(faces.deleteButtons().size()), c.pages) << c.entries;
    EXPECT_EQ(faces.facePageControl()->numberOfPages(), c.pages) << c.entries;
    EXPECT_EQ(faces.faceView()->contentSize(), QSizeF(c.pages * 320, 184)) << c.entries;
  }
  // With 32 faces, face 31 stands alone in the first slot of page 2.
  FaceBoard faces(mapOf(32));
  const QWidget* slot = faces.faceButtons()[31]->parentWidget();
  // The slot sits 3 points into page 2: 320 + 3 = 323, then 40 by 40.
  EXPECT_EQ(slot->geometry(), QRect(323, 3, 40, 40));
}

TEST_F(ExpressionBoardTest, TheBundleFaceMapGivesThreePagesOfPictureKeys) {
  ExpressionBoardView* b = board();
  // The board sizes itself to 216 whatever frame height it was given.
  EXPECT_EQ(b->height(), 216);
  ASSERT_EQ(b->faceBoard()->faceButtons().size(), 93u);
  EXPECT_EQ(b->faceBoard()->deleteButtons().size(), 3u);
  for (FaceButton* key : b->faceBoard()->faceButtons()) {
    EXPECT_FALSE(key->imageForState(ui::ControlStateNormal).isNull()) << key->buttonIndex;
    EXPECT_FALSE(key->accessibleName().isEmpty());
  }
  EXPECT_EQ(b->faceBoard()->faceButtons()[0]->accessibleName(), "[微笑]");
  EXPECT_EQ(b->faceBoard()->deleteButtons()[0]->accessibleName(), "Delete");
  EXPECT_EQ(b->sendButton()->accessibleName(), "Send");
}

// On an English desktop a screen reader says each face and sticker by the
// English name the string table gives its code, and a text's faces too.
TEST_F(ExpressionBoardTest, EveryFaceAndStickerReadsAsItsEnglishName) {
  // Swaps in the English string table for the rest of the test.
  testsupport::ScopedEnglishTable english;
  const platform::LocalizedStrings& table = platform::LocalizedStrings::shared();
  ExpressionBoardView* b = board();
  struct Key {
    std::string code;
    QString name;
  };
  std::vector<Key> faces, stickers;
  for (FaceButton* key : b->faceBoard()->faceButtons())
    faces.push_back({faceNameForNumber(faceMap(), key->buttonIndex).value_or(""), key->accessibleName()});
  const std::vector<std::string> codes = AnimatedGifHelper::getAnimatedGifContent();
  ASSERT_EQ(codes.size(), b->mAnimatedGifBoard()->stickerButtons().size());
  for (std::size_t i = 0; i < codes.size(); ++i)
    stickers.push_back({codes[i], b->mAnimatedGifBoard()->stickerButtons()[i]->accessibleName()});
  // Faces and stickers are checked alike. Each key needs an English entry, must read exactly as
  // that entry, and must contain no CJK. A set catches two keys that read the same.
  for (const auto& [what, keys] : {std::pair{"faces", faces}, std::pair{"stickers", stickers}}) {
    std::set<QString> names;
    for (const Key& key : keys) {
      SCOPED_TRACE(what + (" " + key.code));
      EXPECT_TRUE(table.hasEntry(key.code)) << "no English name";
      EXPECT_EQ(key.name.toStdString(), table.lookup(key.code));
      EXPECT_FALSE(testsupport::hasCjk(key.name)) << key.name.toStdString();
      names.insert(key.name);
    }
    EXPECT_EQ(names.size(), keys.size()) << what << ": two read alike";
  }
  EXPECT_EQ(faces.front().name, "Smile");
  EXPECT_EQ(stickers.front().name, "Panda on a bench");

  // A text's known faces read by name; an unknown one stays as it stands.
  FaceLabel label;
  label.setText(QString::fromUtf8("Morning[微笑]! [大笑][没有]"));
  // Known face names read in English, but the unknown [没有] stays as written, and text() keeps the
  // original.
  EXPECT_EQ(label.accessibleName(), QString::fromUtf8("Morning[Smile]! [Laugh][没有]"));
  EXPECT_EQ(label.text(), QString::fromUtf8("Morning[微笑]! [大笑][没有]"));
}

TEST_F(ExpressionBoardTest, KeysReportFaceNumbersAndDeletes) {
  ExpressionBoardView* b = board();
  FaceBoard* faces = b->faceBoard();
  for (int k : {0, 30, 31, 92}) {
    // Each key is scrolled into view first: page = k / 31, so face 92 is on page 2 at offset 640.
    const int page = k / 31;
    faces->faceView()->setContentOffset(QPointF(page * 320, 0));
    flush();
    uitest::tap(faces->faceButtons()[static_cast<std::size_t>(k)]);
  }
  EXPECT_EQ(recorder.faces, (std::vector<int>{0, 30, 31, 92}));
  for (int page = 0; page < 3; ++page) {
    faces->faceView()->setContentOffset(QPointF(page * 320, 0));
    flush();
    // Each page's own delete key is tapped, so all three must report.
    uitest::tap(faces->deleteButtons()[static_cast<std::size_t>(page)]);
  }
  EXPECT_EQ(recorder.deletes, 3);
}

TEST_F(ExpressionBoardTest, PagingMovesTheDots) {
  ExpressionBoardView* b = board();
  FaceBoard* faces = b->faceBoard();
  // The dots say where the person is; Tab passes them by.
  const testsupport::Reading dots = testsupport::readingOf(faces->facePageControl());
  EXPECT_EQ(dots.role, QAccessible::StaticText);
  EXPECT_EQ(dots.name, "Page 1 of 3");
  EXPECT_FALSE(faces->facePageControl()->focusPolicy() & Qt::TabFocus);
  EXPECT_FALSE(b->mAnimatedGifBoard()->uipgcPages()->focusPolicy() & Qt::TabFocus);
  // A 200-point drag to the left settles on a whole page, offset 320, and the dots follow.
  faces->faceView()->dragBy(QPointF(300, 90), QPointF(100, 90));
  EXPECT_EQ(faces->faceView()->contentOffset(), QPointF(320, 0));
  EXPECT_EQ(faces->facePageControl()->currentPage(), 1);
  EXPECT_EQ(testsupport::readingOf(faces->facePageControl()).name, "Page 2 of 3");
  faces->facePageControl()->setCurrentPage(2);
  // Setting the page moves only the dots; pageChange then scrolls the view to 2 * 320 = 640.
  faces->pageChange();
  EXPECT_EQ(faces->faceView()->contentOffset(), QPointF(640, 0));
}

TEST_F(ExpressionBoardTest, FaceTabAgainKeepsTheKeyboardAndTellsTheHost) {
  ExpressionBoardView* b = board();
  // Made with no delegate yet: the first switch told nobody.
  EXPECT_EQ(recorder.faceBoards, 0);
  FaceBoard* faces = b->faceBoard();
  faces->faceView()->setContentOffset(QPointF(320, 0));
  // Tapping the face tab again reports to the host but keeps the same keyboard and its page-2
  // offset.
  uitest::tap(b->tabControl()->buttonsArray()[0]);
  EXPECT_EQ(recorder.faceBoards, 1);
  EXPECT_EQ(b->faceBoard(), faces);
  EXPECT_EQ(faces->faceView()->contentOffset(), QPointF(320, 0));
  EXPECT_EQ(topKeyboard(b), faces);
}

TEST_F(ExpressionBoardTest, TheStickerTabIsRememberedForTheNextBoard) {
  ExpressionBoardView* first = board();
  EXPECT_EQ(topKeyboard(first), first->faceBoard());
  // Choosing the sticker tab stores 1 in the static remembered tab, so the next board opens on
  // stickers with that tab selected.
  uitest::tap(first->tabControl()->buttonsArray()[1]);
  EXPECT_EQ(topKeyboard(first), first->mAnimatedGifBoard());
  EXPECT_EQ(ExpressionBoardView::rememberedTab(), 1);
  ExpressionBoardView* second = board();
  EXPECT_EQ(topKeyboard(second), second->mAnimatedGifBoard());
  EXPECT_TRUE(second->tabControl()->buttonsArray()[1]->isSelected());
  // Both keyboards exist from the start, whichever tab shows.
  EXPECT_NE(second->faceBoard(), nullptr);
}

TEST_F(ExpressionBoardTest, StickersTwoPagesOfEight) {
  ExpressionBoardView* b = board();
  AnimatedGifBoard* stickers = b->mAnimatedGifBoard();
  // Twelve stickers at eight a page make two pages. Sticker 8 is the first on page 2, so it starts
  // at one scroll-view width and is 70 by 70.
  ASSERT_EQ(stickers->stickerButtons().size(), 12u);
  EXPECT_EQ(stickers->uipgcPages()->numberOfPages(), 2);
  const double sw = stickers->uiscvAnimatedGif()->width();
  ui::Button* eighth = stickers->stickerButtons()[8];
  EXPECT_EQ(eighth->frame().topLeft(), QPoint(static_cast<int>(sw), 0));
  EXPECT_EQ(eighth->frame().size(), QSize(70, 70));
  uitest::tap(b->tabControl()->buttonsArray()[1]);
  // The sticker tab is shown and page 2 scrolled into view before tapping.
  stickers->uiscvAnimatedGif()->setContentOffset(QPointF(sw, 0));
  flush();
  uitest::tap(eighth);
  EXPECT_EQ(recorder.stickers, (std::vector<QString>{"/熊猫点头"}));
}

TEST_F(ExpressionBoardTest, SendGoesToTheDelegateOfTheMoment) {
  ExpressionBoardView* b = board();
  uitest::tap(b->sendButton());
  EXPECT_EQ(recorder.sends, 1);
  BoardRecorder later;
  // The delegate is read at each tap, so after the switch only the new one counts sends.
  b->delegate = &later;
  uitest::tap(b->sendButton());
  EXPECT_EQ(later.sends, 1);
  EXPECT_EQ(recorder.sends, 1);
  // A host that implements nothing: taps have no effect.
  ExpressionBoardDelegate nothing;
  b->delegate = &nothing;
  uitest::tap(b->sendButton());
  uitest::tap(b->faceBoard()->faceButtons()[0]);
  b->delegate = nullptr;
  uitest::tap(b->sendButton());
}

TEST_F(ExpressionBoardTest, AspectFit) {
  // Aspect fit scales by the smaller ratio: 200x100 into 80x80 scales by 0.4 to 80x40.
  EXPECT_EQ(AnimatedGifBoard::_getImageConstantRatioSize(QSizeF(200, 100), 80, 80), QSizeF(80, 40));
  EXPECT_EQ(AnimatedGifBoard::_getImageConstantRatioSize(QSizeF(100, 200), 80, 80), QSizeF(40, 80));
  // A zero-width source gives 0x0.
  EXPECT_EQ(AnimatedGifBoard::_getImageConstantRatioSize(QSizeF(0, 10), 80, 80), QSizeF(0, 0));
}

}  // namespace
}  // namespace screens
