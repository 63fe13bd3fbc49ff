// The chat screen in the program's window, offscreen, against the fake
// messaging and file servers: opened from the conversation list, typed into
// and sent with the real input, paged by a drag, calls hung up from the call
// views, and pictures of chats holding every message kind.
#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>

#include "ProgramFixture.h"
#include "chat/ChatFixture.h"
#include "core/UserTexts.h"
#include "data/QZDAO.h"
#include "data/UsersManager.h"
#include "peer/EveryKindMessages.h"
#include "peer/FakeFileServer.h"
#include "rtcsdk/RTCSdk.h"
#include "screens/chat/ChatDetailViewController.h"
#include "screens/conversations/ChatHistoryCell.h"
#include "screens/conversations/ChatHistoryViewController.h"
#include "screens/chatinput/DetailChatToolView.h"
#include "screens/messages/labels/FaceLabel.h"
#include "screens/messages/labels/FaceTextLayout.h"
#include "screens/messages/rows/MessageCell.h"
#include "screens/messages/rows/MessageRowFactory.h"
#include "screens/messages/rows/TextMessageCell.h"
#include "ui/ActionSheet.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/LinkOpener.h"
#include "ui/NavigationController.h"
#include "ui/ProgressNotice.h"
#include "ui/TextField.h"
#include "ui/UiTestSupport.h"

using screens::ChatDestination;
using screens::ChatDetailViewController;

namespace {

class ChatScreen : public apptest::ProgramTest {
 protected:
  ChatScreen() { files.listen(world.network, "127.0.0.1", 6663); }

  screens::ChatHistoryViewController* list() {
    // qobject_cast gives null if the tab's first screen is not the conversation list.
    return qobject_cast<screens::ChatHistoryViewController*>(messagesTab()->viewControllers().front());
  }
  // A chat screen with recording stand-ins for the call SDK, the ring and the desktop.
  ChatDetailViewController* push(ChatDestination destination) {
    // The world's loop, notifications and pool go in unchanged; media, calls and desktop are the
    // fixture's recording fields, so tests can read back what the screen asked of them; the last
    // member is left empty.
    screens::ChatServices services{world.loop, world.notifications, world.pool, media, calls, chatDesktop, {}};
    auto* chat = new ChatDetailViewController(services, std::move(destination));
    messagesTab()->pushViewController(chat, false);
    // Flushing here means the caller gets a screen whose push has already been processed, not one
    // still waiting on queued work.
    flush();
    return chat;
  }
  // Each row's reuse identifier, top to bottom (the rows are made as the table asks for them).
  static std::vector<QString> rowIdentifiers(ChatDetailViewController* chat) {
    std::vector<QString> out;
    ui::TableView* table = chat->tableView();
    for (int i = 0; i < table->numberOfRowsInSection(0); ++i) {
      std::unique_ptr<ui::TableViewCell> row(chat->cellForRowAtIndexPath(*table, {0, i}));
      out.push_back(row->reuseIdentifier());
    }
    return out;
  }
  screens::DetailChatToolView* input(ChatDetailViewController* chat) {
    // Null when the screen has no input area, as for a group the account left, or when the area is
    // another type.
    return qobject_cast<screens::DetailChatToolView*>(chat->inputArea());
  }
  // All messages are delivered first and the loop runs once afterwards, so the list and store
  // settle before the test looks.
  void deliverAll(const std::vector<peer::PeerMessage>& messages) {
    for (const auto& m : messages) center.deliver(m);
    run(2);
  }

  peer::FakeFileServer files;
  // Shared pointers let the services struct and the test hold the same recorders; the call test
  // reads calls->provider, presenter and log through them.
  std::shared_ptr<chattest::RecordingMedia> media = std::make_shared<chattest::RecordingMedia>();
  std::shared_ptr<chattest::RecordingCalls> calls = std::make_shared<chattest::RecordingCalls>();
  std::shared_ptr<chattest::FakeChatDesktop> chatDesktop = std::make_shared<chattest::FakeChatDesktop>();
};

}  // namespace

