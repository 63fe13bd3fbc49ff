// Transcripts of the group and contact operations, details, presence and
// signatures, against the fake server's directory.
#include "DirectoryTestFixture.h"
#include "core/NotificationNames.h"

using Lines = std::vector<std::string>;

namespace {

class DirectoryOperationsTest : public DirectoryTest {
 protected:
  DirectoryOperationsTest() {
    bob.userID = "1002_1";
    bob.userAccount = "bob";
    bob.userName = "Bob Baker";
    frank.userID = "1006_1";
    frank.userAccount = "frank";
    frank.userName = "Frank Fox";
  }
  peer::DirectoryResponder responder{
      server, peer::DirectoryFixture::fromFile(testsupport::testDataPath("directory_small.txt"))};
  data::QZUser bob, frank;
};

std::string usimBody(std::initializer_list<std::pair<std::string, std::string>> items) {
  std::string body = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Items>";
  for (const auto& [name, value] : items) body += "<Item Name=\"" + name + "\">" + value + "</Item>";
  return body + "</Items>";
}

}  // namespace

TEST_F(DirectoryOperationsTest, EveryGroupOperationIsSentAndItsReplyAnnounced) {
  responder.setNextNewId(900);
  manager->creatNewGroupWith("New team");
  // After the new group, the roster is asked for again.
  EXPECT_EQ(sentSinceLast(), (Lines{"NEV 8 New team", "LSV", "LIM 4 7"}));
  EXPECT_EQ(postedSinceLast(),
            (Lines{"CreatNewGroup 900", "kLSVFinishNotification 0", "kLIMFinishNotification 7_4"}));

  manager->addGroupMemberWithAndWithGroupID(frank, "501");
  manager->removeGroupMemberWithAndWithGroupID(bob, "501");
  manager->reNameWithNewNameAndGroupID("Lunch gang", "501");
  manager->TransferGroupWithWithAndWithGroupID(bob, "501");
  manager->deleteGroupWithGroupID("502");
  EXPECT_EQ(sentSinceLast(), (Lines{"AUIX 1006 4 501", "REMX 1002 4 501", "REV 501 Lunch gang", "UGO 501 1002",
                                    "DEV 502"}));
  EXPECT_EQ(postedSinceLast(), (Lines{"AddGroupMember 501", "DeleteGroupMember 501", "RenameGroup 501,Lunch gang",
                                      "TransferGroup 501,1002", "GroupDeleteGroup 502"}));
  EXPECT_EQ(server.received()[3].GetProp("LoginName"), "frank");

  // The server's state changed accordingly.
  manager->prepareToGetUserListAndType("501", "4");
  manager->prepareToGetGroupList();
  sentSinceLast();
  Lines members;
  for (const auto& user : manager->groupUsersDict().at("501_4")) members.push_back(*user->userAccount);
  EXPECT_EQ(members, (Lines{"alice", "carol", "frank"}));
  EXPECT_EQ(postedSinceLast(),
            (Lines{"kLIMFinishNotification 501_4", "GroupContactList [501:Lunch gang,900:New team]"}));
}

TEST_F(DirectoryOperationsTest, ARefusedOperationReachesTheCallerAsAFailure) {
  const std::vector<std::pair<std::string, std::function<void()>>> operations = {
      {"NEV", [&] { manager->creatNewGroupWith("x"); }},
      {"AUIX", [&] { manager->addGroupMemberWithAndWithGroupID(frank, "501"); }},
      {"REMX", [&] { manager->removeGroupMemberWithAndWithGroupID(bob, "501"); }},
      {"REV", [&] { manager->reNameWithNewNameAndGroupID("y", "501"); }},
      {"UGO", [&] { manager->TransferGroupWithWithAndWithGroupID(bob, "501"); }},
      {"DEV", [&] { manager->deleteGroupWithGroupID("501"); }},
      {"LVF", [&] { manager->loadAllGroupShareFile("501"); }},
      {"GVI", [&] { manager->GetGroupInfoWith("501"); }},
      {"NEG", [&] { manager->creatViewWithViewIDAndWithViewNameAndWithViewType("7", "Work", "4"); }},
      {"AUI", [&] { manager->addUserWithToOrgAndViewID(bob, *std::make_shared<data::EnterpriseOrg>(), "7"); }},
      {"REM", [&] { manager->deleteUserWithToOrgAndViewID(bob, data::EnterpriseOrg{}, "7"); }},
  };
  for (const auto& [verb, operation] : operations) {
    SCOPED_TRACE(verb);
    responder.failNext(verb, "403");
    operation();
    sentSinceLast();
    std::string subject = verb == "NEV" || verb == "AUI" || verb == "REM" ? "-" : verb == "NEG" ? "7" : "501";
    EXPECT_EQ(postedSinceLast(), Lines{"DirectoryOperationFailed " + verb + "/403/" + subject});
  }
  // An "ERR" about some other request is not a directory failure.
  serverSends(wire("ERR", {"500"}, {{"method", "CHI"}}));
  EXPECT_EQ(postedSinceLast(), Lines{});
  // Matched in sending order: the first of two renames fails, the second succeeds.
  responder.failNext("REV", "409");
  manager->reNameWithNewNameAndGroupID("first", "501");
  manager->reNameWithNewNameAndGroupID("second", "502");
  sentSinceLast();
  EXPECT_EQ(postedSinceLast(), (Lines{"DirectoryOperationFailed REV/409/501", "RenameGroup 502,second"}));
}

