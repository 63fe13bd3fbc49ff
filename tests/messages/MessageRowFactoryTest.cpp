// The row factory the chat screens take their rows from: one row per kind,
// filled from the message and the screen's setup, in a real table whose
// heights come from the row heights; rows are reused by kind and keep
// nothing of their former message.
#include "screens/messages/rows/MessageRowFactory.h"

#include <QImage>

#include "screens/messages/rows/AttachmentMessageCell.h"
#include "screens/messages/rows/BubbleCell.h"
#include "screens/messages/labels/FaceLabel.h"
#include "screens/messages/rows/HtmlTableViewCell.h"
#include "screens/messages/rows/ImageMessageCell.h"
#include "screens/messages/rows/MessageRowHeights.h"
#include "screens/messages/rows/MixTableViewCell.h"
#include "screens/messages/rows/SoundMessageCell.h"
#include "screens/messages/rows/TextMessageCell.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/QZBadge.h"
#include "ui/TableView.h"
#include "ui/UiTestSupport.h"

namespace screens {
namespace {

// Drives the message row factory through a real table view the way the chat screens do. A Chat
// data source hands each index path to messageRow with one shared MessageRowSetup, and
// MessageRowHeights gives the heights the rows must then fill. The message helper builds a sample
// message for each kind with a fresh ID. setupFor supplies fixed 120 x 90 thumbnails, a 14-second
// duration and avatars coloured by direction, so every expected size and text below follows from
// them. Rows built with no table belong to the test and are deleted at its end; rows inside the
// table are only inspected.
MessageObject message(std::uint64_t type, bool outgoing, std::uint64_t status = data::MsgStatusDone) {
  // The counter gives every call a unique ID across the whole binary, so rows and kept heights are
  // never matched through two messages that happen to share an ID.
  static int next = 0;
  auto m = std::make_shared<data::Message>();
  m->messageID = "m" + std::to_string(++next);
  m->msgType = type;
  m->direction = outgoing ? data::MsgDirectionOut : data::MsgDirectionIn;
  m->status = status;
  m->sendID = "wangfang";
  m->senderName = "Wang Fang";
  // Each kind gets only the fields its row reads. Kinds without a case, such as the 2 in kKinds,
  // get a plain content line, and the tests expect that line in a system row.
  switch (type) {
    case data::MsgTypeText: m->content = "Lunch at twelve? [微笑]"; break;
    case data::MsgTypeHtml: m->content = "<b>Notice</b>: the office is closed on <i>Friday</i>."; break;
    case data::MsgTypeSound: m->attachmentName = "voice.m4a"; break;
    case data::MsgTypeImage: m->attachmentName = "photo.jpg"; break;
    case data::MsgTypeFile:
      // The expected file name drops everything up to the first underscore, and "2048" is expected
      // to show as "2 KB".
      m->attachmentName = "F00D_plan.final.pdf";
      m->attachmentSize = "2048";
      break;
    case data::MsgTypeFolder: m->attachmentName = "Designs"; break;
    // Order matters here: tapAction(1) below must report the file piece, which is the second
    // entry.
    case data::MsgTypeMixed: {
      data::MixModel text;
      text.fileType = "1024";
      text.fileInfo = "Here is the plan";
      data::MixModel file;
      file.fileType = "0";
      file.type = "1";
      file.name = "plan.pdf";
      file.size = "4096";
      file.fileInfo = "plan.pdf;GUID1";
      m->mixArray = {text, file};
      break;
    }
    default: m->content = "Wang Fang joined the group"; break;
  }
  return m;
}

MessageRowSetup setupFor(std::int64_t conversationType) {
  MessageRowSetup setup;
  setup.conversationType = conversationType;
  // Every thumbnail is 120 x 90, so an outgoing picture row is expected at exactly that image
  // size.
  setup.media.thumbSize = [](const std::string&) { return QSizeF(120, 90); };
  setup.media.thumbnail = [](const std::string&, screens::MessageRowMedia::WholeSize) {
    QImage image(120, 90, QImage::Format_ARGB32);
    image.fill(Qt::darkCyan);
    return ui::Image(image);
  };
  // The voice badge shows these 14 seconds as "0:14".
  setup.media.duration = [](const std::string&, screens::MessageRowMedia::WholeSize) { return 14.0; };
  // Blue for outgoing and red for incoming keeps every avatar image non-null, which the layout
  // test checks on each side.
  setup.avatarFor = [](const data::Message& m) {
    QImage image(44, 44, QImage::Format_ARGB32);
    image.fill(m.direction == data::MsgDirectionOut ? Qt::blue : Qt::red);
    return ui::Image(image);
  };
  return setup;
}

// A chat of messages shown the way the chat screen shows them.
struct Chat : ui::TableViewDataSource, ui::TableViewDelegate {
  // Messages are held by pointer, so a test can swap this vector and reload to make the table
  // reuse its rows for other messages.
  std::vector<MessageObject> messages;
  MessageRowSetup setup;
  // These heights only use setup.media after load calls setMedia, so a row and its height see the
  // same thumbnail sizes.
  MessageRowHeights heights;
  int numberOfRowsInSection(ui::TableView&, int) override { return static_cast<int>(messages.size()); }
  ui::TableViewCell* cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override {
    // Every row comes from messageRow with this table, and the reuse test shows the table hands
    // back the same cell for a message of the same kind.
    return messageRow(&table, messages[static_cast<std::size_t>(path.row)], setup);
  }
  double heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) override {
    // 320 is the table's width, so the measured height is the one the row is laid out at.
    return heights.heightForMessage(*messages[static_cast<std::size_t>(path.row)], setup.conversationType, 320);
  }
};

class MessageRowFactoryTest : public uitest::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    // The table starts below a 20-point band and is 320 wide, the width every height here is asked
    // for.
    table = new ui::TableView(QRect(0, 20, 320, 548), ui::TableViewStyle::Plain);
    window->addSubview(table);
  }
  void load(Chat& chat) {
    // The media must reach the heights before reloadData asks for any height.
    chat.heights.setMedia(chat.setup.media);
    table->setDataSource(&chat);
    table->setTableDelegate(&chat);
    table->reloadData();
    // flush lets the table lay out and create its visible rows before a test looks them up.
    flush();
  }
  // Asks the table for the row it holds at that index path; the first test scrolls to each row
  // before asking, so the row is on screen.
  ui::TableViewCell* rowAt(int index) { return table->cellForRowAtIndexPath({0, index}); }
  ui::TableView* table = nullptr;
};