TEST_F(ChatScreen, OpenedFromTheListATypedTextIsSentConfirmedAndStored) {
  logIn();
  deliver("M-1", "zhangwei");
  ChatDetailViewController* chat = openFromList("zhangwei");
  ASSERT_NE(chat, nullptr);
  EXPECT_EQ(chat->title().toStdString(), "Zhang Wei");
  // One unread message yields two rows: the date row above it and the message row.
  EXPECT_EQ(chat->tableView()->numberOfRowsInSection(0), 2);  // a date row and the message
  run(1);
  // Opening the chat receipts its unread message and clears the count.
  ASSERT_EQ(center.readReceipts().size(), 1u);
  // Argument 1 of the receipt carries the message ID, so the receipt is for M-1 and not for some
  // other message.
  EXPECT_EQ(center.readReceipts()[0].GetArg(1), "M-1");

  auto* bar = input(chat);
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->inputTextView()->accessibleName().toStdString(), core::texts::kMessageInput);
  bar->inputTextView()->typeText("  Hello Zhang ");
  bar->inputTextView()->pressReturn();
  // Return both sends and clears the field.
  EXPECT_TRUE(bar->inputTextView()->text().isEmpty());
  const auto rows = chat->model().messageArray();
  auto sent = chat->model().allSendMessageArray().at(0);
  // Until the loop runs, the new row stays in the sending state; run(1) lets the fake center
  // receive and confirm it.
  EXPECT_EQ(sent->status, data::MsgStatusSending);
  run(1);
  ASSERT_EQ(center.sentMessages().size(), 1u);
  const auto& msg = center.sentMessages()[0];
  EXPECT_EQ(msg.GetArg(1), "zhangwei");
  // Argument 1 is the receiver's key, and a typed text goes out with msgtype "0".
  EXPECT_EQ(msg.GetProp("msgtype"), "0");
  // The wire msgID matches the row's own ID, which is what ties the server's confirmation back to
  // this row.
  EXPECT_EQ(msg.GetProp("msgID"), *sent->messageID);
  EXPECT_EQ(sent->status, data::MsgStatusDone);
  // Once confirmed, nothing is left waiting in the model's unsynced-time slot.
  EXPECT_TRUE(chat->model().lastUnSyncTimeMessage().empty());
  bool stored = false;
  // The stored conversation is scanned by message ID because it may hold other rows besides the
  // sent one.
  for (const auto& m : root.dao().getMessagesWithId(std::string("zhangwei")))
    if (m->messageID == sent->messageID) {
      stored = true;
      EXPECT_EQ(m->content, "Hello Zhang");
      EXPECT_EQ(m->status, data::MsgStatusDone);
    }
  EXPECT_TRUE(stored);

  // Back to the list: its count follows, and the screen stops hearing the conversation manager.
  messagesTab()->popViewController(false);
  flush();
  // The only unread message was read when the chat opened, so the badge is empty after returning.
  EXPECT_EQ(badge(), "");
  deliver("M-2", "zhangwei");
  // A second delivery after the pop yields no new receipt: the count stays 1.
  EXPECT_EQ(center.readReceipts().size(), 1u);
}

// A chat first opened from a search writes to "account@domain"; reopened
// from the Messages tab it writes to the spelling the directory gives its
// key, the search's record among them, as every other opener does.
TEST_F(ChatScreen, AChatReopenedFromTheListWritesToTheDirectorysSpellingOfItsKey) {
  logIn();
  auto found = std::make_shared<data::QZUser>();
  // The search record's account is mixed case with a domain, while the list later keys the
  // conversation as "lina".
  found->userAccount = "LiNa@korvex.example";
  found->userName = "Li Na";
  root.usersManager().addSearchResult(found);
  // The screen is pushed directly with the search's spelling, as a search would open it; the final
  // argument differs from every other push in this file.
  ChatDetailViewController* first = push(ChatDestination::make("LiNa@korvex.example", 0, "Li Na", true));
  input(first)->inputTextView()->typeText("first");
  input(first)->inputTextView()->pressReturn();
  run(1);
  messagesTab()->popToRootViewController(false);
  run(1);

  ChatDetailViewController* again = openFromList("lina");
  ASSERT_NE(again, nullptr);
  // Reopened from the list, the destination ID is the list's key, yet the send below still goes to
  // the directory's spelling.
  EXPECT_EQ(again->model().destination().destinationID, "lina");
  input(again)->inputTextView()->typeText("again");
  input(again)->inputTextView()->pressReturn();
  run(1);
  ASSERT_EQ(center.sentMessages().size(), 2u);
  EXPECT_EQ(center.sentMessages()[0].GetArg(1), "LiNa@korvex.example");
  // Both sends, from the search and from the list, carry the same address string.
  EXPECT_EQ(center.sentMessages()[1].GetArg(1), "LiNa@korvex.example");
  messagesTab()->popToRootViewController(false);
  run(1);

  // A conversation the directory has no record of writes to its key.
  deliver("M-1", "zhangwei");
  ChatDetailViewController* plain = openFromList("zhangwei");
  ASSERT_NE(plain, nullptr);
  input(plain)->inputTextView()->typeText("hello");
  input(plain)->inputTextView()->pressReturn();
  run(1);
  ASSERT_EQ(center.sentMessages().size(), 3u);
  EXPECT_EQ(center.sentMessages()[2].GetArg(1), "zhangwei");
}