TEST_F(DirectoryOperationsTest, OperationsDroppedWhileOfflineFail) {
  app.setUserStatus(core::UserStatusReconnecting);
  manager->deleteGroupWithGroupID("501");
  manager->prepareToGetRosterList();
  flushQueue();
  EXPECT_EQ(postedSinceLast(), Lines{"DirectoryOperationFailed DEV/-/501"});
  // The dropped roster request no longer waits for an answer: a later empty
  // organisation list creates no roster view.
  app.setUserStatus(core::UserStatusOnline);
  manager->prepareToGetDeptList();
  responder.fixture().views.clear();
  EXPECT_EQ(sentSinceLast(), Lines{"LSV"});
  EXPECT_EQ(server.received().size(), 1u);
}

TEST_F(DirectoryOperationsTest, ANewRosterViewGetsItsFirstCategoryBeforeTheRosterIsAskedAgain) {
  // The server made the personal view; its first category goes out first,
  // before the roster request.
  serverSends(wire("NEV", {"2", "_Empty", "77"}));
  auto sent = sentSinceLast();
  ASSERT_FALSE(server.received().empty());
  EXPECT_EQ(server.received()[0].arrayParam, (Lines{"NEG", "4", "77", "My contacts"}));
  ASSERT_GE(sent.size(), 3u);
  EXPECT_EQ(sent[0], "NEG 4 77 My contacts");
  EXPECT_EQ(sent[1], "LSV");
  EXPECT_EQ(server.received()[1].GetProp("ViewTypes"), "2");
  // The "NEG" reply asks for the organisation views.
  EXPECT_EQ(sent[2], "LSV");
  EXPECT_EQ(server.received()[2].GetProp("ViewTypes"), "1");
  postedSinceLast();
  serverSends(wire("NEV", {"8", "Team", "910"}));
  EXPECT_EQ(postedSinceLast(), Lines{"CreatNewGroup 910"});
  EXPECT_EQ(sentSinceLast().front(), "LSV");
}

// The personal roster's "NEV" (made when the server lists no roster view)
// waits in the one line of "NEV" requests with a group creation's: the
// server's refusal of the roster's, before or after the creation's on the
// wire, is the roster's, and the creation gets its own answer.
TEST_F(DirectoryOperationsTest, ARefusedRosterViewRequestLeavesAGroupCreationGoingOn) {
  server.onCommand("LSV", [](const core::KvxCommand&) {});  // answered by hand
  server.onCommand("NEV", [this](const core::KvxCommand& c) {
    if (c.GetArg(1) == "2") {
      server.sendNow(wire("ERR", {"500"}, {{"method", "NEV"}}));
      return;
    }
    server.sendNow(wire("NEV", {"8", c.GetArg(2).value_or(""), "910"}));
  });
  for (const bool rosterFirst : {true, false}) {
    SCOPED_TRACE(rosterFirst ? "the roster's request first" : "the creation's first");
    std::vector<std::string> replies;
    auto created = world.notifications.observe(core::notifications::kNewGroupReply, [&](const platform::Notification& n) {
      if (auto* reply = platform::objectAs<data::NewGroupReply>(n))
        replies.push_back(reply->groupID + " for " + reply->creation.value_or("-"));
    });
    manager->prepareToGetRosterList();
    sentSinceLast();
    postedSinceLast();
    // The roster request is answered "no view": the roster view is asked for.
    auto noRosterView = [this] { serverSends(wire("LSV", {"0", "0"})); };
    if (rosterFirst) noRosterView();
    manager->creatNewGroupWith("Team", std::string("creation-1"));
    if (!rosterFirst) noRosterView();
    const Lines sent = sentSinceLast();
    ASSERT_GE(sent.size(), 2u);
    EXPECT_EQ(sent[0], rosterFirst ? "NEV 2 _Empty" : "NEV 8 Team");
    EXPECT_EQ(sent[1], rosterFirst ? "NEV 8 Team" : "NEV 2 _Empty");
    EXPECT_EQ(replies, Lines{"910 for creation-1"});
    const Lines posted = postedSinceLast();
    EXPECT_NE(std::find(posted.begin(), posted.end(), "DirectoryOperationFailed NEV/500/-"), posted.end());
    EXPECT_EQ(std::find(posted.begin(), posted.end(), "DirectoryOperationFailed NEV/500/creation-1"), posted.end());
    manager->cleanup();
  }
}