// One message for each row kind, plus type 2, which has no case in message() and is expected back
// as a system BubbleCell.
const std::uint64_t kKinds[] = {data::MsgTypeText,   data::MsgTypeSound, data::MsgTypeImage, data::MsgTypeFile,
                                data::MsgTypeFolder, data::MsgTypeHtml,  data::MsgTypeMixed, 2};

// Covers all four pairs of a single (0) or group (1) conversation with either direction. A fresh
// Chat for each pair keeps the messages from mixing.
TEST_F(MessageRowFactoryTest, EveryKindFitsTheHeightItIsGivenOnItsSide) {
  for (std::int64_t conversationType : {0, 1}) {
    for (bool outgoing : {false, true}) {
      Chat chat;
      chat.setup = setupFor(conversationType);
      for (std::uint64_t kind : kKinds) chat.messages.push_back(message(kind, outgoing));
      load(chat);
      for (int i = 0; i < static_cast<int>(chat.messages.size()); ++i) {
        // The table is 548 high, so later rows are built only once they are scrolled to. Scrolling
        // without animation and then flushing puts the row on screen at once.
        table->scrollToRowAtIndexPath({0, i}, ui::TableViewScrollPosition::Top, false);
        flush();
        ui::TableViewCell* row = rowAt(i);
        ASSERT_NE(row, nullptr);
        row->layoutIfNeeded();
        const auto& m = *chat.messages[static_cast<std::size_t>(i)];
        const std::string where = "type " + std::to_string(m.msgType) + (outgoing ? " out" : " in") +
                                  " conversation " + std::to_string(conversationType);
        EXPECT_EQ(row->reuseIdentifier(), messageRowReuseIdentifier(m)) << where;
        const double height = chat.heightForRowAtIndexPath(*table, {0, i});
        // The row's whole-point height must equal the double height truncated to an int.
        EXPECT_EQ(row->height(), static_cast<int>(height)) << where;
        ui::ImageView* bubble = nullptr;
        ui::ImageView* avatar = nullptr;
        bool alwaysLeft = false;
        // Only MessageCell rows get the direction and name checks. HTML and mixed rows are always
        // drawn on the left, whatever their direction.
        if (auto* cell = qobject_cast<MessageCell*>(row)) {
          bubble = cell->bgImageView();
          avatar = cell->avatarImageView();
          EXPECT_EQ(cell->isLeftDirection(), !outgoing) << where;
          // The sender's name line shows only for incoming messages of a group conversation (type
          // 1); in every other case its frame must be empty.
          const bool named = !outgoing && conversationType == 1;
          EXPECT_EQ(!cell->displayLabel()->frame().isEmpty(), named) << where;
          if (named) EXPECT_EQ(cell->displayLabel()->text(), "Wang Fang") << where;
          // setupFor sets no avatarTap, so no tap block may be installed.
          EXPECT_EQ(bool(cell->avatarPressedBlock), false) << "the setup gave no avatar tap";
        } else if (auto* html = qobject_cast<HtmlTableViewCell*>(row)) {
          bubble = html->bgImageView();
          avatar = html->avatarImageView();
          alwaysLeft = true;
        } else if (auto* mix = qobject_cast<MixTableViewCell*>(row)) {
          bubble = mix->bgImageView();
          avatar = mix->avatarImageView();
          alwaysLeft = true;
        } else {
          // Any other row must be the system bubble built for the type without a row. It has no
          // avatar or bubble image, so the side checks are skipped.
          auto* info = qobject_cast<BubbleCell*>(row);
          ASSERT_NE(info, nullptr) << where;
          EXPECT_EQ(info->bubbleType(), rowgeometry::BubbleKind::System);
          EXPECT_EQ(info->txtLabel()->text(), "Wang Fang joined the group");
          continue;
        }
        const QRect b = bubble->frame();
        EXPECT_GE(b.top(), 0) << where;
        // QRect::bottom() is top + height - 1, hence the + 1 when comparing it with the row
        // height.
        EXPECT_LE(b.bottom() + 1, row->height()) << where;
        EXPECT_FALSE(avatar->image().isNull()) << where;
        if (outgoing && !alwaysLeft) {
          // Outgoing avatars sit 52 points from the right edge of the 320-wide row, that is at
          // 268, with the whole bubble to their left.
          EXPECT_EQ(avatar->x(), 320 - 52) << where;
          EXPECT_LT(b.right(), avatar->x()) << where;
        } else {
          // Incoming and always-left rows put the avatar at 8 and start the bubble at 60.
          EXPECT_EQ(avatar->x(), 8) << where;
          EXPECT_EQ(b.left(), 60) << where;
        }
      }
      // The table keeps a raw pointer to chat, which dies at the end of this iteration, so both
      // links are cut first.
      table->setDataSource(nullptr);
      table->setTableDelegate(nullptr);
    }
  }
}