TEST_F(ChatScreen, APullAtTheTopLoadsTheOlderPageUnderTheSpinner) {
  logIn();
  data::Conversation c;
  c.conversationID = "lina";
  c.conversationName = "Li Na";
  ASSERT_TRUE(root.dao().addConversation(c));
  data::RecordList<data::Message> stored;
  for (int i = 0; i < 25; ++i)
    stored.push_back(chattest::storedMessage("L" + std::to_string(i), "lina", 1780000000 + i * 60));
  ASSERT_TRUE(root.dao().addMessagesToConversation(stored, std::string("lina")));
  root.conversationManager().loadAllConversation();
  ChatDetailViewController* chat = push(ChatDestination::make("lina", 0, "Li Na", false));
  // Only the newest 10 of the 25 are loaded on opening.
  ASSERT_EQ(chat->model().messageArray().messageRowCount(), 10u);
  ui::TableView* table = chat->tableView();
  table->setContentOffset(QPointF(0, 0));
  // A 100-point downward drag from the very top is the pull that asks for older messages.
  table->dragBy(QPointF(160, 40), QPointF(160, 140));
  ASSERT_NE(table->tableHeaderView(), nullptr);
  // While the older page is loading, the header holds the spinner, found by its tag.
  EXPECT_NE(ui::viewWithTag(table->tableHeaderView(), ChatDetailViewController::kPagingSpinnerTag), nullptr);
  run(2.1);
  // After the wait, one more page of 10 has arrived (20 of 25), and the header is removed.
  EXPECT_EQ(chat->model().messageArray().messageRowCount(), 20u);
  EXPECT_EQ(table->tableHeaderView(), nullptr);
  // The table's row count equals the model array's size, date rows included, so the table was
  // reloaded with the new page.
  EXPECT_EQ(table->numberOfRowsInSection(0), static_cast<int>(chat->model().messageArray().size()));
}

// A mixed message stored (by an earlier version) with a hostile body, a
// document type whose entity fills a picture's name: the store reads every
// mixed body again when its chat loads, and the chat opens with the body
// shown as the text it is (the store's part is bounded in time in
// StoreMessagesTest and measured in bench/MessageBodyBench.cpp).
TEST_F(ChatScreen, AChatWhoseStoredMixedBodyDeclaresEntitiesOpensShowingItAsText) {
  logIn();
  // A colleague's 105 KB body: an entity of 100 KB used 1,500 times in a picture's name.
  std::string refs;
  // 1,500 references of 3 bytes each; expanded, they would make a name of 1,500 × 102,400 =
  // 153,600,000 bytes.
  for (int i = 0; i < 1500; ++i) refs += "&w;";
  const std::string body = R"(<?xml version="1.0"?><!DOCTYPE VKF [<!ENTITY w ")" + std::string(100 * 1024, 'W') +
                           R"(">]><VKF><Text>see</Text><File name=")" + refs +
                           R"(.jpg" size="7" fshost="h" filetype="262144" type="1">p.jpg;G2</File></VKF>)";
  data::Conversation conversation;
  conversation.conversationID = "lina";
  conversation.conversationName = "Li Na";
  ASSERT_TRUE(root.dao().addConversation(conversation));
  auto hostile = chattest::storedMessage("HOSTILE", "lina", 1780000000);
  hostile->contextType = data::kContentTypeVkf;
  // A VKF content type with the mixed message type is what makes the store parse the body again
  // when the chat loads.
  hostile->msgType = data::MsgTypeMixed;
  hostile->content = body;
  ASSERT_TRUE(root.dao().addMessagesToConversation({hostile}, std::string("lina")));
  root.conversationManager().loadAllConversation();

  ChatDetailViewController* chat = push(ChatDestination::make("lina", 0, "Li Na", false));
  const auto& rows = chat->model().messageArray();
  ASSERT_EQ(rows.messageRowCount(), 1u);
  const auto index = rows.indexOfMessageID("HOSTILE");
  ASSERT_TRUE(index);
  // The message comes back as plain text rather than as mixed with a picture.
  EXPECT_EQ(rows.messageAt(*index)->msgType, data::MsgTypeText);
  // Its content is the stored body byte for byte.
  EXPECT_EQ(rows.messageAt(*index)->content, body);
}

