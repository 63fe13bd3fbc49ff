/*
 * Drives outgoing sends through the conversation manager of ConversationFixture and checks what
 * the fake chat server, the file uploader, the message store and the registered delegates see.
 * Chat, file, call-control, group-control, receipt and acknowledgement sends are covered. Each
 * test builds messages as the chat screen does, and hands them to the manager with addMessage then
 * sendMessage. It lets the event loop run with settle(), then feeds back server confirmations, ERR
 * replies or connection losses. The tests check that unconfirmed sends are matched to answers in
 * send order, and that each pending send ends either done or failed, with the store and delegates
 * told.
 */
#include <gtest/gtest.h>

#include <thread>

#include "ConversationFixture.h"
#include "core/TextExtensions.h"
#include "data/CallControl.h"
#include "data/GroupControlMessage.h"
#include "support/TempDir.h"

using namespace convtest;
using data::Message;

// Fixture for outgoing sends; its helpers read the store and raise upload notifications without
// touching the manager's own state.
class ConversationSend : public ConversationFixture {
 protected:
  // Turns off automatic confirmations, so a send stays pending until the test itself passes
  // center.confirmation(...) to the server; ARefusalAfterACallFailsTheMessageItAnswers turns them
  // back on.
  ConversationSend() { center.confirmSends = false; }

  // A message as the chat screen makes it for the peer "bob".
  std::shared_ptr<Message> chatMessage(bool image = false) {
    auto m = std::make_shared<Message>();
    m->messageID = core::uuidString();
    m->destinationID = "bob";
    m->direction = data::MsgDirectionOut;
    // The starting status follows the connection, as the screen sets it: sending while online and
    // failed while offline, so offline table rows expect a failed message.
    m->status = app.isOnline() ? data::MsgStatusSending : data::MsgStatusFailed;
    m->msgSendType = data::MsgSendTypeSingle;
    m->receiver = "bob";
    m->senderName = "Me";
    m->dateTime = platform::nowUnix();
    if (image) {
      m->msgType = data::MsgTypeImage;
      m->msgFileType = data::FileTypeImage;
      // Every image message uses the attachment GUID "G1", which tests pass to uploader.refused or
      // postUpload to steer the upload.
      m->attachmentName = "p.jpg";
      m->attachmentGuid = "G1";
      m->attachmentSize = "2048";
    } else {
      m->msgType = data::MsgTypeText;
      m->content = "hello";
      m->subject = "hello";
    }
    return m;
  }
  // Files the message into the peer's conversation before sending, as the screen does; resend and
  // confirmation tests rely on the message already being held there.
  void screenSends(const std::shared_ptr<Message>& m) {
    manager.addMessage(m, m->destinationID, std::string("Bob"), 0);
    manager.sendMessage(m);
  }
  // Reads the status from the store, not from the shared object, so tests can tell a persisted
  // change from an in-memory one; returns nullopt when no row has this ID.
  std::optional<std::uint64_t> storedStatus(const std::string& id) {
    for (const auto& m : store.getRecordMessagesWithId(std::string("bob")))
      if (m->messageID == id) return m->status;
    return std::nullopt;
  }
  // Posts an upload outcome on the fixture's notification center with an Attachment carrying only
  // the GUID, which is how the manager matches the outcome to its message.
  void postUpload(const char* name, const std::string& guid) {
    auto attachment = std::make_shared<data::Attachment>();
    attachment->attachmentGuid = guid;
    world.notifications.post(name, std::any(attachment));
  }
};