// The "NEV" creations and the "LVF" lists each wait in a line. A request
// the server leaves unanswered fails after its wait and keeps its place as
// long again, holding the next one back, so that neither a lost reply nor a
// late one is taken as a later request's; a reply too short to read ends its
// request as failed.
TEST_F(DirectoryOperationsTest, RequestLinesRecoverFromLostShortAndLateReplies) {
  struct Line {
    const char* verb;
    platform::Duration wait;
    std::function<void(int n)> request;          // the n-th request
    std::function<std::string(int n)> reply;     // the whole reply to it
    std::string shortReply;
    std::string subject(int n) const {
      return std::string(verb) == "NEV" ? "creation-" + std::to_string(n) : std::to_string(500 + n);
    }
  };
  std::vector<std::string> answers;  // what each reply was taken for
  auto created = world.notifications.observe(core::notifications::kNewGroupReply, [&](const platform::Notification& n) {
    if (auto* reply = platform::objectAs<data::NewGroupReply>(n))
      answers.push_back(reply->groupID + " for " + reply->creation.value_or("-"));
  });
  auto listed = world.notifications.observe(core::notifications::kGroupAttachList, [&](const platform::Notification& n) {
    if (auto* listing = platform::objectAs<data::GroupAttachListing>(n))
      answers.push_back("files for " + listing->groupID.value_or("-"));
  });
  const std::vector<Line> lines = {
      {"NEV", data::UsersManager::kCreationAnswerWait,
       [this](int n) { manager->creatNewGroupWith("Team " + std::to_string(n), "creation-" + std::to_string(n)); },
       [](int n) { return wire("NEV", {"8", "Team " + std::to_string(n), std::to_string(900 + n)}); },
       wire("NEV", {"8"})},
      {"LVF", data::UsersManager::kGroupFilesAnswerWait,
       [this](int n) { manager->loadAllGroupShareFile(std::to_string(500 + n)); },
       [](int) { return wire("LVF", {"0", "0"}); }, wire("LVF", {"1"})},
  };
  for (const Line& line : lines) {
    SCOPED_TRACE(line.verb);
    const std::string verb = line.verb;
    server.onCommand(verb, [](const core::KvxCommand&) {});  // answered by hand
    auto sent = [&] {
      Lines out;
      for (const auto& l : sentSinceLast())
        if (l.rfind(verb + " ", 0) == 0) out.push_back(l);
      return out;
    };
    auto failures = [&] {
      Lines out;
      for (const auto& p : postedSinceLast())
        if (p.rfind("DirectoryOperationFailed", 0) == 0) out.push_back(p);
      return out;
    };
    auto failureOf = [&](int n) { return Lines{"DirectoryOperationFailed " + verb + "/-/" + line.subject(n)}; };
    answers.clear();
    postedSinceLast();

    // A lost reply: the request fails after its wait, and the next one goes
    // out only once it has waited as long again.
    line.request(1);
    EXPECT_EQ(sent().size(), 1u);
    world.loop.runFor(line.wait - platform::seconds(0.5));
    EXPECT_EQ(failures(), Lines{});
    world.loop.runFor(platform::seconds(0.5));
    EXPECT_EQ(failures(), failureOf(1));
    line.request(2);
    EXPECT_EQ(sent(), Lines{}) << "sent while the lost one may still be answered";
    world.loop.runFor(line.wait);
    EXPECT_EQ(sent().size(), 1u);
    EXPECT_EQ(failures(), Lines{});

    // A short reply ends its request as failed.
    serverSends(line.shortReply);
    EXPECT_EQ(failures(), failureOf(2));

    // A late reply within the second wait is the given-up request's own; the
    // request behind it goes out then and gets its own reply.
    line.request(3);
    EXPECT_EQ(sent().size(), 1u);
    world.loop.runFor(line.wait);
    EXPECT_EQ(failures(), failureOf(3));
    line.request(4);
    EXPECT_EQ(sent(), Lines{});
    world.loop.runFor(line.wait / 2);
    serverSends(line.reply(3));
    const Lines afterLate = sentSinceLast();
    if (verb == "NEV") {  // the given-up creation's group shows in the group list
      EXPECT_NE(std::find(afterLate.begin(), afterLate.end(), "LGV"), afterLate.end());
    }
    Lines fourth;
    for (const auto& l : afterLate)
      if (l.rfind(verb + " ", 0) == 0) fourth.push_back(l);
    ASSERT_EQ(fourth.size(), 1u);
    EXPECT_NE(fourth[0].find(verb == "NEV" ? "Team 4" : "504"), std::string::npos);
    serverSends(line.reply(4));
    EXPECT_EQ(answers, (verb == "NEV" ? Lines{"904 for creation-4"} : Lines{"files for 503", "files for 504"}));
    world.loop.runFor(line.wait * 3);
    EXPECT_EQ(failures(), Lines{});
    EXPECT_EQ(sent(), Lines{});
    responder.answerAgain();
  }
}