TEST_F(ChatScreen, TheInputAreasHeightMovesItAndInsetsTheTable) {
  logIn();
  ChatDetailViewController* chat = push(ChatDestination::make("bob", 0, "Bob", false));
  auto* area = chat->inputArea();
  ASSERT_NE(area, nullptr);
  // At rest the input area is 45 high and sits flush with the screen's bottom.
  EXPECT_EQ(area->y(), chat->height() - 45);
  chat->chatToolViewWillChangeShowHeight(*area, 261, 0.25);
  EXPECT_EQ(area->y(), chat->height() - 261);
  EXPECT_EQ(chat->tableView()->contentInset().bottom, 217);
  // The controller keeps the last height it was given, 261, for its next change.
  EXPECT_EQ(chat->mOldToolBarHeight(), 261);
  chat->chatToolViewWillChangeShowHeight(*area, 45, 0.25);
  EXPECT_EQ(area->y(), chat->height() - 45);
  EXPECT_EQ(chat->tableView()->contentInset().bottom, 1);
}

TEST_F(ChatScreen, AFailedRowOffersTheResendAndItsConfirmResendsIt) {
  logIn();
  ChatDetailViewController* chat = push(ChatDestination::make("bob", 0, "Bob", false));
  // Sending while reconnecting makes this message fail; the status goes back online before the
  // resend so the resend can succeed.
  root.appDelegate().setUserStatus(core::UserStatusReconnecting);
  input(chat)->inputTextView()->typeText("try");
  input(chat)->inputTextView()->pressReturn();
  run(0.5);
  root.appDelegate().setUserStatus(core::UserStatusOnline);
  auto failed = chat->model().allSendMessageArray().at(0);
  ASSERT_EQ(failed->status, data::MsgStatusFailed);
  // The failed row shows the failure mark; tapping it offers the resend.
  auto* row = apptest::rowOfMessage(*chat, *failed->messageID);
  ASSERT_NE(row, nullptr);
  ASSERT_FALSE(row->errorImageView()->isHidden());
  // Tapping the failure mark must raise exactly one alert, the resend question, with Confirm at
  // index 0.
  uitest::tap(row->errorImageView());
  ASSERT_EQ(ui::AlertView::visibleAlerts().size(), 1u);
  ui::AlertView* alert = ui::AlertView::visibleAlerts().front();
  EXPECT_EQ(alert->message().toStdString(), core::texts::kWhetherToResend);
  EXPECT_EQ(alert->buttonTitleAtIndex(0).toStdString(), core::texts::kConfirm);
  alert->tapButtonAtIndex(0);
  flush();
  run(1);
  ASSERT_EQ(center.sentMessages().size(), 1u);
  // The resend reuses the failed message's ID instead of minting a new one.
  EXPECT_EQ(center.sentMessages()[0].GetProp("msgID"), *failed->messageID);
  // The same record object that failed is now marked done.
  EXPECT_EQ(failed->status, data::MsgStatusDone);
}

