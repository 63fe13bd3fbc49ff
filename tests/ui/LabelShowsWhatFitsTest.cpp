// A label given a text far longer than it can show (a name of 1 MiB) keeps
// the text whole but lays out only what its frame can show, with "…" where
// it cuts; a text that fits is laid out as it is. And the cut of a text
// already made a QString never splits a character, nor leaves a part empty.
#include <QImage>

#include "UiTestSupport.h"
#include "ui/Fonts.h"
#include "ui/Label.h"
#include "ui/ShownText.h"

namespace {

using uitest::UiTest;

const QChar kEllipsis(0x2026);

class LabelShowsWhatFits : public UiTest {};

TEST_F(LabelShowsWhatFits, ALabelLaysOutNoMoreOfAHugeTextThanItsFrameShows) {
  const QString name = QString(1 << 20, 'n') + ".pdf";
  struct Case {
    const char* what;
    ui::LineBreakMode mode;
    int lines;
    QRect frame;
    bool keepsBeginning, keepsEnd;
  };
  const Case cases[] = {
      {"one line cut at its end", ui::LineBreakMode::TruncatingTail, 1, QRect(0, 0, 160, 16), true, false},
      {"one line cut at its start", ui::LineBreakMode::TruncatingHead, 1, QRect(0, 0, 160, 16), false, true},
      {"one line cut in its middle", ui::LineBreakMode::TruncatingMiddle, 1, QRect(0, 0, 160, 16), true, true},
      {"lines as many as fit", ui::LineBreakMode::CharWrap, 0, QRect(0, 0, 210, 60), true, false},
      {"three lines", ui::LineBreakMode::WordWrap, 3, QRect(0, 0, 210, 600), true, false},
  };
  QImage screen(320, 600, QImage::Format_ARGB32_Premultiplied);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ui::Label label(c.frame, window.get());
    label.setFont(ui::boldSystemFont(12));
    label.setNumberOfLines(c.lines);
    label.setLineBreakMode(c.mode);
    label.setText(name);
    EXPECT_EQ(label.text(), name) << "the label keeps the text whole";
    const int lines = c.lines == 1 ? 1 : c.lines > 1 ? c.lines : 5;
    const QString laidOut = label.laidOutText(c.frame.width(), lines);
    EXPECT_LE(laidOut.size(), ui::Label::unitsThatShow(c.frame.width(), lines));
    EXPECT_LE(laidOut.size(), 8 * c.frame.width() * lines) << "a few units per point of its lines";
    EXPECT_TRUE(laidOut.contains(kEllipsis));
    EXPECT_EQ(laidOut.startsWith("nnnn"), c.keepsBeginning);
    EXPECT_EQ(laidOut.endsWith(".pdf"), c.keepsEnd);
    EXPECT_FALSE(label.showsWholeText());
    // Measured without a height: as tall as its laid-out part, never as the whole text.
    EXPECT_LT(label.sizeThatFits(QSize(c.frame.width(), 0)).height(), 30000);
    EXPECT_LT(label.drawnTextRect().width(), 100000) << "the drawn box is the laid-out part's";
    label.render(&screen);
  }
}

TEST_F(LabelShowsWhatFits, ATextThatFitsIsLaidOutAsItIs) {
  ui::Label label(QRect(0, 0, 160, 16), window.get());
  label.setFont(ui::systemFont(12));
  label.setText("report.pdf");
  EXPECT_EQ(label.laidOutText(160, 1), "report.pdf");
  EXPECT_TRUE(label.showsWholeText());
  // As long as its lines can show, a text is not cut even where it runs past the frame: eliding is Qt's.
  const QString longer(300, 'x');
  label.setText(longer);
  EXPECT_EQ(label.laidOutText(160, 1), longer);
  EXPECT_FALSE(label.showsWholeText());
}

TEST_F(LabelShowsWhatFits, APartOfAQStringEndsWhereACharacterStartsAndIsNeverEmpty) {
  const QString grin = QString::fromUtf8("\xF0\x9F\x98\x80");
  const QString family = grin + QChar(0x200D) + grin + QChar(0x200D) + grin;
  const QString acute(QChar(0x0301));
  struct Case {
    const char* what;
    QString text;
    qsizetype units;
    QString part;
  };
  const Case cases[] = {
      {"shorter than the part", "abc", 5, "abc"},
      {"cut between letters", "abcdef", 4, "abcd"},
      {"a pair across the cut stays out", "abc" + grin, 4, "abc"},
      {"an emoji sequence across the cut stays out", "ab" + family, 6, "ab"},
      {"a letter's marks across the cut stay with it", "abe" + acute + acute, 4, "ab"},
      {"one character longer than the part: cut at a code point", "e" + acute.repeated(20), 5, "e" + acute.repeated(4)},
      {"a first pair shows whole", grin + "x", 1, grin},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ui::shownPart(c.text, c.units), c.part);
  }
}

}  // namespace
