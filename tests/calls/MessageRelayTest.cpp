// The demo's relaying messaging server behaves as a real one: what one
// client sends reaches the client logged in as its receiver and nobody
// else, until it is acknowledged; presence is live; one directory serves
// every connection.
#include <gtest/gtest.h>

#include <set>

#include "core/CipherKeys.h"
#include "core/Encrypt.h"
#include "core/KvxCommand.h"
#include "core/RequestFields.h"
#include "data/CallControl.h"
#include "data/ChatPacker.h"
#include "peer/MessageRelay.h"
#include "peer/WireClient.h"
#include "core/CommandStreamCutter.h"
#include "support/TempDir.h"

namespace {

using Connection = peer::WireClient;

peer::MessageRelay::Options demoOptions() {
  peer::MessageRelay::Options options;
  options.accounts = {{"demo", "demo", "1001", "Demo"}, {"bob", "demo", "1002", "Bob"}, {"alice", "demo", "1003", "Alice"}};
  return options;
}

// The demo accounts with the small organisation's directory.
peer::MessageRelay::Options directoryOptions() {
  peer::MessageRelay::Options options = demoOptions();
  options.directory = peer::DirectoryFixture::fromFile(testsupport::testDataPath("directory_small.txt"));
  return options;
}

// A relay with the directory, alice and bob logged in and their login replies read.
struct AliceAndBob {
  AliceAndBob() {
    alice.logIn("alice");
    bob.logIn("bob");
    alice.received();
    bob.received();
  }
  peer::MessageRelay relay{directoryOptions()};
  Connection alice{relay}, bob{relay};
};

std::vector<std::string> notices(const std::vector<core::KvxCommand>& commands, const std::string& kind) {
  std::vector<std::string> found;
  for (const auto& c : commands)
    if (c.cmdName == "NTE" && c.GetArg(1) == kind) {
      std::string line;
      for (std::size_t i = 2; i < c.arrayParam.size(); ++i) line += (line.empty() ? "" : " ") + c.arrayParam[i];
      found.push_back(line);
    }
  return found;
}

std::string messageIdOf(const std::string& noticeLine) { return noticeLine.substr(0, noticeLine.find(' ')); }

core::KvxCommand chat(const std::string& to, const std::string& id, const std::string& text) {
  core::KvxCommand c = core::makeCommand("MSG", {to});
  c.SetProp("msgType", "0");
  c.SetProp("msgID", id);
  c.SetProp("SenderName", "Demo");
  c.content = text;
  return c;
}

}  // namespace

TEST(MessageRelay, AMessageReachesTheClientLoggedInAsItsReceiverFromTheSendersAccount) {
  peer::MessageRelay relay(demoOptions());
  Connection demo(relay), bob(relay), stranger(relay);
  demo.logIn("demo");
  bob.logIn("BOB");
  ASSERT_TRUE(relay.isOnline("bob"));
  bob.received();
  stranger.received();

  const std::string invitation = data::CallControl::requestContent(true, "0123456789ABCDEF0123456789ABCDEF");
  demo.send(data::ChatPacker::messageRTCPacket(*data::CallControl::makeMessage("bob", std::string("demo"), invitation)));
  EXPECT_EQ(relay.relayed(), 1);
  const auto announced = bob.received();
  const auto lines = notices(announced, "NMSG");
  ASSERT_EQ(lines.size(), 1u);
  const std::string id = messageIdOf(lines[0]);
  EXPECT_EQ(id.size(), 32u) << "an ID no other run of the relay hands out";
  EXPECT_EQ(lines[0], id + " demo demo");
  EXPECT_EQ(announced.back().GetProp("msgtype"), "10086");
  EXPECT_TRUE(stranger.received().empty()) << "only the receiver hears of it";

  // The receiver fetches it: the content as sent, from the sender's account.
  bob.send(core::makeCommand("RCM", {id}));
  const auto reply = bob.received();
  ASSERT_EQ(reply.size(), 1u);
  EXPECT_EQ(reply[0].content, invitation);
  EXPECT_EQ(reply[0].GetProp("sender"), "demo");

  // A client not logged in, or an account the relay does not know: nothing.
  demo.send(data::ChatPacker::messageRTCPacket(*data::CallControl::makeMessage("carol", std::string("demo"), invitation)));
  stranger.send(data::ChatPacker::messageRTCPacket(*data::CallControl::makeMessage("bob", std::string("x"), invitation)));
  EXPECT_EQ(relay.relayed(), 1);
}