TEST_F(DirectoryOperationsTest, AServerWithoutViewsGetsOneRosterViewAndTheExchangeEnds) {
  responder.fixture().views.clear();
  manager->prepareToGetDeptList();
  manager->prepareToGetRosterList();
  for (int i = 0; i < 5; ++i) sentSinceLast();
  EXPECT_EQ(server.received().size(), 7u);
  Lines verbs;
  for (const auto& c : server.received()) verbs.push_back(c.cmdName);
  // Organisation and roster, the roster view and its category, the roster
  // again with its items, the organisation again (still empty): no second view.
  EXPECT_EQ(verbs, (Lines{"LSV", "LSV", "NEV", "NEG", "LSV", "LSV", "LIM"}));
  EXPECT_EQ(responder.fixture().views.size(), 1u);
  ASSERT_TRUE(manager->personalViewID());
  auto categories = manager->getRootOrg("2");
  ASSERT_TRUE(categories);
  ASSERT_EQ(categories->size(), 1u);
  EXPECT_EQ(categories->front()->orgName, "My contacts");
}

TEST_F(DirectoryOperationsTest, SharedFilesAreListedAndAnnouncedOnce) {
  manager->loadAllGroupShareFile("501");
  EXPECT_EQ(sentSinceLast(), Lines{"LVF 501"});
  EXPECT_EQ(postedSinceLast(), Lines{"GroupAttachList 501 [menu.pdf,map.png]"});
  const auto& files = *manager->groupAttachArray();
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(files[0]->groupAttachGuid, "f-1");
  EXPECT_EQ(files[0]->groupAttachSendID, "1001");
  ASSERT_TRUE(files[0]->groupAttachSendDate);
  EXPECT_EQ(*files[0]->groupAttachSendDate, 1393666200);  // 2014-03-01 09:30:00 GMT
  auto list = manager->groupAttachArray();
  manager->loadAllGroupShareFile("502");
  sentSinceLast();
  EXPECT_EQ(postedSinceLast(), Lines{"GroupAttachList 502 []"});
  EXPECT_EQ(manager->groupAttachArray(), list);
}

// The replies name no group: each list is told with the group of the request
// it answers, in the order the requests went out (one at a time, each once
// the one before is answered), so a screen can drop another group's list.
TEST_F(DirectoryOperationsTest, EachSharedFileListNamesTheGroupItAnswers) {
  manager->loadAllGroupShareFile("502");
  manager->loadAllGroupShareFile("501");
  manager->loadAllGroupShareFile("502");
  Lines sent;
  for (int request = 0; request < 3; ++request)
    for (const auto& line : sentSinceLast()) sent.push_back(line);
  EXPECT_EQ(sent, (Lines{"LVF 502", "LVF 501", "LVF 502"}));
  EXPECT_EQ(postedSinceLast(), (Lines{"GroupAttachList 502 []", "GroupAttachList 501 [menu.pdf,map.png]",
                                      "GroupAttachList 502 []"}));
  // A list nobody asked for names no group.
  serverSends("LVF 0 0\n\n");
  EXPECT_EQ(postedSinceLast(), Lines{"GroupAttachList - []"});
}