// A message the store does not take (a full disk, an I/O error) is not
// sent: its row shows it failed with the resend offer, a resend while the
// store still refuses sends nothing either, and one that the store takes
// writes the message, then sends it.
TEST_F(ChatScreen, AMessageTheStoreDoesNotTakeIsNotSentAndItsResendWritesItFirst) {
  logIn();
  ChatDetailViewController* chat = push(ChatDestination::make("bob", 0, "Bob", false));
  data::QZDAO& store = root.dao();
  // A TEMP trigger aborts every insert into Message with the disk-full error, and dropping it lets
  // inserts through again; it lives only on this connection.
  auto refuseMessages = [&](bool refuse) {
    store.read([refuse](data::SqliteDatabase& db) {
      ASSERT_TRUE(db.execute(refuse ? "CREATE TEMP TRIGGER disk_full BEFORE INSERT ON Message "
                                      "BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END"
                                    : "DROP TRIGGER temp.disk_full"));
    });
  };
  refuseMessages(true);
  input(chat)->inputTextView()->typeText("Keep this one");
  input(chat)->inputTextView()->pressReturn();
  run(1);
  auto failed = chat->model().allSendMessageArray().at(0);
  const std::string id = *failed->messageID;
  EXPECT_EQ(failed->status, data::MsgStatusFailed);
  // Nothing reaches the center while the store refuses the write.
  EXPECT_TRUE(center.sentMessages().empty()) << "sent though not stored";
  EXPECT_FALSE(store.hasMessage(id));
  // The failed send leaves nothing waiting for time sync either.
  EXPECT_TRUE(chat->model().lastUnSyncTimeMessage().empty());

  // Its row shows the failure mark; a tap offers the resend.
  auto tapFailureMark = [&] {
    auto* row = apptest::rowOfMessage(*chat, id);
    ASSERT_NE(row, nullptr);
    ASSERT_FALSE(row->errorImageView()->isHidden());
    uitest::tap(row->errorImageView());
    ASSERT_EQ(ui::AlertView::visibleAlerts().size(), 1u);
    EXPECT_EQ(ui::AlertView::visibleAlerts().front()->message().toStdString(), core::texts::kWhetherToResend);
    ui::AlertView::visibleAlerts().front()->tapButtonAtIndex(0);
    flush();
    run(1);
  };
  tapFailureMark();
  EXPECT_TRUE(center.sentMessages().empty()) << "resent though still not stored";
  EXPECT_EQ(failed->status, data::MsgStatusFailed);

  // The store takes it now: written before it goes, then sent and confirmed.
  refuseMessages(false);
  bool storedWhenSent = false;
  // The hook checks the store at the moment the center receives the message, which proves the
  // write came before the send.
  center.onClientMessage = [&](const core::KvxCommand&) { storedWhenSent = store.hasMessage(id); };
  tapFailureMark();
  ASSERT_EQ(center.sentMessages().size(), 1u);
  EXPECT_EQ(center.sentMessages()[0].GetProp("msgID"), id);
  EXPECT_TRUE(storedWhenSent);
  EXPECT_EQ(failed->status, data::MsgStatusDone);
  const auto stored = store.getMessagesWithId(std::string("bob"));
  // Exactly one stored row: the two resends did not store duplicates.
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0]->messageID, id);
  EXPECT_EQ(stored[0]->status, data::MsgStatusDone);
}

TEST_F(ChatScreen, AGroupChatTheOwnAccountLeftAlertsAndHasNoInput) {
  logIn();
  auto group = std::make_shared<data::EnterpriseOrg>();
  group->orgID = "777";
  // Only group 777 is in the account's group list, so the chat for 999 is one the account is not
  // in.
  root.usersManager().groupArray()->push_back(group);
  ChatDetailViewController* chat = push(ChatDestination::makeWithGroup("999", 1, "Gone", false, nullptr));
  // Such a group chat is built with no input area at all.
  EXPECT_EQ(chat->inputArea(), nullptr);
  ASSERT_EQ(ui::AlertView::visibleAlerts().size(), 1u);
  EXPECT_EQ(ui::AlertView::visibleAlerts().front()->message().toStdString(), core::texts::kKickedOutOfGroup);
  // Dismissing the alert keeps it from staying visible into later checks.
  ui::AlertView::visibleAlerts().front()->tapButtonAtIndex(0);
  flush();
}

