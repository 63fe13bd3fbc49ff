// Received group-control messages checked against the real directory
// manager and the server: the sender by the member list held, the member
// links stored by an earlier session, or the list asked for; a removal by
// the member lists the server gives from the message on, a new name by its
// group lists, asked for again while they do not show it yet.
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "DirectoryTestFixture.h"
#include "FakePictures.h"
#include "data/ConversationManager.h"
#include "data/MultimediaManager.h"
#include "peer/DirectoryResponder.h"
#include "peer/FakeMessageCenter.h"
#include "support/RecordingAlertSounds.h"

namespace {

class GroupControlMembership : public DirectoryTest {
 protected:
  GroupControlMembership() {
    // Group 501 "Lunch club" (owner alice) has the members alice, bob and carol.
    for (const char* name : {"NotificationGroupReName", "GroupInformationChange", "DeleteGroupMember"})
      tokens.push_back(world.notifications.observe(name, [this](const platform::Notification& n) {
        auto message = platform::objectAs<std::shared_ptr<data::Message>>(n);
        groupScreen.push_back(n.name + " " + (message && *message ? (*message)->content.value_or("") : "?"));
      }));
  }

  // A group-control message from `sender` to group 501, as the server
  // delivers it; `id` names a delivery again (with a new ack value).
  void controlFrom(const std::string& sender, const std::string& content, bool waitForIt = true,
                   const std::string& id = {}) {
    peer::PeerMessage m;
    m.id = id.empty() ? "GC-" + std::to_string(++sequence) : id;
    m.ack = "ACK-" + m.id + "-" + std::to_string(++deliveries);
    m.wireType = "14";
    m.sender = sender;
    m.senderName = sender;
    m.talkid = "korvex.local_501_501";
    m.contentType = "UTF-8";
    m.body = content;
    center.deliver(m);
    if (waitForIt) world.loop.runFor(platform::seconds(3));
  }
  // Lets the client ask as long as it may about a claim not confirmed.
  void waitForTheLastAsk() { world.loop.runFor(platform::seconds(15)); }
  std::size_t memberListRequests() const { return requests("LIM", "501"); }
  std::size_t groupListRequests() const { return requests("LGV", ""); }
  std::size_t requests(const std::string& verb, const std::string& list) const {
    std::size_t n = 0;
    for (const auto& c : server.received())
      if (c.cmdName == verb && (list.empty() || c.GetArg(2) == list)) ++n;
    return n;
  }
  // The acknowledgements sent for the deliveries of message `id`.
  std::size_t acks(const std::string& id) const {
    std::size_t n = 0;
    for (const auto& c : server.received())
      if (c.cmdName == "ACK" && c.GetArg(1).value_or("").starts_with("ACK-" + id + "-")) ++n;
    return n;
  }
  // What the server lists of group 501 now.
  void serverRenames(const std::string& name) { responder.fixture().group("501")->name = name; }
  void serverRemoves(const std::string& account) {
    auto& members = responder.fixture().lists["501"];
    std::erase_if(members, [&](const auto& m) { return m.isUser && m.key == account; });
  }
  void serverAdds(const std::string& account) { responder.fixture().lists["501"].push_back({true, account}); }
  bool linked(const std::string& account) {
    auto links = storedLinks();
    return std::find(links.begin(), links.end(), "501_4 " + account) != links.end();
  }