// Each row has 14 columns: name, connection, text or image, upload refusal, disconnect after send,
// upload outcome, confirmation mode, then the expected verbs, in-memory status, stored status,
// finished and failed delegate counts, and the sizes of destinationDict and msgDict.
TEST_F(ConversationSend, EachFlowAsTheTableSays) {
  auto rows = testsupport::readTable("conversation_send.tsv");
  ASSERT_FALSE(rows.empty());
  for (const auto& r : rows) {
    ASSERT_EQ(r.size(), 14u) << r[0];
    SCOPED_TRACE(r[0]);
    // Delegate, uploader and server records carry over between rows, so they are cleared, and
    // sentBefore marks where this row's commands start.
    delegate->finished.clear();
    delegate->failed.clear();
    uploader.refused.clear();
    app.setUserStatus(r[1] == "online" ? core::UserStatusOnline : core::UserStatusOffline);
    std::size_t sentBefore = server.received().size();

    const bool image = r[2] == "image";
    if (r[3] == "refuse") uploader.refused.insert("G1");
    auto m = chatMessage(image);
    screenSends(m);
    // A disconnect right after the send, before settle, checks what happens to a send made just as
    // the connection drops.
    if (r[4] == "disconnect") app.setUserStatus(core::UserStatusReconnecting);
    settle();
    if (r[5] == "upload-done") postUpload("NoticationFileUploadData", "G1");
    if (r[5] == "upload-fail") postUpload("NoticationFileUploadFail", "G1");
    settle();

    std::vector<std::string> verbs = clientVerbs(sentBefore);
    // "-" means no confirmation is sent. "offline" drops the user offline before confirming,
    // "twice" confirms again, and anything else confirms once.
    if (r[6] != "-") {
      ASSERT_FALSE(verbs.empty());
      // The last command the server received must carry this message's ID as msgid; it is the
      // command being confirmed.
      core::KvxCommand sent = server.received().back();
      EXPECT_EQ(sent.dicProperty.at("msgid"), *m->messageID);
      if (r[6] == "offline") app.setUserStatus(core::UserStatusOffline);
      server.sendNow(center.confirmation(sent).textForm(false, core::PercentEscaping::Doubled));
      settle();
      if (r[6] == "twice") {
        server.sendNow(center.confirmation(sent).textForm(false, core::PercentEscaping::Doubled));
        settle();
      }
    }
    EXPECT_EQ(joinedOrDash(verbs), r[7]);
    EXPECT_EQ(std::to_string(m->status), r[8]);
    EXPECT_EQ(storedStatus(*m->messageID), std::stoull(r[9]));
    EXPECT_EQ(std::to_string(delegate->finished.size()), r[10]);
    EXPECT_EQ(std::to_string(delegate->failed.size()), r[11]);
    EXPECT_EQ(std::to_string(manager.destinationDict().size()), r[12]);
    EXPECT_EQ(std::to_string(manager.msgDict().size()), r[13]);
    // A confirmed message takes the server's time, so its dateTime is replaced by the
    // confirmation's time read into local time.
    if (!delegate->finished.empty()) {
      EXPECT_EQ(delegate->finished[0], m);
      // The server's time (GMT) read into local time.
      EXPECT_EQ(m->dateTime, data::AppPrefsManager::parseServerTimeToLocal(std::string("2026-12-01 08:31:00")));
    }
    if (!delegate->failed.empty()) {
      EXPECT_EQ(delegate->failed[0], m);
    }
    // Leave nothing pending for the next row.
    manager.removeConversationByID(std::string("bob"));
    app.setUserStatus(core::UserStatusOnline);
    // Iterates over a copy, because each confirmation and settle can erase entries from
    // destinationDict.
    for (const auto& [id, dest] : std::map<std::string, std::string>(manager.destinationDict())) {
      server.sendNow("MSG " + id + " bob 0 2026-12-01%2008:31:00\n\n");
      settle();
    }
    manager.clean();
  }
}

// A text send goes out as one command whose first argument and receive-users name the peer, with
// msgtype "0" and the text wrapped in a Text element.
TEST_F(ConversationSend, ChatCommandCarriesTheMessage) {
  auto m = chatMessage();
  screenSends(m);
  settle();
  ASSERT_EQ(center.sentMessages().size(), 1u);
  const auto& sent = center.sentMessages()[0];
  EXPECT_EQ(sent.GetArg(1), "bob");
  EXPECT_EQ(sent.GetProp("msgtype"), "0");
  EXPECT_EQ(sent.GetProp("receive-users"), "bob");
  EXPECT_NE(sent.content.find("<Text>hello</Text>"), std::string::npos);
}