TEST_F(ChatScreen, TheCallViewsShowThePeerAndEveryHangUpEndsTheCall) {
  logIn();
  // With an AV address set, the call items are enabled, as the next assertion requires.
  root.prefs().AVAddress = "ws://127.0.0.1:8089";
  ChatDetailViewController* chat = push(ChatDestination::make("bob", 0, "Bob Baker", false));
  ASSERT_TRUE(input(chat)->callItemsEnabled());
  chat->chatToolViewAttachmentItemPressedAtIndex(*chat->inputArea(), 3);
  ASSERT_EQ(calls->provider, chat);
  EXPECT_EQ(calls->presenter, chat);
  // Asking for the calling view with true yields a CallingView marked audio-only that shows the
  // peer's display name.
  auto calling = calls->provider->requestRTCCallingView(true);
  auto* callingView = dynamic_cast<screens::CallingView*>(calling.get());
  ASSERT_NE(callingView, nullptr);
  EXPECT_EQ(callingView->nameLabel()->text(), "Bob Baker");
  EXPECT_TRUE(callingView->audioOnly);
  // With false, no callee view is given.
  EXPECT_EQ(calls->provider->requestRTCCalleeView(false), nullptr);
  auto video = calls->provider->requestRTCVideoView();
  auto audio = calls->provider->requestRTCAudioView();
  // The video view names the caller by key ("bob"), while the audio view shows the display name.
  EXPECT_EQ(dynamic_cast<screens::VideoCallView*>(video.get())->caller, "bob");
  EXPECT_EQ(dynamic_cast<screens::AudioCallView*>(audio.get())->nameLabel()->text(), "Bob Baker");
  run(1);
  const std::size_t before = center.sentMessages().size();
  // The three view types share no hang-up accessor, so each is cast in turn to reach its widget
  // and button.
  auto hangUpOf = [](rtcsdk::CallView* view) -> std::pair<QWidget*, ui::Button*> {
    if (auto* v = dynamic_cast<screens::CallingView*>(view)) return {v, v->hangUpButton()};
    if (auto* v = dynamic_cast<screens::VideoCallView*>(view)) return {v, v->hangUpButton()};
    if (auto* v = dynamic_cast<screens::AudioCallView*>(view)) return {v, v->hangUpButton()};
    return {nullptr, nullptr};
  };
  // The cast gives the braced list a single element type, CallView*.
  for (rtcsdk::CallView* view : {calling.get(), static_cast<rtcsdk::CallView*>(video.get()), audio.get()}) {
    auto [widget, hangUp] = hangUpOf(view);
    ASSERT_NE(hangUp, nullptr);
    // Each view is sized and shown so that the tap reaches a visible button.
    widget->resize(320, 480);
    widget->show();
    EXPECT_EQ(hangUp->accessibleName().toStdString(), core::texts::kHangUp);
    uitest::tap(hangUp);
  }
  run(1);
  // The peer hears the end once: here the SDK, with no call server to
  // reach, ended the call by itself before any hang-up, and told the peer.
  EXPECT_EQ(center.sentMessages().size(), before) << "no hang-up tells it again";
  int ends = 0;
  // Only messages whose content starts with "AVEnd;" are counted as call ends.
  for (const auto& m : center.sentMessages()) ends += m.content.rfind("AVEnd;", 0) == 0 ? 1 : 0;
  EXPECT_EQ(ends, 1);
  // At least three stops: one for each of the three hang-ups.
  EXPECT_GE(std::count(calls->log.begin(), calls->log.end(), "stop"), 3) << "every hang-up stops the SDK's call";

  // A group chat's board offers no calls.
  ChatDetailViewController* group = push(ChatDestination::make("501", 1, "Club", false));
  EXPECT_FALSE(input(group)->callItemsEnabled());
  // A group's board offers items 0, 1, 2 and 5, leaving out 3 and 4, the items pressed for calls
  // in this file.
  EXPECT_EQ(input(group)->offeredItems(), (std::vector<int>{0, 1, 2, 5}));
}

TEST_F(ChatScreen, NoDownloadedFileShowsTheNotice) {
  logIn();
  ChatDetailViewController* chat = push(ChatDestination::make("bob", 0, "Bob", false));
  // Item 2 with no downloaded file shows the notice instead of a picker.
  chat->chatToolViewAttachmentItemPressedAtIndex(*chat->inputArea(), 2);
  ASSERT_NE(ui::ProgressNotice::current(), nullptr);
  EXPECT_EQ(ui::ProgressNotice::current()->status().toStdString(), core::texts::kNoFileCanBeSent);
}

