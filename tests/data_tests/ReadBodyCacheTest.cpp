// What the reader made of large stored mixed bodies, kept so that pages do
// not read them again: the same pieces as a read, never another body's,
// never more than the bound.
#include <gtest/gtest.h>

#include <variant>

#include "data/MessageCodes.h"
#include "data/ReadBodyCache.h"
#include "data/ReadBodyForm.h"
#include "data_tests/StoreFixture.h"

using namespace data;
using storetest::kMorning;

namespace {

// A mixed body of `mentions` mentions between two texts, a file and a
// folder; `tag` tells bodies apart.
std::string mixedBody(int mentions, const std::string& tag) {
  std::string body = "<VKF><Text>" + tag + " </Text>";
  for (int i = 0; i < mentions; ++i) body += "<at>u;U</at>";
  body += R"(<File name="r.pdf" size="9" fshost="h" filetype="0" type="1">r.pdf;G-)" + tag +
          R"(</File><Text>end</Text><File name="d" size="2" type="2">d;a.txt/3</File></VKF>)";
  return body;
}

std::shared_ptr<Message> stored(const std::string& id, const std::string& body) {
  auto m = std::make_shared<Message>();
  m->messageID = id;
  m->destinationID = m->sendID = "bob";
  m->status = MsgStatusDone;
  m->dateTime = kMorning;
  m->contextType = kContentTypeVkf;
  m->msgType = MsgTypeMixed;
  m->content = body;
  return m;
}

// What a read of the stored record gives, as a page shows it.
Message readAsStored(const std::string& id, const std::string& body) {
  Message m = *stored(id, body);
  m.parseMessageContent();
  m.status = MsgStatusDone;
  return m;
}

// The file pieces as text, their records' fields included.
std::string filesOf(const Message& m) {
  std::string out;
  for (const auto& piece : m.mMessageFileArr) {
    if (const auto* text = std::get_if<std::string>(&piece)) out += "T:" + *text + "|";
    if (const auto* a = std::get_if<std::shared_ptr<Attachment>>(&piece))
      out += "A:" + (*a)->attachmentName.value_or("") + ":" + (*a)->attachmentGuid.value_or("") + "|";
    if (const auto* f = std::get_if<std::shared_ptr<AttachmentFolder>>(&piece))
      out += "F:" + (*f)->attachmentFolderName.value_or("") + ":" + (*f)->attachmentFolderContent.value_or("") + "|";
  }
  return out;
}

void expectSameRead(const Message& got, const Message& want) {
  EXPECT_EQ(got.msgType, want.msgType);
  EXPECT_EQ(got.status, want.status);
  EXPECT_EQ(got.content, want.content);
  EXPECT_EQ(got.mixArray, want.mixArray);
  EXPECT_EQ(filesOf(got), filesOf(want));
}

}  // namespace

class ReadBodyCacheStore : public storetest::StoreFixture {
 protected:
  void SetUp() override { open(); }
};

// Each load gives the pieces a read gives, in the chat's pages and the
// history's; the records of the files are each page's own.
TEST_F(ReadBodyCacheStore, APageLoadedTwiceGivesTheSamePiecesAsARead) {
  const std::string body = mixedBody(20000, "a");
  ASSERT_GE(body.size(), ReadBodyCache::kSmallestBody);
  ASSERT_TRUE(dao->addMessagesToConversation({stored("m1", body)}, "bob"));
  const Message want = readAsStored("m1", body);
  ASSERT_EQ(want.msgType, MsgTypeMixed);

  auto first = dao->getMessagesWithId("bob");
  auto second = dao->getMessagesWithId("bob");
  const auto upTo = dao->historyExtent("bob").upTo;
  auto history = dao->historyPageBefore("bob", std::nullopt, 10, upTo).messages;
  for (const auto* page : {&first, &second, &history}) {
    ASSERT_EQ(page->size(), 1u);
    expectSameRead(*page->front(), want);
  }
  const auto fileOf = [](const Message& m) { return std::get<std::shared_ptr<Attachment>>(m.mMessageFileArr.at(2)); };
  EXPECT_NE(fileOf(*first.front()), fileOf(*second.front()));
  fileOf(*first.front())->attachmentError = "404";
  EXPECT_FALSE(fileOf(*dao->getMessagesWithId("bob").front())->attachmentError);
}

