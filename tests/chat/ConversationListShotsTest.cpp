// Pictures of the conversation list as a person sees it, from the program's
// window logged in to the fake server: the list with an unread announcement,
// unread dots and faces in the summaries, and a server search with results,
// under <build>/screenshots/app/.
#include "chat/ConversationListFixture.h"
#include "core/ShownText.h"
#include "peer/DemoMessages.h"
#include "ui/SearchBar.h"

namespace {

using ConversationListShots = convlisttest::ConversationListTest;

TEST_F(ConversationListShots, TheListAndASearchWithResults) {
  peer::PeerBoard board;
  board.id = "B-1";
  board.subject = "Holiday notice";
  center.boards.push_back(board);
  center.users = {{"21", "wangfang", "Wang Fang", "Sales"}, {"22", "wanglei", "Wang Lei", "Research"},
                  {"23", "wangqiang", "Wang Qiang", "Operations"}};
  center.presence = {{"wanglei@korvex.local", 3}};
  logIn();
  for (const auto& message : peer::demoMessages()) center.deliver(message);
  center.announceBoard("B-1");
  run(2);
  deliverText("F-1", "zhaomin", "Great work [\xE5\xBE\xAE\xE7\xAC\x91][\xE5\xA4\xA7\xE7\xAC\x91] thanks", "2026-12-01 02:00:00");
  deliverText("F-2", "sunli", "[\xE5\x8F\xAF\xE7\x88\xB1][\xE8\xB0\x83\xE7\x9A\xAE][\xE5\x91\xB2\xE7\x89\x99][\xE5\x9D\x8F\xE7\xAC\x91][\xE6\x92\x87\xE5\x98\xB4][\xE4\xB8\x8D\xE5\xB1\x91]", "2026-12-01 01:30:00");
  // Li Na comes online.
  core::KvxCommand online("NTE");
  online.arrayParam = {"NUSS", "3", "lina"};
  server.sendNow(online.textForm(false, core::PercentEscaping::Doubled));
  // The list as it comes back into view.
  list()->viewWillAppear(false);
  run(1);
  ASSERT_EQ(model().rowCount(), 6);
  EXPECT_EQ(model().unreadOfAnnouncement(), 1);
  EXPECT_EQ(badge(), "9");
  EXPECT_TRUE(apptest::saveScreenshot(window, "conversation_list"));

  ui::SearchBar* bar = list()->searchBar();
  bar->becomeFirstResponder();
  bar->setText("wang");
  run(2);
  ASSERT_EQ(model().searchResults().size(), 3u);
  EXPECT_EQ(model().searchResults().front()->userAccount, "wanglei@korvex.local");
  EXPECT_TRUE(apptest::saveScreenshot(window, "conversation_search"));
}

// A colleague's text of 8 MiB, and a temporary group (named by a header
// line of 1 MiB) where a sender with a name of half a mebibyte sends a file
// named with 1 MiB: the list and the chat read as they do for short ones.
TEST_F(ConversationListShots, HugeTextsAndNamesReadAsShortRows) {
  logIn();
  deliverText("BIG", "bob", std::string((8u << 20) - 4096, ']'), "2026-12-01 01:00:00");
  peer::PeerMessage file;
  file.id = "TMPF";
  file.ack = "ACK-TMPF";
  file.dataPath = "/data/TMPF";
  file.wireType = "8";
  file.sender = "carol";
  file.senderName = std::string(500000, 'C') + " Carol";
  file.talkid = "6F9619FF8B86D011B42D00C04FC964FF";
  file.receiveUsers = "carol;Carol|dave;" + std::string(1000000, 'g') + " team";
  file.body = peer::PeerMessage::vkfFile(std::string(1u << 20, 'f') + ".pdf", "2048", "0", "G77");
  file.sendDate = "2026-12-01 02:00:00";
  center.deliver(file);
  run(1);
  ASSERT_EQ(model().rowCount(), 3);
  EXPECT_TRUE(apptest::saveScreenshot(window, "conversation_list_huge_texts"));

  // The group's chat: its title, the name line and the file's name.
  table().tapRowAtIndexPath({0, 1});
  run(1);
  auto* chat = messagesTab()->topViewController();
  ASSERT_NE(chat, nullptr);
  EXPECT_LE(chat->title().size(), static_cast<qsizetype>(core::kShownNameUnits));
  EXPECT_TRUE(chat->title().endsWith("g team"));
  EXPECT_TRUE(apptest::saveScreenshot(window, "chat_huge_names"));
}

}  // namespace