// An attachment name that leads out of the account folder is failed before any upload; a plain
// name uploads from the account's file folder, or from its document folder when isDocFile is set.
TEST_F(ConversationSend, UploadedFileGoesToTheFileClientFromTheAccountFolder) {
  std::filesystem::path folder = *archive.absoluteFilePath();
  auto m = chatMessage(true);
  m->attachmentName = "../../etc/passwd";
  screenSends(m);
  EXPECT_TRUE(uploader.paths.empty());
  EXPECT_EQ(m->status, data::MsgStatusFailed);

  auto ok = chatMessage(true);
  screenSends(ok);
  ASSERT_EQ(uploader.paths.size(), 1u);
  EXPECT_EQ(uploader.paths[0], (folder / "p.jpg").string());
  ok->isDocFile = true;
  ok->attachmentGuid = "G2";
  manager.sendMessage(ok);
  ASSERT_EQ(uploader.paths.size(), 2u);
  EXPECT_EQ(uploader.paths[1], (*archive.absoluteDocPath() / "p.jpg").string());
}

// With no uploader set, an attachment cannot go out, so the send fails at once and delegates hear
// of it.
TEST_F(ConversationSend, WithoutFileClientAnAttachmentFails) {
  manager.setFileUploader(nullptr);
  auto m = chatMessage(true);
  screenSends(m);
  EXPECT_EQ(m->status, data::MsgStatusFailed);
  EXPECT_EQ(delegate->failed.size(), 1u);
}

TEST_F(ConversationSend, ConfirmationForAMessageNotInMemoryUpdatesTheStoreAndTellsTheSender) {
  // Stored by a screen without being held in any conversation in memory.
  auto m = chatMessage();
  ASSERT_TRUE(store.addMessagesToConversation({m}, std::string("bob")));
  manager.sendMessage(m);
  settle();
  server.sendNow(center.confirmation(center.sentMessages().back()).textForm(false, core::PercentEscaping::Doubled));
  settle();
  EXPECT_EQ(storedStatus(*m->messageID), data::MsgStatusDone);
  EXPECT_EQ(m->status, data::MsgStatusDone);
  EXPECT_TRUE(manager.destinationDict().empty());
  // The screen that sent it hears of it, so its row stops showing the send.
  ASSERT_EQ(delegate->finished.size(), 1u);
  EXPECT_EQ(delegate->finished[0], m);
}

namespace {
// Builds an ERR reply with code 500 whose method property names the verb it answers. It uses the
// same text form as the confirmations, so the manager reads it as if the server wrote it.
std::string serverError(const std::string& method) {
  core::KvxCommand error("ERR");
  error.AppendSParam("500");
  error.SetProp("method", method);
  return error.textForm(false, core::PercentEscaping::Doubled);
}
}  // namespace

// ERR replies name no message ID, so the manager gives each MSG error to the oldest unconfirmed
// send. Errors for other verbs, like LSV, leave messages alone, and an error with nothing pending
// does nothing.
TEST_F(ConversationSend, AServerErrorForMSGFailsTheOldestUnconfirmedMessage) {
  auto first = chatMessage(), second = chatMessage();
  screenSends(first);
  screenSends(second);
  settle();
  ASSERT_EQ(center.sentMessages().size(), 2u);
  server.sendNow(serverError("LSV"));  // another verb's error is not about a message
  settle();
  EXPECT_EQ(first->status, data::MsgStatusSending);

  server.sendNow(serverError("MSG"));
  settle();
  EXPECT_EQ(first->status, data::MsgStatusFailed);
  EXPECT_EQ(storedStatus(*first->messageID), data::MsgStatusFailed);
  ASSERT_EQ(delegate->failed.size(), 1u);
  EXPECT_EQ(delegate->failed[0], first);
  EXPECT_EQ(second->status, data::MsgStatusSending);
  EXPECT_EQ(storedStatus(*second->messageID), data::MsgStatusSending);

  // The next error is about the next message; a third finds none pending.
  server.sendNow(serverError("MSG"));
  server.sendNow(serverError("MSG"));
  settle();
  EXPECT_EQ(second->status, data::MsgStatusFailed);
  EXPECT_EQ(delegate->failed.size(), 2u);
  EXPECT_TRUE(manager.destinationDict().empty());

  // Had the server taken the first after all, its confirmation marks it sent.
  server.sendNow(center.confirmation(center.sentMessages()[0]).textForm(false, core::PercentEscaping::Doubled));
  settle();
  EXPECT_EQ(first->status, data::MsgStatusDone);
  EXPECT_EQ(storedStatus(*first->messageID), data::MsgStatusDone);
  ASSERT_EQ(delegate->finished.size(), 1u);
  EXPECT_EQ(delegate->finished[0], first);
}

