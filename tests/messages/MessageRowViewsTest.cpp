// Each kind of message row as a widget: what it shows in its states, where
// its parts go, its taps, and the voice row's play animation on the kit's
// clock.
#include <QImage>

#include "ShownMessageArt.h"
#include "screens/messages/rows/AttachmentMessageCell.h"
#include "screens/messages/rows/BubbleText.h"
#include "screens/messages/rows/BubbleCell.h"
#include "screens/messages/labels/FaceLabel.h"
#include "screens/messages/rows/GroupMessageCell.h"
#include "screens/messages/rows/HtmlTableViewCell.h"
#include "screens/messages/rows/ImageMessageCell.h"
#include "screens/messages/labels/MessageArt.h"
#include "screens/messages/rows/MixFileItemView.h"
#include "screens/messages/rows/MixTableViewCell.h"
#include "ui/SafeHtmlDocument.h"
#include "screens/messages/rows/SoundMessageCell.h"
#include "screens/messages/rows/TextMessageCell.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/QZBadge.h"
#include "ui/Switch.h"
#include "ui/UiTestSupport.h"

namespace screens {
namespace {

using messagetest::shows;

// Builds a w × h ARGB32 image filled with one colour; the mixed-row test gives its pictures
// different colours so that equality checks can tell them apart.
ui::Image picture(int w, int h, QColor colour = Qt::darkCyan) {
  QImage image(w, h, QImage::Format_ARGB32);
  image.fill(colour);
  return ui::Image(image);
}

class MessageRowViewsTest : public uitest::UiTest {
 protected:
  // Parents the row to the test window, frames it 100 points down at the given height and width
  // (320 by default), then shows it, lays it out and flushes, so every frame the test reads is
  // final; it returns the row so it can be created inline.
  template <typename Row>
  Row* place(Row* row, int height, int width = 320) {
    row->setParent(window.get());
    row->setFrame(QRect(0, 100, width, height));
    row->show();
    row->layoutIfNeeded();
    flush();
    return row;
  }
};

// Each case checks the still frame, then the first frame at one second and a new frame every 0.4 s
// after that; the incoming 5 s clip counts its frames up from 1, and the outgoing ones count down
// from 4.
TEST_F(MessageRowViewsTest, VoiceRowAnimatesItsFramesInOrderForEachSide) {
  struct Case {
    bool left;
    double seconds;
    QStringList frames;
  } cases[] = {
      {true, 5, {"voice_short_other_1.png", "voice_short_other_2.png", "voice_short_other_3.png"}},
      {false, 15, {"voice_mid_self_4.png", "voice_mid_self_3.png", "voice_mid_self_2.png"}},
      {false, 25, {"voice_long_self_4.png", "voice_long_self_3.png", "voice_long_self_2.png"}},
  };
  // Each case makes a fresh row and deletes it at the end, so a timer from one case cannot change
  // the frames of the next.
  for (const Case& c : cases) {
    auto* row = place(new SoundMessageCell("SoundMessageCellID"), 60);
    row->setIsLeftDirection(c.left);
    row->setDuration(c.seconds);
    const QString still = row->shownImageName();
    EXPECT_TRUE(still.endsWith("_0")) << still.toStdString();
    row->startAnimation();
    // At 0.9 s the one-second delay before the first frame has not yet passed.
    loop.runFor(platform::seconds(0.9));
    EXPECT_EQ(row->shownImageName(), still) << "the first frames come a second after the start";
    QStringList seen;
    for (int i = 0; i < 3; ++i) {
      // The first step of 0.1 s brings the clock to exactly 1.0 s; the later steps land at 1.4 s
      // and 1.8 s, one frame each.
      loop.runFor(platform::seconds(i == 0 ? 0.1 : 0.4));
      seen << row->shownImageName();
      // The view must show the named picture's pixels, not just hold the name.
      EXPECT_TRUE(shows(row->whiteSoundImageView(), row->shownImageName()));
      EXPECT_FALSE(row->whiteSoundImageView()->image().isNull());
    }
    EXPECT_EQ(seen, c.frames);
    // Five frames in all; the last is the still "_0" picture, so a full cycle ends on the resting
    // image.
    EXPECT_EQ(row->animationFrames().size(), 5);
    EXPECT_TRUE(row->animationFrames().last().endsWith("_0.png"));
    row->stopAnimation();
    EXPECT_FALSE(row->isAnimating());
    EXPECT_EQ(row->shownImageName(), still);
    // Three more seconds with no change show that stopping cancelled every pending frame change.
    loop.runFor(platform::seconds(3));
    EXPECT_EQ(row->shownImageName(), still) << "nothing left running";
    delete row;
  }
}

// The animation has to end in three ways: when the row is reused, once the clip's length has
// passed, and when the row is destroyed.
TEST_F(MessageRowViewsTest, VoiceAnimationEndsWithTheRowsUseOrLife) {
  auto* row = place(new SoundMessageCell("SoundMessageCellID"), 60);
  row->setDuration(3);
  row->startAnimation();
  loop.runFor(platform::seconds(1.5));
  ASSERT_TRUE(row->isAnimating());
  row->prepareForReuse();  // the table hands it out for another message
  EXPECT_FALSE(row->isAnimating());
  // Reuse clears the frame list as well as the running state.
  EXPECT_TRUE(row->animationFrames().isEmpty());

  // The player never reports the end: the row stops once the clip is over.
  row->startAnimation();
  // With a 3 s clip the row is still animating at 3.9 s and has stopped by 5.4 s, so the stop
  // comes later than the bare clip length.
  loop.runFor(platform::seconds(3.9));
  EXPECT_TRUE(row->isAnimating());
  loop.runFor(platform::seconds(1.5));
  EXPECT_FALSE(row->isAnimating());

  // A destroyed row leaves nothing behind on the clock.
  row->startAnimation();
  // After 1.2 s the frames are already changing, so a frame change is pending when the row is
  // deleted.
  loop.runFor(platform::seconds(1.2));
  delete row;
  loop.runFor(platform::seconds(5));  // would touch the dead row under the sanitizers
}

// While loading, the duration badge stays empty and hidden and the spinner runs, even after a
// duration is set.
TEST_F(MessageRowViewsTest, VoiceBadgeAndSpinnerFollowLoading) {
  auto* row = place(new SoundMessageCell("SoundMessageCellID"), 60);
  row->setIsLoading(true);
  row->setDuration(65);
  row->layoutIfNeeded();
  EXPECT_TRUE(row->remarkBadge()->text().isEmpty());
  EXPECT_TRUE(row->activityView()->isAnimating());
  EXPECT_TRUE(row->remarkBadge()->isHidden());
  const int loadingWidth = row->bgImageView()->width();
  // 106 + 16 + 20 + 10 = 152 points of background while the spinner shows.
  EXPECT_EQ(loadingWidth, 106 + 16 + 20 + 10) << "sized for the spinner";

  row->setIsLoading(false);  // before the duration comes again
  // 65 seconds read as minutes and seconds: 1 minute and 5 seconds.
  EXPECT_EQ(row->remarkBadge()->text(), "1:05") << "never the whole seconds as 0:65";
  EXPECT_FALSE(row->activityView()->isAnimating());
  row->setDuration(0.4);
  // 0.4 s is shown as 0:01, so a part of a second rounds up rather than showing 0:00.
  EXPECT_EQ(row->remarkBadge()->text(), "0:01");
  row->layoutIfNeeded();
  EXPECT_FALSE(row->remarkBadge()->isHidden());
  EXPECT_EQ(row->whiteSoundImageView()->width(), 25);
}

// A 120 × 90 picture sits at (78, 16); its bubble at (60, 8) is 146 × 106, which is 26 wider and
// 16 taller, with the picture 18 in from the left and 8 down.
TEST_F(MessageRowViewsTest, PictureRowDarkensOnlyWhileLoading) {
  auto* row = place(new ImageMessageCell("ImageMessageCellID"), 122);
  row->setMessageImage(picture(120, 90), QSizeF(120, 90));
  row->layoutIfNeeded();
  EXPECT_EQ(row->messageImageView()->frame(), QRect(78, 16, 120, 90));
  EXPECT_EQ(row->bgImageView()->frame(), QRect(60, 8, 146, 106));
  EXPECT_TRUE(row->imageMask()->isHidden());
  // The loading mask covers only the picture, 120 × 90 at alpha 0.6, with the spinner inside it.
  row->setIsLoadingMode(true);
  row->layoutIfNeeded();
  EXPECT_FALSE(row->imageMask()->isHidden());
  EXPECT_DOUBLE_EQ(row->imageMask()->alpha(), 0.6);
  EXPECT_EQ(row->imageMask()->size(), QSize(120, 90));
  EXPECT_TRUE(row->activityView()->isAnimating());
  EXPECT_TRUE(row->imageMask()->rect().contains(row->activityView()->geometry()));
  row->setIsLoadingMode(false);
  EXPECT_TRUE(row->imageMask()->isHidden());

  // No picture size: an empty 26 x 16 bubble.
  row->setMessageImage(ui::Image(), QSizeF());
  row->layoutIfNeeded();
  EXPECT_EQ(row->bgImageView()->size(), QSize(26, 16));
  // A sideways picture is turned upright.
  const ui::Image sideways = picture(40, 20).withOrientation(ui::ImageOrientation::Right);
  EXPECT_EQ(ImageMessageCell::fixOrientation(sideways).orientation(), ui::ImageOrientation::Up);
  EXPECT_TRUE(ImageMessageCell::fixOrientation(ui::Image()).isNull());
}

// The icon follows the text after the last dot, in any case ("a.b.PDF" gives file_pdf); a name
// with no dot or an unknown ending gives file_unknow, and the folder flag wins over the name.
TEST_F(MessageRowViewsTest, FileRowIconsAndTheMarkBesideItsBubble) {
  struct Case {
    QString name;
    bool folder;
    QString icon;
  } cases[] = {
      {"report.final.pdf", false, "file_pdf"}, {"README", false, "file_unknow"}, {"README", true, "file_folder"},
      {"a.b.PDF", false, "file_pdf"},          {"song.xyz", false, "file_unknow"},
  };
  for (const Case& c : cases) {
    auto* row = place(new AttachmentMessageCell("AttachmentMessageCellID"), 76);
    row->setFilename(c.name);
    row->setIsFolder(c.folder);
    row->layoutIfNeeded();
    EXPECT_EQ(row->iconName(), c.icon) << c.name.toStdString();
    // The icon view must show the icon's pixels as well as report its name.
    EXPECT_TRUE(shows(row->fileParts().icon, c.icon));
    delete row;
  }
  // Outgoing in a wider table: the bubble stands beside the avatar, the
  // failure mark beside the bubble.
  auto* row = place(new AttachmentMessageCell("AttachmentMessageCellID"), 76, 375);
  row->setIsLeftDirection(false);
  row->setIsStatueFail(true);
  row->setFilename("plan.docx");
  row->setFilesize("12 KB");
  row->layoutIfNeeded();
  const QRect bubble = row->bgImageView()->frame();
  EXPECT_EQ(bubble, QRect(375 - 60 - 230, 8, 230, 60));
  // The 18 × 18 failure mark stands 8 points left of the bubble, at x = 85 - 8 - 18 = 59, and at y
  // = 8 + (60 - 18) / 2 = 29, centred on the bubble.
  EXPECT_EQ(row->errorImageView()->frame(), QRect(bubble.left() - 8 - 18, 29, 18, 18));
  EXPECT_EQ(row->fileParts().name->text(), "plan.docx");
  EXPECT_EQ(row->fileParts().size->text(), "12 KB");
}

// The lines of a text row's label: its laid-out text cut at each line start.
QStringList laidOutLines(const FaceTextLayout& layout) {
  const InlineTextLayout& l = layout.layout();
  QStringList lines;
  for (int i = 0; i < l.lineCount(); ++i) {
    // The last line runs to the end of the display text; every other line ends where the next
    // begins, so a space at a break stays with the line before it.
    const int end = i + 1 < l.lineCount() ? l.lineStart(i + 1) : static_cast<int>(l.displayText().size());
    lines << l.displayText().mid(l.lineStart(i), end - l.lineStart(i));
  }
  return lines;
}

// Every line fits the 180-wide label; where each word fits, no break falls inside a word. The long
// address and the unspaced Chinese run have no break point that fits, so they are only held to the
// width.
TEST_F(MessageRowViewsTest, TextRowsBreakLinesBetweenWordsThatFit) {
  struct Case {
    QString text;
    bool wordsFit;  // every word fits the 180-wide label
  };
  const Case cases[] = {
      {"Minutes of the review are at www.example.com, call 13812345678", true},
      {"The plan for the quarter looks fine to me", true},
      {"A long line of English text that has to wrap several times inside the bubble, word after word.", true},
      {"Good morning [微笑] everyone, the meeting starts at nine o'clock sharp in room 301", true},
      {"see https://korvex.example.com/documents/quarterly-review/2026/minutes-final.pdf today", false},
      {"今天下午三点在三楼会议室开会请准时参加不要迟到谢谢大家的配合", false},
  };
  for (const Case& c : cases) {
    auto* row = place(new TextMessageCell("TextMessageCellID"), 200);
    row->setMessageContant(c.text);
    row->layoutIfNeeded();
    const auto layout = row->messageLabel()->drawnLayout();
    const QStringList lines = laidOutLines(*layout);
    // Every case is long enough to need at least two lines, so the break checks always have
    // something to check.
    ASSERT_GT(lines.size(), 1) << c.text.toStdString();
    for (int i = 0; i < layout->lineCount(); ++i) {
      EXPECT_LE(layout->layout().lineRect(i).width(), 180) << c.text.toStdString() << " line " << i;
    }
    if (c.wordsFit) {
      for (int i = 1; i < lines.size(); ++i) {
        // Chinese characters also count as letters here, which is why the Chinese case is marked
        // wordsFit = false and skips this check.
        const QChar before = lines[i - 1].back(), after = lines[i].front();
        EXPECT_FALSE(before.isLetterOrNumber() && after.isLetterOrNumber())
            << c.text.toStdString() << ": a word split as \"" << lines[i - 1].toStdString() << "|"
            << lines[i].toStdString() << "\"";
      }
    }
    // The row's height is measured with the same set-up as its label draws.
    EXPECT_EQ(layout->size(), bubbleTextSize(c.text)) << c.text.toStdString();
    delete row;
  }
}

// A text-only group bubble is the label's size plus 26 × 16 of padding; once a file is added, the
// bubble is a fixed 230 wide and the file icon appears.
TEST_F(MessageRowViewsTest, GroupMessageRowFitsItsTextAndFile) {
  auto* row = place(new GroupMessageCell("GroupMessageCellID"), 120);
  row->setMessageContant("hi");
  row->layoutIfNeeded();
  const QSize text = row->messageLabel()->size();
  EXPECT_EQ(row->bgImageView()->size(), QSize(text.width() + 26, text.height() + 16));
  EXPECT_TRUE(row->fileParts().icon->isHidden());
  row->setFilename("README");
  row->setFilesize("1 KB");
  row->layoutIfNeeded();
  EXPECT_EQ(row->bgImageView()->width(), 230);
  EXPECT_FALSE(row->fileParts().icon->isHidden());
  EXPECT_TRUE(shows(row->fileParts().icon, "file_unknow")) << "a name without a dot is no folder";
}

TEST_F(MessageRowViewsTest, InformationRowsShowTheirKindOnly) {
  auto* row = place(new BubbleCell("MessageDateCellID"), 32);
  row->setBubbleType(BubbleCell::BubbleType::Date);
  row->setupTxtLabelText("2016-05-03 14:07:59");
  // A date row drops the year and the seconds: "2016-05-03 14:07:59" becomes "05-03 14:07".
  EXPECT_EQ(row->txtLabel()->text(), "05-03 14:07");
  // A narrow text still gets a 60-wide background, centred; resizing
  // centres it again.
  row->setupTxtLabelText("12");  // too short to cut: shown whole
  const QRect bg = row->bgImageView()->frame();
  EXPECT_EQ(bg.width(), 60);
  // A 60-wide background centred in 320 spans x 130 to 189; QRect::center gives (130 + 189) / 2 =
  // 159, hence 160 - 1. At width 480 it spans 210 to 269, and the centre is 239.
  EXPECT_EQ(bg.center().x(), 160 - 1);
  row->setFrame(QRect(0, 100, 480, 32));
  row->layoutIfNeeded();
  EXPECT_EQ(row->bgImageView()->frame().center().x(), 240 - 1);

  // Reused for a short system text: shown whole.
  row->setBubbleType(BubbleCell::BubbleType::System);
  row->setupTxtLabelText("Hi");
  EXPECT_EQ(row->txtLabel()->text(), "Hi");
  EXPECT_FALSE(row->bgImageView()->image().isNull());
  // Then type information: lines, and no background left over.
  row->setBubbleType(BubbleCell::BubbleType::TypeInfo);
  row->setupTxtLabelText("The messages above were read");
  EXPECT_TRUE(row->bgImageView()->image().isNull());
  EXPECT_FALSE(row->lineImageView1()->image().isNull());
  EXPECT_EQ(row->lineImageView1()->frame().left(), 0);
  EXPECT_NEAR(row->lineImageView2()->frame().right() + 1, 480, 1);
  // Kind 0 shows nothing.
  row->setBubbleType(BubbleCell::BubbleType::None);
  row->setupTxtLabelText("anything");
  EXPECT_TRUE(row->txtLabel()->isHidden());
  EXPECT_TRUE(row->lineImageView1()->image().isNull());
  EXPECT_TRUE(row->bgImageView()->frame().isEmpty());
}

// The avatar stays on the left at (8, 8, 44, 44) even for an outgoing message, with the bubble at
// (60, 8) and the label at (76, 12).
TEST_F(MessageRowViewsTest, HtmlRowStaysLeftAndReportsItsTaps) {
  auto* row = place(new HtmlTableViewCell("htmlCell"), 64);
  row->setIsLeftDirection(false);
  row->loadString("<b>Notice</b>");
  EXPECT_EQ(row->avatarImageView()->frame(), QRect(8, 8, 44, 44));
  EXPECT_EQ(row->bgImageView()->frame().topLeft(), QPoint(60, 8));
  EXPECT_EQ(row->label()->frame().topLeft(), QPoint(76, 12));
  EXPECT_EQ(row->caculateCellHeight(), 44) << "a short text takes 44";
  int web = 0, avatar = 0;
  row->webBlock = [&] { ++web; };
  row->avatarPressedBlock = [&](const MessageObject&) { ++avatar; };
  uitest::tap(row->label());
  uitest::tap(row->avatarImageView());
  // The counts are read only after a second of loop time, after any tap handling that runs on the
  // loop.
  loop.runFor(platform::seconds(1));
  EXPECT_EQ(web, 1);
  EXPECT_EQ(avatar, 1);
  // Reused: the new text replaces the old.
  row->loadString(QString("<p>%1</p>").arg(QString(600, 'x')));
  EXPECT_GT(row->caculateCellHeight(), 44);
  EXPECT_LE(row->label()->width(), 180);
  EXPECT_EQ(row->document()->toPlainText(), QString(600, 'x'));
}

// An empty row still has a 24 × 16 bubble at (60, 8) and a height of 16; a group row moves the
// bubble down to y 36, is 34 high, and adds a 170 × 20 name label at (68, 10).
TEST_F(MessageRowViewsTest, MixedRowStacksItsPiecesAndReportsWhichWasTapped) {
  auto* empty = new MixTableViewCell("MextableViewCell");
  empty->cellAddImageView({});
  EXPECT_EQ(empty->bgImageView()->frame(), QRect(60, 8, 24, 16));
  EXPECT_EQ(empty->caculateCellHeight(), 16);
  delete empty;
  auto* group = new MixTableViewCell("MextableViewCell");
  group->setIsGroupMessage(true);
  group->cellAddImageView({});
  EXPECT_EQ(group->bgImageView()->frame(), QRect(60, 36, 24, 16));
  EXPECT_EQ(group->caculateCellHeight(), 34);
  ASSERT_NE(group->displayLabel(), nullptr);
  EXPECT_EQ(group->displayLabel()->frame(), QRect(68, 10, 170, 20));
  delete group;

  std::vector<MixDisplayPiece> pieces(5);
  pieces[0].kind = rowgeometry::MixPieceKind::Picture;
  pieces[0].picture = picture(40, 30, Qt::red);
  pieces[1].kind = rowgeometry::MixPieceKind::Picture;
  pieces[1].picture = picture(2000, 1000, Qt::green);  // scaled to fit
  pieces[2].kind = rowgeometry::MixPieceKind::File;
  pieces[2].file.fileName = "plan.pdf";
  // 1048576 bytes is 1024 × 1024, shown as "1 MB".
  pieces[2].file.fileSize = "1048576";
  pieces[2].file.fileInfo = "plan.pdf;GUID";
  pieces[3].kind = rowgeometry::MixPieceKind::Picture;
  pieces[3].picture = picture(20, 20, Qt::blue);
  pieces[4].kind = rowgeometry::MixPieceKind::Text;
  pieces[4].text = "see [微笑]";
  auto* row = new MixTableViewCell("MextableViewCell");
  row->setIsLeftDirection(false);
  row->cellAddImageView(pieces);
  // The pieces are added before the row is placed, so its measured height is known in time to size
  // the frame, with 20 points to spare.
  place(row, static_cast<int>(row->caculateCellHeight()) + 20);
  ASSERT_EQ(row->pieceViews().size(), 5u);
  // The 2000 × 1000 picture is scaled down to 320 - 152 = 168 points wide.
  EXPECT_EQ(row->pieceViews()[1]->width(), 320 - 152);
  // The file piece is 204 × 40 at x 68; the next picture starts 45 below the file's top, 40 of
  // height plus 5 of gap.
  EXPECT_EQ(row->pieceViews()[2]->geometry(), QRect(68, row->pieceViews()[2]->y(), 204, 40));
  EXPECT_EQ(row->pieceViews()[3]->y(), row->pieceViews()[2]->y() + 45);
  EXPECT_EQ(row->avatarImageView()->frame(), QRect(8, 8, 44, 44)) << "left whatever the direction";
  EXPECT_EQ(row->bgImageView()->frame().left(), 60);
  auto* file = qobject_cast<MixFileItemView*>(row->pieceViews()[2]);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->nameText(), "plan.pdf");
  EXPECT_EQ(file->sizeText(), "1 MB");
  EXPECT_EQ(file->accessibleDescription(), "1 MB");
  EXPECT_EQ(file->icon().name(), "file_pdf");

  std::vector<ui::Image> handed;
  QStringList files;
  // A picture tap hands over every picture in the row, here pieces 0, 1 and 3, in order. A file
  // tap reports the piece's index as text.
  row->bubbleTapBlock = [&](const std::vector<ui::Image>& pictures) { handed = pictures; };
  row->fileTapBlock = [&](const QString& index) { files << index; };
  uitest::tap(row->pieceViews()[1]);
  uitest::tap(row->pieceViews()[2]);
  loop.runFor(platform::seconds(1));
  ASSERT_EQ(handed.size(), 3u) << "every picture of the row";
  EXPECT_EQ(handed[1], pieces[1].picture);
  EXPECT_EQ(files, QStringList{"2"});
}

}  // namespace
}  // namespace screens
