// The Messages tab's search from the keyboard, in the program's window
// against the fake server: Tab alone reaches the search field, typed text
// finds people, and while their results cover the conversations Tab goes
// round the window without entering the list beneath.
#include <QApplication>
#include <QLineEdit>

#include "chat/ConversationListFixture.h"
#include "screens/chat/ChatDetailViewController.h"
#include "support/qt/ListKeys.h"
#include "support/qt/TypedKeys.h"
#include "ui/Button.h"
#include "ui/FocusRing.h"
#include "ui/NavigationController.h"
#include "ui/SearchBar.h"
#include "ui/TextField.h"

namespace {

using testsupport::focusedRowOf;
using testsupport::pressKey;

class SearchByKeys : public convlisttest::ConversationListTest {
 protected:
  SearchByKeys() {
    center.users = {{"11", "anna", "Anna", "Sales"}, {"12", "andy", "Andy", "R&D"}, {"13", "anton", "Anton", "Ops"}};
  }
};

TEST_F(SearchByKeys, TabReachesTheSearchFieldAndTheResultsHideTheListFromTheKeys) {
  logIn();
  deliverText("M-1", "anna@korvex.local", "Lunch?");
  deliverText("M-2", "bob@korvex.local", "Coffee?");
  QApplication::setActiveWindow(&window);
  ui::SearchBar* bar = list()->searchBar();
  ui::TableView* results = list()->searchResultsTableView();
  QWidget* field = bar->textField()->lineEdit();
  ASSERT_EQ(table().numberOfRowsInSection(0), 3);

  for (int i = 0; i < 30; ++i) {
    pressKey(&window, Qt::Key_Tab);
    if (QApplication::focusWidget() == field) break;
  }
  ASSERT_EQ(QApplication::focusWidget(), field) << "Tab never reached the search field";
  EXPECT_TRUE(ui::FocusRing::isAround(field));
  // Passing over it starts nothing: Tab goes on to the conversations.
  EXPECT_FALSE(bar->isSearching());
  ASSERT_TRUE(testsupport::tabInto(&window, &table(), 5)) << "Tab from the field never reached the list";
  EXPECT_FALSE(bar->isSearching());
  EXPECT_FALSE(bar->cancelButton()->isVisible());

  for (int i = 0; i < 30 && QApplication::focusWidget() != field; ++i) pressKey(&window, Qt::Key_Backtab);
  ASSERT_EQ(QApplication::focusWidget(), field) << "Shift+Tab never came back to the search field";
  testsupport::typeKeys(&window, "an");
  EXPECT_TRUE(bar->isSearching());
  EXPECT_EQ(bar->text(), "an");
  run(1);
  ASSERT_TRUE(results->isVisible());
  ASSERT_EQ(results->numberOfRowsInSection(0), 3);

  // Round the window: the results and the field, never the list they cover.
  bool reachedResults = false;
  for (int i = 0; i < 40; ++i) {
    pressKey(&window, Qt::Key_Tab);
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    EXPECT_FALSE(focusedRowOf(&table())) << "Tab entered the conversations under the results";
    EXPECT_NE(focus, &table()) << "Tab stopped on the list under the results";
    if (focusedRowOf(results)) reachedResults = true;
  }
  EXPECT_TRUE(reachedResults) << "Tab never reached the results";

  // The keys walk the results; Return opens the person found.
  ASSERT_TRUE(testsupport::tabInto(&window, results, 40));
  ASSERT_TRUE(testsupport::keyReachesRow(&window, Qt::Key_End, results, 2));
  const std::string name = list()->model()->searchResults()[2]->userName.value_or("");
  const std::string account = list()->model()->searchResults()[2]->userAccount.value_or("");
  pressKey(&window, Qt::Key_Return);
  run(1);
  auto* chat = qobject_cast<screens::ChatDetailViewController*>(messagesTab()->topViewController());
  ASSERT_NE(chat, nullptr) << "Return opened no chat";
  // The chat is with the person's account in the directory ("anna" of "anna@korvex.local").
  EXPECT_EQ(chat->model().destination().destinationID, account.substr(0, account.find('@')));
  EXPECT_EQ(chat->model().destination().destinationName, name);
}

}  // namespace