// The server answers every "MSG" in the order sent, call control included:
// a refusal of a call-control message fails no chat message, and a
// confirmation settles the call control sent before it as well.
TEST_F(ConversationSend, RefusalsAreMatchedInSendOrderCallControlIncluded) {
  // Sends the confirmation the server would write for the sent command at this index in
  // center.sentMessages().
  auto confirm = [&](std::size_t sent) {
    server.sendNow(center.confirmation(center.sentMessages().at(sent)).textForm(false, core::PercentEscaping::Doubled));
  };
  auto a = chatMessage();
  screenSends(a);
  manager.sendCallControl("bob", data::CallControl::requestContent(false, core::uuidString()));
  auto b = chatMessage();
  screenSends(b);
  settle();
  // Sent order is a, the call control, then b; the error between the two confirmations falls on
  // the call control, so both chat messages end done and none fails.
  ASSERT_EQ(center.sentMessages().size(), 3u);
  ASSERT_EQ(center.sentMessages()[1].GetProp("msgtype"), "10086");
  confirm(0);
  server.sendNow(serverError("MSG"));
  confirm(2);
  settle();
  EXPECT_EQ(a->status, data::MsgStatusDone);
  EXPECT_EQ(b->status, data::MsgStatusDone);
  EXPECT_TRUE(delegate->failed.empty());
  // A refused call-control send does not end the call; callParty still names the peer.
  EXPECT_EQ(manager.callParty(), "bob") << "the call goes on; its own signalling tells what became of it";

  auto d = chatMessage();
  screenSends(d);
  settle();
  server.sendNow(serverError("MSG"));
  settle();
  EXPECT_EQ(d->status, data::MsgStatusFailed);
  EXPECT_EQ(storedStatus(*d->messageID), data::MsgStatusFailed);
  ASSERT_EQ(delegate->failed.size(), 1u);
  EXPECT_EQ(delegate->failed[0], d);

  // Call control never answered: the next confirmation settles it, so a
  // refusal after that is about the message it names.
  manager.callEnded();
  manager.sendCallControl("bob", data::CallControl::requestContent(false, core::uuidString()));
  auto e = chatMessage(), f = chatMessage();
  screenSends(e);
  screenSends(f);
  settle();
  ASSERT_EQ(center.sentMessages().size(), 7u);
  confirm(5);
  server.sendNow(serverError("MSG"));
  settle();
  EXPECT_EQ(e->status, data::MsgStatusDone);
  EXPECT_EQ(f->status, data::MsgStatusFailed);
}

// The server confirms call control too, without the ID it was sent
// without: each such confirmation settles its own send, so a refusal after
// a call (request, busy answer, end) fails the message it answers.
TEST_F(ConversationSend, ARefusalAfterACallFailsTheMessageItAnswers) {
  // Automatic confirmations settle the three call-control sends, including the one to a second
  // peer. With refuseChatSends set to 1 the server refuses only the next chat send, so `refused`
  // fails and `taken` ends done.
  center.confirmSends = true;
  manager.sendCallControl("bob", data::CallControl::requestContent(false, core::uuidString()));
  manager.sendCallControl("carol", data::CallControl::answerContent(false, false, core::uuidString()));
  manager.callEnded();
  manager.sendCallControl("bob", data::CallControl::endContent(core::uuidString()));
  settle();
  ASSERT_EQ(center.sentMessages().size(), 3u);
  center.refuseChatSends = 1;
  auto refused = chatMessage();
  screenSends(refused);
  auto taken = chatMessage();
  screenSends(taken);
  settle();
  EXPECT_EQ(refused->status, data::MsgStatusFailed);
  EXPECT_EQ(storedStatus(*refused->messageID), data::MsgStatusFailed);
  ASSERT_EQ(delegate->failed.size(), 1u);
  EXPECT_EQ(delegate->failed[0], refused);
  EXPECT_EQ(taken->status, data::MsgStatusDone);
  EXPECT_TRUE(manager.destinationDict().empty());
}

