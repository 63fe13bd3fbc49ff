// Paging, receiving, read receipts, confirmations and failures of the chat
// model against the real conversation manager, store and fake server.
#include "ChatFixture.h"
#include "core/NotificationNames.h"
#include "data/ConversationManager.h"

using screens::ChatDestination;

namespace {

std::string joined(const std::vector<std::string>& items) {
  // Joins items with commas and no leading separator. An empty list gives "".
  std::string s;
  for (const auto& i : items) s += (s.empty() ? "" : ",") + i;
  return s;
}

peer::PeerMessage fromPeer(const std::string& id, const std::string& sender, const std::string& text,
                           const std::string& wireType = "0") {
  peer::PeerMessage m;
  m.id = id;
  m.ack = "ACK-" + id;
  m.sender = sender;
  m.senderName = "Peer " + sender;
  m.wireType = wireType;
  m.body = peer::PeerMessage::vkfText(text);
  m.subject = text;
  return m;
}

}  // namespace

using ChatPaging = chattest::ChatTest;

TEST_F(ChatPaging, APullOf15PointsLoadsOnePageAfterTwoSecondsAndKeepsTheAnchorOnTop) {
  // Of 25 stored messages S0–S24, the newest 10 load. The oldest loaded, S15, sits at index 1.
  logIn();
  storeConversation("bob", 25);
  auto model = open(ChatDestination::make("bob", 0, "Bob", false));
  ASSERT_EQ(model->messageArray().messageRowCount(), 10u);
  EXPECT_EQ(model->messageArray().messageAt(1)->messageID, "S15");

  // A pull of 14.9 points is below the threshold. A pull of 15 starts a load and shows the
  // spinner.
  model->scrollViewDidScroll(-14.9);
  EXPECT_FALSE(model->isLoadingOlder());
  model->scrollViewDidScroll(-15);
  EXPECT_TRUE(model->isLoadingOlder());
  EXPECT_EQ(joined(view.calls), "spinner on");
  // Further pulls while the spinner shows start nothing.
  model->scrollViewDidScroll(-40);
  // The page arrives between 1.9 and 2.1 seconds after the pull, adding 10 rows for 20 in all.
  run(1.9);
  EXPECT_EQ(model->messageArray().messageRowCount(), 10u);
  run(0.2);
  EXPECT_EQ(model->messageArray().messageRowCount(), 20u);
  // S15, the first row before, is now at the top of the table.
  const auto anchor = model->messageArray().indexOfMessageID("S15");
  ASSERT_TRUE(anchor);
  // The view sees the full reload, then the spinner removed, then a scroll that puts the previous
  // top message at the top.
  EXPECT_EQ(joined(view.calls), "spinner on,reloadAll,spinner off,top " + std::to_string(*anchor));
  // Waiting longer loads nothing more without another pull.
  run(5);
  EXPECT_EQ(model->messageArray().messageRowCount(), 20u);

  view.calls.clear();
  model->scrollViewDidScroll(-20);
  run(2);
  // Only 5 older messages remain, so this page brings the total to 25, with S0 now at index 1.
  EXPECT_EQ(model->messageArray().messageRowCount(), 25u);
  EXPECT_EQ(model->messageArray().messageAt(1)->messageID, "S0");

  // Everything shown: a pull only shows and removes the spinner.
  view.calls.clear();
  model->scrollViewDidScroll(-20);
  run(2);
  EXPECT_EQ(joined(view.calls), "spinner on,spinner off");
  EXPECT_EQ(model->messageArray().messageRowCount(), 25u);
}

TEST_F(ChatPaging, AConversationUnknownAtOpeningLoadsNothingAndFallsBackToTheGivenName) {
  logIn();
  auto model = open(ChatDestination::make("carol", 0, "Carol", false));
  // No conversation exists at opening, so the title comes from the destination's name.
  EXPECT_EQ(model->mConversation(), nullptr);
  EXPECT_EQ(view.title, "Carol");
  EXPECT_TRUE(model->messageArray().empty());
  model->scrollViewDidScroll(-30);
  run(2);
  EXPECT_TRUE(model->messageArray().empty());
  // Its first message makes the conversation, which the rows then find.
  model->sendText("hello");
  // The first send creates the conversation and adds two rows.
  EXPECT_EQ(model->messageArray().size(), 2u);
  model->reloadConversation();
  // Reloading finds the new conversation and keeps the same two rows.
  EXPECT_EQ(model->messageArray().size(), 2u);
}

using ChatReceiving = chattest::ChatTest;

