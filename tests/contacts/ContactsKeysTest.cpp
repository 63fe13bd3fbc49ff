// The contacts tab walked with the keys in the program's window against the
// fake server, keys pressed one after another as a person presses them: the
// focus stays on its person when presence reorders a unit or the search
// results, a page switched by a click or a swipe takes the keys with it, and
// Tab alone reaches the search field, whose results hide the pages from the
// keys as they hide them from the eye.
#include <QApplication>
#include <QLineEdit>
#include <algorithm>

#include "ContactsFixture.h"
#include "screens/chat/ChatDetailViewController.h"
#include "support/qt/ListKeys.h"
#include "support/qt/TypedKeys.h"
#include "ui/Button.h"
#include "ui/ScrollView.h"
#include "ui/SearchBar.h"
#include "ui/TextField.h"
#include "ui/UiTestSupport.h"

namespace {

using contactstest::ContactsTest;
using screens::ContactsPageEnterprise;
using screens::ContactsPageGroup;
using screens::ContactsPagePersonal;
using testsupport::focusedRowOf;
using testsupport::keyReachesRow;
using testsupport::pressKey;

class ContactsKeys : public ContactsTest {
 protected:
  screens::EnterpriseContactsViewController* openActive() {
    auto* contacts = openContactsTab();
    QApplication::setActiveWindow(&window);
    return contacts;
  }
  // The row of the table whose title is `title`, or -1.
  static int rowTitled(ui::TableView* table, const std::string& title) {
    const Texts shown = titles(table);
    const auto at = std::find(shown.begin(), shown.end(), title);
    return at == shown.end() ? -1 : static_cast<int>(at - shown.begin());
  }
  // The title of the row the focus is on in the table ("" when none).
  static std::string focusedTitle(ui::TableView* table) {
    const auto row = focusedRowOf(table);
    ui::TableViewCell* cell = row ? table->cellForRowAtIndexPath(*row) : nullptr;
    return cell ? cell->textLabel()->text().toStdString() : std::string();
  }
  screens::ChatDetailViewController* shownChat() {
    return qobject_cast<screens::ChatDetailViewController*>(contactsStack()->topViewController());
  }
  // Tab pressed until the focus is on the search bar's field, as a person
  // gets to it; false when `presses` Tabs never got there.
  bool tabToSearchField(ui::SearchBar* bar, int presses) {
    QWidget* field = bar->textField()->lineEdit();
    for (int i = 0; i < presses; ++i) {
      pressKey(&window, Qt::Key_Tab);
      if (QApplication::focusWidget() == field) return true;
    }
    return false;
  }
};

// Sales lists Bob and the own row (online), then Carol (offline). The keys
// go down to Carol; she comes online and a signature notice rebuilds the
// unit, which now lists her second: the ring goes with her, and Return opens
// her chat, not the own row's refusal nor anyone else's chat.
TEST_F(ContactsKeys, APersonKeepsTheFocusWhenPresenceReordersTheUnit) {
  auto* contacts = openActive();
  ASSERT_NE(contacts, nullptr);
  ASSERT_TRUE(tapRow(ContactsPageEnterprise, "Sales"));
  run(1);
  ui::TableView* list = contacts->tableOfPage(ContactsPageEnterprise);
  ASSERT_EQ(titles(list), (Texts{"Bob Baker", "Demo User", "Carol Cole", "Key Accounts"}));
  ASSERT_TRUE(testsupport::tabInto(&window, list, 20)) << "Tab never reached the page's list";
  ASSERT_TRUE(keyReachesRow(&window, Qt::Key_Home, list, 0));
  ASSERT_TRUE(keyReachesRow(&window, Qt::Key_Down, list, 1));
  ASSERT_TRUE(keyReachesRow(&window, Qt::Key_Down, list, 2));
  ASSERT_EQ(focusedTitle(list), "Carol Cole");

  responder.sendPresence("carol", 5);
  responder.sendSignature("bob", "Back on Monday");
  run(1);
  ASSERT_EQ(titles(list), (Texts{"Bob Baker", "Carol Cole", "Demo User", "Key Accounts"}));
  EXPECT_EQ(focusedTitle(list), "Carol Cole");
  EXPECT_TRUE(ui::FocusRing::isAround(QApplication::focusWidget()));
  // The keys go on from her row.
  ASSERT_TRUE(keyReachesRow(&window, Qt::Key_Down, list, 2));
  EXPECT_EQ(focusedTitle(list), "Demo User");
  ASSERT_TRUE(keyReachesRow(&window, Qt::Key_Up, list, 1));
  pressKey(&window, Qt::Key_Return);
  run(1);
  screens::ChatDetailViewController* chat = shownChat();
  ASSERT_NE(chat, nullptr) << "Return opened no chat";
  EXPECT_EQ(chat->model().destination().destinationID, "carol");
}

// Tab alone reaches the search field and passes it without starting a
// search; typed text then searches. The results cover the pages: Tab goes
// round the window without entering the pages' lists or the page buttons
// beneath; the keys walk the results and Return opens the person found.
TEST_F(ContactsKeys, TabReachesTheSearchAndTheResultsHideThePagesFromTheKeys) {
  auto* contacts = openActive();
  ASSERT_NE(contacts, nullptr);
  ui::SearchBar* bar = contacts->searchBar();
  ui::TableView* results = contacts->searchResultsTable();
  ASSERT_TRUE(tabToSearchField(bar, 30)) << "Tab never reached the search field";
  EXPECT_TRUE(ui::FocusRing::isAround(bar->textField()->lineEdit()));
  EXPECT_FALSE(contacts->isSearchTableview());
  EXPECT_FALSE(results->isVisible()) << "the focus alone laid the results over the pages";
  // Tab past the field leaves the pages as they were: their list is next.
  ASSERT_TRUE(testsupport::tabInto(&window, contacts->tableOfPage(ContactsPageEnterprise), 10));
  EXPECT_FALSE(results->isVisible());
  EXPECT_FALSE(bar->isSearching());

  ASSERT_TRUE(tabToSearchField(bar, 30));
  testsupport::typeKeys(&window, "e");
  EXPECT_TRUE(contacts->isSearchTableview());
  EXPECT_TRUE(results->isVisible());
  EXPECT_EQ(bar->text(), "e");
  run(1);
  ASSERT_EQ(results->numberOfRowsInSection(0), 8);

  // Round the window: the results and the search bar, never what they cover.
  bool reachedResults = false;
  for (int i = 0; i < 40; ++i) {
    pressKey(&window, Qt::Key_Tab);
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    const std::string name = testsupport::readingOf(focus).name.toStdString();
    EXPECT_FALSE(contacts->pagingView()->isAncestorOf(focus)) << "Tab entered the pages under the results: " << name;
    for (int page : {ContactsPageEnterprise, ContactsPagePersonal, ContactsPageGroup})
      EXPECT_NE(focus, contacts->pageButton(page)) << "Tab reached the covered page button " << name;
    if (focusedRowOf(results)) reachedResults = true;
  }
  EXPECT_TRUE(reachedResults) << "Tab never reached the results";

  // The keys walk the results: End goes to the last one found, and Return
  // opens that person's chat.
  ASSERT_TRUE(testsupport::tabInto(&window, results, 40));
  const int last = results->numberOfRowsInSection(0) - 1;
  ASSERT_EQ(last + 1, static_cast<int>(contacts->searchResults().results().size()));
  ASSERT_TRUE(keyReachesRow(&window, Qt::Key_End, results, last));
  ASSERT_EQ(focusedTitle(results), "Zhang Wei");
  pressKey(&window, Qt::Key_Return);
  run(1);
  screens::ChatDetailViewController* chat = shownChat();
  ASSERT_NE(chat, nullptr) << "Return opened no chat";
  EXPECT_EQ(chat->model().destination().destinationID, "zhangwei");
}

// A click on another page's button takes no focus: the keys, on a row of
// the page gone aside, go to the shown page's list, where Down walks its
// rows. A swipe back takes them to the first page at the row they were on.
// A focus elsewhere, on the search field, stays there.
TEST_F(ContactsKeys, DownAfterAPageSwitchWalksTheShownPage) {
  auto* contacts = openActive();
  ASSERT_NE(contacts, nullptr);
  ui::TableView* enterprise = contacts->tableOfPage(ContactsPageEnterprise);
  ui::TableView* personal = contacts->tableOfPage(ContactsPagePersonal);
  ASSERT_GE(enterprise->numberOfRowsInSection(0), 3);
  ASSERT_EQ(titles(personal), (Texts{"Friends", "Colleagues"}));
  ASSERT_TRUE(testsupport::tabInto(&window, enterprise, 20));
  ASSERT_TRUE(keyReachesRow(&window, Qt::Key_Home, enterprise, 0));
  ASSERT_TRUE(keyReachesRow(&window, Qt::Key_Down, enterprise, 1));

  uitest::tap(contacts->pageButton(ContactsPagePersonal));
  run(0.1);
  ASSERT_EQ(contacts->pages().buttonTag(), ContactsPagePersonal);
  EXPECT_EQ(focusedRowOf(personal), (ui::IndexPath{0, 0})) << "the focus stayed on the page aside";
  EXPECT_FALSE(focusedRowOf(enterprise));
  ASSERT_TRUE(keyReachesRow(&window, Qt::Key_Down, personal, 1));
  EXPECT_EQ(focusedTitle(personal), "Colleagues");
  EXPECT_EQ(focusedRowOf(enterprise), std::nullopt);

  // Swiped back: the organisation's list, at the row the keys were on.
  contacts->pagingView()->dragBy(QPointF(20, 100), QPointF(300, 100));
  run(0.1);
  ASSERT_EQ(contacts->pages().buttonTag(), ContactsPageEnterprise);
  EXPECT_EQ(focusedRowOf(enterprise), (ui::IndexPath{0, 1}));
  ASSERT_TRUE(keyReachesRow(&window, Qt::Key_Down, enterprise, 2));

  // On the search field the focus stays through a page switch.
  ASSERT_TRUE(tabToSearchField(contacts->searchBar(), 30));
  uitest::tap(contacts->pageButton(ContactsPageGroup));
  run(0.1);
  ASSERT_EQ(contacts->pages().buttonTag(), ContactsPageGroup);
  EXPECT_EQ(QApplication::focusWidget(), contacts->searchBar()->textField()->lineEdit());
}

}  // namespace