TEST_F(ChatScreen, PicturesOfASingleAndAGroupChatHoldingEveryMessageKind) {
  logIn();
  // The single chat's messages come from the default target, with IDs prefixed "ZW"; the group's
  // use "GR" so the two sets stay apart.
  deliverAll(peer::messagesOfEveryKind({}, "ZW"));
  peer::EveryKindTarget group;
  group.sender = "lina";
  group.senderName = "Li Na";
  group.groupID = "501";
  group.groupName = "Lunch club";
  deliverAll(peer::messagesOfEveryKind(group, "GR"));

  ChatDetailViewController* single = openFromList("zhangwei");
  ASSERT_NE(single, nullptr);
  // Every kind has a row of its own: the message rows of each kind, under one date row.
  EXPECT_EQ(single->model().messageArray().messageRowCount(), 7u);
  // The expected list starts with the date row, then takes each message row's identifier from the
  // model, skipping entries that are not messages.
  std::vector<QString> expected{"MessageDateCellID"};
  for (const auto& row : single->model().messageArray().rows())
    if (auto message = std::get_if<std::shared_ptr<data::Message>>(&row))
      expected.push_back(screens::messageRowReuseIdentifier(**message));
  // The table's cells must match the model's rows in the same order.
  EXPECT_EQ(rowIdentifiers(single), expected);
  // Each listed identifier must occur among the rows, so every cell kind is present in the
  // picture.
  for (const char* kind : {"TextMessageCellID", "SoundMessageCellID", "ImageMessageCellID", "AttachmentMessageCellID",
                           "htmlCell", ""})
    EXPECT_NE(std::find(expected.begin(), expected.end(), QString(kind)), expected.end()) << kind;
  input(single)->inputTextView()->typeText("Thanks, all received.");
  input(single)->inputTextView()->pressReturn();
  run(1);
  EXPECT_TRUE(apptest::saveScreenshot(window, "chat_single_every_kind"));
  // Scrolling to offset 0 gives a second picture of the oldest rows.
  single->tableView()->setContentOffset(QPointF(0, 0));
  EXPECT_TRUE(apptest::saveScreenshot(window, "chat_single_every_kind_top"));
  messagesTab()->popViewController(false);
  flush();

  ChatDetailViewController* groupChat = openFromList("501");
  ASSERT_NE(groupChat, nullptr);
  EXPECT_EQ(groupChat->title().toStdString(), "Lunch club");
  // The group chat likewise holds seven message rows under its group name.
  EXPECT_EQ(groupChat->model().messageArray().messageRowCount(), 7u);
  input(groupChat)->inputTextView()->typeText("See you at noon");
  input(groupChat)->inputTextView()->pressReturn();
  run(1);
  EXPECT_TRUE(apptest::saveScreenshot(window, "chat_group_every_kind"));
  groupChat->tableView()->setContentOffset(QPointF(0, 0));
  EXPECT_TRUE(apptest::saveScreenshot(window, "chat_group_every_kind_top"));
}

TEST_F(ChatScreen, AProgramsCallGoesThroughTheCallSdkAndItsHangUpEndsIt) {
  logIn();
  root.prefs().AVAddress = "ws://127.0.0.1:8089";
  deliver("M-1", "zhangwei");
  ChatDetailViewController* chat = openFromList("zhangwei");
  ASSERT_NE(chat, nullptr);
  auto* sdk = rtcsdk::RTCSdk::sdkInstance();
  ASSERT_NE(sdk, nullptr);
  ASSERT_TRUE(input(chat)->callItemsEnabled());
  // Item 4 starts a call through the SDK, with the chat as its delegate.
  chat->chatToolViewAttachmentItemPressedAtIndex(*chat->inputArea(), 4);
  EXPECT_TRUE(sdk->hasCall());
  EXPECT_EQ(sdk->delegate(), chat);
  chat->hangUpAudio();
  EXPECT_FALSE(sdk->hasCall());
  run(1);
  ASSERT_GE(center.sentMessages().size(), 2u);
  // The last two sends, in order, are the audio request and then the end.
  EXPECT_EQ(center.sentMessages()[center.sentMessages().size() - 2].content.substr(0, 9), "AudioReq;");
  EXPECT_EQ(center.sentMessages().back().content.substr(0, 6), "AVEnd;");
  // A screen that goes leaves the SDK no delegate of its.
  chat->chatToolViewAttachmentItemPressedAtIndex(*chat->inputArea(), 3);
  EXPECT_EQ(sdk->delegate(), chat);
  messagesTab()->popViewController(false);
  flush();
  EXPECT_EQ(sdk->delegate(), nullptr);
  // Stopping here leaves the process-wide SDK holding no call after this test.
  sdk->stopCall();
}