// A message waits for its receiver until the receiver acknowledges it: a
// login finds it announced (again), a later login never.
TEST(MessageRelay, AMessageIsAnnouncedAtEveryLoginUntilItsReceiverAcknowledgesIt) {
  peer::MessageRelay::Options options = demoOptions();
  options.demoMessages = true;
  peer::MessageRelay relay(options);
  Connection demo(relay);
  demo.logIn("demo");
  const auto demoNotices = notices(demo.received(), "NMSG");
  ASSERT_EQ(demoNotices.size(), 6u) << "the demo's messages, at the account's first login";

  demo.send(chat("bob", "M-1", "while you were away"));
  EXPECT_EQ(relay.waiting("bob").size(), 1u) << "bob is not logged in: it waits";

  // Bob fetches it, but the connection ends before the acknowledgement.
  Connection bob(relay);
  bob.logIn("bob");
  auto lines = notices(bob.received(), "NMSG");
  ASSERT_EQ(lines.size(), 7u) << "the demo's six and the waiting one";
  const std::string id = messageIdOf(lines.back());
  bob.send(core::makeCommand("RCM", {id}));
  bob.end();

  Connection again(relay);
  again.logIn("bob");
  lines = notices(again.received(), "NMSG");
  ASSERT_EQ(lines.size(), 7u) << "nothing acknowledged: everything again, with the same IDs";
  EXPECT_EQ(messageIdOf(lines.back()), id);
  for (const auto& line : lines) again.send(core::makeCommand("ACK", {"ACK-" + messageIdOf(line)}));
  EXPECT_TRUE(relay.waiting("bob").empty());
  EXPECT_EQ(relay.acknowledged("bob").size(), 7u);
  again.end();

  Connection later(relay);
  later.logIn("Bob");
  EXPECT_TRUE(notices(later.received(), "NMSG").empty()) << "acknowledged messages are never announced again";
  Connection demoAgain(relay);
  demo.end();
  demoAgain.logIn("demo");
  EXPECT_EQ(notices(demoAgain.received(), "NMSG"), demoNotices) << "the demo account acknowledged none";
}

TEST(MessageRelay, RelayedMessagesAndConfirmationsCarryTheRelaysClock) {
  peer::MessageRelay::Options options = demoOptions();
  options.demoMessages = true;
  peer::MessageRelay relay(options);
  std::string now = "2026-12-14 09:00:00";
  relay.clock = [&] { return now; };
  Connection demo(relay), bob(relay);
  demo.logIn("demo");
  bob.logIn("bob");
  const auto demoLines = notices(demo.received(), "NMSG");
  ASSERT_EQ(demoLines.size(), 6u);
  // The demo's messages were written in the minutes before the login.
  demo.send(core::makeCommand("RCM", {messageIdOf(demoLines.front())}));
  demo.send(core::makeCommand("RCM", {messageIdOf(demoLines.back())}));
  auto replies = demo.received();
  ASSERT_EQ(replies.size(), 2u);
  EXPECT_EQ(replies[0].GetProp("senddate"), "2026-12-14 08:48:00");
  EXPECT_EQ(replies[1].GetProp("senddate"), "2026-12-14 08:59:00");

  now = "2026-12-14 09:05:30";
  bob.received();
  demo.send(chat("bob", "M-2", "now"));
  const auto confirmation = demo.received();
  ASSERT_EQ(confirmation.size(), 1u);
  EXPECT_EQ(confirmation[0].cmdName, "MSG");
  EXPECT_EQ(confirmation[0].GetArg(4), "2026-12-14 09:05:30");
  const std::string id = messageIdOf(notices(bob.received(), "NMSG").at(0));
  bob.send(core::makeCommand("RCM", {id}));
  EXPECT_EQ(bob.received().at(0).GetProp("senddate"), "2026-12-14 09:05:30");
}