// A message stored again with another body, or deleted and stored anew
// under the same ID, is read from the body it has now.
TEST_F(ReadBodyCacheStore, AMessageStoredAgainIsReadFromItsNewBody) {
  const std::string a = mixedBody(20000, "a"), b = mixedBody(20000, "b"), c = mixedBody(20001, "c");
  ASSERT_TRUE(dao->addMessagesToConversation({stored("m1", a)}, "bob"));
  expectSameRead(*dao->getMessagesWithId("bob").at(0), readAsStored("m1", a));

  ASSERT_TRUE(dao->addMessagesToConversation({stored("m1", b)}, "bob"));
  expectSameRead(*dao->getMessagesWithId("bob").at(0), readAsStored("m1", b));

  ASSERT_TRUE(dao->removeAllMessageByConversationID(std::string("bob")));
  ASSERT_TRUE(dao->addMessagesToConversation({stored("m1", c)}, "bob"));
  expectSameRead(*dao->getMessagesWithId("bob").at(0), readAsStored("m1", c));
}

// A received body remembered as read: its page gives that read.
TEST_F(ReadBodyCacheStore, AReceivedBodyIsShownAsItWasRead) {
  auto received = stored("m1", mixedBody(20000, "a"));
  received->msgType = 0;  // the wire type, until the read
  received->parseMessageContent();
  dao->rememberReadBody("m1", QZDAO::copyOfReadBody(*received));
  ASSERT_TRUE(dao->addMessagesToConversation({received}, "bob"));
  auto page = dao->getMessagesWithId("bob");
  ASSERT_EQ(page.size(), 1u);
  Message want = *received;
  want.status = MsgStatusDone;
  page.front()->status = MsgStatusDone;
  expectSameRead(*page.front(), want);
}

// What a large body read as outlives the session: after the store is
// opened again, its pages take the kept read and do not read the body (a
// kept read changed behind the store's back shows), a damaged one is read
// again from the body, and a deleted message takes its kept read with it.
TEST_F(ReadBodyCacheStore, PagesAfterReopeningTakeTheKeptRead) {
  const std::string body = mixedBody(20000, "a");
  ASSERT_TRUE(dao->addMessagesToConversation({stored("m1", body)}, "bob"));
  const Message want = readAsStored("m1", body);
  ASSERT_EQ(dao->getMessagesWithId("bob").size(), 1u);
  EXPECT_EQ(count("SELECT count(*) FROM ReadBody"), 1);
  const auto reopen = [&] {
    dao->closeDatabase();
    open();
  };
  const auto upTo = [&] { return dao->historyExtent("bob").upTo; };

  reopen();
  expectSameRead(*dao->getMessagesWithId("bob").at(0), want);
  expectSameRead(*dao->historyPageBefore("bob", std::nullopt, 10, upTo()).messages.at(0), want);

  dao->read([](SqliteDatabase& db) { ASSERT_TRUE(db.run("UPDATE ReadBody SET Form = replace(Form, 'end', 'END')")); });
  reopen();
  const auto page = dao->historyPageBefore("bob", std::nullopt, 10, upTo()).messages;
  ASSERT_EQ(page.size(), 1u);
  EXPECT_EQ(std::get<std::string>(page[0]->mMessageFileArr.at(1)), "END");

  dao->read([](SqliteDatabase& db) { ASSERT_TRUE(db.run("UPDATE ReadBody SET Form = substr(Form, 1, 40)")); });
  reopen();
  expectSameRead(*dao->getMessagesWithId("bob").at(0), want);

  ASSERT_TRUE(dao->removeAllMessageByConversationID(std::string("bob")));
  EXPECT_EQ(count("SELECT count(*) FROM ReadBody"), 0);
}

// A received body's read, kept as it was filed, is there after a restart.
TEST_F(ReadBodyCacheStore, AReceivedBodyKeepsItsReadAcrossARestart) {
  auto received = stored("m1", mixedBody(20000, "a"));
  received->msgType = 0;
  received->parseMessageContent();
  dao->rememberReadBody("m1", QZDAO::copyOfReadBody(*received));
  ASSERT_TRUE(dao->addMessagesToConversation({received}, "bob"));
  dao->closeDatabase();
  open();
  EXPECT_EQ(count("SELECT count(*) FROM ReadBody"), 1);
  expectSameRead(*dao->getMessagesWithId("bob").at(0), *received);
}

