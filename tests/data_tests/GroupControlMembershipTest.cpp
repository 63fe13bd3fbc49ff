// Received group-control messages checked against the real directory
// manager and the server: the sender by the member list held, the member
// links stored by an earlier session, or the list asked for; a removal by
// the member list the server gives now, a new name by its group list.
#include <gtest/gtest.h>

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
  std::size_t memberListRequests() const { return requests("LIM", "501"); }
  std::size_t groupListRequests() const { return requests("LGV", ""); }
  std::size_t requests(const std::string& verb, const std::string& list) const {
    std::size_t n = 0;
    for (const auto& c : server.received())
      if (c.cmdName == verb && (list.empty() || c.GetArg(2) == list)) ++n;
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
  data::ConversationManager conversations{world.loop, world.notifications, dispatcher, network, app, store,
                                          myUser,     prefs,               archive,    *manager, media};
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
  // A name the server does not give changes nothing.
  controlFrom("bob", "REG:Not so");
  EXPECT_EQ(groupListRequests(), 2u);
  EXPECT_EQ(groupScreen.size(), 1u);
  // Someone outside the stored list is asked about once, then not heard.
  controlFrom("dave", "REG:Lunch and more");
  EXPECT_EQ(memberListRequests(), 1u);
  EXPECT_EQ(groupListRequests(), 2u);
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
  std::size_t acks = 0;
  for (const auto& c : server.received())
    if (c.cmdName == "ACK" && c.GetArg(1).value_or("").starts_with("ACK-GC-AGAIN-")) ++acks;
  EXPECT_EQ(acks, 3u);
}

// Any member could write "DEL" or "REG": nothing changes on screen unless
// the server's lists, asked for now, agree.
TEST_F(GroupControlMembership, ADelOrARegTheServerDoesNotConfirmChangesNothing) {
  storeList("501_4", {"alice", "bob", "carol"});
  controlFrom("bob", "DEL:1003;carol:Carol Cole");  // the server still lists carol
  controlFrom("bob", "REG:Hijacked");              // the server still says "Lunch club"
  EXPECT_TRUE(groupScreen.empty());
  EXPECT_EQ(memberListRequests(), 1u);
  EXPECT_EQ(groupListRequests(), 1u);
  EXPECT_TRUE(linked("carol"));
  // A removal that names no account is nothing to confirm.
  controlFrom("alice", "DEL");
  EXPECT_TRUE(groupScreen.empty());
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

TEST_F(GroupControlMembership, AMemberWhoJoinedAfterTheListWasStoredIsHeard) {
  storeList("501_4", {"alice", "bob", "carol"});
  serverAdds("erin");
  controlFrom("erin", "ADD:frank:Frank Fox");
  EXPECT_EQ(memberListRequests(), 1u);
  EXPECT_EQ(groupScreen, std::vector<std::string>{"GroupInformationChange ADD:frank:Frank Fox"});
  EXPECT_TRUE(linked("erin"));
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