TEST(MessageRelay, PresenceIsLiveInNoticesAnswersAndListings) {
  peer::MessageRelay relay(directoryOptions());
  Connection demo(relay);
  demo.logIn("demo");
  demo.received();

  auto rus = core::makeCommand("RUS");
  rus.content = "bob;alice@korvex.example;carol";
  demo.send(rus);
  EXPECT_EQ(notices(demo.received(), "NUSS"),
            (std::vector<std::string>{"0 bob", "0 alice@korvex.example", "0 carol"}))
      << "nobody else is logged in, whatever the directory file says";

  Connection bob(relay);
  bob.logIn("BOB");
  const auto told = demo.received();
  EXPECT_EQ(notices(told, "NUSS"), (std::vector<std::string>{"3 bob"}));
  EXPECT_EQ(told.at(0).GetProp("username"), "Bob Baker");
  EXPECT_EQ(told.at(0).GetProp("userid"), "1002");
  EXPECT_TRUE(notices(bob.received(), "NUSS").empty()) << "a client is not told of its own login";
  demo.send(rus);
  EXPECT_EQ(notices(demo.received(), "NUSS"),
            (std::vector<std::string>{"3 bob", "0 alice@korvex.example", "0 carol"}));

  // The listing of bob's unit shows who is logged in now.
  demo.send(core::makeCommand("LIM", {"1", "34"}));
  std::map<std::string, std::string> states;
  for (const auto& c : demo.received())
    if (c.cmdName == "LIM" && c.GetProp("loginname")) states[*c.GetProp("loginname")] = c.GetProp("onlinestate").value_or("");
  EXPECT_EQ(states, (std::map<std::string, std::string>{{"bob", "3"}, {"carol", "0"}}));

  // A second connection of bob's keeps him online; the end of the last one is told.
  Connection bobToo(relay);
  bobToo.logIn("bob");
  EXPECT_TRUE(notices(demo.received(), "NUSS").empty());
  bob.end();
  EXPECT_TRUE(notices(demo.received(), "NUSS").empty());
  bobToo.end();
  EXPECT_EQ(notices(demo.received(), "NUSS"), (std::vector<std::string>{"0 bob"}));
  EXPECT_FALSE(relay.isOnline("bob"));
}

// Groups made, renamed and filled on one connection are what every other
// connection lists, also after a reconnect; a group's message reaches its
// other members.
TEST(MessageRelay, OneDirectoryServesEveryConnection) {
  AliceAndBob world;
  Connection& alice = world.alice;
  Connection& bob = world.bob;

  alice.send(core::makeCommand("NEV", {"8", "Tea"}));
  const auto made = alice.received();
  ASSERT_EQ(made.size(), 1u);
  const std::string groupID = made[0].GetArg(3).value_or("");
  auto member = core::makeCommand("AUIX", {"8", "0", groupID});
  member.SetProp("LoginName", "bob");
  alice.send(member);
  alice.send(core::makeCommand("REV", {groupID, "Tea time"}));
  alice.received();

  auto groupNames = [](Connection& c) {
    c.send(core::makeCommand("LGV"));
    std::map<std::string, std::string> names;
    for (const auto& g : c.received())
      if (g.cmdName == "LGV" && g.arrayParam.size() > 4) names[g.arrayParam[3]] = g.arrayParam[4];
    return names;
  };
  EXPECT_EQ(groupNames(bob)[groupID], "Tea time");
  bob.end();
  Connection bobAgain(world.relay);
  bobAgain.logIn("bob");
  bobAgain.received();
  EXPECT_EQ(groupNames(bobAgain)[groupID], "Tea time");

  // A second group made elsewhere gets an ID of its own.
  bobAgain.send(core::makeCommand("NEV", {"8", "Coffee"}));
  EXPECT_NE(bobAgain.received().at(0).GetArg(3), groupID);

  auto toGroup = chat("Kvx_GroupDis:" + groupID, "G-1", "hello group");
  toGroup.SetProp("msgType", "11");
  alice.send(toGroup);
  EXPECT_EQ(notices(bobAgain.received(), "NMSG").size(), 1u) << "a member";
  EXPECT_TRUE(notices(alice.received(), "NMSG").empty()) << "not the sender";
}