TEST_F(MessageRowFactoryTest, StatesAndBlocksFollowTheMessage) {
  // Every row in this test is built with a null table, so the test owns each one and deletes it
  // below.
  MessageRowSetup setup = setupFor(0);
  std::vector<std::string> taps;
  setup.resendTap = [&](const MessageObject& m) { taps.push_back("resend " + *m->messageID); };
  setup.avatarTap = [&](const MessageObject&) { taps.push_back("avatar"); };
  setup.voiceTap = [&](const MessageObject&, SoundMessageCell&) { taps.push_back("play"); };
  // An empty subclass keeps the delegate's defaults; the rows are checked only for its address.
  struct Flags : ConversationCellDelegate {} delegate;
  setup.delegate = &delegate;

  // Failed outgoing text: mark with the resend offer, no avatar tap.
  auto failed = message(data::MsgTypeText, true, data::MsgStatusFailed);
  auto* text = qobject_cast<TextMessageCell*>(messageRow(nullptr, failed, setup));
  ASSERT_NE(text, nullptr);
  EXPECT_TRUE(text->isStatueFail());
  EXPECT_EQ(text->delegate(), &delegate);
  // Both taps are fired, but only the resend is recorded, because an outgoing row takes no avatar
  // tap.
  text->actionErrorClick();
  text->actionAvaterClick();
  EXPECT_EQ(taps, std::vector<std::string>{"resend " + *failed->messageID});
  // The content is kept as given, with the bracketed emoticon code left in.
  EXPECT_EQ(text->messageContant(), QString::fromUtf8("Lunch at twelve? [微笑]"));
  // Failed incoming: the mark, no resend; an avatar tap.
  taps.clear();
  auto* incoming = qobject_cast<TextMessageCell*>(
      messageRow(nullptr, message(data::MsgTypeText, false, data::MsgStatusFailed), setup));
  EXPECT_TRUE(incoming->isStatueFail());
  // An incoming failed row offers no resend, so only the avatar tap is recorded.
  incoming->actionErrorClick();
  incoming->actionAvaterClick();
  EXPECT_EQ(taps, std::vector<std::string>{"avatar"});
  // Sending: the spinner.
  auto* sending = qobject_cast<TextMessageCell*>(
      messageRow(nullptr, message(data::MsgTypeText, true, data::MsgStatusSending), setup));
  EXPECT_TRUE(sending->isLoading());

  // Pictures: incoming not fetched shows the placeholder at 68 x 50 and no
  // spinner until its download; loading darkens.
  auto* fresh = qobject_cast<ImageMessageCell*>(
      messageRow(nullptr, message(data::MsgTypeImage, false, data::MsgStatusNew), setup));
  // An incoming picture that has not been fetched shows the 68 x 50 placeholder, not the 120 x 90
  // size setupFor would give.
  EXPECT_EQ(fresh->imageSize(), QSizeF(68, 50));
  EXPECT_FALSE(fresh->isLoadingMode());
  auto* loading = qobject_cast<ImageMessageCell*>(
      messageRow(nullptr, message(data::MsgTypeImage, false, data::MsgStatusLoading), setup));
  EXPECT_TRUE(loading->isLoadingMode());
  auto* sent = qobject_cast<ImageMessageCell*>(messageRow(nullptr, message(data::MsgTypeImage, true), setup));
  // An outgoing picture takes the thumbnail size from setup.media.
  EXPECT_EQ(sent->imageSize(), QSizeF(120, 90));
  EXPECT_EQ(sent->delegate(), &delegate);

  // Voice: a clip not fetched yet spins and ignores taps; a fetched one plays.
  taps.clear();
  auto* waiting = qobject_cast<SoundMessageCell*>(
      messageRow(nullptr, message(data::MsgTypeSound, false, data::MsgStatusNew), setup));
  EXPECT_TRUE(waiting->isLoading());
  // This tap must be ignored; the check below expects only the fetched clip's "play".
  waiting->actionBubbleTap();
  auto* clip = qobject_cast<SoundMessageCell*>(messageRow(nullptr, message(data::MsgTypeSound, false), setup));
  EXPECT_FALSE(clip->isLoading());
  // The 14.0-second duration from setupFor is shown as minutes and seconds.
  EXPECT_EQ(clip->remarkBadge()->text(), "0:14");
  clip->actionBubbleTap();
  EXPECT_EQ(taps, std::vector<std::string>{"play"});

  // Files and folders: the name without its ID prefix, the size text.
  auto* file = qobject_cast<AttachmentMessageCell*>(messageRow(nullptr, message(data::MsgTypeFile, false), setup));
  EXPECT_EQ(file->filename(), "plan.final.pdf");
  EXPECT_EQ(file->filesize(), "2 KB");
  // The pdf extension of the file name picks this icon.
  EXPECT_EQ(file->iconName(), "file_pdf");
  auto* folder =
      qobject_cast<AttachmentMessageCell*>(messageRow(nullptr, message(data::MsgTypeFolder, false), setup));
  EXPECT_TRUE(folder->isFolder());
  EXPECT_EQ(folder->filename(), "Designs");

  // Mixed rows: made new every time; file taps name the piece.
  int fileIndex = -1;
  // This is set after the other rows were built, so only the mixed rows see it.
  setup.mixFileTap = [&](const MessageObject&, int index) { fileIndex = index; };
  auto mixed = message(data::MsgTypeMixed, false);
  auto* one = messageRow(nullptr, mixed, setup);
  auto* two = messageRow(nullptr, mixed, setup);
  // Two calls for one message give two distinct rows, because mixed rows are built anew each time.
  EXPECT_NE(one, two);
  // Index 1 is the file piece, the second entry of mixArray.
  qobject_cast<MixTableViewCell*>(one)->tapAction(1);
  EXPECT_EQ(fileIndex, 1);
  // Each row built without a table is deleted here by the test.
  for (QObject* o : std::initializer_list<QObject*>{text, incoming, sending, fresh, loading, sent, waiting, clip,
                                                    file, folder, one, two}) {
    delete o;
  }

  // Information rows.
  BubbleCell* date = dateRow(nullptr, "2016-05-03 14:07:59");
  EXPECT_EQ(date->reuseIdentifier(), "MessageDateCellID");
  // The date row keeps the month, day, hours and minutes, and drops the year and the seconds.
  EXPECT_EQ(date->txtLabel()->text(), "05-03 14:07");
  BubbleCell* info = typeInfoRow(nullptr, "Earlier messages");
  EXPECT_EQ(info->bubbleType(), rowgeometry::BubbleKind::TypeInfo);
  EXPECT_EQ(info->txtLabel()->text(), "Earlier messages");
  delete date;
  delete info;
}