TEST_F(ChatReceiving, APeersMessageIsAppendedAndReceiptedGroupMessagesAreNot) {
  logIn();
  storeConversation("bob", 3);
  // The group's two stored messages are kept apart from Bob's.
  storeConversation("501", 2, 1, 0, "G");
  auto single = open(ChatDestination::make("bob", 0, "Bob", false));
  auto group = open(ChatDestination::make("501", 1, "Lunch club", false));
  const std::size_t before = single->messageArray().size();

  center.deliver(fromPeer("R1", "bob", "hi there"));
  run(1);
  ASSERT_EQ(center.readReceipts().size(), 1u);
  // The open single chat sends one read receipt, whose second argument is the message ID.
  EXPECT_EQ(center.readReceipts()[0].GetArg(1), "R1");
  // The server's date lies far after the stored ones: a date row first.
  EXPECT_EQ(single->messageArray().size(), before + 2);
  EXPECT_EQ(single->messageArray().messageAt(before + 1)->messageID, "R1");
  // Both screens heard of the message; only the single chat shows it.
  EXPECT_EQ(group->messageArray().messageRowCount(), 2u);
  // Because the chat is open, the message counts as read: no unread count.
  EXPECT_EQ(root.conversationManager().conversationWithCustomerGID(std::string("bob"))->unreadMsgCount, 0);

  auto g = fromPeer("R2", "bob", "to the group", "11");
  g.talkid = "korvex.local_501_501";
  g.receiveUsers = "Kvx_GroupDis:501";
  center.deliver(g);
  run(1);
  // The group message adds a row to the group screen but sends no receipt.
  EXPECT_EQ(center.readReceipts().size(), 1u);
  EXPECT_EQ(group->messageArray().messageRowCount(), 3u);
  // Received messages keep send type 0: the chat's own type tells a group message.
  EXPECT_EQ(group->conversation()->messages.back()->msgSendType, 0u);
  // The single chat keeps its 3 + 1 message rows, with nothing added by the group message.
  EXPECT_EQ(single->messageArray().messageRowCount(), 4u);
}

// A server that did not see the acknowledgement delivers the message again
// (same ID, new ack value): the open chat shows it once, receipts it once,
// and the conversation counts nothing unread for it.
TEST_F(ChatReceiving, AMessageDeliveredAgainShowsOnceAndIsReceiptedOnce) {
  logIn();
  auto model = open(ChatDestination::make("bob", 0, "Bob", false));
  auto m = fromPeer("R1", "bob", "hi there");
  center.deliver(m);
  run(1);
  ASSERT_EQ(model->messageArray().size(), 1u);
  ASSERT_EQ(center.readReceipts().size(), 1u);
  view.calls.clear();
  // The same ID with a new ack value stands for the server's repeat delivery.
  m.ack = "ACK-again";
  center.deliver(m);
  run(1);
  EXPECT_EQ(model->messageArray().size(), 1u);
  // The repeat produces no view call at all, not even a reload.
  EXPECT_TRUE(view.calls.empty()) << joined(view.calls);
  EXPECT_EQ(center.readReceipts().size(), 1u);
  // The store holds one record for the ID, not two.
  EXPECT_EQ(root.dao().getRecordMessagesWithId(std::string("bob")).size(), 1u);
  EXPECT_EQ(root.conversationManager().conversationWithCustomerGID(std::string("bob"))->unreadMsgCount, 0);
}

// A message the store could not take is shown (and read) all the same, but
// not acknowledged; delivered again, that record is written: one row, no
// second receipt, and the chat's count as the open chat left it.
TEST_F(ChatReceiving, AMessageKeptOnlyInMemoryShowsOnceAndIsStoredWhenDeliveredAgain) {
  logIn();
  auto model = open(ChatDestination::make("bob", 0, "Bob", false));
  auto refuseMessages = [this](bool refused) {
    // A temporary trigger aborts every insert into Message, so storing fails while the message is
    // still delivered in memory.
    root.dao().read([&](data::SqliteDatabase& db) {
      ASSERT_TRUE(db.execute(refused ? "CREATE TEMP TRIGGER refuse_messages BEFORE INSERT ON Message "
                                       "BEGIN SELECT RAISE(ABORT, 'refused'); END"
                                     : "DROP TRIGGER refuse_messages"));
    });
  };
  auto m = fromPeer("R1", "bob", "hi there");
  refuseMessages(true);
  center.deliver(m);
  run(1);
  ASSERT_EQ(model->messageArray().size(), 1u);
  EXPECT_EQ(center.readReceipts().size(), 1u);
  // A message that could not be stored is shown and receipted but not acknowledged.
  EXPECT_EQ(center.acks(), std::vector<std::string>{});
  EXPECT_TRUE(root.dao().getRecordMessagesWithId(std::string("bob")).empty());
  // The trigger is dropped so that the same delivery can be stored this time.
  refuseMessages(false);
  view.calls.clear();
  center.deliver(m);
  run(1);
  EXPECT_EQ(model->messageArray().size(), 1u);
  EXPECT_TRUE(view.calls.empty()) << joined(view.calls);
  EXPECT_EQ(center.readReceipts().size(), 1u);
  // The second delivery is stored and acknowledged with the original ack, since m's ack was not
  // changed.
  EXPECT_EQ(center.acks(), std::vector<std::string>{"ACK-R1"});
  EXPECT_EQ(root.dao().getRecordMessagesWithId(std::string("bob")).size(), 1u);
  auto stored = root.dao().getConversationWithID(std::string("bob"));
  ASSERT_TRUE(stored);
  // Both the stored and the in-memory conversation show no unread messages.
  EXPECT_EQ(stored->unreadMsgCount, 0);
  EXPECT_EQ(root.conversationManager().conversationWithCustomerGID(std::string("bob"))->unreadMsgCount, 0);
}

