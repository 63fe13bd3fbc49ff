// A text message far longer than a row should show (a pasted log of 2,000
// lines): its row shows the beginning with the sign that it goes on, a tap
// hands over the whole text, the height measured is the height drawn, the
// bubble keeps no drawing of its size, and the text is laid out once
// however often the row paints and its links are looked up.
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <memory>
#include <string>

#include "data/MessageBodyReader.h"
#include "screens/messages/labels/FaceLabel.h"
#include "screens/messages/labels/FaceTextLayout.h"
#include "screens/messages/rows/BubbleCell.h"
#include "screens/messages/rows/BubbleText.h"
#include "screens/messages/rows/MessageRowFactory.h"
#include "screens/messages/rows/MessageRowHeights.h"
#include "screens/messages/rows/MixPieces.h"
#include "screens/messages/rows/MixTableViewCell.h"
#include "screens/messages/rows/TextMessageCell.h"
#include "screens/messages/rows/TextPart.h"
#include "screens/messages/text/FaceCodes.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/PressableView.h"
#include "ui/UiTestSupport.h"

namespace screens {
namespace {

// A log as a colleague pastes it: 2,000 numbered lines, the first with an
// address and a face code.
std::string pastedLog() {
  std::string text = "see http://wiki.korvex.example/build/7 /:wx\n";
  for (int i = 1; i < 2000; ++i) {
    char number[8];
    // %04d pads each number to four digits, so 7 becomes "0007" and 1999 stays "1999". The 8-byte
    // buffer holds the four digits and the terminator.
    std::snprintf(number, sizeof number, "%04d", i);
    text += std::string("2024-05-17 10:23:45.123 INFO [worker-3] Dispatcher - line ") + number +
            " handled request in 12 ms\n";
  }
  return text;
}

// Builds an incoming, delivered message. For the mixed type the text goes into a single text
// piece's fileInfo instead of content, so the same text reaches each kind of row through the field
// that row reads.
std::shared_ptr<data::Message> messageOf(std::uint64_t type, const std::string& text) {
  auto m = std::make_shared<data::Message>();
  m->messageID = "LONG-" + std::to_string(type);
  m->msgType = type;
  m->direction = data::MsgDirectionIn;
  m->status = data::MsgStatusDone;
  m->sendID = "zhangwei";
  m->senderName = "Zhang Wei";
  if (type == data::MsgTypeMixed) {
    data::MixModel piece;
    piece.fileType = std::string(kMixTextPiece);
    piece.fileInfo = text;
    m->mixArray.push_back(piece);
  } else {
    m->content = text;
  }
  return m;
}

TEST(TextPart, ATextIsCutAfterItsLinesOrItsCharactersAtAWholeLineOrCharacter) {
  struct Case {
    QString text;
    QString part;
    bool cut;
  };
  // The limits are three lines or ten characters counted in UTF-16 units. The emoji case shows
  // this: nine digits plus a two-unit surrogate pair would be 11 units, so the whole pair is
  // dropped and "012345678" remains. The cases also show that \n, \r\n, \r, U+2028 and U+2029 each
  // end a line, and that a trailing newline with nothing after it is not a cut.
  const TextPartLimits limits{3, 10};
  const Case cases[] = {
      {"a\nb", "a\nb", false},
      {"a\nb\nc\nd", "a\nb\nc", true},
      {"a\nb\nc\n", "a\nb\nc\n", false},
      {"a\r\nb\r\nc\r\nd", "a\r\nb\r\nc", true},
      {QString("a") + QChar(0x2028) + "b" + QChar(0x2029) + "c\rd", QString("a") + QChar(0x2028) + "b" + QChar(0x2029) + "c", true},
      {"0123456789", "0123456789", false},
      {"0123456789AB", "0123456789", true},
      {"abcdefgh\nijklmnop", "abcdefgh", true},
      {"ab\ncdefghijklmnop", "ab\ncdefghi", true},
      {QString("012345678") + QString::fromUtf8("\xF0\x9F\x98\x80") + "x", "012345678", true},
      // One letter with more marks than the part holds: cut inside it at a
      // code point, never left empty with only the sign.
      {"e" + QString(20, QChar(0x0301)), "e" + QString(9, QChar(0x0301)), true},
  };
  for (const Case& c : cases) {
    const TextPart part = textPart(c.text, limits);
    EXPECT_EQ(part.text, c.part) << c.text.toStdString();
    EXPECT_EQ(part.cut, c.cut) << c.text.toStdString();
  }
  // Of a message's text, converting only its beginning gives what the whole
  // converted text gives.
  for (const std::string& raw : {std::string(40, 'x') + "/:wx", std::string(60, '/') + ":jiong", std::string("/:wx").append(300, 'y'),
                                 std::string("a\n").append(30, '\n'), std::string("1\n2\n3\n4\n5\n"), std::string("short /:wx")}) {
    // The first result converts the whole raw text and then cuts it. The second lets textPartOf
    // convert only as much as it needs. The inputs put face codes after long runs, before long
    // runs, and next to newline runs past the five-line limit, so a conversion boundary near the
    // cut must not change the text or the cut flag.
    const TextPart whole = textPart(QString::fromStdString(faceReplace(raw)), {5, 12});
    const TextPart begun = textPartOf(raw, {5, 12}, faceReplace);
    EXPECT_EQ(begun.text, whole.text) << raw;
    EXPECT_EQ(begun.cut, whole.cut) << raw;
  }
}

class LongTextRowsTest : public uitest::UiTest {
 protected:
  // The layout cache is reached through static calls, so it outlives a test. Clearing it here
  // keeps layouts made by an earlier test out of this one and out of the layoutsMade counts.
  void SetUp() override {
    uitest::UiTest::SetUp();
    FaceTextLayout::clearCache();
  }
  // Unlike the names test, the caller passes the height. The layout pass and flush() come before
  // the return so geometry and visibility are final before anything is asserted.
  ui::TableViewCell* show(const std::shared_ptr<data::Message>& message, int height) {
    ui::TableViewCell* row = messageRow(nullptr, message, setup);
    row->setParent(window.get());
    row->setFrame(QRect(0, 0, 320, height));
    row->show();
    row->layoutIfNeeded();
    flush();
    return row;
  }

