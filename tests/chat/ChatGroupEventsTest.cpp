/*
 * Tests the group-event helpers: sorting group-control notices into removed, added or nothing by
 * prefix, talk ID and own account, reading a rename, and choosing the right button and the back
 * action. It also tests ChatGroupWatcher. A watcher forwards its own group's notices to callbacks
 * only between start and stop, and the server's LGV requests are counted to check that each notice
 * asks for the group list once across all watchers. A local helper builds the group-control
 * messages.
 */
#include "chat/ChatFixture.h"
#include "core/NotificationNames.h"
#include "core/Verbs.h"
#include "screens/chat/ChatGroupEvents.h"

using screens::ChatBackAction;
using screens::ChatCardButton;
using screens::ChatDestination;
using screens::ChatGroupEvent;

namespace {

// Only talkId, content and the group-control send type are set; every other field keeps its
// default.
std::shared_ptr<data::Message> control(const std::string& talkId, const std::string& content) {
  auto m = std::make_shared<data::Message>();
  m->talkId = talkId;
  m->content = content;
  m->msgSendType = data::MsgSendTypeGroupControl;
  return m;
}

}  // namespace

TEST(ChatGroupEvents, EachNoticeIsJudgedByItsPrefixAndItsGroup) {
  struct Case {
    const char* talkId;
    const char* content;
    ChatGroupEvent event;
  };
  // The group comes from the talk ID in the form "<x>_G_G". DEL removes only when the part between
  // ";" and the next ":" is the own account "me". DEG removes whoever it names. ADD adds only when
  // the field after "ADD:" is "me".
  const Case cases[] = {
      {"korvex.local_G_G", "DEL:1001;me:Me", ChatGroupEvent::Removed},
      {"korvex.local_G_G", "DEL:1002;alice:Alice", ChatGroupEvent::None},   // another member
      {"korvex.local_G_G", "DEL:me:Me", ChatGroupEvent::None},              // no ";": names no account
      {"korvex.local_G_G", "DEL", ChatGroupEvent::None},                    // no second field
      {"korvex.local_G_G", "DEG:Group", ChatGroupEvent::Removed},           // whoever it names
      {"korvex.local_G_G", "ADD:me:Me", ChatGroupEvent::Added},
      {"korvex.local_G_G", "ADD:alice:Alice", ChatGroupEvent::None},
      // A member whose name holds a marker is still an addition.
      {"korvex.local_G_G", "ADD:me:DEL;me DEG", ChatGroupEvent::Added},
      {"korvex.local_G_G", "ADD:alice:DEG fan", ChatGroupEvent::None},
      // A marker anywhere but the prefix means nothing.
      {"korvex.local_G_G", "REG:DEG:Group", ChatGroupEvent::None},
      {"korvex.local_G_G", "TRA:1001;me;Me:", ChatGroupEvent::None},
      {"korvex.local_G_G", "", ChatGroupEvent::None},
      {"korvex.local_H_H", "DEG:Group", ChatGroupEvent::None},             // another group
      {"", "DEG:Group", ChatGroupEvent::None},                             // no talk ID
      {"korvex.local_GG", "DEG:Group", ChatGroupEvent::None},              // "GG" is not "G"
  };
  // Each case is judged for group "G" and account "me", and the talk ID and content are printed on
  // failure.
  for (const Case& c : cases)
    EXPECT_EQ(screens::chatGroupEventFor(*control(c.talkId, c.content), "G", "me"), c.event)
        << c.talkId << " " << c.content;
  // Without a known own account nothing names it.
  EXPECT_EQ(screens::chatGroupEventFor(*control("d_G_G", "DEL:1;:x"), "G", ""), ChatGroupEvent::None);
}