TEST_F(DirectoryOperationsTest, GroupInformationIsReadIntoAGroupRecord) {
  std::shared_ptr<data::QZGroup> info;
  auto token = world.notifications.observe(core::notifications::kGroupGroupInfo, [&](const platform::Notification& n) {
    info = *platform::objectAs<std::shared_ptr<data::QZGroup>>(n);
  });
  manager->GetGroupInfoWith("501");
  sentSinceLast();
  ASSERT_TRUE(info);
  EXPECT_EQ(info->groupName, "Lunch club");
  EXPECT_EQ(info->ownerAccount, "alice");
  EXPECT_EQ(info->groupUserCount, "3");
  EXPECT_EQ(info->domainName, "korvex.example");
  EXPECT_EQ(info->groupItemIndex, "1");
}

TEST_F(DirectoryOperationsTest, PersonalContactsAvatarAndPresenceRequestsCarryTheirFields) {
  data::EnterpriseOrg friends;
  friends.orgID = "71_2";
  friends.orgType = "2";
  manager->addUserWithToOrgAndViewID(frank, friends, "7");
  manager->deleteUserWithToOrgAndViewID(bob, friends, "7");
  manager->modifyUserHeadImageViewWithAndWithWebPathAndWithData("/tmp/me.png", "me.png", "PNGDATA");
  manager->prepareToGetContactStatus(std::vector<data::UsersManager::AccountOrUser>{});
  manager->prepareToGetContactStatus(std::vector<std::string>{});
  manager->prepareToGetContactStatus(
      std::vector<data::UsersManager::AccountOrUser>{std::string("alice"), std::make_shared<data::QZUser>(bob)});
  manager->prepareToGetContactStatus(std::vector<std::string>{"carol", "dave"});
  EXPECT_EQ(sentSinceLast(), (Lines{"AUI 1006 2 71_2", "REM 1002 2 71_2", "UPF 12", "RUS", "RUS"}));
  const auto& received = server.received();
  EXPECT_EQ(received[0].GetProp("ViewID"), "7");
  EXPECT_EQ(received[2].content, "PNGDATA");
  EXPECT_EQ(received[3].content, "alice;bob");
  EXPECT_EQ(received[4].content, "carol;dave");
  auto& members = responder.fixture().lists["71"];
  ASSERT_EQ(members.size(), 2u);
  EXPECT_EQ(members[1].key, "frank");
  EXPECT_EQ(postedSinceLast(), Lines{});
}

TEST_F(DirectoryOperationsTest, DetailsUpdateOnlyTheFieldsTheyCarry) {
  storeList("12_4", {"alice"});
  manager->loadAllGroupAndUser();
  auto alice = manager->usersDict().at("alice");
  alice->email = "old@korvex.example";
  alice->jobInfo = "Old job";
  store.addUsers({alice});
  manager->prepareToGetContactInfo("");
  EXPECT_EQ(sentSinceLast(), Lines{});
  // The reply arrives before any request: nobody listens yet.
  serverSends(wire("USIM", {"alice"}, {}, usimBody({{"DEPTINFO", "Board"}})));
  EXPECT_EQ(postedSinceLast(), Lines{});

  responder.fixture().users["alice"].details.erase("EMAIL");
  responder.fixture().users["alice"].details["JOBTITLE"] = "";
  manager->prepareToGetContactInfo("alice");
  EXPECT_EQ(sentSinceLast(), Lines{"USIM alice USERID,UI_LOGINNAME_T,DEPTINFO,EMAIL,JOBTITLE,MOBILE,OPHONE,PIC,BIRTHDAY,SEX"});
  EXPECT_EQ(postedSinceLast(), (Lines{"kUserInfoFinishNotification alice=alice", "kDownloadAvatarNotification alice=alice"}));
  EXPECT_EQ(manager->usersDict().at("alice"), alice);
  EXPECT_EQ(alice->email, "old@korvex.example");  // absent from the reply
  EXPECT_EQ(alice->jobInfo, "Old job");           // empty in the reply
  EXPECT_EQ(alice->deptInfo, "Board");
  EXPECT_EQ(alice->userID, "1001");               // the bare server ID from now on
  EXPECT_EQ(alice->sex, 2);
  EXPECT_EQ(storedColumn("alice", "Email"), "old@korvex.example");
  EXPECT_EQ(storedColumn("alice", "DeptInfo"), "Board");
  EXPECT_EQ(storedColumn("alice", "AvatarName"), "KvxWeb://Faces/alice.png");
}