// A message to a group that is gone, or whose member list lacks its
// sender, is refused as a server refuses it: "ERR" naming "MSG" in place of
// the confirmation, and nobody hears of it.
TEST(MessageRelay, AMessageToAGroupGoneOrNotTheSendersIsRefused) {
  AliceAndBob world;
  Connection& alice = world.alice;
  Connection& bob = world.bob;
  auto answerTo = [](Connection& c) {
    std::vector<std::string> answers;
    for (const auto& command : c.received())
      answers.push_back(command.cmdName + (command.cmdName == "ERR" ? " " + command.GetProp("method").value_or("") : ""));
    return answers;
  };
  auto toGroup = [](const std::string& groupID, const std::string& id) {
    auto c = chat("Kvx_GroupDis:" + groupID, id, "hello group");
    c.SetProp("msgType", "11");
    return c;
  };
  alice.send(core::makeCommand("NEV", {"8", "Tea"}));
  const std::string tea = alice.received().at(0).GetArg(3).value_or("");
  auto member = core::makeCommand("AUIX", {"8", "0", tea});
  member.SetProp("LoginName", "bob");
  alice.send(member);
  alice.received();

  bob.send(toGroup(tea, "G-1"));
  EXPECT_EQ(answerTo(bob), std::vector<std::string>{"MSG"});
  EXPECT_EQ(notices(alice.received(), "NMSG").size(), 1u);
  EXPECT_EQ(world.relay.relayed(), 1);

  // Not a member: the release team of dave and frank.
  bob.send(toGroup("502", "G-2"));
  EXPECT_EQ(answerTo(bob), std::vector<std::string>{"ERR MSG"});
  // Dissolved.
  alice.send(core::makeCommand("DEV", {tea}));
  alice.received();
  bob.send(toGroup(tea, "G-3"));
  EXPECT_EQ(answerTo(bob), std::vector<std::string>{"ERR MSG"});
  // Never there.
  bob.send(toGroup("999", "G-4"));
  EXPECT_EQ(answerTo(bob), std::vector<std::string>{"ERR MSG"});
  EXPECT_TRUE(alice.received().empty());
  EXPECT_EQ(world.relay.relayed(), 1);
  EXPECT_TRUE(world.relay.waiting("alice").size() == 1u);
}

// The group list names only the asking account's groups: a group made
// elsewhere shows once the account is added, and one it was removed from
// or that was dissolved is no longer listed to it.
TEST(MessageRelay, GroupListHoldsOnlyTheAccountsGroups) {
  AliceAndBob world;
  Connection& alice = world.alice;
  Connection& bob = world.bob;
  using Names = std::map<std::string, std::string>;
  auto groupNames = [](Connection& c) {
    c.send(core::makeCommand("LGV"));
    Names names;
    for (const auto& g : c.received()) {
      EXPECT_EQ(g.cmdName, "LGV");
      if (g.arrayParam.size() > 4) names[g.arrayParam[3]] = g.arrayParam[4];
    }
    return names;
  };
  auto membership = [&](const char* verb, const std::string& groupID, const std::string& account) {
    auto c = core::makeCommand(verb, {"8", "0", groupID});
    c.SetProp("LoginName", account);
    alice.send(c);
    alice.received();
  };
  EXPECT_EQ(groupNames(alice), (Names{{"501", "Lunch club"}})) << "not the release team of dave and frank";

  alice.send(core::makeCommand("NEV", {"8", "Tea"}));
  const std::string tea = alice.received().at(0).GetArg(3).value_or("");
  EXPECT_EQ(groupNames(alice), (Names{{"501", "Lunch club"}, {tea, "Tea"}})) << "its maker is its first member";
  EXPECT_EQ(groupNames(bob), (Names{{"501", "Lunch club"}}));

  membership("AUIX", tea, "bob");
  EXPECT_EQ(groupNames(bob), (Names{{"501", "Lunch club"}, {tea, "Tea"}}));
  membership("REMX", "501", "bob");
  EXPECT_EQ(groupNames(bob), (Names{{tea, "Tea"}}));
  EXPECT_EQ(groupNames(alice), (Names{{"501", "Lunch club"}, {tea, "Tea"}}));

  alice.send(core::makeCommand("DEV", {tea}));
  alice.received();
  EXPECT_EQ(groupNames(bob), Names{});
  EXPECT_EQ(groupNames(alice), (Names{{"501", "Lunch club"}}));
}

