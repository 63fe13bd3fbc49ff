// The rich-text label builder on its label.
#include <QUrl>

#include "screens/messages/labels/GifImageView.h"
#include "screens/messages/labels/InlineImageLabel.h"
#include "screens/messages/labels/TextCellHandler.h"
#include "ui/LinkOpener.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/UiTestSupport.h"

namespace screens {
namespace {

// Counts the delegate calls so that each test can check how many times the password screen was
// asked for and how many label taps came through.
struct Recorder : TextCellHandlerDelegate {
  int passwordScreens = 0;
  int labelTaps = 0;
  void toChangePassWord() override { ++passwordScreens; }
  void didSelectedLabel() override { ++labelTaps; }
};

class TextCellHandlerTest : public uitest::UiTest {
 protected:
  // The link opener records each URL instead of opening it, and TearDown removes it; the handler
  // reports to the recorder.
  void SetUp() override {
    UiTest::SetUp();
    ui::setLinkOpener([this](const QUrl& url) { opened.push_back(url.toString()); });
    handler.delegate = &recorder;
  }
  void TearDown() override {
    ui::setLinkOpener(nullptr);
    UiTest::TearDown();
  }
  // The label type is stored on the handler and stays set, so a later creatAttributedLabel call
  // without a build reuses the last type.
  InlineImageLabel* build(const QString& text, unsigned type, TextOrigin origin = TextOrigin::Received) {
    auto* label = new InlineImageLabel(window.get());
    handler.labelType = type;
    handler.creatAttributedLabel(text, label, origin);
    label->show();
    return label;
  }
  // Where a link's first character is drawn, in the label.
  static QPoint pointOf(const InlineImageLabel& label, const LabelLink& link) {
    for (int y = 0; y < label.height(); ++y) {
      for (int x = 0; x < label.width(); ++x) {
        const LabelLink* hit = label.linkAt(QPointF(x, y));
        if (hit && hit->start == link.start) return QPoint(x + 1, y + 1);
      }
    }
    return QPoint(-1, -1);
  }