  peer::DirectoryResponder responder{server,
                                     peer::DirectoryFixture::fromFile(testsupport::testDataPath("directory_small.txt"))};
  peer::FakeMessageCenter center{server};
  testsupport::RecordingAlertSounds sounds;
  FakePictureDecoder pictureDecoder;
  FakePictureTools pictureTools;
  data::MultimediaManager media{{world.loop, world.media, myUser, archive, sounds, pictureDecoder, pictureTools, {}}};
  data::ConversationManager conversations{world.loop, world.pool, world.notifications, dispatcher, network, app,
                                          store,      myUser,     prefs,               archive,    *manager, media};
  std::vector<std::string> groupScreen;
  std::vector<platform::ObserverToken> tokens;
  int sequence = 0;
  int deliveries = 0;
};

TEST_F(GroupControlMembership, AMemberKnownByTheStoredLinksIsHeardOnceTheServerConfirmsTheName) {
  // An earlier session stored the group's member list; nothing is held in memory.
  storeList("501_4", {"alice", "bob", "carol"});
  serverRenames("Lunch and more");
  controlFrom("bob", "REG:Lunch and more");
  // Bob is known: only the group list is asked for, and it names the group so.
  EXPECT_EQ(memberListRequests(), 0u);
  EXPECT_EQ(groupListRequests(), 1u);
  EXPECT_EQ(groupScreen, std::vector<std::string>{"NotificationGroupReName REG:Lunch and more"});
  // Someone outside the stored list is asked about once, then not heard.
  controlFrom("dave", "REG:Lunch and more");
  EXPECT_EQ(memberListRequests(), 1u);
  EXPECT_EQ(groupListRequests(), 1u);
  EXPECT_EQ(groupScreen.size(), 1u);
}

TEST_F(GroupControlMembership, AnUnknownGroupsMembersAreAskedForAndTheMessageActedOnWhenTheyArrive) {
  serverRenames("Lunch and more");
  // Both arrive before the list: one request, however many messages wait for it.
  controlFrom("bob", "REG:Lunch and more", false);
  controlFrom("carol", "ADD:erin:Erin");
  EXPECT_EQ(memberListRequests(), 1u);
  controlFrom("dave", "ADD:frank:Frank");  // not a member of 501: asked about once more, then refused
  EXPECT_EQ(memberListRequests(), 2u);
  // Each as soon as it is confirmed: the addition by the list, the new name
  // by the group list asked for after it.
  EXPECT_EQ(groupScreen, (std::vector<std::string>{"GroupInformationChange ADD:erin:Erin",
                                                   "NotificationGroupReName REG:Lunch and more"}));
  // A member the list holds is decided without asking.
  controlFrom("alice", "ADD:erin:Erin");
  EXPECT_EQ(memberListRequests(), 2u);
  EXPECT_EQ(groupScreen.size(), 3u);
  // Stored for the next session.
  EXPECT_TRUE(linked("bob"));
}

// A server that did not see the acknowledgement delivers the message again:
// the group's screens hear it once.
TEST_F(GroupControlMembership, AGroupControlDeliveredAgainIsHeardOnce) {
  storeList("501_4", {"alice", "bob", "carol"});
  serverRemoves("carol");
  controlFrom("alice", "DEL:1003;carol:Carol Cole", true, "GC-AGAIN");
  controlFrom("alice", "DEL:1003;carol:Carol Cole", true, "GC-AGAIN");
  controlFrom("alice", "DEL:1003;carol:Carol Cole", true, "GC-AGAIN");
  EXPECT_EQ(groupScreen, (std::vector<std::string>{"DeleteGroupMember DEL:1003;carol:Carol Cole",
                                                   "GroupInformationChange DEL:1003;carol:Carol Cole"}));
  // Each delivery is fetched and acknowledged all the same.
  EXPECT_EQ(acks("GC-AGAIN"), 3u);
}

// A "DEL", "REG" or "DEG" reaches the members before the server has applied
// the change its sender asked for (the owner's "REMX" or "DEV" leaves after
// its message), or never (any member could write one). The server's lists
// decide: asked for at once and again 1, 3 and 10 s after the first answer
// while they do not show the change (a dissolved group: no longer listed).
// Until then nothing changes on screen.
struct ClaimCase {
  const char* name;
  const char* content;
  const char* sender;
  const char* ownAccount;
  std::optional<double> appliedAfter;  // seconds after the delivery; none: never
  bool heard;
  std::size_t requests;  // member lists for "DEL", group lists for "REG" and "DEG"
};

void PrintTo(const ClaimCase& c, std::ostream* os) { *os << c.name; }

class GroupControlClaims : public GroupControlMembership, public ::testing::WithParamInterface<ClaimCase> {};

TEST_P(GroupControlClaims, AreHeardOnceTheServersListsShowThemAndDroppedAfterTheLastAsk) {
  const ClaimCase& c = GetParam();
  myUser.myUserInfo()->userAccount = c.ownAccount;
  storeList("501_4", {"alice", "bob", "carol"});
  const bool removal = std::string(c.content).starts_with("DEL");
  const bool dissolution = std::string(c.content).starts_with("DEG");
  if (dissolution) {
    // Dissolved for a member: the group list held names the group.
    manager->prepareToGetGroupList();
    world.loop.runFor(platform::seconds(1));
    ASSERT_TRUE(std::any_of(manager->groupArray()->begin(), manager->groupArray()->end(),
                            [](const auto& g) { return g->orgID == "501"; }));
  }
  auto apply = [this, removal, dissolution] {
    if (removal) serverRemoves("carol");
    else if (dissolution) std::erase_if(responder.fixture().groups, [](const auto& g) { return g.id == "501"; });
    else serverRenames("Lunch and more");
  };
  std::optional<platform::TimePoint> appliedAt;
  if (c.appliedAfter) {
    world.loop.schedule(platform::seconds(*c.appliedAfter), [&] {
      apply();
      appliedAt = world.loop.now();
    });
  }
  std::optional<platform::TimePoint> heardAt;
  const char* heardAs = removal ? "DeleteGroupMember" : dissolution ? "GroupInformationChange" : "NotificationGroupReName";
  auto heard = world.notifications.observe(heardAs, [&](const platform::Notification&) { heardAt = world.loop.now(); });
  const std::size_t askedEarlier = removal ? memberListRequests() : groupListRequests();
  controlFrom(c.sender, c.content, false, "GC-CLAIM");
  // Its notice is acknowledged once the claim is decided, and not before.
  auto asked = [&] { return (removal ? memberListRequests() : groupListRequests()) - askedEarlier; };
  std::size_t askedBefore = 0;
  platform::TimePoint lastAskAt = world.loop.now();
  std::optional<platform::TimePoint> ackedAt;
  for (int step = 0; step < 150; ++step) {
    world.loop.runFor(platform::seconds(0.1));
    if (asked() != askedBefore) {
      askedBefore = asked();
      lastAskAt = world.loop.now();
    }
    if (!ackedAt && acks("GC-CLAIM") > 0) ackedAt = world.loop.now();
  }
  ASSERT_TRUE(ackedAt);
  EXPECT_EQ(acks("GC-CLAIM"), 1u);
  EXPECT_GE(*ackedAt, lastAskAt);
  if (heardAt) {
    EXPECT_GE(*ackedAt, *heardAt);
  }

  EXPECT_EQ(asked(), c.requests);
  ASSERT_EQ(heardAt.has_value(), c.heard);
  if (c.heard) {
    // Never before the server applied it.
    ASSERT_TRUE(appliedAt);
    EXPECT_GE(*heardAt, *appliedAt);
    EXPECT_EQ(groupScreen.front(), std::string(heardAs) + " " + c.content);
  } else {
    EXPECT_TRUE(groupScreen.empty());
  }
  if (removal) {
    EXPECT_EQ(linked("carol"), !c.heard);
    EXPECT_EQ(manager->isGroupMemberOrOwner("501", "carol"), !c.heard);
  }
  // A dissolved group's member list goes with it, held and stored.
  if (dissolution) {
    EXPECT_EQ(linked("bob"), !c.heard);
  }
}

INSTANTIATE_TEST_SUITE_P(
    DelRegAndDeg, GroupControlClaims,
    ::testing::Values(
        ClaimCase{"RemovalAppliedAtOnce", "DEL:1003;carol:Carol Cole", "alice", "me", 0.0, true, 1},
        ClaimCase{"RemovalAppliedTwoSecondsLate", "DEL:1003;carol:Carol Cole", "alice", "me", 2.0, true, 3},
        ClaimCase{"RemovalAppliedSixSecondsLate", "DEL:1003;carol:Carol Cole", "alice", "me", 6.0, true, 4},
        ClaimCase{"RemovalNeverApplied", "DEL:1003;carol:Carol Cole", "bob", "me", std::nullopt, false, 4},
        ClaimCase{"OwnRemovalAppliedTwoSecondsLate", "DEL:1003;carol:Carol Cole", "alice", "carol", 2.0, true, 3},
        ClaimCase{"OwnRemovalNeverApplied", "DEL:1003;carol:Carol Cole", "bob", "carol", std::nullopt, false, 4},
        ClaimCase{"NewNameAppliedAtOnce", "REG:Lunch and more", "bob", "me", 0.0, true, 1},
        ClaimCase{"NewNameAppliedTwoSecondsLate", "REG:Lunch and more", "bob", "me", 2.0, true, 3},
        ClaimCase{"NewNameNeverApplied", "REG:Lunch and more", "bob", "me", std::nullopt, false, 4},
        ClaimCase{"DissolutionAppliedAtOnce", "DEG:Group", "alice", "me", 0.0, true, 1},
        ClaimCase{"DissolutionAppliedTwoSecondsLate", "DEG:Group", "alice", "me", 2.0, true, 3},
        ClaimCase{"DissolutionNeverApplied", "DEG:Group", "bob", "me", std::nullopt, false, 4},
        ClaimCase{"DissolutionFromOutsideTheGroup", "DEG:Group", "mallory", "me", std::nullopt, false, 0}),
    [](const ::testing::TestParamInfo<ClaimCase>& info) { return std::string(info.param.name); });

// The members screen asked for the list just before the server applied the
// removal and the "DEL" arrived: that answer (still naming the removed
// member) tells nothing about the claim, whose own request, sent after it,
// decides it at once.
TEST_F(GroupControlMembership, AListAskedForBeforeTheClaimDoesNotCountForIt) {
  storeList("501_4", {"alice", "bob", "carol"});
  std::vector<std::function<void()>> heldAnswers;
  server.onCommand("LIM", [&](const core::KvxCommand& c) {
    // Answered later, with the list as the server holds it when it took the request.
    auto replies = responder.listReplies(c.GetArg(1).value_or(""), c.GetArg(2).value_or(""));
    heldAnswers.push_back([this, replies] {
      for (const auto& reply : replies) server.sendNow(reply.textForm(false, core::PercentEscaping::Doubled));
    });
  });
  manager->prepareToGetUserListAndType("501", "4");  // the screen's
  world.loop.runFor(platform::seconds(0.5));
  serverRemoves("carol");
  controlFrom("alice", "DEL:1003;carol:Carol Cole");
  ASSERT_EQ(memberListRequests(), 2u);
  for (auto& answer : heldAnswers) answer();
  heldAnswers.clear();
  world.loop.runUntilIdle();
  EXPECT_EQ(groupScreen, (std::vector<std::string>{"DeleteGroupMember DEL:1003;carol:Carol Cole",
                                                   "GroupInformationChange DEL:1003;carol:Carol Cole"}));
  waitForTheLastAsk();
  EXPECT_EQ(memberListRequests(), 2u) << "decided by its own request, without asking again";
  EXPECT_FALSE(linked("carol"));
}

// A program that stops while asking has not taken the message: its
// redelivery is asked about again, and heard once the server agrees.
TEST_F(GroupControlMembership, AClaimStillBeingAskedAboutWhenTheSessionEndsIsAskedAboutAgainOnRedelivery) {
  storeList("501_4", {"alice", "bob", "carol"});
  controlFrom("alice", "DEL:1003;carol:Carol Cole", false, "GC-STOPPED");
  world.loop.runFor(platform::seconds(2));
  ASSERT_EQ(memberListRequests(), 2u);
  manager->cleanup();
  world.loop.runFor(platform::seconds(15));
  EXPECT_EQ(acks("GC-STOPPED"), 0u) << "undecided: not taken";
  serverRemoves("carol");
  controlFrom("alice", "DEL:1003;carol:Carol Cole", true, "GC-STOPPED");
  EXPECT_EQ(memberListRequests(), 3u);
  EXPECT_EQ(groupScreen.size(), 2u);
  EXPECT_EQ(acks("GC-STOPPED"), 1u);
  // Decided: heard no more, and acknowledged.
  controlFrom("alice", "DEL:1003;carol:Carol Cole", true, "GC-STOPPED");
  waitForTheLastAsk();
  EXPECT_EQ(memberListRequests(), 3u);
  EXPECT_EQ(groupScreen.size(), 2u);
  EXPECT_EQ(acks("GC-STOPPED"), 2u);
}

TEST_F(GroupControlMembership, ARemovalThatNamesNoAccountIsNothingToConfirm) {
  storeList("501_4", {"alice", "bob", "carol"});
  controlFrom("alice", "DEL");
  waitForTheLastAsk();
  EXPECT_TRUE(groupScreen.empty());
  EXPECT_EQ(memberListRequests(), 0u);
}

TEST_F(GroupControlMembership, AConfirmedDelUpdatesTheHeldMembersAndTheStoredLinksAtOnce) {
  storeList("501_4", {"alice", "bob", "carol"});
  serverRemoves("carol");
  controlFrom("alice", "DEL:1003;carol:Carol Cole");
  EXPECT_EQ(groupScreen, (std::vector<std::string>{"DeleteGroupMember DEL:1003;carol:Carol Cole",
                                                   "GroupInformationChange DEL:1003;carol:Carol Cole"}));
  EXPECT_FALSE(linked("carol"));
  EXPECT_FALSE(manager->isGroupMemberOrOwner("501", "carol"));
  EXPECT_TRUE(manager->isGroupMemberOrOwner("501", "bob"));
  // Carol, removed, is no longer heard, without asking again for her.
  const auto asked = memberListRequests();
  controlFrom("carol", "ADD:x:X");
  EXPECT_EQ(groupScreen.size(), 2u);
  EXPECT_EQ(memberListRequests(), asked + 1);
}

// The own removal: a group no longer lists for its former member, so the
// server's refusal of the list confirms it.
TEST_F(GroupControlMembership, TheOwnRemovalIsConfirmedByARefusedList) {
  myUser.myUserInfo()->userAccount = "carol";
  storeList("501_4", {"alice", "bob", "carol"});
  responder.failNext("LIM", "403");
  controlFrom("alice", "DEL:1003;carol:Carol Cole");
  EXPECT_EQ(groupScreen.size(), 2u);
  EXPECT_FALSE(linked("carol"));
  // Another member's removal is not confirmed by a refusal.
  groupScreen.clear();
  responder.failNext("LIM", "403");
  controlFrom("alice", "DEL:1002;bob:Bob Baker");
  EXPECT_TRUE(groupScreen.empty());
  EXPECT_TRUE(linked("bob"));
}

// A refused member list tells nothing about another member's removal (the
// server may refuse one request and answer the next): it counts as no
// answer, and the list asked for at the next step decides.
TEST_F(GroupControlMembership, ARefusedListWhileAClaimIsAskedAboutIsAskedForAgain) {
  storeList("501_4", {"alice", "bob", "carol"});
  serverRemoves("carol");
  responder.failNext("LIM", "500");
  controlFrom("alice", "DEL:1003;carol:Carol Cole");
  EXPECT_EQ(memberListRequests(), 2u);
  EXPECT_EQ(groupScreen, (std::vector<std::string>{"DeleteGroupMember DEL:1003;carol:Carol Cole",
                                                   "GroupInformationChange DEL:1003;carol:Carol Cole"}));
  EXPECT_FALSE(linked("carol"));
}

// The server delivers the message again while its claim is being asked
// about: the delivery joins that asking (no second one), and both are
// acknowledged once it decides.
TEST_F(GroupControlMembership, ADeliveryAgainWhileItsClaimIsAskedAboutJoinsIt) {
  storeList("501_4", {"alice", "bob", "carol"});
  world.loop.schedule(platform::seconds(2), [this] { serverRemoves("carol"); });
  controlFrom("alice", "DEL:1003;carol:Carol Cole", false, "GC-JOIN");
  world.loop.runFor(platform::seconds(0.5));
  controlFrom("alice", "DEL:1003;carol:Carol Cole", false, "GC-JOIN");
  world.loop.runFor(platform::seconds(0.3));
  EXPECT_EQ(acks("GC-JOIN"), 0u) << "undecided";
  waitForTheLastAsk();
  EXPECT_EQ(memberListRequests(), 3u) << "one asking: at once, 1 s and 3 s after its first answer";
  EXPECT_EQ(groupScreen, (std::vector<std::string>{"DeleteGroupMember DEL:1003;carol:Carol Cole",
                                                   "GroupInformationChange DEL:1003;carol:Carol Cole"}));
  EXPECT_EQ(acks("GC-JOIN"), 2u);
}

TEST_F(GroupControlMembership, AMemberWhoJoinedAfterTheListWasStoredIsHeard) {
  storeList("501_4", {"alice", "bob", "carol"});
  serverAdds("erin");
  controlFrom("erin", "ADD:frank:Frank Fox");
  EXPECT_EQ(memberListRequests(), 1u);
  EXPECT_EQ(groupScreen, std::vector<std::string>{"GroupInformationChange ADD:frank:Frank Fox"});
  EXPECT_TRUE(linked("erin"));
}

// Added to a new group: the group list held predates it, and the group's
// chat tells a member by that list. The addition is heard once a group list
// asked for after it names the group; a group already listed, or another
// person's addition, asks for no list.
TEST_F(GroupControlMembership, TheOwnAdditionToAGroupNotListedIsHeardOnceTheGroupListNamesIt) {
  myUser.myUserInfo()->userAccount = "erin";
  auto& groups = responder.fixture().groups;
  const auto created = *responder.fixture().group("501");
  std::erase_if(groups, [](const auto& g) { return g.id == "501"; });
  manager->prepareToGetGroupList();
  world.loop.runFor(platform::seconds(1));
  auto listed = [this] {
    const auto& held = *manager->groupArray();
    return std::any_of(held.begin(), held.end(), [](const auto& g) { return g && g->orgID == "501"; });
  };
  ASSERT_FALSE(listed());
  std::vector<bool> listedWhenHeard;
  auto heard = world.notifications.observe("GroupInformationChange",
                                           [&](const platform::Notification&) { listedWhenHeard.push_back(listed()); });
  // The server made the group, alice added erin, then wrote to her.
  groups.push_back(created);
  serverAdds("erin");
  const auto asked = groupListRequests();
  controlFrom("alice", "ADD:erin:Erin");
  EXPECT_EQ(groupListRequests(), asked + 1);
  EXPECT_EQ(listedWhenHeard, std::vector<bool>{true});
  EXPECT_EQ(groupScreen, std::vector<std::string>{"GroupInformationChange ADD:erin:Erin"});
  controlFrom("alice", "ADD:erin:Erin");
  controlFrom("alice", "ADD:frank:Frank Fox");
  waitForTheLastAsk();
  EXPECT_EQ(groupListRequests(), asked + 1);
  EXPECT_EQ(groupScreen.size(), 3u);
}

TEST_F(GroupControlMembership, AnAccountWrittenWithCapitalsIsTheSameMember) {
  storeList("501_4", {"alice", "bob", "carol"});
  controlFrom("BOB", "ADD:erin:Erin");
  EXPECT_EQ(groupScreen, std::vector<std::string>{"GroupInformationChange ADD:erin:Erin"});
  EXPECT_EQ(memberListRequests(), 0u);
}

TEST_F(GroupControlMembership, QuestionsWaitingWhenTheSessionEndsAreDropped) {
  server.onCommand("LIM", [](const core::KvxCommand&) {});  // the list never comes
  controlFrom("bob", "ADD:erin:Erin");
  EXPECT_EQ(memberListRequests(), 1u);
  manager->cleanup();
  storeList("501_4", {"bob"});
  serverSends(limUser("4", "501", 1, 1, "1002", "bob", "Bob Baker"));
  EXPECT_TRUE(groupScreen.empty());
}

}  // namespace