// The login reply's signature is the directory's note of the account, also
// after the account changed it; an account the directory does not list
// gets the server's default.
TEST(MessageRelay, TheLoginReplyCarriesTheDirectorysSignature) {
  peer::MessageRelay relay(directoryOptions());
  auto noteAtLogin = [&relay](const std::string& account) {
    Connection c(relay);
    c.logIn(account);
    for (const auto& reply : c.received())
      if (reply.cmdName == "USR") return reply.GetProp("note").value_or("(none)");
    return std::string("(no login reply)");
  };
  EXPECT_EQ(noteAtLogin("alice"), "Head of everything");
  EXPECT_EQ(noteAtLogin("demo"), "Hello");

  Connection alice(relay);
  alice.logIn("alice");
  auto change = core::makeCommand("CHI", {"alice"});
  change.SetProp("infos", "NOTE=Back on Monday");
  alice.send(change);
  alice.received();
  EXPECT_EQ(noteAtLogin("alice"), "Back on Monday");
}

// A relay started again on the same data continues after the group IDs it
// handed out before: the clients keep conversations under them.
TEST(MessageRelay, GroupIDsAreNotHandedOutAgainOnTheSameData) {
  testsupport::TempDir folder;
  auto makeGroup = [&folder] {
    peer::MessageRelay::Options options = directoryOptions();
    options.idFile = folder.path() / "next_group_id";
    peer::MessageRelay relay(options);
    Connection alice(relay);
    alice.logIn("alice");
    alice.received();
    std::vector<std::string> ids;
    for (const char* name : {"Tea", "Coffee"}) {
      alice.send(core::makeCommand("NEV", {"8", name}));
      ids.push_back(alice.received().at(0).GetArg(3).value_or(""));
    }
    return ids;
  };
  const auto first = makeGroup(), second = makeGroup();
  std::set<std::string> all(first.begin(), first.end());
  all.insert(second.begin(), second.end());
  EXPECT_EQ(all.size(), 4u) << first[0] << " " << first[1] << " " << second[0] << " " << second[1];
  EXPECT_GT(std::stoll(second[0]), std::stoll(first[1]));
}