  MessageRowSetup setup;
  // Collects every whole text handed over by a tap, so a test can check both how many taps reached
  // the handler and what text they carried.
  std::vector<QString> opened;
};

TEST_F(LongTextRowsTest, ARowShowsTheBeginningWithASignAndATapHandsOverTheWholeText) {
  const std::string log = pastedLog();
  const QString whole = QString::fromStdString(faceReplace(log));
  // The handler calls the WholeTextMaker only when a tap arrives, so the whole text is built only
  // then and not when the row is made.
  setup.wholeTextTap = [this](const MessageObject&, WholeTextMaker text) { opened.push_back(text()); };
  struct Case {
    const char* what;
    std::uint64_t type;
  };
  for (const Case& c : {Case{"a text row", data::MsgTypeText}, Case{"a mixed row's text piece", data::MsgTypeMixed},
                        Case{"a system row", 99}}) {
    SCOPED_TRACE(c.what);
    opened.clear();
    const auto message = messageOf(c.type, log);
    MessageRowHeights heights;
    const double height = heights.heightForMessage(*message, 0, 320);
    EXPECT_LT(height, 10000) << "a few screens, not the 150,000 points of 2,000 lines";
    ui::TableViewCell* row = show(message, static_cast<int>(height));
    // What the row shows, the sign it goes on, and where the bubble ends.
    QString shown;
    QRect sign, bubble;
    if (auto* text = qobject_cast<TextMessageCell*>(row)) {
      shown = text->messageLabel()->text();
      ASSERT_TRUE(text->textGoesOn());
      ASSERT_TRUE(text->cutTextSign()->isVisible());
      EXPECT_EQ(text->cutTextSign()->text(), cutTextSignText());
      sign = text->cutTextSign()->geometry();
      bubble = text->bgImageView()->geometry();
      EXPECT_GE(text->messageLabel()->frame().width(), 100);
      // The sign's top must leave its full height above the bubble's bottom, so the sign lies
      // wholly inside the bubble.
      EXPECT_LE(text->cutTextSign()->y(), bubble.bottom() - text->cutTextSign()->height());
      // activate() acts as the tap and should push exactly one whole text into opened.
      text->activate();
    } else if (auto* mixed = qobject_cast<MixTableViewCell*>(row)) {
      auto* label = qobject_cast<FaceLabel*>(mixed->pieceViews().at(0));
      ASSERT_NE(label, nullptr);
      shown = label->text();
      ui::Label* signLabel = nullptr;
      for (auto* l : mixed->findChildren<ui::Label*>())
        if (l->text() == cutTextSignText()) signLabel = l;
      ASSERT_NE(signLabel, nullptr);
      EXPECT_TRUE(signLabel->isVisible());
      sign = signLabel->geometry();
      bubble = mixed->bgImageView()->geometry();
      // The row's own height computation plus 20 must equal what MessageRowHeights measured before
      // the row existed, so the measured and built rows agree.
      EXPECT_DOUBLE_EQ(mixed->caculateCellHeight() + 20, height) << "measured as built";
      // Pressing the sign also runs wholeTextTap, which fills opened for the check below.
      EXPECT_TRUE(ui::pressView(signLabel)) << "the sign is a button for the keyboard";
    } else {
      auto* system = qobject_cast<BubbleCell*>(row);
      ASSERT_NE(system, nullptr);
      shown = system->txtLabel()->text();
      ASSERT_TRUE(system->textGoesOn());
      // In this row the sign is appended to the label text after an ellipsis and a newline, so the
      // label's geometry stands for the sign's.
      EXPECT_TRUE(shown.endsWith(QChar(0x2026) + QString("\n") + cutTextSignText()));
      sign = system->txtLabel()->geometry();
      bubble = system->bgImageView()->geometry();
      EXPECT_TRUE(system->txtLabel()->showsWholeText()) << "the part shows whole in its row";
      system->activate();
    }
    EXPECT_TRUE(shown.startsWith("see http://wiki.korvex.example/build/7"));
    EXPECT_FALSE(shown.contains("line 1999")) << "only the beginning";
    EXPECT_TRUE(bubble.contains(sign)) << "the sign is inside the bubble";
    EXPECT_LE(bubble.bottom(), static_cast<int>(height)) << "the row is as tall as measured";
    ASSERT_EQ(opened.size(), 1u) << "a tap hands over the whole text";
    // The system row hands over the raw log with its face codes unconverted. The text and mixed
    // rows hand over the faceReplace output.
    EXPECT_EQ(opened.front(), c.type == 99 ? QString::fromStdString(log) : whole);
    delete row;
  }
}

// A colleague's mixed message of many long texts shows, in all, what one
// text row shows: the texts share its part, the one where the part runs
// out shows the sign, and the sign opens every text of the message whole.
TEST_F(LongTextRowsTest, AMixedRowsTextsTogetherShowOneTextRowsPart) {
  setup.wholeTextTap = [this](const MessageObject&, WholeTextMaker text) { opened.push_back(text()); };
  // Repeats a phrase containing a face code until the text has at least `bytes` bytes, then trims
  // it to exactly `bytes`. The trim may split the last phrase or its code.
  const auto text = [](int i, std::size_t bytes) {
    std::string t = "piece " + std::to_string(i) + ": ";
    while (t.size() < bytes) t += "a line of the log /:wx ";
    t.resize(bytes);
    return t;
  };
  const auto textPiece = [](std::string info) {
    data::MixModel piece;
    piece.fileType = std::string(kMixTextPiece);
    piece.fileInfo = std::move(info);
    return piece;
  };
  const auto filePiece = [](int i) {
    data::MixModel piece;
    piece.fileType = "1";
    piece.type = "1";
    piece.name = "plan-" + std::to_string(i) + ".pdf";
    piece.size = "2048";
    piece.fileInfo = *piece.name + ";G" + std::to_string(i);
    return piece;
  };
  struct Case {
    const char* what;
    std::vector<data::MixModel> pieces;
    std::size_t shownTexts;  // text pieces the row shows
    std::size_t shownFiles;
  };
  // As many files as a mixed body keeps.
  constexpr int kFiles = static_cast<int>(data::MessageBodyReader::kMaxFilePieces);
  std::vector<data::MixModel> consecutive, betweenFiles, shortBetweenFiles;
  // Each text far exceeds the part, so the first one uses it all: one text shows and no files.
  for (int i = 0; i < 1000; ++i) consecutive.push_back(textPiece(text(i, 8192)));
  for (int i = 0; i < kFiles; ++i) {
    betweenFiles.push_back(filePiece(i));
    // Each file is followed by a 4,000-character text. The case expects only the first text to
    // show while every file still does, since files are not cut.
    betweenFiles.push_back(textPiece(text(i, 4000)));
  }
  // One-line texts around the files: the part's 200 lines run out first.
  for (int i = 0; i < kFiles; ++i) {
    shortBetweenFiles.push_back(textPiece("note " + std::to_string(i)));
    shortBetweenFiles.push_back(filePiece(i));
  }
  shortBetweenFiles.push_back(textPiece("the last note"));
  const Case cases[] = {
      {"1,000 consecutive texts of 8 KiB", consecutive, 1, 0},
      {"the most files, each followed by a text of 4,000 characters", betweenFiles, 1, kFiles},
      {"one-line texts around the most files", shortBetweenFiles, 200, kFiles},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    opened.clear();
    auto message = messageOf(data::MsgTypeMixed, "");
    message->mixArray = c.pieces;
    // mixDisplayPieces decides which pieces show and what text they carry. The counts below check
    // that choice against the shared limits.
    const auto pieces = mixDisplayPieces(*message, setup.media);
    std::size_t texts = 0, files = 0, characters = 0, signs = 0;
    for (const MixDisplayPiece& piece : pieces) {
      texts += piece.kind == rowgeometry::MixPieceKind::Text;
      files += piece.kind == rowgeometry::MixPieceKind::File;
      // The shown texts are summed, so the character limit applies to all of them together, not to
      // each one.
      characters += static_cast<std::size_t>(piece.text.size());
      // textGoesOn adds 0 or 1; exactly one piece may carry the sign.
      signs += piece.textGoesOn;
    }
    EXPECT_EQ(texts, c.shownTexts);
    EXPECT_EQ(files, c.shownFiles) << "every file shows";
    EXPECT_LE(characters, static_cast<std::size_t>(kBubbleTextLimits.characters));
    EXPECT_EQ(signs, 1u) << "one sign, under the last text shown";

    MessageRowHeights heights;
    const double height = heights.heightForMessage(*message, 0, 320);
    auto* row = qobject_cast<MixTableViewCell*>(show(message, static_cast<int>(height)));
    ASSERT_NE(row, nullptr);
    EXPECT_DOUBLE_EQ(row->caculateCellHeight() + 20, height) << "measured as built";
    // Views exist only for shown pieces, so a message of 1,000 texts still builds one view.
    EXPECT_EQ(row->pieceViews().size(), c.shownTexts + c.shownFiles) << "views for the pieces shown only";
    ui::Label* sign = nullptr;
    for (auto* l : row->findChildren<ui::Label*>())
      if (l->text() == cutTextSignText()) sign = l;
    ASSERT_NE(sign, nullptr);
    EXPECT_TRUE(ui::pressView(sign));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened.front(), mixWholeText(*message));
    // The last text piece, found from the end, is never among the shown ones in the first two
    // cases. Its whole text at the end of what was opened shows that the tap hands over text
    // beyond the part too.
    auto lastText = std::find_if(c.pieces.rbegin(), c.pieces.rend(),
                                 [](const data::MixModel& p) { return p.fileType == kMixTextPiece; });
    ASSERT_NE(lastText, c.pieces.rend());
    EXPECT_TRUE(opened.front().endsWith(QString::fromStdString(faceReplace(*lastText->fileInfo)))) << "the last text whole";
    delete row;
  }
}

TEST_F(LongTextRowsTest, AMixedRowsShortTextsShowWholeWithoutTheSign) {
  auto message = messageOf(data::MsgTypeMixed, "");
  data::MixModel first, second, file;
  first.fileType = second.fileType = std::string(kMixTextPiece);
  first.fileInfo = "see ";
  second.fileInfo = "/:wx";
  file.fileType = "1";
  file.type = "1";
  file.name = "plan.pdf";
  file.fileInfo = "plan.pdf;G1";
  // Two adjacent texts, a file, then the first text again. The adjacent texts merge into one
  // piece, which gives three pieces.
  message->mixArray = {first, second, file, first};
  const auto pieces = mixDisplayPieces(*message, setup.media);
  ASSERT_EQ(pieces.size(), 3u);
  EXPECT_EQ(pieces[0].text, QString::fromStdString("see " + faceReplace("/:wx")));
  EXPECT_EQ(pieces[2].text, "see ");
  for (const MixDisplayPiece& piece : pieces) EXPECT_FALSE(piece.textGoesOn);
  // Adjacent texts join with nothing between them, and texts separated by a file join with a
  // newline.
  EXPECT_EQ(mixWholeText(*message), QString::fromStdString("see " + faceReplace("/:wx") + "\nsee "));
}

// A text of one letter and 10,000 marks: its row shows a part of it with the
// sign, not the sign alone.
TEST_F(LongTextRowsTest, ATextOfOneLongCharacterShowsAPartOfIt) {
  // U+0301 takes two bytes in UTF-8, so this text is one letter followed by 10,000 combining
  // marks.
  std::string marks = "e";
  for (int i = 0; i < 10000; ++i) marks += "\xCC\x81";
  auto* row = qobject_cast<TextMessageCell*>(show(messageOf(data::MsgTypeText, marks), 400));
  ASSERT_NE(row, nullptr);
  EXPECT_TRUE(row->textGoesOn());
  // messageContant holds the part shown: the letter with at least one of its marks, within the
  // character limit.
  EXPECT_TRUE(row->messageContant().startsWith("e" + QString(QChar(0x0301))));
  EXPECT_LE(row->messageContant().size(), kBubbleTextLimits.characters);
  delete row;
}

TEST_F(LongTextRowsTest, AShortTextShowsWholeWithoutTheSign) {
  setup.wholeTextTap = [this](const MessageObject&, WholeTextMaker text) { opened.push_back(text()); };
  auto message = messageOf(data::MsgTypeText, "one\ntwo\nthree");
  auto* row = qobject_cast<TextMessageCell*>(show(message, 80));
  ASSERT_NE(row, nullptr);
  EXPECT_FALSE(row->textGoesOn());
  EXPECT_FALSE(row->cutTextSign()->isVisible());
  EXPECT_EQ(row->messageLabel()->text(), "one\ntwo\nthree");
  // With the whole text already shown, activate() must not run the handler.
  row->activate();
  EXPECT_TRUE(opened.empty());
  delete row;
}

TEST_F(LongTextRowsTest, TheBubbleKeepsNoDrawingOfItsSizeAndTheTextIsLaidOutOnce) {
  // 80 lines with an address each: all shown, several screens tall.
  std::string text;
  // One link per line, so the drawn layout below must report exactly 80 links.
  for (int i = 0; i < 80; ++i) text += "build " + std::to_string(i) + " at http://ci.korvex.example/" + std::to_string(i) + "\n";
  const auto message = messageOf(data::MsgTypeText, text);
  MessageRowHeights heights;
  const double height = heights.heightForMessage(*message, 0, 320);
  ASSERT_GT(height, 3 * 568) << "taller than three screens";
  auto* row = qobject_cast<TextMessageCell*>(show(message, static_cast<int>(height)));
  ASSERT_NE(row, nullptr);
  EXPECT_FALSE(row->textGoesOn());
  FaceLabel* label = row->messageLabel();
  // Layouts made while measuring and showing the row are excluded; from here on any new layout
  // counts as a failure.
  const qint64 before = FaceTextLayout::layoutsMade();
  QImage screen(320, 568, QImage::Format_ARGB32_Premultiplied);
  for (int round = 0; round < 3; ++round) {
    // A scroll through the row, a screen at a time, and back to its top,
    // with the layouts forgotten as a long chat makes them go.
    for (int y = 0; y < height; y += 500) row->render(&screen, QPoint(), QRegion(0, y, 320, 568));
    // Clearing the shared cache after each scroll means the label must draw and find links from a
    // layout it holds itself.
    FaceTextLayout::clearCache();
    // The links looked up: a press on the first, the label pressed.
    const auto layout = label->drawnLayout();
    ASSERT_EQ(layout->links().size(), 80u);
    const QRectF first = layout->layout().lineRect(0);
    // layoutOrigin converts from the layout's coordinates to the label's, so the press lands on
    // the first link's line.
    uitest::sendMouse(label, QEvent::MouseButtonPress, (first.center() + label->layoutOrigin()).toPoint(), Qt::LeftButton);
    uitest::sendMouse(label, QEvent::MouseButtonRelease, (first.center() + label->layoutOrigin()).toPoint(), Qt::NoButton);
    label->press();
  }
  // Three rounds of painting, cache clearing, link lookups and presses must add no layout at all.
  EXPECT_EQ(FaceTextLayout::layoutsMade() - before, 0) << "drawn with the layout it was measured with";
  EXPECT_EQ(row->bgImageView()->keptDrawingBytes(), 0) << "no drawing of the bubble's size is kept";
  // The kept layout's text matches what the row shows, so it was not laid out from other text.
  EXPECT_EQ(label->drawnLayout()->text(), row->messageContant());
  delete row;
}

}  // namespace
}  // namespace screens