TEST(ChatGroupEvents, ARenameNamesThisGroupsNewNameWithItsBlanks) {
  // The "%20" in the new name comes back as a space.
  EXPECT_EQ(screens::chatGroupRenameFor(*control("d_G_G", "REG:Lunch%20club"), "G"), "Lunch club");
  EXPECT_EQ(screens::chatGroupRenameFor(*control("d_H_H", "REG:Lunch%20club"), "G"), std::nullopt);
  EXPECT_EQ(screens::chatGroupRenameFor(*control("d_G_G", "ADD:me:Me"), "G"), std::nullopt);
  EXPECT_EQ(screens::chatGroupRenameFor(*control("", "REG:x"), "G"), std::nullopt);
}

TEST(ChatNavigation, TheRightButtonFollowsTheConversationType) {
  // Type 0 gives the card and type 2 gives nothing. Type 1 gives group settings unless the second
  // argument is true.
  EXPECT_EQ(screens::chatCardButtonFor(0, false), ChatCardButton::Card);
  EXPECT_EQ(screens::chatCardButtonFor(1, false), ChatCardButton::GroupSettings);
  EXPECT_EQ(screens::chatCardButtonFor(1, true), ChatCardButton::None);
  EXPECT_EQ(screens::chatCardButtonFor(2, false), ChatCardButton::None);
}

TEST(ChatNavigation, BackFollowsHowTheChatWasOpened) {
  auto single = ChatDestination::make("bob", 0, "Bob", false);
  auto searched = ChatDestination::make("bob", 0, "Bob", true);
  auto group = ChatDestination::make("G", 1, "Group", false);
  auto created = ChatDestination::makeCreatedGroup("G", 1, "Group", true, nullptr);
  // Set on the copy so the just-created case reads as opened from a group.
  created.isFromGroup = true;
  auto temporary = ChatDestination::make("T", 2, "A, B", false);
  struct Case {
    const char* what;
    ChatDestination destination;
    screens::ChatStack stack;
    ChatBackAction action;
  };
  // The same single chat pops one screen at {2, false, true} but pops to the root at {3, false,
  // true}, so the stack counts as much as how the chat was opened.
  const Case cases[] = {
      {"single from the list", single, {2, true, false}, ChatBackAction::PopOne},
      {"single from a search", searched, {2, true, false}, ChatBackAction::PopToRoot},
      {"single over the picker", single, {3, false, true}, ChatBackAction::PopToRoot},
      {"single over the picker at the root", single, {2, false, true}, ChatBackAction::PopOne},
      {"group", group, {3, false, false}, ChatBackAction::PopOne},
      {"group just created", created, {4, false, false}, ChatBackAction::PopToRoot},
      {"temporary group from the list", temporary, {3, true, false}, ChatBackAction::PopToRoot},
      // Elsewhere the button still leaves: one screen back.
      {"temporary group elsewhere", temporary, {3, false, false}, ChatBackAction::PopOne},
  };
  for (const Case& c : cases) EXPECT_EQ(screens::chatBackActionFor(c.destination, c.stack), c.action) << c.what;
}

using ChatGroupWatcherTest = chattest::ChatTest;