TEST_F(ChatScreen, LinksTappedInARealTextRowOpenCopyOrOfferMail) {
  // The program's own desktop: links through the kit's opener, numbers to the clipboard.
  std::vector<std::string> opened;
  // Links are recorded instead of opened, so each tap's effect can be checked.
  ui::setLinkOpener([&opened](const QUrl& url) { opened.push_back(url.toString().toStdString()); });
  // The clipboard starts empty, so each case's expected clipboard comes from this test's taps
  // alone.
  QGuiApplication::clipboard()->clear();
  logIn();
  peer::PeerMessage m = peer::demoMessages().front();
  m.id = "LINKS";
  m.ack = "ACK-LINKS";
  m.sender = "zhangwei";
  // One text holds a web address, a phone number, a mail address and an @ name.
  m.body = peer::PeerMessage::vkfText("see www.korvex.cn, call 13800138000, mail a.b@korvex.com or @lina");
  center.deliver(m);
  run(1);
  ChatDetailViewController* chat = openFromList("zhangwei");
  ASSERT_NE(chat, nullptr);
  const auto index = chat->model().messageArray().indexOfMessageID("LINKS");
  ASSERT_TRUE(index.has_value());
  auto* row = dynamic_cast<screens::TextMessageCell*>(
      chat->tableView()->cellForRowAtIndexPath({0, static_cast<int>(*index)}));
  ASSERT_NE(row, nullptr);
  screens::FaceLabel* label = row->messageLabel();

  struct Case {
    QString link;
    std::vector<std::string> opened;
    QString clipboard;
  };
  const Case cases[] = {
      {"www.korvex.cn", {"http://www.korvex.cn"}, ""},
      {"13800138000", {"http://www.korvex.cn"}, "13800138000"},
      // "@" names open nothing.
      {"@lina", {"http://www.korvex.cn"}, "13800138000"},
  };
  for (const auto& c : cases) {
    // The assertion fails the case when the link has no point in the label.
    const QPoint at = apptest::linkPoint(*label, c.link);
    ASSERT_GE(at.x(), 0) << c.link.toStdString();
    uitest::tap(label, at);
    EXPECT_EQ(opened, c.opened) << c.link.toStdString();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), c.clipboard) << c.link.toStdString();
  }
  // An e-mail address offers the mail sheet.
  const QPoint mail = apptest::linkPoint(*label, "a.b@korvex.com");
  ASSERT_GE(mail.x(), 0);
  uitest::tap(label, mail);
  flush();
  // A mail address opens no URL; instead an action sheet appears in the window.
  EXPECT_NE(window.findChild<ui::ActionSheet*>(), nullptr);
  // The recording opener is replaced by an empty one so later tests do not write to this test's
  // vector.
  ui::setLinkOpener({});
}

// Opening a conversation from the list and coming back: its row's unread dot
// goes and the messages tab's badge follows, while another conversation's
// count stays.
TEST_F(ChatScreen, OpeningAConversationAndComingBackClearsItsDotAndTheBadgeFollows) {
  logIn();
  deliver("M-1", "zhangwei");
  deliver("M-2", "zhangwei");
  deliver("M-3", "lina");
  // The row is looked up again on each use, since the cell may be rebuilt after the pop.
  auto rowOf = [&](const std::string& id) {
    auto* history = list();
    const int row = history->model()->rowOfConversation(id);
    return dynamic_cast<screens::ChatHistoryCell*>(history->tableView()->cellForRowAtIndexPath({0, row}));
  };
  auto* zhang = rowOf("zhangwei");
  ASSERT_NE(zhang, nullptr);
  EXPECT_FALSE(zhang->unReadImageV()->isHidden());
  EXPECT_EQ(zhang->textLable()->text(), "2");
  // The badge of 3 is zhangwei's 2 plus lina's 1.
  EXPECT_EQ(badge(), "3");

  ASSERT_NE(openFromList("zhangwei"), nullptr);
  messagesTab()->popViewController(false);
  flush();
  zhang = rowOf("zhangwei");
  ASSERT_NE(zhang, nullptr);
  EXPECT_TRUE(zhang->unReadImageV()->isHidden());
  auto* lina = rowOf("lina");
  ASSERT_NE(lina, nullptr);
  EXPECT_FALSE(lina->unReadImageV()->isHidden());
  // Only lina's single unread message is still counted.
  EXPECT_EQ(badge(), "1");
}