TEST_F(MessageRowFactoryTest, ReusedRowsKeepNothingOfTheirFormerMessage) {
  Chat chat;
  // A group conversation, so the incoming text row shows the sender's name, which must be gone
  // once the row is reused for an own text.
  chat.setup = setupFor(1);
  auto voice = message(data::MsgTypeSound, false);
  auto groupText = message(data::MsgTypeText, false);
  groupText->content = "first";
  chat.messages = {voice, groupText};
  load(chat);
  auto* clip = qobject_cast<SoundMessageCell*>(rowAt(0));
  auto* first = qobject_cast<TextMessageCell*>(rowAt(1));
  ASSERT_NE(clip, nullptr);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->displayLabel()->text(), "Wang Fang");
  clip->startAnimation();
  // Running the loop lets the animation really start, so the check after reuse tests that it
  // stopped rather than that it never began.
  loop.runFor(platform::seconds(1.2));
  ASSERT_TRUE(clip->isAnimating());

  // The same rows shown again for other messages, the voice row for a
  // sending clip, the text row for an own text.
  auto otherVoice = message(data::MsgTypeSound, true, data::MsgStatusSending);
  auto ownText = message(data::MsgTypeText, true);
  ownText->content = "second";
  // The kinds stay in the same order, so each row can be reused by its kind, while direction,
  // status and text all change.
  chat.messages = {otherVoice, ownText};
  table->reloadData();
  flush();
  ASSERT_EQ(rowAt(0), clip) << "the voice row is reused";
  ASSERT_EQ(rowAt(1), first) << "the text row is reused";
  // Reuse must reset the voice row fully: no animation, the spinner of a sending clip, and the
  // right-hand side.
  EXPECT_FALSE(clip->isAnimating()) << "a reused voice row stops animating";
  EXPECT_TRUE(clip->isLoading());
  EXPECT_FALSE(clip->isLeftDirection());
  EXPECT_EQ(first->messageContant(), "second");
  // An own text in a group has neither the name line nor the group look.
  EXPECT_TRUE(first->displayLabel()->text().isEmpty());
  EXPECT_FALSE(first->isGroupMessage());
  // Layout is forced before reading the message label, since its text is checked only as laid out.
  first->layoutIfNeeded();
  EXPECT_EQ(first->messageLabel()->text(), "second");
}

}  // namespace
}  // namespace screens

