/*
 * Tests how the conversation manager handles control messages that are not filed as chat. Group
 * control messages (wire type 14) must be posted and acknowledged with RCM then ACK, never stored,
 * alerted or receipted. Call control messages (wire type 10086) are driven by table steps mixing
 * received and sent bodies. The call rows check the posted strings, rings, shown call screens, the
 * current call party and the answers sent back. The table tests reset observation buffers per row,
 * while the server's history keeps growing, so verbs are counted from a saved position.
 */
#include <gtest/gtest.h>

#include <regex>

#include "ConversationFixture.h"
#include "core/TextExtensions.h"
#include "support/TempDir.h"

using namespace convtest;
using data::Message;

class ConversationControl : public ConversationFixture {
 protected:
  void SetUp() override {
    ConversationFixture::SetUp();
    // Group 77 holds bob and me, and receipts are enabled, so the absence of a receipt below is a
    // real check.
    directory.members["77"] = {"bob", "me"};
    delegate->sendReceipts = true;
  }
  void reset() {
    posted.clear();
    localNotices.clear();
    sounds.played.clear();
    sounds.vibrations = 0;
    presenter.shown.clear();
    delegate->received.clear();
  }
};

TEST_F(ConversationControl, GroupControlAsTheTableSays) {
  auto rows = testsupport::readTable("conversation_group_control.tsv");
  ASSERT_FALSE(rows.empty());
  int n = 0;
  for (const auto& r : rows) {
    ASSERT_EQ(r.size(), 6u) << r[0];
    SCOPED_TRACE(r[0]);
    reset();
    std::size_t sentBefore = server.received().size();
    peer::PeerMessage m;
    // Each row gets a distinct message id.
    m.id = "G" + std::to_string(++n);
    m.wireType = "14";
    m.sender = r[1];
    m.talkid = r[2];
    m.receiveUsers = r[3];
    m.contentType = "Text/Text";
    m.body = r[4];
    receive(m);
    EXPECT_EQ(joinedOrDash(postedNames()), r[5]);
    for (const auto& [name, object] : posted) {
      auto message = std::any_cast<std::shared_ptr<Message>>(&object);
      ASSERT_TRUE(message) << name;
      EXPECT_EQ((*message)->content, r[4]);
      EXPECT_EQ((*message)->sendID, r[1]);
    }
    // Never filed, stored, counted, alerted or acknowledged with a receipt.
    EXPECT_TRUE(manager.conversationDict().empty());
    EXPECT_TRUE(store.getAllConversations().empty());
    EXPECT_TRUE(delegate->received.empty());
    EXPECT_TRUE(localNotices.empty());
    EXPECT_TRUE(sounds.played.empty());
    EXPECT_EQ(joinedOrDash(clientVerbs(sentBefore)), "RCM,ACK");
  }
}

TEST_F(ConversationControl, CallControlAsTheTableSays) {
  auto rows = testsupport::readTable("conversation_call_control.tsv");
  ASSERT_FALSE(rows.empty());
  int n = 0;
  for (const auto& r : rows) {
    ASSERT_EQ(r.size(), 7u) << r[0];
    SCOPED_TRACE(r[0]);
    reset();
    // End whatever call the previous row left.
    auto end = std::make_shared<Message>();
    end->content = "AVEnd;X";
    manager.sendRTCMessage(end);
    settle();

    std::vector<std::string> answered;
    for (const auto& step : splitAt(r[1], " ; ")) {
      // Fields are direction, peer and body, then an optional talk id and receive users; "in" is
      // received from the peer, any other direction is sent to it as an AV message.
      auto f = splitAt(step, ":");
      ASSERT_GE(f.size(), 3u) << step;
      if (f[0] == "in") {
        const std::size_t sentBefore = center.sentMessages().size();
        peer::PeerMessage m;
        m.id = "C" + std::to_string(++n);
        m.wireType = "10086";
        m.sender = f[1];
        m.senderName = f[1] + " name";
        m.contentType = "Text/Text";
        m.body = f[2];
        if (f.size() > 3) m.talkid = f[3];
        if (f.size() > 4) m.receiveUsers = f[4];
        receive(m);
        for (std::size_t i = sentBefore; i < center.sentMessages().size(); ++i) {
          const auto& sent = center.sentMessages()[i];
          EXPECT_EQ(sent.GetProp("msgtype"), "10086");
          std::string content = sent.content;
          // Every mark is new: 32 upper-case hexadecimal digits.
          static const std::regex mark("[0-9A-F]{32}$");
          EXPECT_TRUE(std::regex_search(content, mark)) << content;
          content = std::regex_replace(content, mark, "<mark>");
          answered.push_back(sent.GetArg(1).value_or("?") + ":" + content);
        }
      } else {
        auto out = std::make_shared<Message>();
        out->messageID = core::uuidString();
        out->receiver = f[1];
        out->destinationID = f[1];
        out->msgSendType = data::MsgSendTypeAV;
        out->content = f[2];
        manager.sendRTCMessage(out);
        settle();
      }
    }
    std::vector<std::string> got;
    for (const auto& [name, object] : posted) {
      auto text = std::any_cast<std::string>(&object);
      ASSERT_TRUE(text) << name;
      got.push_back(name + "=" + *text);
    }
    EXPECT_EQ(joinedOrDash(got), r[2]);
    int rings = 0;
    // Only the five-times ringtone counts as a ring.
    for (const auto& s : sounds.played) rings += s == "calling.mp3 x5";
    EXPECT_EQ(std::to_string(rings), r[3]);
    std::vector<std::string> shown;
    for (const auto& call : presenter.shown) {
      shown.push_back(call.caller.value_or("?") + "/" + call.RTCcontent.value_or("?"));
      // Checks that the caller's display name is carried through to the screen.
      EXPECT_EQ(call.callerName, call.caller.value_or("") + " name");
    }
    EXPECT_EQ(joinedOrDash(shown), r[4]);
    // "-" in the table means no call party is held.
    EXPECT_EQ(manager.callParty().value_or("-"), r[5]);
    EXPECT_EQ(joinedOrDash(answered), r[6]);
    EXPECT_TRUE(manager.conversationDict().empty());
    EXPECT_TRUE(store.getAllConversations().empty());
    EXPECT_TRUE(delegate->received.empty());
    EXPECT_TRUE(localNotices.empty());
  }
}

TEST_F(ConversationControl, RequestWithoutAScreenStillRings) {
  // Without a screen the call is not presented, but it still rings and sets the call party.
  presenter.hasScreen = false;
  peer::PeerMessage m;
  m.wireType = "10086";
  m.contentType = "Text/Text";
  m.body = "VideoReq;U1";
  receive(m);
  EXPECT_EQ(sounds.played, (std::vector<std::string>{"calling.mp3 x5"}));
  EXPECT_EQ(manager.callParty(), "bob");
}
