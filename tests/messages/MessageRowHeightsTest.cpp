// Row heights of every message kind as the chat screens give them, measured
// without widgets or downloads and kept per message and width.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <memory>

#include "screens/messages/rows/BubbleText.h"
#include "screens/messages/rows/MessageRowHeights.h"

namespace screens {
namespace {

// Checks MessageRowHeights, which gives each message its row height from its kind, direction,
// status, conversation type and width without building widgets, and keeps measured heights per
// message ID and width. rowMessage and piece build bare messages and mixed pieces. The
// MessageRowMedia lambdas supply fixed thumbnail sizes or images, and the expected numbers follow
// from them and from bubbleTextSize of the same texts. The later tests cover the store of kept
// heights: reuse, measuring again when content, status or thumbnail changes, never keeping
// messages without an ID, and a bound on kept bytes.
std::shared_ptr<data::Message> rowMessage(std::uint64_t type, std::uint64_t direction, std::uint64_t status,
                                          const std::string& content = "", const std::string& id = "M1") {
  auto m = std::make_shared<data::Message>();
  m->messageID = id;
  m->msgType = type;
  m->direction = direction;
  m->status = status;
  m->content = content;
  // Every message carries an attachment name, so a picture row can always look a thumbnail up.
  m->attachmentName = "F1_photo.jpg";
  return m;
}

// fileType decides how the heights treat the piece. For a picture, info such as "big.png;G1" is
// looked up as the thumbnail "G1_big.png", as the mixed tests show.
data::MixModel piece(const char* fileType, const std::string& info, const char* type = "1") {
  data::MixModel p;
  p.fileType = fileType;
  p.fileInfo = info;
  p.type = type;
  p.name = "plan.pdf";
  p.size = "2048";
  return p;
}

constexpr auto In = data::MsgDirectionIn;
constexpr auto Out = data::MsgDirectionOut;

TEST(MessageRowHeightsTest, EveryKindGetsTheHeightOfItsLook) {
  MessageRowMedia media;
  media.thumbSize = [](const std::string&) { return QSizeF(120, 90); };
  MessageRowHeights heights(media);
  // Expected text heights come from the same bubbleTextSize the heights use, so the cases hold
  // whatever the font.
  const double oneLine = bubbleTextSize("Hello").height();
  const QString longText = QString("A long message that wraps over several lines of the bubble. ").repeated(3);
  const double tall = bubbleTextSize(longText).height();
  // Since tall exceeds 44, tall + 32 exceeds 76, so the tall case cannot match the one-line rows'
  // 60 by chance.
  ASSERT_GT(tall, 44);
  struct Case {
    const char* what;
    std::shared_ptr<data::Message> m;
    std::int64_t conversationType;
    double height;
  } cases[] = {
      {"one-line text, single chat", rowMessage(data::MsgTypeText, In, data::MsgStatusDone, "Hello"), 0, 60},
      {"one-line text, outgoing in a group", rowMessage(data::MsgTypeText, Out, data::MsgStatusDone, "Hello"), 1, 60},
      {"one-line text, incoming in a group", rowMessage(data::MsgTypeText, In, data::MsgStatusDone, "Hello"), 1,
       oneLine + 43 + 13},
      {"tall text", rowMessage(data::MsgTypeText, Out, data::MsgStatusDone, longText.toStdString()), 0, tall + 32},
      {"file, single", rowMessage(data::MsgTypeFile, In, data::MsgStatusDone), 0, 76},
      {"folder, incoming in a temporary group", rowMessage(data::MsgTypeFolder, In, data::MsgStatusDone), 2, 98},
      {"file, outgoing in a group", rowMessage(data::MsgTypeFile, Out, data::MsgStatusDone), 1, 76},
      {"voice, single", rowMessage(data::MsgTypeSound, In, data::MsgStatusDone), 0, 60},
      {"voice, incoming in a group", rowMessage(data::MsgTypeSound, In, data::MsgStatusDone), 1, 68},
      {"picture not fetched, single", rowMessage(data::MsgTypeImage, In, data::MsgStatusNew), 0, 82},
      {"picture failed, group", rowMessage(data::MsgTypeImage, In, data::MsgStatusFailed), 1, 107},
      {"picture loading, single", rowMessage(data::MsgTypeImage, In, data::MsgStatusLoading), 0, 82},
      {"picture fetched: its thumbnail", rowMessage(data::MsgTypeImage, In, data::MsgStatusDone), 0, 122},
      {"picture being sent: its thumbnail", rowMessage(data::MsgTypeImage, Out, data::MsgStatusSending), 0, 122},
      {"picture failed to send: its thumbnail", rowMessage(data::MsgTypeImage, Out, data::MsgStatusFailed), 1, 122},
      {"short HTML", rowMessage(data::MsgTypeHtml, Out, data::MsgStatusDone, "<b>Hi</b>"), 0, 64},
      {"empty mixed", rowMessage(data::MsgTypeMixed, In, data::MsgStatusDone), 0, 36},
      {"empty mixed, incoming in a group", rowMessage(data::MsgTypeMixed, In, data::MsgStatusDone), 1, 54},
      {"empty mixed, incoming in a temporary group", rowMessage(data::MsgTypeMixed, In, data::MsgStatusDone), 2, 36},
      {"a kind without a row", rowMessage(2, In, data::MsgStatusDone, "?"), 0, 60},
  };
  // Incoming rows in a group (1) grow: an empty mixed row is 54 instead of 36, yet in a temporary
  // group (2) it stays at 36. Pictures are 82 with the 50-high placeholder and 122 with the
  // 90-high thumbnail.
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(heights.heightForMessage(*c.m, c.conversationType, 320), c.height) << c.what;
}

TEST(MessageRowHeightsTest, MixedRowsStackTheirPiecesAndFitBigPictures) {
  MessageRowMedia media;
  media.thumbnail = [](const std::string& name, screens::MessageRowMedia::WholeSize) {
    if (name != "G1_big.png") return ui::Image();
    QImage picture(1000, 500, QImage::Format_RGB32);
    picture.fill(Qt::red);
    return ui::Image(picture);
  };
  // The 1000 x 500 picture is fitted to 168 wide, which makes it 84 high; the two texts are
  // measured joined as "onetwo".
  MessageRowHeights heights(media);
  auto m = rowMessage(data::MsgTypeMixed, In, data::MsgStatusDone);
  m->mixArray = {piece("1024", "one"), piece("1024", "two"), piece("262144", "big.png;G1"),
                 piece("262144", "none.png;G2"), piece("0", "plan.pdf;G3")};
  // Texts joined into one label; the big picture fitted to 168 x 84; the
  // picture without a thumbnail as the 68 x 50 placeholder; a file 45.
  const double text = bubbleTextSize("onetwo").height();
  // Sum: 16 at the top, the joined text, then 5 before each further piece (84 picture, 50
  // placeholder, 45 file), and 20 at the bottom.
  EXPECT_DOUBLE_EQ(heights.heightForMessage(*m, 0, 320), 16 + text + 5 + 84 + 5 + 50 + 5 + 45 + 20);
}

TEST(MessageRowHeightsTest, KeptPerMessageAndWidthUntilWhatItShowsChanges) {
  QSizeF thumb(120, 90);
  MessageRowMedia media;
  // Capturing thumb by reference lets the test change the thumbnail size between calls.
  media.thumbSize = [&](const std::string&) { return thumb; };
  MessageRowHeights heights(media);
  auto text = rowMessage(data::MsgTypeText, In, data::MsgStatusDone, "Hello", "T1");
  const double first = heights.heightForMessage(*text, 0, 320);
  EXPECT_EQ(heights.heightForMessage(*text, 0, 320), first);
  // A second call for the same message and width reuses the kept height, so only one measurement
  // is counted.
  EXPECT_EQ(heights.measuredCount(), 1u);
  heights.heightForMessage(*text, 0, 375);
  EXPECT_EQ(heights.measuredCount(), 2u) << "another width is measured";
  text->content = QString("longer ").repeated(40).toStdString();
  // The ID and width are the same but the content changed, so the text is measured again, making a
  // third measurement.
  EXPECT_GT(heights.heightForMessage(*text, 0, 320), first) << "a changed text is measured again";
  EXPECT_EQ(heights.measuredCount(), 3u);

  auto picture = rowMessage(data::MsgTypeImage, In, data::MsgStatusLoading, "", "P1");
  EXPECT_EQ(heights.heightForMessage(*picture, 0, 320), 82);
  picture->status = data::MsgStatusDone;
  // Loading to done swaps the 50-high placeholder for the 90-high thumbnail, 82 to 122; a 150-high
  // thumbnail then gives 182.
  EXPECT_EQ(heights.heightForMessage(*picture, 0, 320), 122) << "the fetched picture's thumbnail counts";
  thumb = QSizeF(150, 150);
  EXPECT_EQ(heights.heightForMessage(*picture, 0, 320), 182) << "a new thumbnail size counts";

  // Messages without an ID are measured every time, never kept.
  auto anonymous = rowMessage(data::MsgTypeText, In, data::MsgStatusDone, "Hi", "");
  const std::size_t kept = heights.keptCount();
  heights.heightForMessage(*anonymous, 0, 320);
  // A message with an empty ID is measured, but nothing is added to the store.
  EXPECT_EQ(heights.keptCount(), kept);
}

// A mixed row whose thumbnail came is measured again without laying out its
// texts again: only the picture's size changed. A changed text is laid out.
TEST(MessageRowHeightsTest, AMixedRowMeasuredAgainForItsThumbnailLaysOutNoTextAgain) {
  bool thumbnailCame = false;
  MessageRowMedia media;
  media.thumbnail = [&](const std::string& name, screens::MessageRowMedia::WholeSize) {
    if (!thumbnailCame || name != "G1_shot.png") return ui::Image();
    QImage picture(90, 60, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    return ui::Image(picture);
  };
  MessageRowHeights heights(media);
  auto m = rowMessage(data::MsgTypeMixed, In, data::MsgStatusDone, "", "X1");
  const std::string longText = QString("a long line of a long text ").repeated(60).toStdString();
  m->mixArray = {piece("1024", longText), piece("262144", "shot.png;G1"), piece("1024", "and a short one")};
  const double text = bubbleTextSize(QString::fromStdString(longText)).height();
  // Before the thumbnail arrives, the picture counts as the 50-high placeholder, and each of the
  // two texts is laid out once.
  const double placeholder = heights.heightForMessage(*m, 0, 320);
  EXPECT_DOUBLE_EQ(placeholder, 16 + text + 5 + 50 + 5 + bubbleTextSize("and a short one").height() + 5 + 20);
  EXPECT_EQ(heights.mixTextSizes().laidOutCount(), 2u);

  thumbnailCame = true;
  // The 90 x 60 thumbnail fits without scaling and is 10 higher than the placeholder;
  // measuredCount of 2 shows a new measurement rather than a reused one.
  EXPECT_DOUBLE_EQ(heights.heightForMessage(*m, 0, 320), placeholder + 10) << "60 high, not 50";
  EXPECT_EQ(heights.measuredCount(), 2u);
  EXPECT_EQ(heights.mixTextSizes().laidOutCount(), 2u) << "its texts' sizes were kept";

  // Changing the last text makes one new layout, for that text only.
  m->mixArray.back().fileInfo = "and another one";
  heights.heightForMessage(*m, 0, 320);
  EXPECT_EQ(heights.mixTextSizes().laidOutCount(), 3u) << "a new text is laid out";
}

TEST(MessageRowHeightsTest, KeepsABoundedNumberOfBytes) {
  MessageRowHeights heights;
  std::size_t counted = 0;
  // Adds distinct file messages until one fails to raise keptCount by one, that is, until the
  // bound first drops entries; counted is how many fit before that.
  for (std::size_t i = 0; heights.keptCount() == counted; ++i) {
    heights.heightForMessage(*rowMessage(data::MsgTypeFile, In, data::MsgStatusDone, "", "id" + std::to_string(i)), 0,
                             320);
    if (heights.keptCount() == counted + 1) ++counted;
  }
  // The oldest half went once the bound was reached.
  EXPECT_LE(heights.keptBytes(), MessageRowHeights::kMaxKeptBytes);
  // Dividing by 4 leaves slack below the half that stays after the drop.
  EXPECT_GT(heights.keptCount(), counted / 4);
  EXPECT_GT(counted, 10000u) << "tens of thousands of rows fit";
}

TEST(MessageRowHeightsTest, MeasuringBuildsNoWidgetAndOnlyLooksMediaUp) {
  int thumbnailLookups = 0;
  MessageRowMedia media;
  media.thumbnail = [&](const std::string&, screens::MessageRowMedia::WholeSize) {
    ++thumbnailLookups;
    return ui::Image();
  };
  MessageRowHeights heights(media);
  auto mixed = rowMessage(data::MsgTypeMixed, In, data::MsgStatusNew, "", "X1");
  mixed->mixArray = {piece("262144", "a.png;G1"), piece("1024", "text [微笑]")};
  auto html =
      rowMessage(data::MsgTypeHtml, In, data::MsgStatusDone, "<p>Hello <img src='http://127.0.0.1:9/x.png'></p>", "H1");
  auto text = rowMessage(data::MsgTypeText, In, data::MsgStatusDone, "/:wx hello", "T1");
  const auto widgetsBefore = QApplication::allWidgets().size();
  for (const auto& m : {mixed, html, text}) heights.heightForMessage(*m, 1, 320);
  // All widgets are counted, so any widget created and kept while measuring shows up; the mixed
  // row's picture needs at least one thumbnail lookup.
  EXPECT_EQ(QApplication::allWidgets().size(), widgetsBefore);
  EXPECT_GE(thumbnailLookups, 1);
}

}  // namespace
}  // namespace screens
