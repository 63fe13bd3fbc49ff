// Received group-control messages checked against the real directory
// manager's knowledge of the group: its member list held, the member links
// stored by an earlier session, or the list it asks the server for.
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

  // A group-control message from `sender` to group 501, as the server delivers it.
  void controlFrom(const std::string& sender, const std::string& content) {
    peer::PeerMessage m;
    m.id = "GC-" + std::to_string(++sequence);
    m.ack = "ACK-" + m.id;
    m.wireType = "14";
    m.sender = sender;
    m.senderName = sender;
    m.talkid = "korvex.local_501_501";
    m.contentType = "UTF-8";
    m.body = content;
    center.deliver(m);
    world.loop.runFor(platform::seconds(3));
  }
  std::size_t memberListRequests() const {
    std::size_t n = 0;
    for (const auto& c : server.received())
      if (c.cmdName == "LIM" && c.GetArg(2) == "501") ++n;
    return n;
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
};

TEST_F(GroupControlMembership, AMemberKnownByTheStoredLinksIsHeardAtOnce) {
  // An earlier session stored the group's member list; nothing is held in memory.
  storeList("501_4", {"alice", "bob", "carol"});
  controlFrom("bob", "REG:Lunch and more");
  EXPECT_EQ(groupScreen, std::vector<std::string>{"NotificationGroupReName REG:Lunch and more"});
  EXPECT_EQ(memberListRequests(), 0u);
  // Someone outside that stored list is not heard.
  controlFrom("dave", "REG:Hijacked");
  EXPECT_EQ(groupScreen.size(), 1u);
  EXPECT_EQ(memberListRequests(), 0u);
}

TEST_F(GroupControlMembership, AnUnknownGroupsMembersAreAskedForAndTheMessageActedOnWhenTheyArrive) {
  controlFrom("bob", "REG:Lunch and more");
  controlFrom("carol", "ADD:erin:Erin");
  controlFrom("dave", "DEL:1003;carol:Carol");  // not a member of 501
  // One request for the list, however many messages waited; then each
  // member's message reaches the group screen in arrival order.
  EXPECT_EQ(memberListRequests(), 1u);
  EXPECT_EQ(groupScreen, (std::vector<std::string>{"NotificationGroupReName REG:Lunch and more",
                                                   "GroupInformationChange ADD:erin:Erin"}));
  // The list is now held: the next message is decided without asking.
  controlFrom("alice", "DEL:1003;carol:Carol");
  EXPECT_EQ(memberListRequests(), 1u);
  EXPECT_EQ(groupScreen.size(), 4u);
  EXPECT_EQ(groupScreen[2], "DeleteGroupMember DEL:1003;carol:Carol");
  // Stored for the next session.
  auto links = storedLinks();
  EXPECT_NE(std::find(links.begin(), links.end(), "501_4 bob"), links.end());
}

TEST_F(GroupControlMembership, AnAccountWrittenWithCapitalsIsTheSameMember) {
  storeList("501_4", {"alice", "bob", "carol"});
  controlFrom("BOB", "REG:Caps");
  EXPECT_EQ(groupScreen, std::vector<std::string>{"NotificationGroupReName REG:Caps"});
}

TEST_F(GroupControlMembership, QuestionsWaitingWhenTheSessionEndsAreDropped) {
  responder.failNext("LIM", "500");  // the list never comes
  controlFrom("bob", "REG:Late");
  EXPECT_EQ(memberListRequests(), 1u);
  manager->cleanup();
  storeList("501_4", {"bob"});
  serverSends(limUser("4", "501", 1, 1, "1002", "bob", "Bob Baker"));
  EXPECT_TRUE(groupScreen.empty());
}

}  // namespace
