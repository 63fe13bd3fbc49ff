/*
 * Tests the conversation manager's announcement (board) handling and its contact and user
 * searches, run against a simulated peer center and server. The table test replays steps read from
 * a TSV file. Between rows it resets the shared fixture state by hand. After each row it compares
 * the held and stored announcements, the posted notification names, the alerts raised and the
 * verbs the client sent. Each step ends with settle(), so queued work finishes before the next
 * step runs. The search tests seed four users in the center. They then check the where clause sent
 * with SHU, the manager's result list, the posted users and the presence requests.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "ConversationFixture.h"
#include "data/SearchTextType.h"
#include "data/UnreadRecount.h"
#include "support/TempDir.h"

using namespace convtest;

namespace {

// An empty cell is an empty list.
std::vector<std::string> split(const std::string& text, const std::string& separator) {
  return text.empty() ? std::vector<std::string>{} : splitAt(text, separator);
}

// Sorting makes held and stored lists comparable whatever their iteration order, and an empty
// result becomes "-" so a table cell can spell "nothing". For example, {"b","a"} with sorted gives
// "a,b" and {} gives "-".
std::string join(std::vector<std::string> parts, bool sorted = false) {
  if (sorted) std::sort(parts.begin(), parts.end());
  std::string out;
  for (const auto& p : parts) out += (out.empty() ? "" : ",") + p;
  return out.empty() ? "-" : out;
}

// Renders an announcement as id/read/type, e.g. an unread type 2 board "5" gives "5/0/2". A
// missing id shows as "?".
std::string describe(const data::Announcement& a) {
  return a.annID.value_or("?") + "/" + (a.isRead ? "1" : "0") + "/" + std::to_string(a.annType);
}

}  // namespace

class ConversationAnnouncements : public ConversationFixture {
 protected:
  // Board "6" is built without text so the table can cover a board lacking a body. Every board
  // carries one attachment whose guid is "F" plus the id.
  peer::PeerBoard board(const std::string& id) {
    peer::PeerBoard b;
    b.id = id;
    b.subject = "Subject " + id;
    if (id != "6") b.text = "Text " + id;
    b.files = {{"a.doc", "F" + id}};
    return b;
  }
};

TEST_F(ConversationAnnouncements, AnnouncementsAsTheTableSays) {
  auto rows = testsupport::readTable("conversation_announcements.tsv");
  ASSERT_FALSE(rows.empty());
  int n = 0;
  for (const auto& r : rows) {
    ASSERT_EQ(r.size(), 6u) << r[0];
    SCOPED_TRACE(r[0]);
    // Rows share one fixture, so every observation buffer is reset here; otherwise one row's
    // boards, posts or alerts would leak into the next row's expectations.
    manager.clean();
    store.clearAllAnnouncement();
    center.boards.clear();
    posted.clear();
    localNotices.clear();
    sounds.played.clear();
    sounds.vibrations = 0;
    std::size_t sentBefore = server.received().size();

    // Steps are "kind:arg" separated by " ; "; a step with no colon, such as "clean", gets an
    // empty arg.
    for (const auto& step : split(r[1], " ; ")) {
      std::size_t colon = step.find(':');
      std::string kind = step.substr(0, colon);
      std::string arg = colon == std::string::npos ? "" : step.substr(colon + 1);
      // Reset on every step, so the last column checks only the verbs sent by a row's final step.
      sentBefore = server.received().size();
      // The arg lists items like "2/1,3/0": the part before the slash is the board id, and only a
      // "/1" suffix marks it read. The center's list is replaced before the manager asks for all
      // boards.
      if (kind == "lbd") {
        center.boards.clear();
        for (const auto& item : split(arg, ",")) {
          auto b = board(item.substr(0, item.find('/')));
          b.isRead = item.ends_with("/1");
          center.boards.push_back(b);
        }
        manager.sendGetAllBoard();
      } else if (kind == "read") {
        store.updateAnnouncementReaded(arg);
        // Both the store and the held record are marked, as the manager does on a user read; at()
        // throws if the id is not held, so a read step must follow a step that loaded that board.
        manager.annDict().at(arg)->isRead = true;
      } else if (kind == "clean") {
        manager.clean();
      } else if (kind == "console") {
        peer::PeerMessage m;
        m.id = arg;
        m.wireType = "3";
        m.sender = "admin";
        m.body = "Console " + arg;
        // n is not reset per row, so each console message gets a distinct ack across the whole
        // table.
        m.ack = "A" + std::to_string(++n);
        center.deliver(m);
      } else if (kind == "rbd" || kind == "notice") {
        // Both kinds first add the board to the center; "rbd" has the manager request its details,
        // while "notice" has the center push an announcement of it.
        center.boards.push_back(board(arg));
        if (kind == "rbd") manager.getAnnouncementWithID(arg);
        else center.announceBoard(arg);
      } else {
        FAIL() << "unknown step " << step;
      }
      settle();
    }

    std::vector<std::string> held, stored;
    // Memory and store must describe the same set, so both are checked against the same cell.
    for (const auto& [id, a] : manager.annDict()) held.push_back(describe(*a));
    for (const auto& a : store.loadAllAnnouncement()) stored.push_back(describe(*a));
    EXPECT_EQ(join(held, true), r[2]);
    EXPECT_EQ(join(stored, true), r[2]);
    EXPECT_EQ(join(postedNames()), r[3]);
    std::vector<std::string> alerts;
    // Alerts collapse to flags in a fixed order, e.g. a sound plus a vibration gives
    // "sound,vibrate".
    if (!localNotices.empty()) alerts.push_back("local");
    if (!sounds.played.empty()) alerts.push_back("sound");
    if (sounds.vibrations) alerts.push_back("vibrate");
    EXPECT_EQ(join(alerts), r[4]);
    EXPECT_EQ(join(clientVerbs(sentBefore)), r[5]);
  }
}

TEST_F(ConversationAnnouncements, DetailsUpdateTheHeldRecordAndPostTheReply) {
  center.boards = {board("1")};
  manager.sendGetAllBoard();
  settle();
  auto held = manager.annDict().at("1");
  manager.getAnnouncementWithID("1");
  settle();
  // Pointer equality shows the detail reply updates the held record in place rather than replacing
  // it.
  EXPECT_EQ(manager.annDict().at("1"), held);
  EXPECT_EQ(held->content, "Text 1");
  EXPECT_EQ(held->createName, "Admin");
  ASSERT_EQ(held->attachments.size(), 1u);
  EXPECT_EQ(held->attachments[0]->attachmentGuid, "F1");
  // The second post carries the detailed record; the first comes from the list request.
  ASSERT_EQ(posted.size(), 2u);
  auto detail = std::any_cast<std::shared_ptr<data::Announcement>>(posted[1].second);
  EXPECT_EQ(detail->annID, "1");
  EXPECT_EQ(detail->content, "Text 1");
  auto stored = store.loadAllAnnouncement();
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0]->content, "Text 1");
  const auto& rbd = server.received().back();
  EXPECT_EQ(rbd.GetProp("boardid"), "1");
  EXPECT_EQ(rbd.GetProp("loginname"), "me");
  EXPECT_EQ(rbd.GetProp("username"), "Me");
}

TEST_F(ConversationAnnouncements, ListAndReadMarkRequests) {
  // With an empty account the list request is not sent at all; the read-mark request then goes out
  // as SBR carrying the board id.
  myUser.myUserInfo()->userAccount = "";
  manager.sendGetAllBoard();
  settle();
  EXPECT_TRUE(server.received().empty());
  myUser.myUserInfo()->userAccount = "me";
  manager.setAnnouncementReadWithID("9");
  settle();
  ASSERT_EQ(server.received().size(), 1u);
  EXPECT_EQ(server.received()[0].cmdName, "SBR");
  EXPECT_EQ(server.received()[0].GetProp("boardid"), "9");
}

TEST_F(ConversationAnnouncements, LoadingKeepsHeldRecords) {
  center.boards = {board("1")};
  manager.sendGetAllBoard();
  settle();
  auto held = manager.annDict().at("1");
  manager.clean();
  manager.loadAllAnnouncement();
  ASSERT_EQ(manager.annDict().size(), 1u);
  auto reloaded = manager.annDict().at("1");
  // After clean, loading rebuilds records from the store as new objects; the second load must keep
  // those same pointers rather than replace them.
  EXPECT_NE(reloaded, held);
  manager.loadAllAnnouncement();
  EXPECT_EQ(manager.annDict().at("1"), reloaded);
}

TEST_F(ConversationAnnouncements, UnreadTotalsCountMessagesAndAnnouncements) {
  peer::PeerMessage m;
  m.body = peer::PeerMessage::vkfText("hi");
  receive(m);
  center.boards = {board("1"), board("2")};
  center.boards[1].isRead = true;
  manager.sendGetAllBoard();
  settle();
  // Cleared so that only the post made by the recount is seen.
  posted.clear();
  auto stored = store.loadAllAnnouncement();
  EXPECT_EQ(data::UnreadRecount::unreadOfAnnouncement(stored), 1);
  // The total is one unread message plus one unread board (board 2 is read), posted as the string
  // "2".
  EXPECT_EQ(data::UnreadRecount::isExistenceUnreadMessage(manager, stored, world.notifications), 2);
  ASSERT_EQ(postedNames(), (std::vector<std::string>{"UNREADMESSAGE"}));
  EXPECT_EQ(std::any_cast<std::string>(posted[0].second), "2");
  // One without subject counts as any other: read, nothing; unread, one.
  auto bare = std::make_shared<data::Announcement>();
  bare->isRead = true;
  EXPECT_EQ(data::UnreadRecount::unreadOfAnnouncement({bare}), 0);
  bare->isRead = false;
  EXPECT_EQ(data::UnreadRecount::unreadOfAnnouncement({bare}), 1);
}

// ---- Searches

class ConversationSearch : public ConversationFixture {
 protected:
  void SetUp() override {
    ConversationFixture::SetUp();
    // Fields are id, login name, display name, department and item index; the quote in "o'brien"
    // drives the escaping test.
    center.users = {{"11", "o'brien", "O'Brien", "Sales", "1"},
                    {"12", "bob", "Bob", "Sales", "2"},
                    {"13", "bobby", "Bobby", "Ops", "3"},
                    {"14", "bobo", "Bobo", "Ops", "4"}};
  }
  // Walks posts newest first; the pointer form of any_cast yields null on a type mismatch, so
  // posts of other kinds are skipped. Returns empty if no user list was posted.
  std::vector<std::shared_ptr<data::QZUser>> lastPostedUsers() {
    for (auto it = posted.rbegin(); it != posted.rend(); ++it)
      if (auto users = std::any_cast<std::vector<std::shared_ptr<data::QZUser>>>(&it->second)) return *users;
    return {};
  }
};

TEST_F(ConversationSearch, ContactSearchWithAQuoteStaysInsideItsLiterals) {
  manager.searchContacterWithNameAndStringType("o'b", data::isIncludeStringTypeInString("o'b"));
  settle();
  ASSERT_EQ(server.received().size(), 1u);
  const auto& shu = server.received()[0];
  EXPECT_EQ(shu.cmdName, "SHU");
  // The quote in the search text is doubled inside each SQL literal, so it cannot end the literal
  // early.
  EXPECT_EQ(shu.GetProp("where"),
            "(hs_User.Col_LoginName like 'o''b%%' or hs_User.Col_Name like'o''b%%'or hs_User.Col_FirstSpell "
            "like'o''b%%'or hs_User.Col_AllSpell like'o''b%%')");
  EXPECT_EQ(shu.GetProp("loginname"), "me");
  EXPECT_EQ(shu.GetProp("username"), "Me");
  ASSERT_EQ(manager.mSearchResultArr().size(), 1u);
  const auto& user = *manager.mSearchResultArr()[0];
  // The account is the login name with a domain suffix, and the hit is flagged as search info.
  EXPECT_EQ(user.userAccount, "o'brien@korvex.local");
  EXPECT_EQ(user.userName, "O'Brien");
  EXPECT_EQ(user.userID, "11");
  EXPECT_TRUE(user.isSearchInfo);
  EXPECT_EQ(postedNames(), (std::vector<std::string>{"SearchContactChatDetailCtrl"}));
  EXPECT_EQ(directory.searchResults.size(), 1u);
  EXPECT_EQ(directory.statusRequests, (std::vector<std::vector<std::string>>{{"o'brien@korvex.local"}}));
  // Search hits stay out of the stored directory.
  EXPECT_TRUE(store.allQZUsers().empty());
}

TEST_F(ConversationSearch, ThreeResultsAskPresenceOnceAndPostOnce) {
  // "bob" is a prefix of bob, bobby and bobo but not o'brien, hence three hits. Presence is asked
  // once for all three accounts.
  manager.searchContacterWithNameAndStringType("bob", std::string("PinYin"));
  settle();
  ASSERT_EQ(manager.mSearchResultArr().size(), 3u);
  EXPECT_EQ(postedNames(), (std::vector<std::string>{"SearchContactChatDetailCtrl"}));
  EXPECT_EQ(lastPostedUsers().size(), 3u);
  EXPECT_EQ(directory.searchResults.size(), 3u);
  ASSERT_EQ(directory.statusRequests.size(), 1u);
  EXPECT_EQ(directory.statusRequests[0].size(), 3u);
  // A new search starts a new list.
  manager.searchContacterWithNameAndStringType("o'", std::nullopt);
  settle();
  // The previous three results are replaced, not appended to: 3 becomes 1.
  EXPECT_EQ(manager.mSearchResultArr().size(), 1u);
}

TEST_F(ConversationSearch, PhoneSearchAndNoResult) {
  // A digit string yields the phone where clause; nothing matches, so an empty list is still
  // posted and no presence is requested.
  manager.searchContacterWithNameAndStringType("138", data::isIncludeStringTypeInString("138"));
  settle();
  EXPECT_EQ(server.received()[0].GetProp("where"),
            "(Col_o_Phone like  '138%%' or Col_h_phone like '138%%' or Col_Mobile like  '138%%')");
  EXPECT_TRUE(manager.mSearchResultArr().empty());
  EXPECT_EQ(postedNames(), (std::vector<std::string>{"SearchContactChatDetailCtrl"}));
  EXPECT_TRUE(lastPostedUsers().empty());
  EXPECT_TRUE(directory.statusRequests.empty());
}

TEST_F(ConversationSearch, ShortContactRepliesAreSkipped) {
  // A reply with too few fields, or none, is skipped without posting or touching the results.
  server.sendNow("SHU 1\nname:x\n\n");
  server.sendNow("SHU\n\n");
  settle();
  EXPECT_TRUE(posted.empty());
  EXPECT_TRUE(manager.mSearchResultArr().empty());
}

TEST_F(ConversationSearch, UserSearchPostsTheFoundUsers) {
  manager.searchUSersFromServerWithSearchText("bob");
  settle();
  ASSERT_EQ(server.received().size(), 1u);
  EXPECT_EQ(server.received()[0].GetArg(1), "bob");
  EXPECT_EQ(server.received()[0].GetArg(2), "1");
  ASSERT_EQ(postedNames(), (std::vector<std::string>{"kSearchFinishedeNotification"}));
  auto users = lastPostedUsers();
  ASSERT_EQ(users.size(), 3u);
  EXPECT_EQ(users[0]->userID, "12");
  EXPECT_EQ(users[0]->userAccount, "bob@korvex.local");
  EXPECT_EQ(users[0]->userName, "Bob");
  EXPECT_EQ(users[0]->deptInfo, "Sales");
  EXPECT_EQ(users[0]->itemIndex, "2");
  EXPECT_TRUE(users[0]->isSearchInfo);
  // The user search posts its users directly and leaves the contact search results untouched.
  EXPECT_TRUE(manager.mSearchResultArr().empty());
}

TEST_F(ConversationSearch, UserSearchBodyThatIsNotXmlGivesNoUsers) {
  EXPECT_TRUE(data::ConversationManager::parserMessageContent("not xml <u").empty());
  EXPECT_TRUE(data::ConversationManager::parserMessageContent("").empty());
  // u elements count at any depth, and the account joins s2 and s6 with "@", so a user without
  // them becomes "@".
  auto users = data::ConversationManager::parserMessageContent("<r><u n1=\"1\"/><x><u s2=\"a\" s6=\"d\"/></x></r>");
  ASSERT_EQ(users.size(), 2u);
  EXPECT_EQ(users[0]->userAccount, "@");
  EXPECT_EQ(users[1]->userAccount, "a@d");
}
