// The document-server client's connection: login, request sequencing,
// account escaping, reconnection and the root-list callback.
#include <gtest/gtest.h>

#include "core/DocumentFixture.h"
#include "core/DocumentRequests.h"
#include "platform/Logger.h"

using namespace core;
using doctest::DocumentFixture;
using doctest::kOwnUserID;

namespace {

class DocumentSessionTest : public DocumentFixture {
 protected:
  // Every test starts with one public root on the fake server, which is why each successful root
  // listing below expects exactly one folder.
  void SetUp() override { addPublicRoot(); }
};

TEST_F(DocumentSessionTest, FirstRootListingWaitsForTheLoginAnswerAndGoesOutOnceAfterIt) {
  // Holding the login reply keeps the manager connected but not logged in, so the root request has
  // to wait instead of going out.
  server.hold("DUSE");
  DocumentFolderList roots;
  int calls = 0;
  // The listing reaches the callback only while this token lives, so the token is kept in scope
  // for the whole test.
  auto token = manager.setResponseBlock([&](const DocumentFolderList& r) {
    roots = r;
    ++calls;
  });
  manager.getDocumentsListWithAccount(kOwnUserID, "0");
  run();
  EXPECT_EQ(server.receivedVerbs(), std::vector<std::string>{"DUSE"});
  EXPECT_FALSE(manager.isLogin());

  server.release("DUSE");
  run();
  // The extra parentheses are needed because the braced list's comma would otherwise split the
  // macro's arguments; the single-element list on the earlier check needs none.
  ASSERT_EQ(server.receivedVerbs(), (std::vector<std::string>{"DUSE", "DLRI"}));
  const KvxCommand& dlri = server.received()[1];
  // The roles sent here come from the login reply, which is why DLRI cannot leave before that
  // reply arrives.
  EXPECT_EQ(dlri.GetProp("Roles"), "R1,R2");
  EXPECT_EQ(dlri.GetProp("UserID"), kOwnUserID);
  EXPECT_EQ(dlri.GetProp("RootType"), "0");
  EXPECT_EQ(dlri.GetProp("platform"), "4");
  EXPECT_TRUE(manager.isLogin());
  EXPECT_EQ(manager.userRoles(), "R1,R2");
  EXPECT_EQ(calls, 1);
  ASSERT_EQ(roots.size(), 1u);

  // Once logged in, a request goes out at once with the login's roles.
  manager.getDocumentsListWithAccount(kOwnUserID, "0");
  run();
  EXPECT_EQ(countReceived("DLRI"), 2u);
  EXPECT_EQ(countReceived("DUSE"), 1u);
  // One connection and one DUSE show that the second request reused the logged-in connection
  // without logging in again.
  EXPECT_EQ(server.connectionCount(), 1u);
}

TEST_F(DocumentSessionTest, LoginCarriesAccountAndPasswordAsTheServerReadsThem) {
  listRoots();
  ASSERT_FALSE(server.received().empty());
  const KvxCommand& login = server.received()[0];
  ASSERT_EQ(login.cmdName, "DUSE");
  EXPECT_EQ(login.arrayParam, (std::vector<std::string>{"DUSE", "L", "NON", "alice", "secret"}));
  EXPECT_EQ(login.GetProp("Flag"), "0");
  EXPECT_EQ(login.GetProp("platform"), "4");
  // rfind with position 0 can only match at the start, so this checks that the stream begins with
  // the login line, fields separated by single spaces.
  EXPECT_EQ(server.receivedBytes().rfind("DUSE L NON alice secret\n", 0), 0u);
}

TEST_F(DocumentSessionTest, RequestsMadeWhileLoggingInGoOutInOrderEachOnce) {
  server.hold("DUSE");
  auto token = manager.setResponseBlock([](const DocumentFolderList&) {});
  manager.getDocumentsListWithAccount(kOwnUserID, "0");
  manager.getChildDocumentsListWithObjID("0100", "102");
  run();
  // Both requests wait while the login is held. Releasing it must send them in the order they were
  // made, each once, and leave the queue empty.
  EXPECT_EQ(manager.waitingRequestCount(), 2u);
  server.release("DUSE");
  run();
  EXPECT_EQ(server.receivedVerbs(), (std::vector<std::string>{"DUSE", "DLRI", "DLSD"}));
  EXPECT_EQ(manager.waitingRequestCount(), 0u);
}

TEST_F(DocumentSessionTest, AnUnaskedLaterLoginAnswerResendsNothing) {
  listRoots();
  ASSERT_EQ(countReceived("DLRI"), 1u);
  // This login reply was not asked for. It updates the stored roles but must not flush anything or
  // repeat the root listing.
  server.sendNow(peer::FakeDocumentServer::encodeReply("DUSE", {}, {{"roles", "R9"}}));
  run();
  EXPECT_EQ(countReceived("DLRI"), 1u);
  EXPECT_EQ(manager.userRoles(), "R9");
}

TEST_F(DocumentSessionTest, AccountWithPlusKeepsThePlus) {
  appDelegate.setUserAccount("a+b");
  server.setAccount("a+b", "secret", "R1");
  auto roots = listRoots();
  EXPECT_EQ(server.lastLoginAccount(), "a+b");
  // '+' goes out as %2B and the fake server reads it back as "a+b", so the account arrives
  // unchanged.
  EXPECT_NE(server.receivedBytes().find("DUSE L NON a%2Bb secret\n"), std::string::npos);
  EXPECT_TRUE(manager.isLogin());
  EXPECT_EQ(roots.size(), 1u);
}

TEST_F(DocumentSessionTest, ChineseAccountGoesAsEscapedGb18030Bytes) {
  appDelegate.setUserAccount("张三");
  server.setAccount("张三", "secret", "R1");
  listRoots();
  // "%" is written as it stands on this connection, never doubled.
  EXPECT_NE(server.receivedBytes().find("DUSE L NON %D5%C5%C8%FD secret\n"), std::string::npos);
  EXPECT_EQ(server.lastLoginAccount(), "张三");
  EXPECT_TRUE(manager.isLogin());
}

TEST(DocumentAccountEscaping, KeepsUnreservedCharactersAndEscapesTheRest) {
  // Letters, digits and -._~ pass through unchanged. Space, '@', '+' and '%' each become '%' and
  // two uppercase hex digits. A Chinese character becomes one escape per byte, and an empty
  // account stays empty.
  EXPECT_EQ(RequestDUSE::escapeAccount("Az09-._~"), "Az09-._~");
  EXPECT_EQ(RequestDUSE::escapeAccount("a b@c+d%"), "a%20b%40c%2Bd%25");
  EXPECT_EQ(RequestDUSE::escapeAccount("张"), "%D5%C5");
  EXPECT_EQ(RequestDUSE::escapeAccount(""), "");
}

TEST_F(DocumentSessionTest, RefusedLoginClosesTheConnectionAndTheNextRequestLogsInAgain) {
  // The server now expects the password "other", so the fixture's login is refused. That closes
  // the connection and discards the queued DLRI instead of keeping it.
  server.setAccount("alice", "other", "R1");
  DocumentFolderList roots;
  int calls = 0;
  auto token = manager.setResponseBlock([&](const DocumentFolderList& r) {
    roots = r;
    ++calls;
  });
  manager.getDocumentsListWithAccount(kOwnUserID, "0");
  run();
  EXPECT_EQ(server.receivedVerbs(), std::vector<std::string>{"DUSE"});
  EXPECT_FALSE(manager.isLogin());
  EXPECT_FALSE(manager.isConnected());
  EXPECT_EQ(manager.waitingRequestCount(), 0u);

  server.setAccount("alice", "secret", "R1");
  manager.getDocumentsListWithAccount(kOwnUserID, "0");
  run();
  // The retry opens a second connection and logs in again. The callback fires once, only for the
  // listing that succeeded.
  EXPECT_EQ(server.receivedVerbs(), (std::vector<std::string>{"DUSE", "DUSE", "DLRI"}));
  EXPECT_EQ(server.connectionCount(), 2u);
  EXPECT_EQ(calls, 1);
}

TEST_F(DocumentSessionTest, ADroppedConnectionTakesItsRequestsAndTheNextConnectionLogsInFirst) {
  listRoots();
  // Held so that the child listing is still unanswered when the connection drops.
  server.hold("DLSD");
  manager.getChildDocumentsListWithObjID("0100", "102");
  run();
  server.closeConnection();
  run();
  EXPECT_FALSE(manager.isConnected());
  EXPECT_FALSE(manager.isLogin());

  // Nothing is sent again by itself; the next request reconnects, logs in,
  // and only then goes out.
  server.release("DLSD");
  // Holding the new connection's login shows that the retried DLSD waits for that reply.
  server.hold("DUSE");
  manager.getChildDocumentsListWithObjID("0100", "102");
  run();
  EXPECT_EQ(server.connectionCount(), 2u);
  EXPECT_EQ(server.receivedVerbs(), (std::vector<std::string>{"DUSE", "DLRI", "DLSD", "DUSE"}));
  server.release("DUSE");
  run();
  EXPECT_EQ(server.receivedVerbs(), (std::vector<std::string>{"DUSE", "DLRI", "DLSD", "DUSE", "DLSD"}));
  // Only the DLSD sent after the new login produces a listing; the one on the dropped connection
  // never does.
  EXPECT_EQ(listings().size(), 1u);
}

TEST_F(DocumentSessionTest, APartialCommandOfAnEndedConnectionDoesNotSpoilTheNext) {
  listRoots();
  // The connection ends in the middle of a command's header.
  server.sendNow("DLSD\nCmdID:1\nConte");
  run();
  // If the half-read header carried over, it would run into the new connection's first reply. The
  // clean root listing and the absence of any child listing show that it did not.
  server.closeConnection();
  run();
  auto roots = listRoots();
  EXPECT_EQ(roots.size(), 1u);
  EXPECT_TRUE(manager.isLogin());
  EXPECT_EQ(listings().size(), 0u);
}

TEST_F(DocumentSessionTest, RequestWithNoServerToReachIsDropped) {
  // With no host there is nothing to connect to, so the request is dropped at once instead of
  // waiting.
  account.host = std::nullopt;
  manager.getChildDocumentsListWithObjID("0100", "102");
  run();
  EXPECT_EQ(server.connectionCount(), 0u);
  EXPECT_EQ(manager.waitingRequestCount(), 0u);
}

TEST_F(DocumentSessionTest, ConnectionRefusedDropsTheWaitingRequests) {
  account.port = 9;  // nothing listens there
  manager.getChildDocumentsListWithObjID("0100", "102");
  // The request is queued before any connection result; run() lets the refusal arrive, and the
  // refusal empties the queue.
  EXPECT_EQ(manager.waitingRequestCount(), 1u);
  run();
  EXPECT_EQ(manager.waitingRequestCount(), 0u);
  account.port = doctest::kDocPort;
  manager.getChildDocumentsListWithObjID("0100", "102");
  run();
  // The refused attempt never reached the server, so it received only the fresh login and the
  // retried listing.
  EXPECT_EQ(server.receivedVerbs(), (std::vector<std::string>{"DUSE", "DLSD"}));
}

TEST_F(DocumentSessionTest, DisconnectionClosesAndForgetsWaitingRequests) {
  server.hold("DUSE");
  manager.getChildDocumentsListWithObjID("0100", "102");
  run();
  // Closing here also drops the queued DLSD, so releasing the held login later sends nothing more.
  EXPECT_TRUE(manager.disconnection());
  EXPECT_FALSE(manager.isConnected());
  EXPECT_EQ(manager.waitingRequestCount(), 0u);
  server.release("DUSE");
  run();
  EXPECT_EQ(server.receivedVerbs(), std::vector<std::string>{"DUSE"});
}

TEST_F(DocumentSessionTest, RootCallbackIsClearedWhenItsTokenGoes) {
  int first = 0, second = 0;
  {
    // The token is destroyed at the end of this block, which clears the callback, so the next
    // listing does not raise first.
    auto token = manager.setResponseBlock([&](const DocumentFolderList&) { ++first; });
    manager.getDocumentsListWithAccount(kOwnUserID, "0");
    run();
  }
  manager.getDocumentsListWithAccount(kOwnUserID, "0");
  run();
  EXPECT_EQ(first, 1);

  // A leaving screen's token must not clear the callback a newer screen set.
  auto older = manager.setResponseBlock([&](const DocumentFolderList&) { ++first; });
  auto newer = manager.setResponseBlock([&](const DocumentFolderList&) { ++second; });
  // Destroying the older token must leave the newer callback in place, so only second counts the
  // last listing.
  older.reset();
  manager.getDocumentsListWithAccount(kOwnUserID, "0");
  run();
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1);
}