TEST_F(ChatReceiving, TheFirstReceivedMessageOfAnEmptyChatHasNoDateRowAndAnotherChatsMessageChangesNothing) {
  logIn();
  auto model = open(ChatDestination::make("bob", 0, "Bob", false));
  center.deliver(fromPeer("R1", "bob", "first"));
  run(1);
  ASSERT_EQ(model->messageArray().size(), 1u);
  // Into an empty chat, one row is inserted at 0 with no date row before it, then the view scrolls
  // to the last row.
  EXPECT_EQ(joined(view.calls), "insert 0+1,last");
  view.calls.clear();
  center.deliver(fromPeer("R2", "carol", "elsewhere"));
  run(1);
  EXPECT_EQ(model->messageArray().size(), 1u);
  EXPECT_TRUE(view.calls.empty());
  // Carol's message leaves Bob's screen untouched and counts one unread for Carol's own
  // conversation.
  EXPECT_EQ(root.conversationManager().conversationWithCustomerGID(std::string("carol"))->unreadMsgCount, 1);
}

TEST_F(ChatReceiving, OpeningASingleChatReceiptsEveryUnreadMessageOldestFirst) {
  logIn();
  struct Case {
    // The three numbers are the stored count, the unread count and the IDs expected in receipt
    // order. The last unread messages are receipted oldest first: with 20 stored and 3 unread,
    // that is S17, S18, S19.
    int stored, unread;
    std::vector<std::string> receipted;
  } cases[] = {
      {20, 3, {"S17", "S18", "S19"}},
      // More unread than loaded: the older ones come from the store.
      {20, 12, {"S8", "S9", "S10", "S11", "S12", "S13", "S14", "S15", "S16", "S17", "S18", "S19"}},
      {5, 0, {}},
  };
  int n = 0;
  for (const auto& c : cases) {
    // Each case uses its own peer ID so that conversations and counts do not mix.
    const std::string id = "peer" + std::to_string(n++);
    storeConversation(id, c.stored, 0, c.unread);
    // Only receipts sent after this opening are compared.
    const std::size_t before = center.readReceipts().size();
    auto model = open(ChatDestination::make(id, 0, "Peer", false));
    run(2);
    std::vector<std::string> sent;
    for (std::size_t i = before; i < center.readReceipts().size(); ++i)
      sent.push_back(center.readReceipts()[i].GetArg(1).value_or(""));
    EXPECT_EQ(sent, c.receipted) << id;
    EXPECT_EQ(root.conversationManager().conversationWithCustomerGID(id)->unreadMsgCount, 0);
  }
  // A group chat sends none.
  storeConversation("501", 5, 1, 4, "G");
  const std::size_t before = center.readReceipts().size();
  auto group = open(ChatDestination::make("501", 1, "Group", false));
  run(2);
  // A group with 4 unread messages sends no receipts when opened.
  EXPECT_EQ(center.readReceipts().size(), before);
}

using ChatConfirmations = chattest::ChatTest;

TEST_F(ChatConfirmations, TheServersEchoConfirmsTheRowAndEmptiesThePendingList) {
  logIn();
  auto model = open(ChatDestination::make("bob", 0, "Bob", false));
  model->sendText("  hello  ");
  // The send is pending with Sending status until the server's echo arrives.
  ASSERT_EQ(model->lastUnSyncTimeMessage().size(), 1u);
  auto sent = model->lastUnSyncTimeMessage()[0];
  EXPECT_EQ(sent->status, data::MsgStatusSending);
  view.calls.clear();
  run(1);
  EXPECT_TRUE(model->lastUnSyncTimeMessage().empty());
  EXPECT_EQ(sent->status, data::MsgStatusDone);
  // The echo confirms the row, reloads row 1 and scrolls animated to the last row.
  EXPECT_EQ(joined(view.calls), "reload 1,last animated");
}

