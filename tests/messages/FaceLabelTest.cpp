// The face label: faces in line, links, sizing, truncation, and that what is
// measured is what is drawn.
#include <QImage>
#include <QPainter>

#include "screens/messages/labels/FaceLabel.h"
#include "screens/messages/labels/InlineTextLayout.h"
#include "screens/messages/text/FaceCodes.h"
#include "ui/Fonts.h"
#include "ui/UiTestSupport.h"

namespace screens {
namespace {

class FaceLabelTest : public uitest::UiTest {
 protected:
  // A message row's label: system font 15, any number of lines, character
  // wrapping, the face set-up, mentions and topics on.
  FaceLabel* rowLabel(const QString& text) {
    auto* label = new FaceLabel(QRect(0, 0, 180, 0), window.get());
    label->setFont(ui::systemFont(15));
    label->setNumberOfLines(0);
    label->setLineBreakMode(ui::LineBreakMode::CharWrap);
    label->setUpFaces();
    label->setDetectsMentionsAndTopics(true);
    label->setText(text);
    label->show();
    return label;
  }
};

// The bounding box of every pixel a layout draws, drawn unclipped at (20, 20).
QRect drawnPixels(const FaceTextLayout& layout, QImage* image = nullptr) {
  QImage canvas(600, 800, QImage::Format_ARGB32_Premultiplied);
  canvas.fill(Qt::transparent);
  {
    QPainter p(&canvas);
    p.setPen(Qt::black);
    layout.draw(p, QPointF(20, 20), layout.size().width(), Qt::AlignLeft);
  }
  QRect box;
  for (int y = 0; y < canvas.height(); ++y) {
    for (int x = 0; x < canvas.width(); ++x) {
      if (qAlpha(canvas.pixel(x, y)) > 24) box |= QRect(x, y, 1, 1);
    }
  }
  if (image) *image = canvas;
  return box.translated(-20, -20);
}

TEST_F(FaceLabelTest, MeasuresExactlyWhatItDraws) {
  const QString texts[] = {
      QString::fromStdString(faceReplace("你好/:wx今天下午三点在三楼会议室开会/:dx/:dx请准时参加")),
      "[微笑][大笑][可爱][调皮][呲牙][坏笑][撇嘴][不屑][生气][愤怒][委屈][难过]",
      "see http://korvex.example.com/docs/manual?page=3 or call 010-12345678 [强]",
      "A long line of English text that has to wrap several times inside the bubble, word after word.",
      "Mixed 中文 and English 😀 with emoji 👍🏽 and [abc] that is no face",
      "mail wang.fang@korvex.com @王芳 #周会#\nsecond line\r\nthird [囧]",
      "一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十",
  };
  for (const QString& text : texts) {
    FaceLabel* label = rowLabel(text);
    const QSize fitted = label->sizeThatFits(QSize(180, 0));
    ASSERT_GT(fitted.width(), 0) << text.toStdString();
    ASSERT_LE(fitted.width(), 180) << text.toStdString();
    label->setFrame(QRect(QPoint(0, 0), fitted));
    // The label draws the very layout it measured...
    const auto drawn = label->drawnLayout();
    EXPECT_EQ(drawn.get(), FaceTextLayout::make(text, 180, label->style()).get()) << text.toStdString();
    EXPECT_EQ(label->layoutOrigin(), QPointF(0, 0));
    // ...and that layout's pixels fill the measured size: nothing below or
    // right of it, and the last line reaches its bottom part.
    QImage image;
    const QRect pixels = drawnPixels(*drawn, &image);
    EXPECT_LE(pixels.right(), fitted.width() + 1) << text.toStdString();
    EXPECT_LE(pixels.bottom(), fitted.height()) << text.toStdString();
    EXPECT_GE(pixels.top(), 0) << text.toStdString();
    const QRectF lastLine = drawn->layout().lineRect(drawn->lineCount() - 1);
    EXPECT_GE(pixels.bottom(), lastLine.top() + lastLine.height() / 3) << text.toStdString();
    EXPECT_NEAR(lastLine.bottom(), fitted.height(), 1.0);
    // Every face lies inside the measured box and is painted.
    for (const PlacedObject& o : drawn->layout().placedObjects()) {
      EXPECT_TRUE(QRectF(0, 0, fitted.width(), fitted.height()).contains(o.rect)) << text.toStdString();
      EXPECT_GT(qAlpha(image.pixel((o.rect.center() + QPointF(20, 20)).toPoint())), 100) << text.toStdString();
    }
  }
}

TEST_F(FaceLabelTest, FaceNamesOfTheMapBecomePicturesInLine) {
  FaceLabel* label = rowLabel("a[微笑]b[abc]c[囧]");
  label->sizeToFit();
  const auto layout = label->drawnLayout();
  EXPECT_EQ(layout->faceImages(), (std::vector<QString>{"微笑", "囧"}));
  const QString shown = layout->layout().displayText();
  EXPECT_EQ(shown, QString("a") + QChar(InlineTextLayout::kObjectCharacter) + "b[abc]c" +
                       QChar(InlineTextLayout::kObjectCharacter));
  ASSERT_EQ(layout->layout().placedObjects().size(), 2u);
  const double side = label->style().faceSide();
  for (const PlacedObject& o : layout->layout().placedObjects()) {
    EXPECT_EQ(o.rect.size(), QSizeF(side, side));
    EXPECT_EQ(o.line, 0);
  }
  // The second face stands right of the first, on the same line.
  EXPECT_GT(layout->layout().placedObjects()[1].rect.left(), layout->layout().placedObjects()[0].rect.right());
  EXPECT_EQ(label->accessibleName(), "a[微笑]b[abc]c[囧]");
}

TEST_F(FaceLabelTest, PicturesStandOnTheirPlaceInEitherDirection) {
  // The text's direction is its first strong character's: a right-to-left
  // text begins at the right, so a face before its first word stands right
  // of that word. In a run of either direction a face covers its own place
  // in the text, inside the measured box.
  struct Case {
    QString text;
    int firstFace;  // its place in the laid-out text
    int besideIt;   // a character of the first word: -1 left of the face, 1 right of it
  };
  const Case cases[] = {
      {QString::fromUtf8("[微笑]hello world"), 0, 1},
      {QString::fromUtf8("[微笑]שלום עולם"), 0, -1},
      {QString::fromUtf8("hello שלום[微笑]עולם [大笑]"), 10, 0},
      {QString::fromUtf8("مرحبا [强] hello"), 6, 0},
  };
  for (const Case& c : cases) {
    FaceLabel* label = rowLabel(c.text);
    label->sizeToFit();
    const auto layout = label->drawnLayout();
    const InlineTextLayout& laidOut = layout->layout();
    const QRectF box(QPointF(0, 0), layout->size());
    ASSERT_FALSE(laidOut.placedObjects().empty()) << c.text.toStdString();
    for (const PlacedObject& o : laidOut.placedObjects()) {
      const int place = laidOut.spec().objects[static_cast<std::size_t>(o.object)].position;
      EXPECT_EQ(laidOut.indexAt(o.rect.center(), box.width(), Qt::AlignLeft), place) << c.text.toStdString();
      EXPECT_TRUE(box.adjusted(-0.5, -0.5, 0.5, 0.5).contains(o.rect)) << c.text.toStdString();
    }
    const PlacedObject& first = laidOut.placedObjects().front();
    EXPECT_EQ(laidOut.spec().objects[static_cast<std::size_t>(first.object)].position, c.firstFace);
    if (c.besideIt == 0) continue;
    const double x = c.besideIt < 0 ? first.rect.left() - 3 : first.rect.right() + 3;
    EXPECT_GE(laidOut.indexAt(QPointF(x, first.rect.center().y()), box.width(), Qt::AlignLeft), 1)
        << c.text.toStdString();
  }
}

TEST_F(FaceLabelTest, ColourEmojiArePicturesInLine) {
  // Laid out as pictures, emoji cost the layout nothing of the colour font.
  FaceLabel* label = rowLabel(QString::fromUtf8("OK \U0001F44D\U0001F3FD [微笑] \u263A \U0001F1E8\U0001F1F3!"));
  label->sizeToFit();
  const auto layout = label->drawnLayout();
  EXPECT_EQ(layout->emoji(), (std::vector<QString>{QString::fromUtf8("\U0001F44D\U0001F3FD"), QString(),
                                                   QString::fromUtf8("\U0001F1E8\U0001F1F3")}));
  EXPECT_EQ(layout->faceImages(), (std::vector<QString>{QString(), "微笑", QString()}));
  const QChar object(InlineTextLayout::kObjectCharacter);
  EXPECT_EQ(layout->layout().displayText(),
            QString("OK ") + object + " " + object + QString::fromUtf8(" \u263A ") + object + "!");
  // Each emoji is drawn in colour in its square.
  QImage image;
  drawnPixels(*layout, &image);
  for (int k : {0, 2}) {
    const QRectF square = layout->layout().placedObjects()[static_cast<std::size_t>(k)].rect.translated(20, 20);
    bool coloured = false;
    for (int y = static_cast<int>(square.top()); y < square.bottom(); ++y) {
      for (int x = static_cast<int>(square.left()); x < square.right(); ++x) {
        const QColor c = image.pixelColor(x, y);
        coloured = coloured || (c.alpha() > 100 && c.saturation() > 80);
      }
    }
    EXPECT_TRUE(coloured) << k;
  }
  EXPECT_EQ(label->accessibleName(), QString::fromUtf8("OK \U0001F44D\U0001F3FD [微笑] \u263A \U0001F1E8\U0001F1F3!"));
}

TEST_F(FaceLabelTest, WithoutTheFaceSetUpNamesStayText) {
  auto* label = new FaceLabel(QRect(0, 0, 180, 40), window.get());
  label->setText("[微笑]");
  EXPECT_TRUE(label->drawnLayout()->faceImages().empty());
  EXPECT_EQ(label->drawnLayout()->layout().displayText(), "[微笑]");
}

TEST_F(FaceLabelTest, CharacterWrappingBreaksInsideWordsWordWrappingBetween) {
  const QString text = "abc defghijklmnop";
  FaceTextStyle style;
  style.setFont(ui::systemFont(15));
  style.setLineBreakMode(ui::LineBreakMode::WordWrap);
  const auto words = FaceTextLayout::make(text, 120, style);
  style.setLineBreakMode(ui::LineBreakMode::CharWrap);
  const auto chars = FaceTextLayout::make(text, 120, style);
  ASSERT_EQ(words->lineCount(), 2);
  ASSERT_EQ(chars->lineCount(), 2);
  // Word wrapping moves the long word to the second line whole; character
  // wrapping fills the first line.
  EXPECT_EQ(words->layout().lineRect(0).width() < chars->layout().lineRect(0).width(), true);
}

TEST_F(FaceLabelTest, LineLimitAndTailTruncation) {
  FaceTextStyle style;
  style.setFont(ui::systemFont(14));
  style.setFacePattern(QString::fromUtf16(u"\\[[a-zA-Z0-9\\u4e00-\\u9fa5]+\\]"));
  style.setFaceImageMapName("faceMapImage.plist");
  style.setNumberOfLines(1);
  style.setLineBreakMode(ui::LineBreakMode::TruncatingTail);
  const QString text = "[微笑][微笑][微笑][微笑][微笑][微笑][微笑][微笑][微笑][微笑][微笑][微笑] and more words";
  const auto layout = FaceTextLayout::make(text, 150, style);
  EXPECT_EQ(layout->lineCount(), 1);
  EXPECT_TRUE(layout->isTruncated());
  EXPECT_LE(layout->size().width(), 150);
  const QString shown = layout->layout().displayText();
  EXPECT_TRUE(shown.endsWith(QChar(InlineTextLayout::kEllipsis)));
  // Faces are whole or gone: one picture per placeholder kept.
  EXPECT_EQ(static_cast<qsizetype>(layout->layout().placedObjects().size()),
            shown.count(QChar(InlineTextLayout::kObjectCharacter)));
  EXPECT_GT(layout->layout().placedObjects().size(), 2u);

  // Clipping keeps the first lines without an ellipsis.
  style.setNumberOfLines(2);
  style.setLineBreakMode(ui::LineBreakMode::CharWrap);
  const auto clipped = FaceTextLayout::make("one two three four five six seven eight nine ten", 60, style);
  EXPECT_EQ(clipped->lineCount(), 2);
  EXPECT_FALSE(clipped->layout().displayText().endsWith(QChar(InlineTextLayout::kEllipsis)));

  // An empty text takes no room.
  EXPECT_EQ(FaceTextLayout::make("", 150, style)->size(), QSizeF(0, 0));
}

TEST_F(FaceLabelTest, LineFeedsBreakLines) {
  FaceTextStyle style;
  const auto layout = FaceTextLayout::make("one\ntwo\r\nthree", 300, style);
  EXPECT_EQ(layout->lineCount(), 3);
}

struct LinkRecorder : FaceLabelDelegate {
  std::vector<std::pair<QString, LinkType>> taps;
  void faceLabelDidSelectLink(FaceLabel&, const QString& link, LinkType type) override { taps.emplace_back(link, type); }
};

// The centre of a link's first character, in the label.
QPoint linkPoint(FaceLabel& label, int linkIndex) {
  const auto layout = label.drawnLayout();
  const FaceTextLink& link = layout->links()[static_cast<std::size_t>(linkIndex)];
  for (int x = 0; x < label.width(); ++x) {
    for (int y = 0; y < label.height(); ++y) {
      const FaceTextLink* hit = layout->linkAt(QPointF(x, y) - label.layoutOrigin(), label.width(), label.textAlignment());
      if (hit && hit->start == link.start) return QPoint(x + 2, y + 2);
    }
  }
  return QPoint(-1, -1);
}

TEST_F(FaceLabelTest, TappedLinkIsReportedWithItsKind) {
  // Faces and emoji before the links move them along in the laid-out text.
  FaceLabel* label = rowLabel(QString::fromUtf8(
      "[微笑]\U0001F600call 010-12345678, mail \U0001F44D\U0001F3FDa.b@korvex.com, see www.korvex.cn or @王芳"));
  label->setFrame(QRect(QPoint(10, 10), label->sizeThatFits(QSize(180, 0))));
  LinkRecorder recorder;
  label->setLinkDelegate(&recorder);
  const auto& links = label->drawnLayout()->links();
  ASSERT_EQ(links.size(), 4u);
  const std::pair<QString, LinkType> expected[] = {{"010-12345678", LinkType::PhoneNumber},
                                                   {"a.b@korvex.com", LinkType::Email},
                                                   {"www.korvex.cn", LinkType::URL},
                                                   {"@王芳", LinkType::At}};
  for (int i = 0; i < 4; ++i) {
    const QPoint at = linkPoint(*label, i);
    ASSERT_GE(at.x(), 0) << i;
    uitest::tap(label, at);
    ASSERT_EQ(recorder.taps.size(), static_cast<std::size_t>(i + 1));
    EXPECT_EQ(recorder.taps.back(), expected[i]);
  }
}

// A press outside a link reaches the view below the label.
class PressCounter : public ui::View {
 public:
  using View::View;
  int presses = 0;

 protected:
  void mousePressEvent(QMouseEvent*) override { ++presses; }
};

TEST_F(FaceLabelTest, PressOutsideLinksPassesThrough) {
  auto* below = new PressCounter(QRect(0, 0, 320, 200), window.get());
  auto* label = new FaceLabel(QRect(0, 0, 300, 60), below);
  label->setText("no links, just words http://a.com");
  below->show();
  label->show();
  LinkRecorder recorder;
  label->setLinkDelegate(&recorder);
  uitest::tap(label, QPoint(3, 30));
  EXPECT_EQ(below->presses, 1);
  EXPECT_TRUE(recorder.taps.empty());
}

TEST_F(FaceLabelTest, LayoutsAreCachedByTextWidthAndStyle) {
  FaceTextStyle style;
  const auto a = FaceTextLayout::make("cached text", 180, style);
  EXPECT_EQ(FaceTextLayout::make("cached text", 180, style).get(), a.get());
  EXPECT_NE(FaceTextLayout::make("cached text", 179, style).get(), a.get());
  style.setNumberOfLines(1);
  EXPECT_NE(FaceTextLayout::make("cached text", 180, style).get(), a.get());
}

}  // namespace
}  // namespace screens