// A body of long texts around a file reads as more than half its size
// (each text is kept in the pieces and in the files' records). Its read is
// kept all the same: after a restart, the chat's page and the history's
// take it, and the body is read once in all.
TEST_F(ReadBodyCacheStore, ABodyReadAsMoreThanHalfItsSizeIsReadOnceAcrossARestart) {
  const std::string text(70000, 'w');
  const std::string file = R"(<File name="r.pdf" size="9" fshost="h" filetype="0" type="1">r.pdf;G-1</File>)";
  const std::string body = "<VKF><Text>" + text + "</Text>" + file + "<Text>" + text + "</Text></VKF>";
  const Message want = readAsStored("m1", body);
  ASSERT_EQ(want.msgType, MsgTypeMixed);
  ASSERT_GT(ReadBodyCache::bytesOf(want, true), body.size() / 2);
  ASSERT_TRUE(dao->addMessagesToConversation({stored("m1", body)}, "bob"));
  const std::size_t before = dao->largeBodiesRead();
  expectSameRead(*dao->getMessagesWithId("bob").at(0), want);
  EXPECT_EQ(dao->largeBodiesRead() - before, 1u);
  EXPECT_EQ(count("SELECT count(*) FROM ReadBody"), 1);

  dao->closeDatabase();
  open();
  expectSameRead(*dao->getMessagesWithId("bob").at(0), want);
  const auto upTo = dao->historyExtent("bob").upTo;
  expectSameRead(*dao->historyPageBefore("bob", std::nullopt, 10, upTo).messages.at(0), want);
  EXPECT_EQ(dao->largeBodiesRead() - before, 1u) << "read once in all";
}

// A stored mixed body that declares a document type is shown as the raw
// text it is: its read is kept without a second copy of that text, and
// after a restart its page shows the body, read once in all.
TEST_F(ReadBodyCacheStore, ABodyShownAsItsRawTextIsKeptWithoutASecondCopy) {
  const std::string body = R"(<?xml version="1.0"?><!DOCTYPE VKF [<!ENTITY w "W">]><VKF><Text>)" +
                           std::string(100000, 'w') + "</Text><at>a;A</at></VKF>";
  ASSERT_TRUE(dao->addMessagesToConversation({stored("m1", body)}, "bob"));
  const std::size_t before = dao->largeBodiesRead();
  for (int restart = 0; restart < 2; ++restart) {
    const auto page = dao->getMessagesWithId("bob");
    ASSERT_EQ(page.size(), 1u);
    EXPECT_EQ(page[0]->msgType, MsgTypeText);
    EXPECT_EQ(page[0]->content, body);
    dao->closeDatabase();
    open();
  }
  EXPECT_EQ(dao->largeBodiesRead() - before, 1u);
  EXPECT_LT(count("SELECT length(Form) FROM ReadBody"), 1000);
}

// A read whose stored form would be larger than the bound is kept in
// memory only; one within it is kept in the database too.
TEST_F(ReadBodyCacheStore, AReadLargerThanTheStoredBoundIsKeptInMemoryOnly) {
  auto readOf = [](std::size_t textBytes) {
    Message read;
    read.mixArray.push_back(MixModel{});
    read.mixArray.back().fileInfo = std::string(textBytes, 'x');
    return read;
  };
  ReadBodyCache cache;
  dao->read([&](SqliteDatabase& db) {
    cache.attach(&db);
    cache.remember("large", {1, 1}, readOf(ReadBodyCache::kMaxStoredFormBytes), true);
    cache.remember("within", {2, 2}, readOf(ReadBodyCache::kMaxStoredFormBytes / 2), true);
    cache.attach(nullptr);
  });
  EXPECT_EQ(count("SELECT count(*) FROM ReadBody WHERE MessageID = 'large'"), 0);
  EXPECT_EQ(count("SELECT count(*) FROM ReadBody WHERE MessageID = 'within'"), 1);
  Message large;
  EXPECT_TRUE(cache.recall("large", {1, 1}, large));
  EXPECT_EQ(large.mixArray.at(0).fileInfo->size(), ReadBodyCache::kMaxStoredFormBytes);
}