namespace screens {
namespace {

// The history viewer's rows are these rows with two settings turned off: no
// avatar tap on incoming texts (other kinds keep it), and no name line or
// group look on mixed rows of a group, also in their height.
TEST_F(MessageRowFactoryTest, TheViewersSettingsDropTheTextAvatarTapAndTheMixedName) {
  // Runs the same checks once with the chat's settings and once with the viewer's two flags off;
  // the trace names the failing pass.
  for (bool viewer : {false, true}) {
    SCOPED_TRACE(viewer ? "viewer" : "chat");
    MessageRowSetup setup = setupFor(1);
    setup.textRowsTakeAvatarTap = !viewer;
    setup.mixedRowsShowName = !viewer;
    int avatarTaps = 0;
    setup.avatarTap = [&](const MessageObject&) { ++avatarTaps; };

    auto* text = qobject_cast<MessageCell*>(messageRow(nullptr, message(data::MsgTypeText, false), setup));
    text->actionAvaterClick();
    EXPECT_EQ(avatarTaps, viewer ? 0 : 1);
    // A file row keeps the avatar tap in both passes, so the count rises by one either way.
    auto* file = qobject_cast<MessageCell*>(messageRow(nullptr, message(data::MsgTypeFile, false), setup));
    file->actionAvaterClick();
    EXPECT_EQ(avatarTaps, viewer ? 1 : 2);
    // The text row still shows the sender's name in a group.
    EXPECT_EQ(text->displayLabel()->text(), QString("Wang Fang"));

    auto mixed = message(data::MsgTypeMixed, false);
    auto* mix = qobject_cast<MixTableViewCell*>(messageRow(nullptr, mixed, setup));
    ASSERT_NE(mix, nullptr);
    EXPECT_EQ(mix->isGroupMessage(), !viewer);
    EXPECT_EQ(mix->displayLabel() && !mix->displayLabel()->text().isEmpty(), !viewer);

    // heights follows this pass's mixed-name setting while chatHeights keeps the default, which
    // the chat pass shows is the same as showing the name.
    MessageRowHeights heights(setup.media);
    heights.setMixedRowsShowName(!viewer);
    MessageRowHeights chatHeights(setup.media);
    const double mixedHeight = heights.heightForMessage(*mixed, 1, 320);
    // Without the name line, a group's mixed row is shorter; in a single conversation (0) the
    // setting changes nothing, as the next check shows.
    if (viewer) EXPECT_LT(mixedHeight, chatHeights.heightForMessage(*mixed, 1, 320));
    else EXPECT_EQ(mixedHeight, chatHeights.heightForMessage(*mixed, 1, 320));
    EXPECT_EQ(heights.heightForMessage(*mixed, 0, 320), chatHeights.heightForMessage(*mixed, 0, 320));
    // These rows were built with no table and are deleted here.
    delete text;
    delete file;
    delete mix;
  }
}

}  // namespace
}  // namespace screens
