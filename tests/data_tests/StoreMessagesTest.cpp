/*
 * Exercises the store's message, conversation, announcement, attachment and document-folder calls
 * through the fixture's `dao`, opened fresh for each test with the local zone set to Asia/Shanghai
 * so stored date text is fixed. `storedMessage` and `storedMixedMessage` build received messages
 * from bob to alice, and `storeMessages` writes a run of them as one batch at even spacing from
 * `kMorning`. `pagedBack` walks a chat the way its screen does, anchoring each older page on the
 * front of the last one. The tests check field round trips, page order and bounds, whole-batch
 * rollback, status changes at termination, and that a closed store fails writes and reads empty.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "data/MessageBodyReader.h"
#include "data/MessageCodes.h"
#include "data/StoreRows.h"
#include "data_tests/StoreFixture.h"
#include "platform/Dates.h"
#include "platform/WorkTally.h"

namespace {

using namespace data;

using storetest::idsOf;
using storetest::kMorning;

// Sets every field the tests read back, so a round trip can compare each one. Content comes from
// the ID (for example, "m3" gives "text of m3"), so a mismatch names the message it came from.
std::shared_ptr<Message> storedMessage(const std::string& id, Date when, std::uint64_t direction = MsgDirectionIn,
                                 std::uint64_t status = MsgStatusDone) {
  auto m = std::make_shared<Message>();
  m->messageID = id;
  m->destinationID = "bob";
  m->sendID = "bob";
  m->senderName = "Bob";
  m->direction = direction;
  m->status = status;
  m->dateTime = when;
  m->contextType = kContentTypeText;
  m->content = "text of " + id;
  m->receiver = "alice";
  return m;
}

// A mixed message of that body, as received.
std::shared_ptr<Message> storedMixedMessage(const std::string& id, const std::string& body) {
  // Starts from a plain received message at `kMorning` and replaces only its content type, message
  // type and body. All other fields keep `storedMessage`'s values.
  auto m = storedMessage(id, kMorning);
  m->contextType = kContentTypeVkf;
  m->msgType = MsgTypeMixed;
  m->content = body;
  return m;
}

// The range is half-open: names("m", 15, 25) gives m15 through m24, ten IDs. If `from` is not less
// than `to`, the list is empty.
std::vector<std::string> names(const std::string& prefix, int from, int to) {
  std::vector<std::string> ids;
  for (int i = from; i < to; ++i) ids.push_back(prefix + std::to_string(i));
  return ids;
}

// Each test starts with the store open on a fresh account folder.
class StoreMessagesTest : public storetest::StoreFixture {
 protected:
  // The zone is saved before it is changed so TearDown can restore it for tests that run later. It
  // is set before anything is stored, so date text such as "2015-03-01 08:00:07" is written in
  // that zone.
  void SetUp() override {
    previousZone_ = platform::localTimeZone();
    platform::setLocalTimeZone("Asia/Shanghai");
    open();
  }
  void TearDown() override { platform::setLocalTimeZone(previousZone_); }

  // Stores `n` messages m0..m(n-1), one a minute from kMorning.
  void storeMessages(int n, const std::string& conversation = "bob", int secondsApart = 60) {
    RecordList<Message> list;
    for (int i = 0; i < n; ++i) list.push_back(storedMessage("m" + std::to_string(i), kMorning + i * secondsApart));
    ASSERT_TRUE(dao->addMessagesToConversation(list, conversation));
  }

  // The opening page, then every older page of `pageSize` until none is
  // left, as the chat screen pages back: the IDs in the order shown. A
  // paging that never runs dry stops after a bound and fails the test.
  std::vector<std::string> pagedBack(const std::string& conversation, std::int64_t pageSize) {
    // The opening page holds the newest messages, listed oldest first.
    auto page = dao->getMessagesWithId(conversation);
    std::vector<std::string> seen = idsOf(page);
    // The loop ends when an older page comes back empty. The `pages` counter makes a paging that
    // never runs dry fail the test instead of hanging it.
    for (int pages = 0; !page.empty(); ++pages) {
      if (pages > 1000) {
        ADD_FAILURE() << "paging back never ends";
        break;
      }
      // Pages are oldest first, so `front()` is the oldest message seen so far. It is the anchor
      // for the next, older page.
      page = dao->getMessagesWithIdWithLastMessageID(conversation, page.front()->messageID, pageSize);
      EXPECT_LE(page.size(), static_cast<std::size_t>(pageSize));
      auto ids = idsOf(page);
      // Prepending keeps `seen` oldest first. A message that is repeated or skipped across a page
      // boundary then shows up as a mismatch with the expected list.
      seen.insert(seen.begin(), ids.begin(), ids.end());
    }
    return seen;
  }

  std::string previousZone_;
};

// 2015-03-01 08:00:00 plus 7 seconds is written as 08:00:07, seconds included. Reading also
// accepts minute-only text, and gives nothing for text that is not a date.
TEST_F(StoreMessagesTest, DatesAreStoredAsLocalTextWithSeconds) {
  ASSERT_TRUE(dao->addMessagesToConversation({storedMessage("m1", kMorning + 7)}, "bob"));
  std::optional<std::string> text;
  dao->read([&](SqliteDatabase& db) {
    db.query("SELECT DateTime FROM Message", {}, [&](const SqlRow& row) { text = row.text("datetime"); });
  });
  EXPECT_EQ(text, "2015-03-01 08:00:07");
  EXPECT_EQ(StoreRows::dateFromText(std::string("2015-03-01 08:00")), kMorning);  // older rows without seconds
  EXPECT_FALSE(StoreRows::dateFromText(std::string("yesterday")));
}

// `subject` is set but is not a stored column, so it comes back empty. The count follows the
// conversation passed to the add call ("300"), not the message's `destinationID` ("bob").
TEST_F(StoreMessagesTest, MessagesRoundTripEveryStoredField) {
  auto m = storedMessage("m1", kMorning, MsgDirectionOut, MsgStatusSending);
  m->msgType = MsgTypeImage;
  m->msgSendType = MsgSendTypeGroup;
  m->talkId = "300";
  m->attachmentName = "G1_p.jpg";
  m->attachmentGuid = "G1";
  m->attachmentSize = "1024";
  m->attachmentType = "1";
  m->attachmentHost = "10.0.0.1";
  m->isDocFile = true;
  m->subject = "not stored";
  ASSERT_TRUE(dao->addMessagesToConversation({m}, "300"));
  auto back = dao->getRecordMessagesWithId("300");
  ASSERT_EQ(back.size(), 1u);
  const Message& b = *back[0];
  EXPECT_EQ(b.messageID, "m1");
  EXPECT_EQ(b.destinationID, "bob");
  EXPECT_EQ(b.sendID, "bob");
  EXPECT_EQ(b.senderName, "Bob");
  EXPECT_EQ(b.direction, MsgDirectionOut);
  EXPECT_EQ(b.status, MsgStatusSending);
  EXPECT_EQ(b.dateTime, kMorning);
  EXPECT_EQ(b.contextType, "Text/Text");
  EXPECT_EQ(b.msgType, MsgTypeImage);
  EXPECT_EQ(b.content, "text of m1");
  EXPECT_EQ(b.msgSendType, MsgSendTypeGroup);
  EXPECT_EQ(b.attachmentName, "G1_p.jpg");
  EXPECT_EQ(b.attachmentGuid, "G1");
  EXPECT_EQ(b.attachmentSize, "1024");
  EXPECT_EQ(b.attachmentType, "1");
  EXPECT_EQ(b.attachmentHost, "10.0.0.1");
  EXPECT_EQ(b.talkId, "300");
  EXPECT_EQ(b.receiver, "alice");
  EXPECT_TRUE(b.isDocFile);
  EXPECT_FALSE(b.subject);
  EXPECT_EQ(dao->numOfMessageWithConID("300"), 1);
  EXPECT_EQ(dao->numOfMessageWithConID("bob"), 0);
}

// The stored content keeps the raw body. The Text and at pieces are joined into one piece whose
// text is "Hi @Li Lei bye": the at piece "li;Li Lei" shows as "@" plus the part after ';', and the
// Font element adds no text.
TEST_F(StoreMessagesTest, AMixedMessageComesBackWithItsPiecesAndStoredText) {
  const std::string body =
      "<VKF><Font name=\"宋体\" size=\"13\" clr=\"0\" flags=\"0\" /><Text>Hi </Text><at>li;Li Lei</at>"
      "<Text> bye</Text></VKF>";
  ASSERT_TRUE(dao->addMessagesToConversation({storedMixedMessage("m1", body)}, "bob"));
  auto back = dao->getMessagesWithId("bob");
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(back[0]->msgType, MsgTypeMixed);
  EXPECT_EQ(back[0]->content, body);
  ASSERT_EQ(back[0]->mixArray.size(), 1u);
  EXPECT_EQ(back[0]->mixArray[0].fileInfo, "Hi @Li Lei bye");
  EXPECT_EQ(back[0]->mMessageFileArr.size(), 1u);
}

// A mixed message stored (by an earlier version) with a body that
// declares a document type, its entity used over and over in a picture's
// name (a colleague's 105 KB: 100 KB used 1,500 times; and 1 MiB): read
// back as the text it is, nothing expanded, and its chat's page hands none
// of it to libxml2 (bench/MessageBodyBench.cpp measures the page's time).
TEST_F(StoreMessagesTest, AStoredMixedBodyWithADocumentTypeComesBackAsItsText) {
  // Each case gives an entity size and a number of uses. For m2, 998,576 bytes of entity plus
  // 15,000 three-byte references comes to 1,043,576 bytes before markup, which stays under the 1
  // MiB checked below.
  struct Case {
    std::string id;
    std::size_t entity, uses;
  } cases[] = {{"m1", 100 * 1024, 1500}, {"m2", 1024 * 1024 - 50000, 15000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    std::string refs;
    // Each "&w;" adds 3 bytes to the stored body. Expanded, m1 would be 102,400 × 1,500 =
    // 153,600,000 bytes.
    for (std::size_t i = 0; i < c.uses; ++i) refs += "&w;";
    const std::string body = R"(<?xml version="1.0"?><!DOCTYPE VKF [<!ENTITY w ")" + std::string(c.entity, 'W') +
                             R"(">]><VKF><Text>see</Text><File name=")" + refs +
                             R"(.jpg" size="7" fshost="h" filetype="262144" type="1">p.jpg;G2</File></VKF>)";
    ASSERT_LE(body.size(), 1024u * 1024u);
    ASSERT_TRUE(dao->addMessagesToConversation({storedMixedMessage(c.id, body)}, c.id));
    // The tally difference counts XML parsed while the page loads. Zero shows that the body was
    // never handed to the parser.
    const platform::WorkCounts before = platform::workTally();
    auto back = dao->getMessagesWithId(c.id);
    EXPECT_EQ((platform::workTally() - before).xmlBytesParsed, 0u);
    ASSERT_EQ(back.size(), 1u);
    // The body is read back as plain text, with its content unchanged and no pieces.
    EXPECT_EQ(back[0]->msgType, MsgTypeText);
    EXPECT_EQ(back[0]->content, body);
    EXPECT_TRUE(back[0]->mixArray.empty());
    EXPECT_TRUE(back[0]->mMessageFileArr.empty());
  }
}

// Mixed messages stored (by an earlier version) with more file pieces than
// a mixed body keeps, or a hundred thousand tiny pieces: each page load
// reads them as a message received now is read, the first as its text
// (never its markup), the second as one piece.
TEST_F(StoreMessagesTest, AStoredMixedBodyComesBackBoundedAsItIsReadNow) {
  // The loop runs to `kMaxFilePieces` inclusive, which gives one File piece more than a mixed body
  // keeps.
  std::string files = "<VKF><Text>see</Text>";
  for (std::size_t i = 0; i <= MessageBodyReader::kMaxFilePieces; ++i) files += "<File>a;G</File>";
  files += "</VKF>";
  // 50,000 pairs make 100,000 empty elements.
  std::string tiny = "<VKF>";
  for (int i = 0; i < 50000; ++i) tiny += "<Text/><at/>";
  tiny += "</VKF>";
  ASSERT_TRUE(dao->addMessagesToConversation({storedMixedMessage("files", files)}, "files"));
  ASSERT_TRUE(dao->addMessagesToConversation({storedMixedMessage("tiny", tiny)}, "tiny"));

  auto filesBack = dao->getMessagesWithId("files");
  ASSERT_EQ(filesBack.size(), 1u);
  EXPECT_EQ(filesBack[0]->msgType, MsgTypeText);
  // Read as text, each File piece contributes its part before ';', an "a". The result is "see"
  // followed by kMaxFilePieces + 1 copies of 'a'.
  EXPECT_EQ(filesBack[0]->content, "see" + std::string(MessageBodyReader::kMaxFilePieces + 1, 'a'));
  EXPECT_TRUE(filesBack[0]->mixArray.empty());
  EXPECT_TRUE(filesBack[0]->mMessageFileArr.empty());

  auto tinyBack = dao->getMessagesWithId("tiny");
  ASSERT_EQ(tinyBack.size(), 1u);
  // The many tiny pieces stay a mixed message, collapsed into a single piece and a single file
  // entry.
  EXPECT_EQ(tinyBack[0]->msgType, MsgTypeMixed);
  EXPECT_EQ(tinyBack[0]->content, tiny);
  ASSERT_EQ(tinyBack[0]->mixArray.size(), 1u);
  EXPECT_EQ(tinyBack[0]->mMessageFileArr.size(), 1u);
}

// The row is keyed by MessageID. Storing "m1" under carol moves it out of bob's conversation and
// takes the newer status.
TEST_F(StoreMessagesTest, StoringAMessageAgainReplacesItsRow) {
  ASSERT_TRUE(dao->addMessagesToConversation({storedMessage("m1", kMorning, MsgDirectionOut, MsgStatusSending)}, "bob"));
  ASSERT_TRUE(dao->addMessagesToConversation({storedMessage("m1", kMorning, MsgDirectionOut, MsgStatusDone)}, "carol"));
  EXPECT_EQ(dao->numOfMessageWithConID("bob"), 0);
  auto back = dao->getRecordMessagesWithId("carol");
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(back[0]->status, MsgStatusDone);
}

// The batch mixes a new row (n1), a replacement of m0 with Failed status, and a row the trigger
// refuses. For the whole batch to be undone, bob must still have three messages, no n1, and m0
// still Done.
TEST_F(StoreMessagesTest, AFailingMessageLeavesTheBatchUnwritten) {
  storeMessages(3);
  // The schema has no constraint a message row can break (REPLACE settles
  // every key conflict), so a trigger refuses one row of the batch.
  ASSERT_TRUE(dao->write([](SqliteDatabase& db) {
    // The trigger is created through the store's own connection, so it fires on the store's
    // inserts.
    return db.execute(
        "CREATE TRIGGER refuse BEFORE INSERT ON Message WHEN NEW.MessageID = 'bad' "
        "BEGIN SELECT RAISE(ABORT, 'refused'); END");
  }));
  // The store's write returns false when any row of the batch fails.
  EXPECT_FALSE(dao->addMessagesToConversation(
      {storedMessage("n1", kMorning), storedMessage("m0", kMorning, MsgDirectionIn, MsgStatusFailed), storedMessage("bad", kMorning)},
      "bob"));
  EXPECT_EQ(dao->numOfMessageWithConID("bob"), 3);
  auto stored = dao->getRecordMessagesWithId("bob");
  // This call lists newest first: m2 (+120 s), m1, then m0 (kMorning), so `stored[2]` is m0.
  EXPECT_EQ(idsOf(stored), (std::vector<std::string>{"m2", "m1", "m0"}));
  EXPECT_EQ(stored[2]->status, MsgStatusDone);
}

// With 25 messages, the opening page is m15 to m24. Anchoring on m15 gives the ten before it, m5
// to m14, and anchoring on m5 gives the five left, m0 to m4. An anchor with nothing older, an
// unknown anchor, or a page size of 0 gives an empty page. A size of 25 from m15 returns all 15
// older messages. The record call is not paged and returns all 25.
TEST_F(StoreMessagesTest, TheOpeningPageIsTheTenNewestOldestFirst) {
  storeMessages(25);
  EXPECT_EQ(idsOf(dao->getMessagesWithId("bob")), names("m", 15, 25));
  EXPECT_EQ(idsOf(dao->getMessagesWithIdWithLastMessageID("bob", "m15")), names("m", 5, 15));
  EXPECT_EQ(idsOf(dao->getMessagesWithIdWithLastMessageID("bob", "m5")), names("m", 0, 5));
  EXPECT_TRUE(dao->getMessagesWithIdWithLastMessageID("bob", "m0").empty());
  EXPECT_TRUE(dao->getMessagesWithIdWithLastMessageID("bob", "unknown").empty());
  EXPECT_TRUE(dao->getMessagesWithIdWithLastMessageID("bob", "m5", 0).empty());
  EXPECT_EQ(idsOf(dao->getMessagesWithIdWithLastMessageID("bob", "m15", 25)), names("m", 0, 15));
  EXPECT_EQ(dao->getRecordMessagesWithId("bob").size(), 25u);
  EXPECT_TRUE(dao->getMessagesWithId("nobody").empty());
}

TEST_F(StoreMessagesTest, PagingBackReturnsEveryMessageOnceAcrossSameSecondTimes) {
  // 47 messages, three or four to a second, stored in order, with another
  // conversation interleaved.
  RecordList<Message> list, others;
  for (int i = 0; i < 47; ++i) {
    // i / 4 puts m0 to m3 at `kMorning`, m4 to m7 one second later, and so on. Page boundaries
    // then fall inside groups that share a second, and ties must be broken by stored order.
    list.push_back(storedMessage("m" + std::to_string(i), kMorning + i / 4));
    others.push_back(storedMessage("o" + std::to_string(i), kMorning + i / 3));
  }
  for (int i = 0; i < 47; ++i) {
    // Storing one message at a time, alternating between bob and carol, interleaves the two
    // conversations' rows in the table.
    ASSERT_TRUE(dao->addMessagesToConversation({list[i]}, "bob"));
    ASSERT_TRUE(dao->addMessagesToConversation({others[i]}, "carol"));
  }
  // These sizes put page boundaries inside, and at the edges of, the groups of three or four
  // messages that share a second.
  for (std::int64_t pageSize : {1, 3, 4, 10}) {
    SCOPED_TRACE(pageSize);
    EXPECT_EQ(pagedBack("bob", pageSize), names("m", 0, 47));
  }
}

TEST_F(StoreMessagesTest, PagingBackReachesMessagesStoredWithoutATime) {
  // Rows an earlier version stored without a time, between dated ones and
  // in another conversation; they count as the oldest, in stored order.
  RecordList<Message> list;
  for (int i = 0; i < 13; ++i) {
    auto m = storedMessage("m" + std::to_string(i), kMorning + i);
    // i = 1, 4, 7 and 10 become u1, u4, u7 and u10, with no time.
    if (i % 3 == 1) {
      m->messageID = "u" + std::to_string(i);
      m->dateTime.reset();
    }
    list.push_back(m);
  }
  // This undated row is stored before all of bob's rows. It must never appear in bob's pages.
  auto other = storedMessage("o-undated", kMorning);
  other->dateTime.reset();
  ASSERT_TRUE(dao->addMessagesToConversation({other}, "carol"));
  for (const auto& m : list) ASSERT_TRUE(dao->addMessagesToConversation({m}, "bob"));
  const std::vector<std::string> expected = {"u1", "u4", "u7", "u10", "m0", "m2", "m3", "m5",
                                             "m6", "m8", "m9", "m11", "m12"};
  // Page 0 with size 13 holds every message: the undated ones first, in stored order, then the
  // dated ones by time.
  EXPECT_EQ(idsOf(dao->getRecordMessagesWithIdPageIndex("bob", 0, 13)), expected);
  for (std::int64_t pageSize : {1, 2, 3, 10}) {
    SCOPED_TRACE(pageSize);
    EXPECT_EQ(pagedBack("bob", pageSize), expected);
  }
  // From an undated anchor only the undated rows stored before it remain.
  EXPECT_EQ(idsOf(dao->getMessagesWithIdWithLastMessageID("bob", "u7")), (std::vector<std::string>{"u1", "u4"}));
  EXPECT_TRUE(dao->getMessagesWithIdWithLastMessageID("bob", "u1").empty());
}

// The insert runs inside a transaction that throws. The exception passes out of `transaction`, and
// the row must not survive.
TEST_F(StoreMessagesTest, AWriteLeftByAnExceptionIsRolledBackAndTheConnectionStaysUsable) {
  dao->read([&](SqliteDatabase& db) {
    EXPECT_THROW(db.transaction([&]() -> bool {
      EXPECT_TRUE(db.run("INSERT INTO Conversation (ConversationID) VALUES (?)", {std::string("half")}));
      throw std::runtime_error("work failed half-way");
    }),
                 std::runtime_error);
  });
  // No transaction is left open: the next write begins and commits.
  EXPECT_EQ(count("SELECT count(*) FROM Conversation"), 0);
  Conversation c;
  c.conversationID = "bob";
  // The add succeeding shows that the connection can begin and commit again.
  EXPECT_TRUE(dao->addConversation(c));
  EXPECT_EQ(count("SELECT count(*) FROM Conversation"), 1);
}

// Pages count from the oldest message: 0 is m0 to m9, 1 is m10 to m19, and 2 holds only the last
// five. Page 3, a negative index, INT64_MAX and a page size of 0 all give empty pages.
TEST_F(StoreMessagesTest, HistoryPagesCountFromTheOldestAndAreBoundsChecked) {
  storeMessages(25);
  EXPECT_EQ(idsOf(dao->getRecordMessagesWithIdPageIndex("bob", 0)), names("m", 0, 10));
  EXPECT_EQ(idsOf(dao->getRecordMessagesWithIdPageIndex("bob", 1)), names("m", 10, 20));
  EXPECT_EQ(idsOf(dao->getRecordMessagesWithIdPageIndex("bob", 2)), names("m", 20, 25));
  EXPECT_TRUE(dao->getRecordMessagesWithIdPageIndex("bob", 3).empty());
  EXPECT_TRUE(dao->getRecordMessagesWithIdPageIndex("bob", -1).empty());
  EXPECT_TRUE(dao->getRecordMessagesWithIdPageIndex("bob", INT64_MAX).empty());
  EXPECT_TRUE(dao->getRecordMessagesWithIdPageIndex("bob", 0, 0).empty());
}

// At termination, outgoing Sending becomes Failed and incoming Loading becomes New. Every other
// status stays as it was, including on the mixed message.
TEST_F(StoreMessagesTest, TerminationFailsOnlySendingAndUnloadsLoading) {
  struct Case {
    const char* id;
    std::uint64_t direction, status, after;
  } cases[] = {
      {"sending", MsgDirectionOut, MsgStatusSending, MsgStatusFailed},
      {"loading", MsgDirectionIn, MsgStatusLoading, MsgStatusNew},
      {"new", MsgDirectionIn, MsgStatusNew, MsgStatusNew},
      {"mixed", MsgDirectionIn, MsgStatusNew, MsgStatusNew},
      {"done", MsgDirectionIn, MsgStatusDone, MsgStatusDone},
      {"failed", MsgDirectionOut, MsgStatusFailed, MsgStatusFailed},
  };
  RecordList<Message> list;
  for (const auto& c : cases) list.push_back(storedMessage(c.id, kMorning, c.direction, c.status));
  // Index 3 is the "mixed" case. Its type is changed after creation because `storedMessage` always
  // makes text messages.
  list[3]->msgType = MsgTypeMixed;
  ASSERT_TRUE(dao->addMessagesToConversation(list, "bob"));
  ASSERT_TRUE(dao->updateAllUploadingMsgToFailed());
  for (const auto& m : dao->getRecordMessagesWithId("bob")) {
    for (const auto& c : cases) {
      if (m->messageID == c.id) {
        EXPECT_EQ(m->status, c.after) << c.id;
      }
    }
  }
}

TEST_F(StoreMessagesTest, StatusUpdatesAndRemoval) {
  storeMessages(3);
  // The two carol messages reuse the IDs m0 and m1, so they move out of bob. Bob is left with m2
  // only, which is why [0] below is m2.
  storeMessages(2, "carol");  // same IDs: replaces m0 and m1 into carol
  ASSERT_TRUE(dao->updateMessageWithStatus("m2", MsgStatusFailed));
  EXPECT_EQ(dao->getRecordMessagesWithId("bob")[0]->status, MsgStatusFailed);
  // A missing ID fails. An unknown ID succeeds even though no row changes.
  EXPECT_FALSE(dao->updateMessageWithStatus(std::nullopt, MsgStatusFailed));
  EXPECT_TRUE(dao->updateMessageWithStatus("unknown", MsgStatusFailed));
  ASSERT_TRUE(dao->removeAllMessageByConversationID("carol"));
  EXPECT_EQ(dao->numOfMessageWithConID("carol"), 0);
  EXPECT_EQ(dao->numOfMessageWithConID("bob"), 1);
}

// A second add with the same conversation ID returns false and keeps the first row, so the name
// stays "Team". A loaded conversation comes back with no messages filled in.
TEST_F(StoreMessagesTest, ConversationsRoundTripAndKeepTheirFirstInsert) {
  Conversation c;
  c.conversationID = "300";
  c.conversationName = "Team";
  c.unreadMsgCount = 2;
  c.lastMsgDateTime = kMorning;
  c.conversationType = MsgSendTypeGroup;
  c.talkid = "300";
  c.receiver = "Kvx_GroupDis:300";
  ASSERT_TRUE(dao->addConversation(c));
  Conversation again = c;
  again.conversationName = "Other";
  EXPECT_FALSE(dao->addConversation(again));

  auto back = dao->getConversationWithID("300");
  ASSERT_TRUE(back);
  EXPECT_EQ(back->conversationName, "Team");
  EXPECT_EQ(back->unreadMsgCount, 2);
  EXPECT_EQ(back->lastMsgDateTime, kMorning);
  EXPECT_EQ(back->conversationType, 1);
  EXPECT_EQ(back->talkid, "300");
  EXPECT_EQ(back->receiver, "Kvx_GroupDis:300");
  EXPECT_TRUE(back->messages.empty());
  EXPECT_EQ(dao->getAllConversations().size(), 1u);
  EXPECT_FALSE(dao->getConversationWithID("301"));
}

// Two increments give 2. An empty or missing ID fails. An unknown ID succeeds without creating a
// conversation, so the total stays 1. Updates with a missing name or date fail.
TEST_F(StoreMessagesTest, ConversationCountsNamesAndDates) {
  Conversation c;
  c.conversationID = "bob";
  ASSERT_TRUE(dao->addConversation(c));
  EXPECT_TRUE(dao->increaseUnreadMsgCount("bob"));
  EXPECT_TRUE(dao->increaseUnreadMsgCount("bob"));
  EXPECT_EQ(dao->getConversationWithID("bob")->unreadMsgCount, 2);
  EXPECT_FALSE(dao->increaseUnreadMsgCount(std::string()));
  EXPECT_FALSE(dao->increaseUnreadMsgCount(std::nullopt));
  EXPECT_TRUE(dao->increaseUnreadMsgCount("nobody"));
  EXPECT_EQ(dao->getAllConversations().size(), 1u);

  EXPECT_TRUE(dao->updateConversationWithUnreadMsgCount("bob", 0));
  EXPECT_EQ(dao->getConversationWithID("bob")->unreadMsgCount, 0);
  EXPECT_FALSE(dao->updateConversationWithUnreadMsgCount(std::string(), 1));
  EXPECT_TRUE(dao->updateConversationWithConName("bob", "Bob"));
  EXPECT_EQ(dao->getConversationWithID("bob")->conversationName, "Bob");
  EXPECT_FALSE(dao->updateConversationWithConName("bob", std::nullopt));
  EXPECT_TRUE(dao->updateConvWithDate("bob", kMorning + 61));
  EXPECT_EQ(dao->getConversationWithID("bob")->lastMsgDateTime, kMorning + 61);
  EXPECT_FALSE(dao->updateConvWithDate("bob", std::nullopt));

  ASSERT_TRUE(dao->removeConversationID("bob"));
  EXPECT_FALSE(dao->getConversationWithID("bob"));
}

// Each row of the table gives a label (row[0]) and an escaped text (row[1]); a row without a
// second column gives an empty text. Each text is used as content, sender name and conversation
// ID.
TEST_F(StoreMessagesTest, AwkwardTextsRoundTripAsContentAndAsConversationIDs) {
  int n = 0;
  for (const auto& row : testsupport::readTable("store_text_values.txt")) {
    SCOPED_TRACE(row[0]);
    std::string text = row.size() > 1 ? testsupport::unescapeField(row[1]) : std::string();
    auto m = storedMessage("x" + std::to_string(n++), kMorning, MsgDirectionIn);
    m->content = text;
    m->senderName = text;
    ASSERT_TRUE(dao->addMessagesToConversation({m}, text));
    auto back = dao->getMessagesWithId(text);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0]->content, text);
    EXPECT_EQ(back[0]->senderName, text);
    EXPECT_EQ(dao->numOfMessageWithConID(text), 1);

    Conversation c;
    c.conversationID = text;
    c.conversationName = text;
    ASSERT_TRUE(dao->addConversation(c));
    // The unread increment returns false for an empty ID (see ConversationCountsNamesAndDates), so
    // only that text is allowed to fail here.
    ASSERT_TRUE(dao->increaseUnreadMsgCount(text) || text.empty());
    auto conversation = dao->getConversationWithID(text);
    ASSERT_TRUE(conversation);
    EXPECT_EQ(conversation->conversationName, text);
    ASSERT_TRUE(dao->removeAllMessageByConversationID(text));
    ASSERT_TRUE(dao->removeConversationID(text));
    EXPECT_FALSE(dao->getConversationWithID(text));
  }
}

// An announcement is stored unread. Marking it read sets the flag, and the full update then
// overwrites content, creator name and attachments and sets the flag back to unread. That update's
// result is not checked.
TEST_F(StoreMessagesTest, AnnouncementsRoundTripAndAreMarkedRead) {
  auto a = std::make_shared<Announcement>();
  a->annID = "A1";
  a->subject = "Holiday";
  a->createAccount = "hr";
  a->createName = "HR";
  a->content = "Office closed";
  a->attachInfo = "plan.doc/1024/2015-03-01";
  a->createDate = kMorning;
  a->annType = AnnTypeConsole;
  ASSERT_TRUE(dao->addAnnouncement({a}));
  auto all = dao->loadAllAnnouncement();
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0]->subject, "Holiday");
  EXPECT_EQ(all[0]->createAccount, "hr");
  EXPECT_EQ(all[0]->createName, "HR");
  EXPECT_EQ(all[0]->content, "Office closed");
  EXPECT_EQ(all[0]->attachInfo, "plan.doc/1024/2015-03-01");
  EXPECT_EQ(all[0]->createDate, kMorning);
  EXPECT_EQ(all[0]->annType, AnnTypeConsole);
  EXPECT_FALSE(all[0]->isRead);

  ASSERT_TRUE(dao->updateAnnouncementReaded("A1"));
  EXPECT_TRUE(dao->loadAllAnnouncement()[0]->isRead);
  dao->updateAnnouncementWithAnnIDAndContentAndCreateNameAndAttsAndisRead("A1", "Full text", "HR dept", "", false);
  auto updated = dao->loadAllAnnouncement()[0];
  EXPECT_EQ(updated->content, "Full text");
  EXPECT_EQ(updated->createName, "HR dept");
  EXPECT_EQ(updated->attachInfo, "");
  EXPECT_FALSE(updated->isRead);
  ASSERT_TRUE(dao->clearAllAnnouncement());
  EXPECT_TRUE(dao->loadAllAnnouncement().empty());
}

// A second add with the same GUID returns false, and the first name, "F1_report.pdf", is kept.
TEST_F(StoreMessagesTest, ADownloadedFileKeepsItsFirstRow) {
  Attachment file;
  file.attachmentGuid = "F1";
  file.attachmentName = "F1_report.pdf";
  file.attachmentSize = "2048";
  file.isDocFile = true;
  file.attachmentCreater = "Bob";
  file.attachmentCreateDate = kMorning;
  file.attachmentModifyDate = kMorning + 120;
  ASSERT_TRUE(dao->addAttachmentWith(file));
  Attachment again = file;
  again.attachmentName = "other.pdf";
  EXPECT_FALSE(dao->addAttachmentWith(again));
  auto all = dao->getAllDownLoadFile();
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0]->attachmentName, "F1_report.pdf");
  EXPECT_EQ(all[0]->attachmentSize, "2048");
  EXPECT_TRUE(all[0]->isDocFile);
  EXPECT_EQ(all[0]->attachmentCreater, "Bob");
  EXPECT_EQ(all[0]->attachmentCreateDate, kMorning);
  EXPECT_EQ(all[0]->attachmentModifyDate, kMorning + 120);
  ASSERT_TRUE(dao->getAttachmentWithID("F1"));
  EXPECT_FALSE(dao->getAttachmentWithID("F2"));
}

// The same folder twice in one batch leaves one row. The column is spelled UserdSize in the
// schema.
TEST_F(StoreMessagesTest, DocumentFoldersAreWrittenAsOneBatch) {
  auto folder = std::make_shared<DocumentFolder>();
  folder->ObjID = "0001";
  folder->type = "1";
  folder->name = "Public";
  folder->rootSize = "100";
  folder->usedSize = "10";
  ASSERT_TRUE(dao->addDocumentFolder({folder, folder}));
  EXPECT_EQ(count("SELECT count(*) FROM DocumentFolder WHERE UserdSize = '10' AND Type = '1'"), 1);
}

// Once the database is closed, each write returns false and each read returns empty or zero.
TEST_F(StoreMessagesTest, WithNoDatabaseWritesFailAndReadsAreEmpty) {
  dao->closeDatabase();
  EXPECT_FALSE(dao->updateAllUploadingMsgToFailed());
  EXPECT_FALSE(dao->addMessagesToConversation({storedMessage("m1", kMorning)}, "bob"));
  EXPECT_FALSE(dao->increaseUnreadMsgCount("bob"));
  EXPECT_TRUE(dao->getAllConversations().empty());
  EXPECT_TRUE(dao->getMessagesWithId("bob").empty());
  EXPECT_EQ(dao->numOfMessageWithConID("bob"), 0);
  EXPECT_TRUE(dao->loadAllAnnouncement().empty());
  EXPECT_TRUE(dao->getAllDownLoadFile().empty());
}

}  // namespace