TEST_F(ChatConfirmations, AConfirmationMatchesItsPendingEntryIgnoringLetterCase) {
  logIn();
  // The fake server is told not to echo sends, so confirmations are made by hand.
  center.confirmSends = false;
  auto model = open(ChatDestination::make("bob", 0, "Bob", false));
  model->sendText("hello");
  auto pending = model->lastUnSyncTimeMessage()[0];
  auto echo = std::make_shared<data::Message>(*pending);
  std::string lower = *echo->messageID;
  // The echo's ID is lowercased and its date moved by 5 seconds, to show matching ignores letter
  // case.
  for (auto& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  echo->messageID = lower;
  echo->dateTime = *pending->dateTime + 5;
  echo->status = data::MsgStatusDone;
  model->didFinishSendMessage(echo);
  EXPECT_TRUE(model->lastUnSyncTimeMessage().empty());
  // The matched pending message takes the echo's date and status.
  EXPECT_EQ(pending->dateTime, echo->dateTime);
  EXPECT_EQ(pending->status, data::MsgStatusDone);
  // A confirmation without an entry only reloads the row of that ID, if any.
  view.calls.clear();
  model->didFinishSendMessage(echo);
  EXPECT_TRUE(view.calls.empty());
}

TEST_F(ChatConfirmations, ConfirmationsThatCameWhileHiddenApplyWhenTheScreenShowsAgain) {
  logIn();
  center.confirmSends = false;
  auto model = open(ChatDestination::make("bob", 0, "Bob", false));
  model->sendText("one");
  model->sendText("two");
  run(1);
  ASSERT_EQ(center.sentMessages().size(), 2u);
  // Once hidden, the screen is no longer the conversation's delegate.
  model->viewWillDisappear();
  EXPECT_FALSE(model->isConversationDelegate());
  // The server confirms the first send while the screen is hidden.
  server.sendNow(center.confirmation(center.sentMessages()[0]).textForm(false, core::PercentEscaping::Doubled));
  run(1);
  // While hidden, both sends stay pending.
  EXPECT_EQ(model->lastUnSyncTimeMessage().size(), 2u);
  model->viewWillAppear();
  // On showing again, the confirmation that came while hidden removes "one", and only "two" stays
  // pending.
  ASSERT_EQ(model->lastUnSyncTimeMessage().size(), 1u);
  EXPECT_EQ(model->lastUnSyncTimeMessage()[0]->content, "two");
}

TEST_F(ChatConfirmations, OpeningFailsOnlySendsTheManagerNoLongerTracks) {
  logIn();
  center.confirmSends = false;
  storeConversation("bob", 2);
  auto stale = chattest::storedMessage("STALE", "bob", kEpoch + 500, false);
  stale->status = data::MsgStatusSending;
  // A message marked Sending is added straight to the manager, as a send that no screen started.
  root.conversationManager().addMessage(stale, std::string("bob"), std::string("Bob"), 0);
  auto first = open(ChatDestination::make("bob", 0, "Bob", false));
  first->sendText("under way");
  auto live = first->lastUnSyncTimeMessage()[0];
  first->viewWillDisappear();
  // The first screen is gone, but its send stays under way in the manager.
  first.reset();

  auto second = open(ChatDestination::make("bob", 0, "Bob", false));
  // The second opening fails the stale send and leaves the live one as Sending.
  EXPECT_EQ(stale->status, data::MsgStatusFailed);
  EXPECT_EQ(live->status, data::MsgStatusSending);
  auto stored = root.dao().getMessagesWithId(std::string("bob"));
  auto storedStatus = [&](const std::string& id) {
    for (const auto& m : stored)
      if (m->messageID == id) return m->status;
    // 99 stands for an ID not found in the store, so a missing record fails the comparison.
    return std::uint64_t(99);
  };
  EXPECT_EQ(storedStatus("STALE"), data::MsgStatusFailed);
  EXPECT_EQ(storedStatus(*live->messageID), data::MsgStatusSending);
}

TEST_F(ChatConfirmations, ALostConnectionFailsTheSendsStillQueuedAndTheirRowsShowIt) {
  logIn();
  auto model = open(ChatDestination::make("bob", 0, "Bob", false));
  model->sendText("confirmed");
  run(1);
  auto confirmed = model->allSendMessageArray()[0];
  ASSERT_EQ(confirmed->status, data::MsgStatusDone);

  model->sendText("lost");
  auto lost = model->allSendMessageArray()[1];
  view.calls.clear();
  server.close();  // before the send queue's next tick
  run(1);
  // The send still queued when the connection closed fails. The confirmed one stays done, and
  // nothing is left pending.
  EXPECT_EQ(lost->status, data::MsgStatusFailed);
  EXPECT_EQ(confirmed->status, data::MsgStatusDone);
  EXPECT_TRUE(model->lastUnSyncTimeMessage().empty());
  const auto row = model->messageArray().indexOfMessageID(*lost->messageID);
  ASSERT_TRUE(row);
  // The lost message's row is among the rows the view reloads.
  EXPECT_NE(std::find(view.calls.begin(), view.calls.end(), "reload " + std::to_string(*row)), view.calls.end());
  // In the store, only the lost message is failed; every other message is done.
  for (const auto& m : root.dao().getMessagesWithId(std::string("bob")))
    EXPECT_EQ(m->status, m->messageID == lost->messageID ? data::MsgStatusFailed : data::MsgStatusDone);
}

TEST_F(ChatConfirmations, TransferNoticesSetTheStatusOfTheRowWithThatFile) {
  logIn();
  storeConversation("bob", 1);
  auto picture = chattest::storedMessage("P1", "bob", kEpoch + 100);
  picture->msgType = data::MsgTypeImage;
  picture->attachmentGuid = "G-1";
  // The picture waits for its file G-1 with Loading status.
  picture->status = data::MsgStatusLoading;
  root.conversationManager().addMessage(picture, std::string("bob"), std::string("Bob"), 0);
  auto model = open(ChatDestination::make("bob", 0, "Bob", false));
  core::FileTransferRecord record;
  record.attachmentGuid = "G-1";
  view.calls.clear();
  // The data notice for G-1 marks the picture done, both in memory and in the store.
  world.notifications.post(core::notifications::kNoticationFileGetData, std::any(record));
  EXPECT_EQ(picture->status, data::MsgStatusDone);
  for (const auto& m : root.dao().getMessagesWithId(std::string("bob")))
    if (m->messageID == "P1") {
      EXPECT_EQ(m->status, data::MsgStatusDone);
    }
  // The screen shows the file's rows at its next frame, the table left where it was.
  EXPECT_EQ(view.calls, std::vector<std::string>{"file G-1"});
  world.notifications.post(core::notifications::kNoticationFileUploadFail, std::any(record));
  // An upload-fail notice for the same file marks it failed in both places.
  EXPECT_EQ(picture->status, data::MsgStatusFailed);
  for (const auto& m : root.dao().getMessagesWithId(std::string("bob")))
    if (m->messageID == "P1") {
      EXPECT_EQ(m->status, data::MsgStatusFailed);
    }
  // A notice for a file no row shows changes nothing.
  record.attachmentGuid = "G-other";
  view.calls.clear();
  world.notifications.post(core::notifications::kNoticationFileUploadFail, std::any(record));
  // A notice for a file no row shows makes no view call.
  EXPECT_TRUE(view.calls.empty());
}

TEST_F(ChatConfirmations, OnceAScreenObservesTheOncePerScreenNoticesOnceWhateverItsAppearances) {
  logIn();
  auto model = open(ChatDestination::make("bob", 0, "Bob", false));
  // Three hide-and-show cycles must not add observers.
  for (int i = 0; i < 3; ++i) {
    model->viewWillDisappear();
    model->viewWillAppear();
  }
  // A call placed here ends once on the peer's end, whatever the appearances.
  root.prefs().AVAddress = kCallAddress;
  model->startCall(true, nullptr, nullptr);
  calls->log.clear();
  world.notifications.post(core::notifications::kAVEnd, std::any(std::string("AVEnd")));
  // A call ended by the peer stops once, not once per appearance.
  EXPECT_EQ(joined(calls->log), "stop");
  // Beside the conversation manager's own observer.
  EXPECT_EQ(world.notifications.observerCount(core::notifications::kNoticationFileGetData), 2u);
  // Kept while the screen lives: a download that ends while another screen
  // covers the chat is still recorded.
  model->viewWillDisappear();
  // Hiding the screen keeps its file observers, so both counts stay at 2.
  EXPECT_EQ(world.notifications.observerCount(core::notifications::kNoticationFileGetData), 2u);
  EXPECT_EQ(world.notifications.observerCount(core::notifications::kNoticationFileUploadFail), 2u);  // and the manager
}