// What one account changes of itself reaches the others as a server tells
// them: a new signature as a signature notice to every other client logged
// in, an uploaded avatar as the account's details' picture, which the
// server's own port hands out over HTTP.
TEST(MessageRelay, AColleaguesNewSignatureAndAvatarReachTheOthers) {
  AliceAndBob world;
  Connection& alice = world.alice;
  Connection& bob = world.bob;
  Connection demo(world.relay);
  demo.logIn("demo");
  demo.received();
  auto signatureNotices = [](Connection& c) {
    std::vector<std::string> lines;
    for (const auto& command : c.received())
      if (command.cmdName == "NUI")
        lines.push_back(command.GetArg(1).value_or("") + "|" + command.GetArg(2).value_or("") + "|" +
                        command.GetArg(3).value_or(""));
    return lines;
  };

  auto change = core::makeCommand("CHI", {"alice"});
  change.SetProp("infos", "NOTE=Back on Monday");
  alice.send(change);
  EXPECT_EQ(signatureNotices(bob), std::vector<std::string>{"alice|0|Back on Monday"});
  EXPECT_EQ(signatureNotices(demo), std::vector<std::string>{"alice|0|Back on Monday"});
  EXPECT_TRUE(signatureNotices(alice).empty()) << "the one who changed it has the reply";
  // Other details change no signature.
  auto work = core::makeCommand("CHI", {"alice"});
  work.SetProp("infos", "DEPTINFO=Board;JOBTITLE=Chair");
  alice.send(work);
  EXPECT_TRUE(signatureNotices(bob).empty());

  const std::string picture = std::string("\x89PNG\r\n\x1a\n", 8) + std::string(300, '\0');
  auto upload = core::makeCommand("UPF", {"12"});
  upload.SetProp("FilePath", "Faces\\{0123ABCD_1-20261201083000}.jpg");
  upload.content = picture;
  alice.send(upload);
  alice.received();
  bob.send(core::makeCommand("USIM", {"alice"}));
  const auto details = bob.received();
  ASSERT_EQ(details.size(), 1u);
  EXPECT_NE(details[0].content.find("KvxWeb://Faces/{0123ABCD_1-20261201083000}.jpg"), std::string::npos)
      << details[0].content;

  struct Case {
    const char* request;
    std::string answer;  // the status line, and the body when found
  };
  const Case cases[] = {
      {"GET /Faces/%7B0123ABCD_1-20261201083000%7D.jpg HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n",
       "HTTP/1.1 200 OK|" + picture},
      {"GET /Faces/{0123ABCD_1-20261201083000}.jpg HTTP/1.1\r\n\r\n", "HTTP/1.1 200 OK|" + picture},
      {"GET /Faces/%7Bnobody%7D.jpg HTTP/1.1\r\n\r\n", "HTTP/1.1 404 Not Found"},
      {"GET /data/%7B0123ABCD_1-20261201083000%7D.jpg HTTP/1.1\r\n\r\n", "HTTP/1.1 404 Not Found"},
      {"POST /Faces/%7B0123ABCD_1-20261201083000%7D.jpg HTTP/1.1\r\n\r\n", "HTTP/1.1 405 Method Not Allowed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.request);
    const std::string answer = world.relay.httpAnswer(c.request);
    const std::size_t headEnd = answer.find("\r\n\r\n");
    ASSERT_NE(headEnd, std::string::npos);
    const std::string status = answer.substr(0, answer.find("\r\n"));
    const std::string body = answer.substr(headEnd + 4);
    EXPECT_EQ(body.empty() ? status : status + "|" + body, c.answer);
    EXPECT_NE(answer.find("Content-Length: " + std::to_string(body.size()) + "\r\n"), std::string::npos);
  }
}

// A group's new name reaches its other members, as the server tells them:
// a rename control message ("REG", blanks as "%20") from the member who
// renamed it, announced and fetched like any message and waiting for a
// member who is away until acknowledged.
TEST(MessageRelay, AGroupsNewNameReachesItsOtherMembers) {
  AliceAndBob world;
  Connection& alice = world.alice;
  Connection& bob = world.bob;
  // Demo joins the group and is away.
  auto member = core::makeCommand("AUIX", {"8", "0", "501"});
  member.SetProp("LoginName", "demo");
  alice.send(member);
  alice.received();

  alice.send(core::makeCommand("REV", {"501", "Tea time"}));
  const auto answer = alice.received();
  ASSERT_EQ(answer.size(), 1u);
  EXPECT_EQ(answer[0].cmdName, "REV");
  const auto lines = notices(bob.received(), "NMSG");
  ASSERT_EQ(lines.size(), 1u);
  const std::string id = messageIdOf(lines[0]);
  EXPECT_EQ(lines[0], id + " alice Alice Archer");
  bob.send(core::makeCommand("RCM", {id}));
  const auto fetched = bob.received();
  ASSERT_EQ(fetched.size(), 1u);
  EXPECT_EQ(fetched[0].GetProp("msgtype"), "14");
  EXPECT_EQ(fetched[0].GetProp("sender"), "alice");
  EXPECT_EQ(fetched[0].GetProp("talkid"), "korvexim.test_501_501");
  EXPECT_EQ(fetched[0].GetProp("receive-users"), "Kvx_GroupDis:501");
  EXPECT_EQ(fetched[0].content, "REG:Tea%20time");
  bob.send(core::makeCommand("ACK", {"ACK-" + id}));
  EXPECT_TRUE(world.relay.waiting("bob").empty());
  EXPECT_EQ(world.relay.waiting("demo").size(), 1u) << "demo is away: it waits";
  EXPECT_TRUE(world.relay.waiting("alice").empty()) << "not the one who renamed it";

  // A group the directory does not hold tells nobody.
  alice.send(core::makeCommand("REV", {"999", "Nothing"}));
  alice.received();
  EXPECT_TRUE(bob.received().empty());
}
