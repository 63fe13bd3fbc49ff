// The program's lists walked with the keys against the fake servers, keys
// pressed one after another as a person presses them: the Messages tab's
// conversations and a chat's messages, where Up and Home at the top load
// the older page as a pull does. Every row the keys reach is in view, has
// its ring, and is named to the screen reader.
#include <QApplication>
#include <map>

#include "chat/ChatFixture.h"
#include "chat/ConversationListFixture.h"
#include "screens/chat/ChatDetailViewController.h"
#include "screens/chatinput/DetailChatToolView.h"
#include "support/qt/ListKeys.h"
#include "ui/FocusRing.h"
#include "ui/UiTestSupport.h"

namespace {

using testsupport::focusedRowOf;
using testsupport::keyReachesRow;
using testsupport::pressKey;

constexpr data::Date kEpoch = 1780000000;

class ListKeysTest : public convlisttest::ConversationListTest {
 protected:
  void logInActive() {
    logIn();
    QApplication::setActiveWindow(&window);
  }
  // Stores a conversation with these messages and shows it in the list.
  void storeConversation(const std::string& id, const std::string& name,
                         const data::RecordList<data::Message>& messages) {
    data::Conversation c;
    c.conversationID = id;
    c.conversationName = name;
    ASSERT_TRUE(root.dao().addConversation(c));
    ASSERT_TRUE(root.dao().addMessagesToConversation(messages, id));
  }
  void showStored() {
    root.conversationManager().loadAllConversation();
    model().refreshTableView();
    flush();
  }
};

// Thirty conversations: Tab reaches the list at its first row, and Down
// from there reaches the thirtieth in order, each scrolled into view; End
// and Home jump; Page Down moves by the rows a screen shows; Tab leaves the
// list and Shift+Tab comes back to the same conversation.
TEST_F(ListKeysTest, ThirtyConversationsAreWalkedInOrder) {
  logInActive();
  std::map<std::string, QString> names;
  for (int i = 1; i <= 30; ++i) {
    const std::string id = "colleague" + std::to_string(i);
    names[id] = QString("Colleague %1").arg(i);
    ASSERT_NO_FATAL_FAILURE(storeConversation(id, names[id].toStdString(),
                                              {chattest::storedMessage("M" + std::to_string(i), id, kEpoch - i * 60)}));
  }
  showStored();
  ui::TableView* list = &table();
  const std::vector<std::string> ids = rowIDs();
  ASSERT_EQ(ids.size(), 30u);
  ASSERT_EQ(list->numberOfRowsInSection(0), 31) << "the announcements, then the conversations";

  ASSERT_TRUE(testsupport::tabInto(&window, list, 20)) << "Tab never reached the list";
  ASSERT_EQ(focusedRowOf(list), (ui::IndexPath{0, 0})) << "Tab entered elsewhere than at the first row";
  ASSERT_TRUE(ui::FocusRing::isAround(QApplication::focusWidget()));
  for (int i = 0; i < 30; ++i) {
    const int row = model().rowOfConversation(ids[static_cast<std::size_t>(i)]);
    ASSERT_EQ(row, i + 1);
    ASSERT_TRUE(keyReachesRow(&window, Qt::Key_Down, list, row));
    const QString heard = testsupport::readingOf(list->cellForRowAtIndexPath({0, row})).name;
    EXPECT_TRUE(heard.contains(names[ids[static_cast<std::size_t>(i)]])) << heard.toStdString();
  }
  EXPECT_GT(list->contentOffset().y(), list->minimumOffset().y()) << "the list never scrolled";
  EXPECT_TRUE(apptest::saveScreenshot(window, "keys_focused_conversation"));
  ASSERT_TRUE(keyReachesRow(&window, Qt::Key_Home, list, 0));
  ASSERT_TRUE(keyReachesRow(&window, Qt::Key_End, list, 30));
  ASSERT_TRUE(keyReachesRow(&window, Qt::Key_Home, list, 0));
  for (int row = 1; row <= 4; ++row) ASSERT_TRUE(keyReachesRow(&window, Qt::Key_Down, list, row));

  // A screen shows as many rows as fit the list's height.
  const auto rowHeight = static_cast<int>(list->rectForRowAtIndexPath({0, 4}).height());
  const int perScreen = (list->height() - static_cast<int>(list->contentInset().top + list->contentInset().bottom)) / rowHeight;
  ASSERT_GT(perScreen, 2);
  ASSERT_TRUE(keyReachesRow(&window, Qt::Key_PageDown, list, 4 + perScreen));
  ASSERT_TRUE(keyReachesRow(&window, Qt::Key_PageUp, list, 4));

  pressKey(&window, Qt::Key_Tab);
  EXPECT_FALSE(focusedRowOf(list)) << "Tab stayed in the list";
  EXPECT_NE(QApplication::focusWidget(), list);
  ASSERT_TRUE(keyReachesRow(&window, Qt::Key_Backtab, list, 4));
  // Return still opens the focused conversation.
  pressKey(&window, Qt::Key_Return);
  flush();
  auto* chat = qobject_cast<screens::ChatDetailViewController*>(messagesTab()->topViewController());
  ASSERT_NE(chat, nullptr);
  EXPECT_EQ(chat->model().destination().destinationID, ids[3]);
}

// A chat of 25 stored messages opens on its newest ten. Home goes to its
// first row and the older page loads above it, as a pull loads it; the
// focus stays on its message, and Up goes on into the older messages up to
// the next page. Down then walks every row in order to the newest, and Tab
// leaves for the input bar and Shift+Tab comes back.
TEST_F(ListKeysTest, AChatIsWalkedUpIntoItsOlderPagesAndDownToItsNewest) {
  logInActive();
  data::RecordList<data::Message> stored;
  for (int i = 0; i < 25; ++i) stored.push_back(chattest::storedMessage("L" + std::to_string(i), "lina", kEpoch + i * 60));
  ASSERT_NO_FATAL_FAILURE(storeConversation("lina", "lina", stored));
  showStored();
  screens::ChatDetailViewController* chat = openFromList("lina");
  ASSERT_NE(chat, nullptr);
  run(0.5);
  ui::TableView* list = chat->tableView();
  const auto& rows = chat->model().messageArray();
  auto rowOf = [&](const std::string& id) { return static_cast<int>(*rows.indexOfMessageID(id)); };
  ASSERT_EQ(rows.messageRowCount(), 10u);

  ASSERT_TRUE(testsupport::tabInto(&window, list, 20)) << "Tab never reached the chat's messages";
  ASSERT_TRUE(keyReachesRow(&window, Qt::Key_Home, list, 0));
  ASSERT_TRUE(chat->model().isLoadingOlder()) << "Home at the top did not start the older page";
  run(2.5);
  ASSERT_EQ(rows.messageRowCount(), 20u);
  // The row the focus was on (the date over L15) went with the load: the
  // message after it has the focus, with the older page above it.
  ASSERT_EQ(focusedRowOf(list), (ui::IndexPath{0, rowOf("L15")}));
  for (int i = 14; i >= 5; --i) ASSERT_TRUE(keyReachesRow(&window, Qt::Key_Up, list, rowOf("L" + std::to_string(i))));
  ASSERT_EQ(rowOf("L5"), 1) << "a date row heads the page";
  ASSERT_TRUE(keyReachesRow(&window, Qt::Key_Up, list, 0));
  ASSERT_TRUE(chat->model().isLoadingOlder()) << "Up to the top did not start the older page";
  run(2.5);
  ASSERT_EQ(rows.messageRowCount(), 25u);
  ASSERT_EQ(focusedRowOf(list), (ui::IndexPath{0, rowOf("L5")}));

  ASSERT_TRUE(keyReachesRow(&window, Qt::Key_Home, list, 0));
  run(2.5);  // all is shown: the spinner comes and goes
  ASSERT_EQ(rows.messageRowCount(), 25u);
  const int total = list->numberOfRowsInSection(0);
  for (int row = 1; row < total; ++row) ASSERT_TRUE(keyReachesRow(&window, Qt::Key_Down, list, row));
  EXPECT_EQ(rowOf("L24"), total - 1);

  auto* input = qobject_cast<screens::DetailChatToolView*>(chat->inputArea());
  ASSERT_NE(input, nullptr);
  pressKey(&window, Qt::Key_Tab);
  EXPECT_FALSE(focusedRowOf(list)) << "Tab stayed in the chat's messages";
  EXPECT_TRUE(input->isAncestorOf(QApplication::focusWidget())) << "Tab went outside the input bar";
  ASSERT_TRUE(keyReachesRow(&window, Qt::Key_Backtab, list, total - 1));
}

}  // namespace