TEST_F(DocumentSessionTest, PasswordStaysOutOfTheLog) {
  std::vector<std::string> messages;
  platform::Logger::shared().setSink(platform::LogLevel::Verbose,
                                     [&](const platform::LogRecord& r) { messages.push_back(r.message); });
  server.setAccount("alice", "wrong", "R1");  // a refused login logs too
  listRoots();
  server.setAccount("alice", "secret", "R1");
  listRoots();
  // messages is local and the sink captured it by reference, so the sink is cleared before the
  // vector goes out of scope and later tests cannot write into it.
  platform::Logger::shared().setSink(platform::LogLevel::Warning, nullptr);
  EXPECT_FALSE(messages.empty());
  for (const auto& m : messages) EXPECT_EQ(m.find("secret"), std::string::npos) << m;
}

// Between an account's end and the next one's beginning (a logout's last
// seconds) nothing logs in as the ended account: a listing asked for then
// connects nowhere, and once the next account begins its own login goes out.
TEST_F(DocumentSessionTest, NoLoginOfTheEndedAccountGoesOutBeforeTheNextBegins) {
  // Bob already exists on the server, so the only thing stopping a login in the gap is the ended
  // session.
  server.addAccount("bob", "b-secret", "R-BOB");
  listRoots();
  ASSERT_EQ(server.lastLoginAccount(), "alice");
  const std::size_t connections = server.connectionCount();
  manager.endAccountSession();

  manager.getDocumentsListWithAccount(kOwnUserID, "0");
  manager.getChildDocumentsListWithObjID("0100", "102");
  run();
  // No new connection and an empty queue: requests made after endAccountSession are dropped, not
  // kept for the next account.
  EXPECT_EQ(server.connectionCount(), connections);
  EXPECT_EQ(manager.waitingRequestCount(), 0u);

  appDelegate.setUserAccount("bob");
  appDelegate.setUserPassword("b-secret");
  manager.beginAccountSession();
  run();
  // Beginning a session connects nowhere by itself; the next listing is what connects.
  EXPECT_EQ(server.connectionCount(), connections);
  const std::size_t sent = server.received().size();
  listRoots();
  EXPECT_EQ(server.connectionCount(), connections + 1);
  EXPECT_EQ(server.lastLoginAccount(), "bob");
  EXPECT_EQ(manager.userRoles(), "R-BOB");
  // Exactly two commands on the new connection: bob's login, then the root listing.
  ASSERT_EQ(server.received().size(), sent + 2);
  EXPECT_EQ(server.received()[sent].cmdName, "DUSE");
  EXPECT_EQ(server.received()[sent + 1].cmdName, "DLRI");
}

}  // namespace