// Losing the chat connection fails only what left the socket unconfirmed. The image still waiting
// for its upload stays sending and keeps its destinationDict entry.
TEST_F(ConversationSend, AMessageWrittenWhenTheConnectionIsLostFails) {
  auto written = chatMessage();
  screenSends(written);
  settle();
  ASSERT_EQ(center.sentMessages().size(), 1u);  // left the socket, never confirmed
  auto image = chatMessage(true);               // still waiting for its upload
  screenSends(image);
  server.close();
  world.loop.runUntilIdle();
  EXPECT_EQ(written->status, data::MsgStatusFailed);
  EXPECT_EQ(storedStatus(*written->messageID), data::MsgStatusFailed);
  ASSERT_EQ(delegate->failed.size(), 1u);
  EXPECT_EQ(delegate->failed[0], written);
  EXPECT_EQ(image->status, data::MsgStatusSending);  // its upload runs on the file server's connection
  EXPECT_EQ(manager.destinationDict().size(), 1u);
}

// Both kinds of loss fail what is pending, even though neither posts a connection notice: a close
// from this side, and a server close after the user went offline.
TEST_F(ConversationSend, EveryEndOfTheConnectionFailsWhatItLeftUnconfirmed) {
  // Closed on this side (no network, the background, a logout), which posts no notice.
  auto m = chatMessage();
  screenSends(m);
  settle();
  network.disconnect();
  EXPECT_EQ(m->status, data::MsgStatusFailed);
  EXPECT_EQ(storedStatus(*m->messageID), data::MsgStatusFailed);

  // Closed by the server once the client is no longer online (no notice either).
  ASSERT_TRUE(network.connectionToServer(kHost, kPort));
  world.loop.runUntilIdle();
  auto next = chatMessage();
  screenSends(next);
  settle();
  ASSERT_EQ(center.sentMessages().size(), 2u);
  app.setUserStatus(core::UserStatusOffline);
  server.close();
  world.loop.runUntilIdle();
  EXPECT_EQ(next->status, data::MsgStatusFailed);
  EXPECT_EQ(storedStatus(*next->messageID), data::MsgStatusFailed);
  EXPECT_EQ(delegate->failed.size(), 2u);
}

// A resend reuses the message ID and its conversation entry: the server sees the same msgid twice,
// and the conversation still holds one message.
TEST_F(ConversationSend, AResendUsesTheSameMessageID) {
  auto m = chatMessage();
  screenSends(m);
  settle();
  server.sendNow(serverError("MSG"));
  settle();
  ASSERT_EQ(m->status, data::MsgStatusFailed);

  manager.resendMessage(m);
  EXPECT_EQ(m->status, data::MsgStatusSending);
  EXPECT_EQ(storedStatus(*m->messageID), data::MsgStatusSending);
  settle();
  ASSERT_EQ(center.sentMessages().size(), 2u);
  EXPECT_EQ(center.sentMessages()[1].GetProp("msgid"), m->messageID);
  EXPECT_EQ(center.sentMessages()[0].GetProp("msgid"), m->messageID);
  server.sendNow(center.confirmation(center.sentMessages()[1]).textForm(false, core::PercentEscaping::Doubled));
  settle();
  EXPECT_EQ(m->status, data::MsgStatusDone);
  EXPECT_EQ(storedStatus(*m->messageID), data::MsgStatusDone);
  EXPECT_EQ(delegate->finished.size(), 1u);
  // The conversation holds the message once.
  EXPECT_EQ(manager.conversationWithCustomerGID(std::string("bob"))->messages.size(), 1u);

  // Resent while offline it fails at once and nothing goes out.
  server.sendNow(serverError("MSG"));
  auto offline = chatMessage();
  screenSends(offline);
  settle();
  server.sendNow(serverError("MSG"));
  settle();
  app.setUserStatus(core::UserStatusOffline);
  manager.resendMessage(offline);
  EXPECT_EQ(offline->status, data::MsgStatusFailed);
  settle();
  EXPECT_EQ(storedStatus(*offline->messageID), data::MsgStatusFailed);
  EXPECT_EQ(center.sentMessages().size(), 3u);
}