TEST_F(DirectoryOperationsTest, DetailsOfAUserOnlyTheStoreKnowsUpdateItsRowWithoutWipingIt) {
  storeList("34_2", {"bob"});
  ASSERT_TRUE(store._updateTable("User", "UserAccount", std::string("bob"), "Email", std::string("bob@old")));
  manager->prepareToGetContactInfo("bob");
  sentSinceLast();
  auto kept = manager->usersDict().at("bob");
  EXPECT_EQ(kept->email, "bob@old");
  EXPECT_EQ(kept->jobInfo, "Salesman");
  EXPECT_EQ(kept->enterpriseParentID, "34_2");
  EXPECT_EQ(storedColumn("bob", "Email"), "bob@old");
  EXPECT_EQ(storedColumn("bob", "JobInfo"), "Salesman");
  // A user the store does not hold is kept in memory only.
  responder.fixture().users["zed"].id = "2000";
  manager->prepareToGetContactInfo("zed");
  sentSinceLast();
  EXPECT_TRUE(manager->usersDict().count("zed"));
  EXPECT_EQ(storedColumn("zed", "UserAccount"), "<no row>");
}

TEST_F(DirectoryOperationsTest, DetailsOfTheOwnAccountReachTheOwnRecordFirst) {
  myUser.myUserInfo()->userAccount = "alice";
  manager->prepareToGetContactInfo("alice");
  sentSinceLast();
  EXPECT_EQ(postedSinceLast(), (Lines{"CONTANTINFODOWN", "kUserInfoFinishNotification alice=alice",
                                      "kDownloadAvatarNotification alice=alice"}));
  EXPECT_EQ(myUser.myUserInfo()->jobInfo, "Director");
  EXPECT_EQ(myUser.myUserInfo()->avatarName, "KvxWeb://Faces/alice.png");
}

// A profile change the server took before the own details arrived: what the
// own record was never given keeps the value the directory knows, in memory
// and in the store; a field the person cleared is written empty.
TEST_F(DirectoryOperationsTest, RefreshingTheOwnRecordKeepsWhatItWasNeverGiven) {
  storeList("12_4", {"alice"});
  manager->loadAllGroupAndUser();
  auto alice = manager->usersDict().at("alice");
  alice->deptInfo = "Board";
  alice->jobInfo = "Director";
  alice->officePhone = "5551";
  alice->mobilePhone = "5552";
  alice->email = "alice@korvex.example";
  alice->sex = 2;
  ASSERT_TRUE(store.updateUser({alice}));
  // Logged in as alice (a record of its own); the details reply has not come.
  myUser.myUserInfo()->userAccount = "alice";
  myUser.myUserInfo()->signature = "Out of office";
  postedSinceLast();
  manager->refreshOwnRecord();
  const std::vector<std::pair<std::string, std::string>> kept = {
      {"DeptInfo", "Board"},        {"JobInfo", "Director"},          {"OfficePhone", "5551"},
      {"MobilePhone", "5552"},      {"Email", "alice@korvex.example"}, {"Sex", "2"},
      {"Signature", "Out of office"}};
  for (const auto& [column, value] : kept) EXPECT_EQ(storedColumn("alice", column), value) << column;
  EXPECT_EQ(alice->signature, "Out of office");
  EXPECT_EQ(alice->deptInfo, "Board");
  EXPECT_EQ(alice->jobInfo, "Director");
  EXPECT_EQ(alice->officePhone, "5551");
  EXPECT_EQ(alice->mobilePhone, "5552");
  EXPECT_EQ(alice->email, "alice@korvex.example");
  EXPECT_EQ(alice->sex, 2);
  EXPECT_EQ(postedSinceLast(), Lines{"refreshSignature"});

  // The person cleared the office phone and changed the job.
  myUser.myUserInfo()->officePhone = "";
  myUser.myUserInfo()->jobInfo = "Chair";
  manager->refreshOwnRecord();
  EXPECT_EQ(alice->officePhone, "");
  EXPECT_EQ(alice->jobInfo, "Chair");
  EXPECT_EQ(storedColumn("alice", "OfficePhone"), "");
  EXPECT_EQ(storedColumn("alice", "JobInfo"), "Chair");
  EXPECT_EQ(storedColumn("alice", "MobilePhone"), "5552");
  EXPECT_EQ(storedColumn("alice", "DeptInfo"), "Board");
}