// The stored form gives back every field the reader sets, and a form cut
// anywhere, or with anything after it, gives nothing.
TEST(ReadBodyForm, GivesBackTheReadAndRefusesAnyOtherText) {
  Message read = *stored("m1", mixedBody(3, "a"));
  read.parseMessageContent();
  read.attachmentName = "";
  read.mixArray.at(0).textInfo = std::string("x;y:1\0z", 8);
  ReadBodyFields fields;
  fields.msgType = read.msgType;
  fields.status = read.status;
  fields.content = read.content;
  fields.attachmentName = read.attachmentName;
  fields.files = read.mMessageFileArr;
  fields.pieces = read.mixArray;
  const std::string form = readBodyForm(fields);
  const auto back = readBodyFromForm(form);
  ASSERT_TRUE(back);
  Message got;
  got.msgType = back->msgType;
  got.status = back->status;
  got.content = back->content;
  got.mMessageFileArr = back->files;
  got.mixArray = back->pieces;
  expectSameRead(got, read);
  EXPECT_EQ(back->attachmentName, read.attachmentName);
  EXPECT_FALSE(back->attachmentGuid);
  for (std::size_t cut = 0; cut < form.size(); ++cut) EXPECT_FALSE(readBodyFromForm(form.substr(0, cut))) << cut;
  EXPECT_FALSE(readBodyFromForm(form + "-"));
  EXPECT_FALSE(readBodyFromForm("rb1;0;0;0;------99999999999;"));
}

TEST(ReadBodyCache, AnswersOnlyForTheBodyItWasReadFrom) {
  ReadBodyCache cache;
  Message unread = *stored("m1", mixedBody(20000, "a"));
  const auto inputs = ReadBodyCache::inputsOf(unread);
  Message read = unread;
  read.parseMessageContent();
  cache.remember("m1", inputs, read, true);

  Message again = unread;
  ASSERT_TRUE(cache.recall("m1", inputs, again));
  expectSameRead(again, read);
  EXPECT_EQ(again.content, unread.content);

  // Another body, another receiver, or another message: nothing.
  Message other = *stored("m1", mixedBody(20000, "b"));
  EXPECT_FALSE(cache.recall("m1", ReadBodyCache::inputsOf(other), other));
  Message elsewhere = unread;
  elsewhere.receiver = "carol";
  EXPECT_FALSE(cache.recall("m1", ReadBodyCache::inputsOf(elsewhere), elsewhere));
  Message absent = unread;
  absent.receiver.reset();
  Message empty = unread;
  empty.receiver = "";
  EXPECT_NE(ReadBodyCache::inputsOf(absent), ReadBodyCache::inputsOf(empty));
  EXPECT_FALSE(cache.recall("m2", inputs, again));
}

TEST(ReadBodyCache, NeverHoldsMoreThanItsBound) {
  ReadBodyCache cache;
  // Reads of about a mebibyte each, three times as many as the bound holds.
  for (int i = 0; i < 3 * static_cast<int>(ReadBodyCache::kMaxEntries); ++i) {
    Message read = *stored("m" + std::to_string(i), "");
    read.mixArray.push_back(MixModel{});
    read.mixArray.back().fileInfo = std::string(1 << 20, 'x');
    cache.remember("m" + std::to_string(i), {static_cast<std::size_t>(i), 7}, read, true);
    EXPECT_LE(cache.bytes(), ReadBodyCache::kMaxBytes);
    EXPECT_LE(cache.size(), ReadBodyCache::kMaxEntries);
  }
  Message newest;
  EXPECT_TRUE(cache.recall("m" + std::to_string(3 * ReadBodyCache::kMaxEntries - 1),
                           {3 * ReadBodyCache::kMaxEntries - 1, 7}, newest));
  Message oldest;
  EXPECT_FALSE(cache.recall("m0", {0, 7}, oldest));

  // Many small reads: no more entries than the bound either.
  ReadBodyCache small;
  for (std::size_t i = 0; i < 10 * ReadBodyCache::kMaxEntries; ++i)
    small.remember("s" + std::to_string(i), {i, 7}, *stored("s", ""), true);
  EXPECT_LE(small.size(), ReadBodyCache::kMaxEntries);

  // A read larger than the whole bound is not kept.
  ReadBodyCache large;
  Message huge;
  huge.mixArray.push_back(MixModel{});
  huge.mixArray.back().fileInfo = std::string(ReadBodyCache::kMaxBytes + 1, 'x');
  large.remember("h", {1, 1}, huge, true);
  EXPECT_EQ(large.size(), 0u);
}