// clean() fails every pending send, whether it awaits a confirmation or an upload. It persists the
// status, tells delegates, and empties both pending maps.
TEST_F(ConversationSend, EndingTheSessionFailsEverySendStillPending) {
  auto text = chatMessage();
  screenSends(text);
  auto image = chatMessage(true);
  screenSends(image);
  settle();
  manager.clean();
  EXPECT_EQ(text->status, data::MsgStatusFailed);
  EXPECT_EQ(image->status, data::MsgStatusFailed);
  EXPECT_EQ(storedStatus(*text->messageID), data::MsgStatusFailed);
  EXPECT_EQ(storedStatus(*image->messageID), data::MsgStatusFailed);
  EXPECT_EQ(delegate->failed.size(), 2u);
  EXPECT_TRUE(manager.destinationDict().empty());
  EXPECT_TRUE(manager.msgDict().empty());
}

// sendRTCMessage puts call control on the wire but files no destinationDict entry, so its
// confirmation finds nothing to settle and posts no notification. The call party is still
// recorded.
TEST_F(ConversationSend, CallControlWithoutEntryIsNotConfirmed) {
  auto call = std::make_shared<Message>();
  call->messageID = core::uuidString();
  call->destinationID = "bob";
  call->receiver = "bob";
  call->msgSendType = data::MsgSendTypeAV;
  call->content = data::CallControl::requestContent(false, core::uuidString());
  manager.sendRTCMessage(call);
  settle();
  ASSERT_EQ(center.sentMessages().size(), 1u);
  const auto& sent = center.sentMessages()[0];
  EXPECT_EQ(sent.GetProp("msgflag"), "531");
  EXPECT_EQ(sent.GetProp("msgtype"), "10086");
  EXPECT_EQ(sent.content, call->content);
  EXPECT_TRUE(manager.destinationDict().empty());
  EXPECT_EQ(manager.callParty(), "bob");
  server.sendNow("MSG " + *call->messageID + " bob 0 2026-12-01%2008:31:00\nmsgtype:10086\n\n");
  settle();
  EXPECT_TRUE(posted.empty());
}

// Call control sent through sendMessage keeps its entry after confirmation. The confirmation posts
// AgreeChatFromOthers with a content-less message naming the ID and peer. Only an end sent through
// sendRTCMessage clears both the entry and the call party.
TEST_F(ConversationSend, ConfirmedCallControlKeepsItsEntryUntilTheCallEnds) {
  auto call = std::make_shared<Message>();
  call->messageID = core::uuidString();
  call->destinationID = "bob";
  call->receiver = "bob";
  call->msgSendType = data::MsgSendTypeAV;
  call->msgType = data::MsgSendTypeAV;
  call->content = data::CallControl::requestContent(true, core::uuidString());
  manager.sendMessage(call);
  settle();
  server.sendNow("MSG " + *call->messageID + " bob 0 2026-12-01%2008:31:00\nmsgtype:10086\n\n");
  settle();
  ASSERT_EQ(postedNames(), (std::vector<std::string>{"AgreeChatFromOthers"}));
  auto agreed = std::any_cast<std::shared_ptr<Message>>(posted[0].second);
  EXPECT_EQ(agreed->messageID, call->messageID);
  EXPECT_EQ(agreed->destinationID, "bob");
  EXPECT_FALSE(agreed->content);
  EXPECT_EQ(manager.destinationDict().count(*call->messageID), 1u);

  auto end = std::make_shared<Message>(*call);
  end->messageID = core::uuidString();
  end->content = data::CallControl::endContent(core::uuidString());
  manager.sendRTCMessage(end);
  EXPECT_TRUE(manager.destinationDict().empty());
  EXPECT_FALSE(manager.callParty());
}