TEST_F(DirectoryOperationsTest, PresenceNoticesChangeOrAddUsersInMemoryOnly) {
  serverSends(limUser("4", "12", 1, 1, "1001", "alice", "Alice", "", "0"));
  auto alice = manager->usersDict().at("alice");
  postedSinceLast();
  responder.sendPresence("alice", 3);
  world.loop.runUntilIdle();
  EXPECT_EQ(alice->userOnlineStatus, 3u);
  EXPECT_EQ(postedSinceLast(), Lines{"kUserStatusNotification alice"});

  serverSends(wire("NTE", {"NUSS", "3", "Zed%20Zhu"}, {{"username", "Zed"}, {"userid", "2000"}}));
  ASSERT_TRUE(manager->usersDict().count("zed zhu"));
  auto zed = manager->usersDict().at("zed zhu");
  EXPECT_EQ(zed->userAccount, "Zed Zhu");
  EXPECT_EQ(zed->userID, "2000_1");
  EXPECT_EQ(zed->userOnlineStatus, 3u);
  EXPECT_EQ(postedSinceLast(), Lines{"kUserStatusNotification Zed Zhu"});
  EXPECT_EQ(storedColumn("zed zhu", "UserAccount"), "<no row>");

  serverSends(wire("NTE", {"NUSS", "5"}));
  serverSends(wire("NTE", {"NMSG", "5", "alice"}));
  EXPECT_EQ(postedSinceLast(), Lines{});
  EXPECT_EQ(alice->userOnlineStatus, 3u);
}

// The server searches answer "account@domain"; the directory keys the plain
// account, as its lists and presence notices name it, so a found person is
// one record whatever names it.
TEST_F(DirectoryOperationsTest, ASearchResultIsTheDirectoryRecordOfItsAccount) {
  serverSends(limUser("4", "12", 1, 1, "1001", "alice", "Alice", "", "0"));
  auto alice = manager->usersDict().at("alice");
  auto found = [](const std::string& account) {
    auto user = std::make_shared<data::QZUser>();
    user->userAccount = account;
    user->userName = "Found " + account;
    user->isSearchInfo = true;
    return user;
  };
  manager->addSearchResult(found("Alice@korvex.example"));
  manager->addSearchResult(found("Zoe@korvex.example"));
  EXPECT_EQ(manager->usersDict().at("alice"), alice) << "the listed record stays";
  EXPECT_EQ(alice->userName, "Alice");
  ASSERT_TRUE(manager->usersDict().count("zoe"));
  EXPECT_FALSE(manager->usersDict().count("zoe@korvex.example"));
  auto zoe = manager->usersDict().at("zoe");
  postedSinceLast();

  // Notices naming the account either way reach the one record.
  for (const auto& [named, code] : std::vector<std::pair<std::string, int>>{
           {"zoe", 3}, {"ZOE@korvex.example", 5}, {"alice@korvex.example", 6}}) {
    serverSends(wire("NTE", {"NUSS", std::to_string(code), named}));
  }
  EXPECT_EQ(zoe->userOnlineStatus, 5u);
  EXPECT_EQ(alice->userOnlineStatus, 6u);
  EXPECT_EQ(manager->usersDict().size(), 2u) << "no second record";

  // A listed user written with capitals is the same user.
  auto capitals = found("ZOE");
  capitals->isSearchInfo = false;
  EXPECT_EQ(manager->addUser(capitals), zoe);
  EXPECT_EQ(zoe->userName, "Found ZOE");
}

