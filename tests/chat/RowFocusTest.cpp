// The keyboard focus on the program's lists (the conversation list, its
// search results, a chat) against the fake servers, keys pressed one after
// another: it stays on the conversation, person or message it was on while
// rows arrive, go and move, a gone row gives it to its neighbour, a reload
// never scrolls the list back to it, and a click while the search results
// reorder opens the person shown under it.
#include <QApplication>
#include <QPointer>
#include <QWheelEvent>
#include <filesystem>

#include "chat/ChatFixture.h"
#include "chat/ConversationListFixture.h"
#include "data/ArchiveManager.h"
#include "screens/chat/ChatDetailViewController.h"
#include "screens/messages/rows/ImageMessageCell.h"
#include "support/qt/ListKeys.h"
#include "support/qt/ScreenReader.h"
#include "ui/DetailContactCell.h"
#include "ui/FocusRing.h"
#include "ui/Label.h"
#include "ui/SearchBar.h"
#include "ui/UiTestSupport.h"

namespace {

using testsupport::pressKey;

class RowFocusTest : public convlisttest::ConversationListTest {
 protected:
  void logInActive() {
    logIn();
    QApplication::setActiveWindow(&window);
  }
  static QWidget* focused() { return QApplication::focusWidget(); }
  static QString nameOf(QWidget* widget) {
    return widget ? testsupport::readingOf(widget).name : QString("nothing");
  }
  // The keys take the focus to the row, as a person does: Tab into its
  // list (where the focus may be already, with no ring: no key put it
  // there), then Down or Up to it.
  void tabOnto(QWidget* target) {
    ASSERT_NE(target, nullptr);
    const auto mark = ui::TableView::rowFocusOf(target);
    ASSERT_TRUE(mark && mark->table);
    ASSERT_TRUE(testsupport::tabInto(&window, mark->table, 40)) << "Tab never reached the list";
    const int last = mark->table->numberOfRowsInSection(0) - 1;
    if (focused() == target) pressKey(&window, mark->indexPath.row < last ? Qt::Key_Down : Qt::Key_Up);
    for (int press = 0; press < 80 && focused() != target; ++press) {
      const int at = testsupport::focusedRowOf(mark->table)->row;
      pressKey(&window, at < mark->indexPath.row ? Qt::Key_Down : Qt::Key_Up);
    }
    ASSERT_EQ(focused(), target) << "the keys never reached " << nameOf(target).toStdString();
    ASSERT_TRUE(ui::FocusRing::isAround(target));
  }
  // The wheel turned over the middle of a widget (up: positive notches), as the window system delivers it.
  void wheel(QWidget* over, int notches) {
    const QPointF at(over->width() / 2.0, over->height() / 2.0);
    QWheelEvent event(at, over->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(over, &event);
    flush();
  }
  // The name the screen reader heard last for the focus.
  static QString lastFocusHeard(const testsupport::HeardEvents& heard) {
    QString name;
    for (const auto& e : heard.events)
      if (e.type == QAccessible::Focus) name = e.name;
    return name;
  }
  ui::TableViewCell* conversationRow(const std::string& id) {
    const int row = model().rowOfConversation(id);
    return row < 0 ? nullptr : table().cellForRowAtIndexPath({0, row});
  }
  screens::ChatDetailViewController* topChat() {
    return qobject_cast<screens::ChatDetailViewController*>(messagesTab()->topViewController());
  }
  // Stores a conversation with these messages and shows it in the list.
  void storeConversation(const std::string& id, const data::RecordList<data::Message>& messages) {
    data::Conversation c;
    c.conversationID = id;
    c.conversationName = id;
    ASSERT_TRUE(root.dao().addConversation(c));
    ASSERT_TRUE(root.dao().addMessagesToConversation(messages, id));
    root.conversationManager().loadAllConversation();
    model().refreshTableView();
    flush();
  }
  ui::TableViewCell* messageRow(screens::ChatDetailViewController* chat, const std::string& messageID) {
    const auto index = chat->model().messageArray().indexOfMessageID(messageID);
    return index ? chat->tableView()->cellForRowAtIndexPath({0, static_cast<int>(*index)}) : nullptr;
  }
};

// Three conversations; the focus on the second. A first message from
// someone new puts a conversation on top: Return still opens the focused one.
TEST_F(RowFocusTest, ReturnOpensTheFocusedConversationAfterANewOneCameOnTop) {
  logInActive();
  deliverText("M-1", "lina", "one", "2026-12-01 08:00:00");
  deliverText("M-2", "chenjie", "two", "2026-12-01 09:00:00");
  deliverText("M-3", "bob", "three", "2026-12-01 10:00:00");
  ASSERT_EQ(rowIDs(), (std::vector<std::string>{"bob", "chenjie", "lina"}));
  ASSERT_NO_FATAL_FAILURE(tabOnto(conversationRow("chenjie")));
  deliverText("M-4", "dave", "hello", "2026-12-01 11:00:00");
  ASSERT_EQ(rowIDs(), (std::vector<std::string>{"dave", "bob", "chenjie", "lina"}));
  EXPECT_EQ(focused(), conversationRow("chenjie")) << "the focus is on " << nameOf(focused()).toStdString();
  EXPECT_TRUE(ui::FocusRing::isAround(focused()));
  pressKey(&window, Qt::Key_Return);
  flush();
  ASSERT_NE(topChat(), nullptr);
  EXPECT_EQ(topChat()->model().destination().destinationID, "chenjie");
}

// A conversation deleted above the focused one leaves the focus where it
// was; the focused conversation deleted gives it to the one below.
TEST_F(RowFocusTest, ADeletedConversationAboveKeepsTheFocusAndTheFocusedOneGivesItToItsNeighbour) {
  logInActive();
  deliverText("M-1", "lina", "one", "2026-12-01 08:00:00");
  deliverText("M-2", "chenjie", "two", "2026-12-01 09:00:00");
  deliverText("M-3", "bob", "three", "2026-12-01 10:00:00");
  ASSERT_NO_FATAL_FAILURE(tabOnto(conversationRow("chenjie")));
  testsupport::HeardEvents heard;
  ASSERT_TRUE(table().deleteRowAsUser({0, model().rowOfConversation("bob")}));
  flush();
  ASSERT_EQ(rowIDs(), (std::vector<std::string>{"chenjie", "lina"}));
  EXPECT_EQ(focused(), conversationRow("chenjie")) << "the focus is on " << nameOf(focused()).toStdString();
  EXPECT_TRUE(ui::FocusRing::isAround(focused()));
  EXPECT_EQ(lastFocusHeard(heard), "chenjie");

  ASSERT_TRUE(table().deleteRowAsUser({0, model().rowOfConversation("chenjie")}));
  flush();
  ASSERT_EQ(rowIDs(), (std::vector<std::string>{"lina"}));
  EXPECT_EQ(focused(), conversationRow("lina")) << "the focus is on " << nameOf(focused()).toStdString();
  EXPECT_EQ(lastFocusHeard(heard), "lina");
  pressKey(&window, Qt::Key_Return);
  flush();
  ASSERT_NE(topChat(), nullptr);
  EXPECT_EQ(topChat()->model().destination().destinationID, "lina");
}

// A chat's focused message stays focused when the pull at the top loads the
// older page above it, and the screen reader hears that message named.
TEST_F(RowFocusTest, AnOlderPageKeepsTheFocusOnTheMessage) {
  logInActive();
  data::RecordList<data::Message> stored;
  for (int i = 0; i < 25; ++i)
    stored.push_back(chattest::storedMessage("L" + std::to_string(i), "lina", 1780000000 + i * 60));
  ASSERT_NO_FATAL_FAILURE(storeConversation("lina", stored));
  screens::ChatDetailViewController* chat = openFromList("lina");
  ASSERT_NE(chat, nullptr);
  ui::TableView* list = chat->tableView();
  ASSERT_EQ(chat->model().messageArray().messageRowCount(), 10u);
  auto toTheTop = [&] {
    for (int turn = 0; turn < 40 && list->contentOffset().y() > list->minimumOffset().y() + 0.5; ++turn) wheel(list, 1);
  };
  toTheTop();
  ASSERT_NO_FATAL_FAILURE(tabOnto(messageRow(chat, "L15")));
  const QString focusedName = nameOf(focused());
  ASSERT_TRUE(focusedName.contains("text L15")) << focusedName.toStdString() << " "
                                                << focused()->metaObject()->className();

  testsupport::HeardEvents heard;
  // Up to the top, then one turn more pulls and the older page comes.
  toTheTop();
  wheel(list, 1);
  run(2.5);
  ASSERT_EQ(chat->model().messageArray().messageRowCount(), 20u);
  ui::TableViewCell* row = messageRow(chat, "L15");
  ASSERT_NE(row, nullptr) << "the page's anchor is in view";
  EXPECT_EQ(focused(), row) << "the focus is on " << nameOf(focused()).toStdString();
  EXPECT_TRUE(ui::FocusRing::isAround(focused()));
  EXPECT_EQ(lastFocusHeard(heard), focusedName);
}

// The wheel takes the focused message out of view; a picture's thumbnail
// ready meanwhile redraws its row without scrolling the chat, and the
// message shows its ring again once the wheel brings it back.
TEST_F(RowFocusTest, AThumbnailReadyAfterTheWheelTookTheFocusedMessageAwayScrollsNothing) {
  logInActive();
  const std::filesystem::path folder = *data::ArchiveManager::sharedManager().absoluteFilePath();
  {
    QImage picture(120, 90, QImage::Format_RGB32);
    picture.fill(QColor(30, 140, 90));
    ASSERT_TRUE(picture.save(QString::fromStdString((folder / "focus.png").string())));
  }
  // The picture first (at the top, out of view when the chat opens), then texts.
  data::RecordList<data::Message> stored;
  auto picture = chattest::storedMessage("PIC", "lina", 1780000000, false);
  picture->msgType = data::MsgTypeImage;
  picture->attachmentName = "focus.png";
  picture->content = "focus.png";
  stored.push_back(picture);
  for (int i = 1; i < 10; ++i) {
    stored.push_back(chattest::storedMessage("T" + std::to_string(i), "lina", 1780000000 + i * 60));
    // Rows of a few lines: the picture and the focused row never show together.
    stored.back()->content = "text T" + std::to_string(i) +
                             " which runs over a few lines of the bubble, as a longer reply does when a"
                             " colleague explains where the meeting moved and why it starts later today";
  }
  ASSERT_NO_FATAL_FAILURE(storeConversation("lina", stored));
  screens::ChatDetailViewController* chat = openFromList("lina");
  ASSERT_NE(chat, nullptr);
  ui::TableView* list = chat->tableView();
  ASSERT_EQ(messageRow(chat, "PIC"), nullptr) << "the picture shows from the start";
  auto shownPicture = [&] {
    auto* row = qobject_cast<screens::ImageMessageCell*>(messageRow(chat, "PIC"));
    return row ? row->messageImageView()->image().size() : QSizeF();
  };
  ASSERT_NO_FATAL_FAILURE(tabOnto(messageRow(chat, "T8")));

  // Up until the picture shows: its thumbnail is asked for then.
  int turns = 0;
  while (!messageRow(chat, "PIC") && turns < 60) {
    wheel(list, 1);
    ++turns;
  }
  ASSERT_EQ(messageRow(chat, "T8"), nullptr);
  EXPECT_EQ(focused(), list) << "the list holds the focus of the row out of view";
  ASSERT_NE(messageRow(chat, "PIC"), nullptr) << turns << " turns at " << list->contentOffset().y();
  ASSERT_NE(qobject_cast<screens::ImageMessageCell*>(messageRow(chat, "PIC")), nullptr)
      << messageRow(chat, "PIC")->metaObject()->className();
  const QSizeF placeholder = shownPicture();
  const QPointF readingAt = list->contentOffset();
  run(1);  // the thumbnail is made off the main thread and its row redrawn
  EXPECT_FALSE(shownPicture().isEmpty()) << "no thumbnail came";
  EXPECT_NE(shownPicture(), placeholder) << "no thumbnail came";
  EXPECT_EQ(list->contentOffset(), readingAt) << "the redraw pulled the chat back";
  EXPECT_EQ(focused(), list);

  wheel(list, -turns);
  ui::TableViewCell* row = messageRow(chat, "T8");
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(focused(), row) << "the focus is on " << nameOf(focused()).toStdString();
  EXPECT_TRUE(ui::FocusRing::isAround(focused()));
}

// ---------------------------------------------------------------- the search's results

class RowFocusSearch : public RowFocusTest {
 protected:
  RowFocusSearch() {
    center.users = {{"11", "anna", "Anna", "Sales"}, {"12", "andy", "Andy", "R&D"}, {"13", "anton", "Anton", "Ops"}};
  }
  void type(const QString& text) {
    ui::SearchBar* bar = list()->searchBar();
    bar->becomeFirstResponder();
    bar->setText(text);
  }
  void presence(const std::string& account, int code) {
    core::KvxCommand command("NTE");
    command.arrayParam = {"NUSS", std::to_string(code), account};
    server.sendNow(command.textForm(false, core::PercentEscaping::Doubled));
  }
  QString shownName(int row) {
    ui::TableView* results = list()->searchResultsTableView();
    auto* cell = qobject_cast<ui::DetailContactCell*>(results->cellForRowAtIndexPath({0, row}));
    return cell ? cell->textLabel()->text() : QString();
  }
};

// A presence answer reorders the results 0.15 s later, with their redraw: a
// click before that opens the person the row under it shows.
TEST_F(RowFocusSearch, AClickWhileTheResultsAreAboutToReorderOpensThePersonShown) {
  logInActive();
  type("an");
  run(2);
  ui::TableView* results = list()->searchResultsTableView();
  ASSERT_EQ(results->numberOfRowsInSection(0), 3);
  ASSERT_EQ(shownName(0), "Anna");
  presence("anton@korvex.local", 3);
  run(0.05);
  ASSERT_EQ(shownName(0), "Anna") << "the rows moved before their redraw";
  const QRect first = results->rectForRowAtIndexPath({0, 0}).toRect().translated(0, -int(results->contentOffset().y()));
  uitest::tap(results, first.center());
  flush();
  ASSERT_NE(topChat(), nullptr);
  EXPECT_EQ(topChat()->model().destination().destinationID.rfind("anna", 0), 0u)
      << topChat()->model().destination().destinationID;
}

}  // namespace