// A read receipt goes out only when the message has both an ID and a sender. Acknowledgements skip
// empty and missing keys, so one receipt and the ack for K1 are all that is sent.
TEST_F(ConversationSend, ReadReceiptsAndAcknowledgements) {
  auto m = std::make_shared<Message>();
  m->messageID = "R1";
  m->sendID = "bob";
  manager.sendMessageReaded(m);
  auto noID = std::make_shared<Message>();
  noID->sendID = "bob";
  manager.sendMessageReaded(noID);
  auto noSender = std::make_shared<Message>();
  noSender->messageID = "R2";
  manager.sendMessageReaded(noSender);
  manager.sendMessageAck(std::string());
  manager.sendMessageAck(std::nullopt);
  manager.sendMessageAck(std::string("K1"));
  settle();
  ASSERT_EQ(center.readReceipts().size(), 1u);
  const auto& smr = center.readReceipts()[0];
  EXPECT_EQ(smr.GetArg(1), "R1");
  EXPECT_EQ(smr.GetProp("subject"), "");
  EXPECT_EQ(smr.GetProp("sender"), "bob");
  EXPECT_EQ(smr.GetProp("platform"), "4");
  EXPECT_EQ(center.acks(), (std::vector<std::string>{"K1"}));
}

// Group control goes to the group's receiver with its subject and escaped content. It is filed
// into no conversation and no store row; its confirmation only clears the pending entry.
TEST_F(ConversationSend, GroupControlGoesOutUnfiledToTheGroup) {
  manager.sendGroupControlMessage("77", std::string("Sales"), data::GroupControlMessage::addContent("bob", "Bob & Co"));
  settle();
  ASSERT_EQ(center.sentMessages().size(), 1u);
  const auto& sent = center.sentMessages()[0];
  EXPECT_EQ(sent.GetArg(1), "Kvx_GroupDis:77");
  EXPECT_EQ(sent.GetProp("msgtype"), "14");
  EXPECT_EQ(sent.GetProp("msgflag"), "530");
  EXPECT_EQ(sent.GetProp("talkid"), "korvex.local_77_77");
  EXPECT_EQ(sent.GetProp("subject"), "Sales");
  EXPECT_EQ(sent.content, "ADD:bob:Bob &amp; Co");
  EXPECT_TRUE(manager.conversationDict().empty());
  EXPECT_TRUE(store.getAllConversations().empty());
  // Its confirmation clears the entry without any delegate call.
  settle();
  server.sendNow(center.confirmation(sent).textForm(false, core::PercentEscaping::Doubled));
  settle();
  EXPECT_TRUE(manager.destinationDict().empty());
  EXPECT_TRUE(delegate->finished.empty());
}

// Calls made off the main thread are queued: right after join nothing is filed or pending, and
// only settle() runs them, adding the conversation and sending.
TEST_F(ConversationSend, CallsFromAnotherThreadRunOnTheMainThread) {
  auto m = chatMessage();
  std::thread screenQueue([&] {
    manager.addMessage(m, m->destinationID, std::string("Bob"), 0);
    manager.sendMessage(m);
  });
  screenQueue.join();
  EXPECT_TRUE(manager.conversationDict().empty());
  EXPECT_TRUE(manager.destinationDict().empty());
  settle();
  EXPECT_EQ(manager.conversationDict().size(), 1u);
  EXPECT_EQ(center.sentMessages().size(), 1u);
}

// Registering the same delegate twice calls it once. Delegates are held weakly, so resetting the
// only strong pointer frees it, and unregistering stops further calls.
TEST_F(ConversationSend, DelegatesAreHeldWeaklyAndOnce) {
  auto second = std::make_shared<RecordingDelegate>();
  manager.registerConvDelegate(second);
  manager.registerConvDelegate(second);
  manager.registerConvDelegate(delegate);
  auto m = chatMessage(true);
  uploader.refused.insert("G1");
  screenSends(m);
  EXPECT_EQ(delegate->failed.size(), 1u);
  EXPECT_EQ(second->failed.size(), 1u);
  std::weak_ptr<RecordingDelegate> gone = second;
  second.reset();
  EXPECT_TRUE(gone.expired());
  manager.unregisterConvDelegate(delegate.get());
  screenSends(chatMessage(true));
  EXPECT_EQ(delegate->failed.size(), 1u);
}