  TextCellHandler handler;
  Recorder recorder;
  std::vector<QString> opened;
};

TEST_F(TextCellHandlerTest, MarkupInTheTextShowsAsText) {
  const QString text = "<font color='red' strokeColor='blue'>x<img src='X' width='9999' height='9999'>&lt;";
  InlineImageLabel* label = build(text, 0);
  // The builder appends one space; markup, entities and image tags stay as literal characters.
  EXPECT_EQ(label->plainText(), text + " ");
  EXPECT_TRUE(label->images().empty());
  for (const QTextLayout::FormatRange& r : label->attributedText().formats) {
    EXPECT_EQ(r.format.foreground().color(), QColor(Qt::black));
    EXPECT_EQ(r.format.textOutline().style(), Qt::NoPen);
  }
  // The size stays that of one line of text, not of a 9999-point picture.
  EXPECT_LT(label->height(), 60);
}

TEST_F(TextCellHandlerTest, FacePicturesAreSizedByLabelType) {
  struct Case {
    unsigned type;
    int side;
  } cases[] = {{0, 13}, {1, 13}, {2, 13}, {3, 16}, {4, 12}};
  for (const Case& c : cases) {
    InlineImageLabel* label = build("hi[微笑]", c.type);
    ASSERT_EQ(label->images().size(), 1u) << c.type;
    // Type 3 faces are 16 points, type 4 faces 12, and the rest 13; location 2 is the face's index
    // in the text, after "h" and "i".
    EXPECT_EQ(label->images()[0], (PictureDescription{c.side, c.side, "微笑", 2})) << c.type;
    ASSERT_EQ(label->drawnLayout().placedObjects().size(), 1u) << c.type;
    EXPECT_EQ(label->drawnLayout().placedObjects()[0].rect.size(), QSizeF(c.side, c.side)) << c.type;
    // The picture sits on the baseline of its line.
    ASSERT_EQ(label->imageInfoArr().size(), 1u) << c.type;
    const auto& info = label->imageInfoArr()[0];
    EXPECT_EQ(info.fileName, "微笑");
    // The bottom-up rectangle flips y against the label height: height - y - h.
    EXPECT_DOUBLE_EQ(info.bottomUpRect.y(), label->height() - info.rect.y() - info.rect.height());
  }
}

TEST_F(TextCellHandlerTest, TypeZeroLinksPhonesThenWebAddresses) {
  // For type 0 the phone number becomes a tel: link and comes before the web address; this type
  // adds no tap recognizer.
  InlineImageLabel* label = build("call 010-12345678, see http://korvex.example/a", 0);
  ASSERT_EQ(label->links().size(), 2u);
  EXPECT_EQ(label->links()[0].url, "tel:010-12345678");
  EXPECT_EQ(label->plainText().mid(label->links()[0].start, label->links()[0].length), "010-12345678");
  EXPECT_EQ(label->links()[1].url, "http://korvex.example/a");
  EXPECT_EQ(label->plainText().mid(label->links()[1].start, label->links()[1].length), "http://korvex.example/a");
  EXPECT_TRUE(label->findChildren<ui::TapGestureRecognizer*>().isEmpty());
  EXPECT_EQ(label->frame().topLeft(), QPoint(0, 0));
  EXPECT_LE(label->width(), 190);
}

TEST_F(TextCellHandlerTest, OtherTypesGetOneTapAndNoLinks) {
  InlineImageLabel* label = build("call 010-12345678 http://a.com", 2);
  EXPECT_TRUE(label->links().empty());
  // A second build on the same label, still with type 2, must not add a second recognizer: exactly
  // one remains.
  handler.creatAttributedLabel("again", label);
  EXPECT_EQ(label->findChildren<ui::TapGestureRecognizer*>().size(), 1);
  EXPECT_EQ(label->numberOfLines(), 1);
  EXPECT_EQ(label->lineBreakMode(), 4);
  uitest::tap(label);
  loop.runFor(platform::seconds(1));
  EXPECT_EQ(recorder.labelTaps, 1);
}

TEST_F(TextCellHandlerTest, FollowedLinkTurnsVisited) {
  InlineImageLabel* label = build("see http://korvex.example/a now", 0);
  ASSERT_EQ(label->links().size(), 1u);
  const LabelLink link = label->links()[0];
  LinkStyle before = handler.styleOfLink(*label, link);
  EXPECT_EQ(before.color, QColor(0, 0, 255));
  EXPECT_EQ(before.underline, QTextCharFormat::SingleUnderline);
  // Tapping the link's first drawn pixel opens it; afterwards it is drawn purple with a dotted
  // underline in place of blue with a solid one.
  uitest::tap(label, pointOf(*label, link));
  EXPECT_EQ(opened, (std::vector<QString>{"http://korvex.example/a"}));
  const LinkStyle after = handler.styleOfLink(*label, link);
  EXPECT_EQ(after.color, QColor(128, 0, 128));
  EXPECT_EQ(after.underline, QTextCharFormat::DotLine);
}

TEST_F(TextCellHandlerTest, LinksThatAreNotFollowed) {
  InlineImageLabel* label = build("x", 0);
  struct Case {
    LabelLink link;
    bool followed;
    int passwordScreens;
  } cases[] = {
      {{"tel:010-12345678", 0, 1, false}, false, 0},
      {{"user://someone", 0, 1, false}, false, 0},
      // The password screen opens only from the client's own texts.
      {{"zx://changepwd", 0, 1, false}, false, 0},
      {{"zx://changepwd", 0, 1, true}, true, 1},
      {{"https://a.example", 0, 1, false}, true, 1},
  };
  // The recorder is never reset between cases, so the password count stays at 1 for the https
  // case. Every URL asked about is marked visited, even the ones not followed.
  for (const Case& c : cases) {
    EXPECT_EQ(handler.shouldFollowLink(*label, c.link), c.followed) << c.link.url.toStdString();
    EXPECT_EQ(recorder.passwordScreens, c.passwordScreens) << c.link.url.toStdString();
    EXPECT_TRUE(handler.mVisitedLinks.count(c.link.url));
  }
}

TEST_F(TextCellHandlerTest, ReceivedTextNeverOpensThePasswordScreen) {
  // However a received text's link is tapped, it is no client command.
  InlineImageLabel* label = build("zx://changepwd", 0);
  // The link's last field is false here, as for received text, so neither the password screen nor
  // the opener is reached.
  label->addLink({"zx://changepwd", 0, 14, false});
  uitest::tap(label, pointOf(*label, label->links().back()));
  EXPECT_EQ(recorder.passwordScreens, 0);
  EXPECT_TRUE(opened.empty());
  InlineImageLabel* own = build("zx://changepwd", 0, TextOrigin::Client);
  // The same link from the client's own text, with the last field true, opens the password screen
  // once and hands nothing to the opener.
  own->addLink({"zx://changepwd", 0, 14, true});
  uitest::tap(own, pointOf(*own, own->links().back()));
  EXPECT_EQ(recorder.passwordScreens, 1);
  // Nothing leaves the program for an unknown scheme.
  EXPECT_TRUE(opened.empty());
}

TEST_F(TextCellHandlerTest, OneLineTypesForceABreakAfterTheirFaces) {
  QString faces;
  for (int i = 0; i < 15; ++i) faces += "[微笑]";
  InlineImageLabel* label = build(faces, 1);
  // Twelve faces, the space, the other three, the closing space.
  EXPECT_EQ(label->plainText().indexOf(' '), 12);
  ASSERT_EQ(label->images().size(), 15u);
  EXPECT_EQ(label->images()[12].location, 13);
  EXPECT_EQ(label->numberOfLines(), 1);
}

TEST_F(TextCellHandlerTest, PictureViewsLieOverTheRecordedRectangles) {
  InlineImageLabel* label = build("[强]ok[弱]", 0);
  // drawImage adds one picture view per face, laid exactly over its recorded rectangle.
  handler.drawImage(label);
  const auto views = label->findChildren<GifImageView*>();
  ASSERT_EQ(views.size(), 2);
  ASSERT_EQ(label->imageInfoArr().size(), 2u);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(views[i]->geometry(), label->imageInfoArr()[static_cast<std::size_t>(i)].rect.toAlignedRect());
    EXPECT_TRUE(views[i]->hasPicture());
  }
  // A new text starts the records over; drawing again replaces the views.
  handler.creatAttributedLabel("[囧]", label);
  ASSERT_EQ(label->imageInfoArr().size(), 1u);
  EXPECT_EQ(label->imageInfoArr()[0].fileName, "囧");
  handler.drawImage(label);
  flush();
  // After a rebuild and a redraw, and a flush, only the new text's single view is left.
  EXPECT_EQ(label->findChildren<GifImageView*>().size(), 1);
}

}  // namespace
}  // namespace screens