TEST_F(ChatGroupWatcherTest, NoticesReachTheScreenOnlyWhileWatchedAndEachAsksForTheGroupList) {
  logIn();
  storeConversation("G", 2, 1);
  const std::string me = root.myUser().myUserInfo()->userAccount.value_or("");
  ASSERT_FALSE(me.empty());
  std::vector<std::string> seen;
  screens::ChatGroupWatcher watcher(world.notifications, "G",
                                    {[&] { seen.push_back("removed"); }, [&] { seen.push_back("added"); },
                                     [&](const std::string& name) { seen.push_back("renamed " + name); }});
  auto post = [&](const char* name, const std::string& talk, const std::string& content) {
    world.notifications.post(name, std::any(control(talk, content)));
  };
  namespace n = core::notifications;
  // Posted before start, so no callback may run.
  post(n::kGroupInformationChange, "d_G_G", "DEL:1;" + me + ":Me");
  EXPECT_TRUE(seen.empty());

  watcher.start();
  // A snapshot taken at start, so that only the requests caused by the notices below are counted.
  const auto groupListsBefore = server.receivedVerbs();
  post(n::kGroupInformationChange, "d_G_G", "DEL:1;" + me + ":Me");
  post(n::kGroupInformationChange, "d_G_G", "ADD:" + me + ":Me");
  post(n::kGroupInformationChange, "d_H_H", "DEG:Group");
  post(n::kNotificationGroupReName, "d_G_G", "REG:Lunch%20club");
  post(n::kNotificationGroupReName, "d_H_H", "REG:Other");
  EXPECT_EQ(seen, (std::vector<std::string>{"removed", "added", "renamed Lunch club"}));
  // The conversation took the new name in memory and in the store.
  EXPECT_EQ(root.conversationManager().conversationWithCustomerGID(std::string("G"))->conversationName, "Lunch club");
  bool stored = false;
  for (const auto& c : root.dao().getAllConversations())
    if (c->conversationID == "G") stored = c->conversationName == "Lunch club";
  EXPECT_TRUE(stored);
  // Lets the queued requests reach the fake server before its verbs are read.
  run(1);
  const auto verbs = server.receivedVerbs();
  // Five notices are posted after start, and five requests are expected. The three for group H ask
  // for the list too, even though none reaches a callback.
  EXPECT_EQ(std::count(verbs.begin(), verbs.end(), core::verbs::kLGV) -
                std::count(groupListsBefore.begin(), groupListsBefore.end(), core::verbs::kLGV),
            5);

  // After stop the rename reaches no callback, so seen keeps its three entries.
  watcher.stop();
  post(n::kNotificationGroupReName, "d_G_G", "REG:Later");
  EXPECT_EQ(seen.size(), 3u);
}

// However many chats are open, each group-control notice asks for the group
// list once: the first group chat to hear it asks, the others find it asked;
// a one-to-one chat never asks.
TEST_F(ChatGroupWatcherTest, EachNoticeAsksForTheGroupListOnceAndNeverForAOneToOneChat) {
  logIn();
  run(1);
  // The baseline is captured when the lambda is made, after login has settled.
  auto groupLists = [this, before = server.receivedVerbs()] {
    const auto verbs = server.receivedVerbs();
    return std::count(verbs.begin(), verbs.end(), core::verbs::kLGV) -
           std::count(before.begin(), before.end(), core::verbs::kLGV);
  };
  // Each notice gets its own messageID (N1 to N5), and the counts below expect one request per
  // notice.
  auto notice = [](const std::string& id, const std::string& talk, const std::string& content) {
    auto m = control(talk, content);
    m->messageID = id;
    return std::any(m);
  };
  namespace n = core::notifications;
  // The false fourth argument makes this the one-to-one chat's watcher, which is expected never to
  // ask.
  screens::ChatGroupWatcher single(world.notifications, "alice", {}, false);
  single.start();
  world.notifications.post(n::kGroupInformationChange, notice("N1", "d_G_G", "ADD:alice:Alice"));
  world.notifications.post(n::kNotificationGroupReName, notice("N2", "d_G_G", "REG:Tea"));
  run(1);
  EXPECT_EQ(groupLists(), 0) << "a one-to-one chat asks for no group list";

  // Both group watchers hear every notice, so a per-watcher request would double the counts.
  screens::ChatGroupWatcher first(world.notifications, "G", {}), second(world.notifications, "H", {});
  first.start();
  second.start();
  world.notifications.post(n::kGroupInformationChange, notice("N3", "d_G_G", "ADD:alice:Alice"));
  run(1);
  EXPECT_EQ(groupLists(), 1) << "one request for the notice, not one per chat";
  world.notifications.post(n::kNotificationGroupReName, notice("N4", "d_H_H", "REG:Tea"));
  world.notifications.post(n::kGroupInformationChange, notice("N5", "d_X_X", "DEG:Group"));
  run(1);
  // Three requests in total: N3, N4 and N5. N5 names a group no watcher watches, and it still asks
  // once.
  EXPECT_EQ(groupLists(), 3) << "and one for each later notice";
}