TEST_F(DirectoryOperationsTest, SignatureNoticesChangeOnlyACarriedSignature) {
  storeList("34_2", {"bob"});
  manager->loadAllGroupAndUser();
  responder.sendSignature("bob", "Gone fishing");
  world.loop.runUntilIdle();
  EXPECT_EQ(manager->usersDict().at("bob")->signature, "Gone fishing");
  EXPECT_EQ(manager->usersDict().at("bob")->userName, "Stored bob");
  EXPECT_EQ(storedColumn("bob", "Signature"), "Gone fishing");
  EXPECT_EQ(postedSinceLast(), (Lines{"kLIMFinishNotification 34_2", "refreshSignature"}));
  serverSends(wire("NUI", {"bob", "0", ""}));
  serverSends(wire("NUI", {"bob"}));
  EXPECT_EQ(manager->usersDict().at("bob")->signature, "Gone fishing");
  EXPECT_EQ(storedColumn("bob", "Signature"), "Gone fishing");
  // A user known nowhere enters memory only.
  serverSends(wire("NUI", {"Yan", "0", "Hello"}));
  EXPECT_EQ(manager->usersDict().at("yan")->signature, "Hello");
  EXPECT_EQ(storedColumn("yan", "UserAccount"), "<no row>");
}

TEST_F(DirectoryOperationsTest, AnIncomingCallIsShownOnlyForTheCallingSubject) {
  manager->handleAudioChatResponseWithAndSubject("bob", "hello");
  EXPECT_TRUE(calls.shown.empty());
  manager->handleAudioChatResponseWithAndSubject("bob", "calling");
  ASSERT_EQ(calls.shown.size(), 1u);
  EXPECT_EQ(calls.shown[0].caller, "bob");
  EXPECT_EQ(calls.shown[0].chatType, 2);
  EXPECT_FALSE(calls.shown[0].RTCcontent);
  calls.hasScreen = false;
  manager->handleAudioChatResponseWithAndSubject("bob", "calling");
  EXPECT_EQ(calls.shown.size(), 1u);
}

TEST_F(DirectoryOperationsTest, AvatarsAreLookedUpThroughTheUsersRecord) {
  world.http.setAnswer("http://10.0.0.5:6660/Faces/alice.png", {200, "IMG:alice", ""});
  EXPECT_EQ(manager->avatarWithAccount("alice"), manager->mDefaultAvatar());  // not in the directory
  manager->prepareToGetContactInfo("alice");
  sentSinceLast();
  postedSinceLast();
  EXPECT_EQ(manager->avatarWithAccount("alice"), manager->mDefaultAvatar());
  world.loop.runUntilIdle();
  EXPECT_EQ(postedSinceLast(), Lines{"kDownloadAvatarNotification alice=alice"});
  EXPECT_EQ(FakeImageDecoder::labelOf(manager->avatarWithAccount("alice")), "alice");
  // The account's end empties the cache: the next account may be the same
  // name on another server, whose alice is another person.
  manager->cleanup();
  EXPECT_EQ(manager->mAvatarCache().count(), 0u);
}

TEST_F(DirectoryOperationsTest, TheConversationManagerLearnsMembersAndOwnersFromTheLists) {
  manager->prepareToGetGroupList();
  manager->prepareToGetUserListAndType("501", "4");
  sentSinceLast();
  EXPECT_TRUE(manager->isGroupMemberOrOwner("501", "bob"));
  EXPECT_FALSE(manager->isGroupMemberOrOwner("501", "dave"));
  EXPECT_FALSE(manager->isGroupMemberOrOwner("999", "bob"));
  // The owner of 502 (user 1004) counts once the directory knows the user.
  EXPECT_FALSE(manager->isGroupMemberOrOwner("502", "dave"));
  manager->prepareToGetUserListAndType("35_2", "2");
  sentSinceLast();
  EXPECT_TRUE(manager->isGroupMemberOrOwner("502", "dave"));
  auto members = manager->groupMembers("501");
  ASSERT_EQ(members.size(), 3u);
  EXPECT_EQ(members[1].userAccount, "bob");
  EXPECT_EQ(members[1].userName, "Bob Baker");
  EXPECT_TRUE(manager->groupMembers("502").empty());

  data::QZUser own;
  own.userAccount = "Me";
  own.userName = "Myself";
  manager->storeUser(own);
  EXPECT_EQ(manager->usersDict().at("me")->userName, "Myself");
  manager->addSearchResult(std::make_shared<data::QZUser>(frank));
  EXPECT_TRUE(manager->usersDict().count("frank"));
  EXPECT_EQ(storedUsers(), (Lines{"alice Alice Archer", "bob Bob Baker", "carol Carol Cole", "dave Dave Dunn",
                                  "frank Frank Fox"}));
}
