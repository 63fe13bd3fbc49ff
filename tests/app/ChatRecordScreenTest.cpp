// The chat history viewer in the program's window, offscreen, against the
// fake messaging and file servers: its pages turned with the page bar's real
// buttons, the search typed into its bar, leaving it, confirmations, the
// group check, the viewer's own row rules, and its pictures.
#include <QApplication>
#include <QBuffer>
#include <QPointer>
#include <fstream>
#include <functional>

#include "ProgramFixture.h"
#include "chat/ChatFixture.h"
#include "core/FileTransfers.h"
#include "core/PropertyKeys.h"
#include "core/UserTexts.h"
#include "core/Verbs.h"
#include "data/ArchiveManager.h"
#include "data/ConversationManager.h"
#include "peer/FakeFileServer.h"
#include "platform/Files.h"
#include "data/TemporaryGroupKey.h"
#include "data/UsersManager.h"
#include "screens/contacts/UserDetailViewController.h"
#include "screens/history/ChatRecordOpening.h"
#include "screens/history/ChatRecordPages.h"
#include "screens/history/ChatRecordToolView.h"
#include "screens/history/ChatRecordViewController.h"
#include "screens/messages/rows/AttachmentMessageCell.h"
#include "screens/messages/labels/FaceLabel.h"
#include "screens/messages/rows/ImageMessageCell.h"
#include "screens/messages/rows/MessageCell.h"
#include "screens/messages/rows/MixTableViewCell.h"
#include "screens/messages/rows/TextMessageCell.h"
#include "shell/MP_ImageBrowser.h"
#include "shell/MP_PhotoImageView.h"
#include "shell/MainTabViewController.h"
#include "support/qt/ListKeys.h"
#include "support/qt/ScreenReader.h"
#include "ui/CustomBarViews.h"
#include "ui/FocusRing.h"
#include "ui/ImageView.h"
#include "ui/AlertView.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/TextField.h"
#include "ui/UiTestSupport.h"

using screens::ChatRecordToolView;
using screens::ChatRecordViewController;

namespace {

constexpr data::Date kEpoch = 1780000000;

std::vector<std::string> idsOf(const std::vector<std::shared_ptr<data::Message>>& messages) {
  std::vector<std::string> ids;
  for (const auto& m : messages) ids.push_back(m ? m->messageID.value_or("") : "(none)");
  return ids;
}

std::vector<std::string> names(const std::string& prefix, int from, int to) {
  std::vector<std::string> ids;
  for (int i = from; i < to; ++i) ids.push_back(prefix + std::to_string(i));
  return ids;
}

struct RecordingScreen : ui::Screen {
  explicit RecordingScreen(std::string what) : what(std::move(what)) {}
  std::string what;
};

class ChatRecordScreen : public apptest::ProgramTest {
 public:
  using ProgramTest::messagesTab;  // the leaving cases use it

  ChatRecordScreen() {
    files.listen(world.network, "127.0.0.1", 6663);
    logIn();
  }


  // Stores `count` messages of the conversation a minute apart (IDs prefix +
  // index), with its record, and loads it as the manager does at login.
  void storeConversation(const std::string& id, int count, std::int64_t type = 0, const std::string& prefix = "S",
                         std::function<void(data::Message&, int)> shape = {}) {
    data::Conversation c;
    c.conversationID = id;
    c.conversationName = "Name of " + id;
    c.conversationType = type;
    c.lastMsgDateTime = kEpoch + count * 60;
    root.dao().addConversation(c);
    data::RecordList<data::Message> messages;
    for (int i = 0; i < count; ++i) {
      auto m = chattest::storedMessage(prefix + std::to_string(i), id, kEpoch + i * 60, true,
                                       static_cast<std::uint64_t>(type));
      if (shape) shape(*m, i);
      messages.push_back(m);
    }
    ASSERT_TRUE(root.dao().addMessagesToConversation(messages, id));
    root.conversationManager().loadAllConversation();
  }

  screens::ChatServices services() {
    screens::ChatServices s{world.loop, world.notifications, world.pool, media, nullptr, chatDesktop, {}};
    s.avatarPicture = [this](const std::string& account) {
      avatarAccounts.push_back(account);
      QImage picture(44, 44, QImage::Format_ARGB32);
      picture.fill(account == "demo" ? Qt::blue : Qt::darkRed);
      return picture;
    };
    // The openings record what they were asked and push a stand-in.
    auto pushed = [](ui::Screen& from, const char* what) {
      if (ui::NavigationController* navigation = from.navigationController())
        navigation->pushViewController(new RecordingScreen(what), false);
    };
    s.openings.userDetails = [this, pushed](ui::Screen& from, const std::string& account, const std::string&,
                                            const screens::ChatRecordSubject& conversation) {
      opened.push_back("user " + account + " in " + conversation.destinationID + " type " +
                       std::to_string(conversation.conversationType));
      pushed(from, "user");
    };
    s.openings.attachmentDetail = [this, pushed](ui::Screen& from, const std::string& guid, const std::string& name,
                                                 const std::string& size) {
      opened.push_back("file " + guid + " " + name + " " + size);
      pushed(from, "file");
    };
    s.openings.folderList = [this, pushed](ui::Screen& from, const data::Message& m, std::optional<std::int64_t> type) {
      opened.push_back("folder " + m.attachmentName.value_or("") + (type ? " " + std::to_string(*type) : ""));
      pushed(from, "folder");
    };
    return s;
  }

  ChatRecordViewController* open(const std::string& id, std::int64_t type = 0,
                                 std::optional<std::shared_ptr<data::EnterpriseOrg>> group = std::nullopt) {
    auto* viewer = new ChatRecordViewController(services(), id, type, "Name of " + id, false, group);
    messagesTab()->pushViewController(viewer, false);
    flush();
    return viewer;
  }

  // The page bar shown now (rebuilt after every page change).
  static ChatRecordToolView* bar(ChatRecordViewController* viewer) { return viewer->chatView(); }
  static QString label(ChatRecordViewController* viewer) { return bar(viewer)->pageLable()->text(); }
  static std::vector<ui::Button*> buttons(ChatRecordViewController* viewer) {
    return {bar(viewer)->firstButton(), bar(viewer)->nextButton(), bar(viewer)->proButton(), bar(viewer)->lastButton()};
  }
  // Whether each of first, previous, next and last acts, checked on both
  // its touches and its picture.
  static std::vector<bool> acting(ChatRecordViewController* viewer) {
    std::vector<bool> out;
    for (ui::Button* b : buttons(viewer)) {
      const QString picture = b->backgroundImageForState(ui::ControlStateNormal).name();
      const bool enabled = b->isUserInteractionEnabled();
      EXPECT_EQ(picture, ChatRecordToolView::pictureFamily(b->tag()) + (enabled ? "1" : "2"));
      out.push_back(enabled);
    }
    return out;
  }
  void press(ChatRecordViewController* viewer, int tag) {
    for (ui::Button* b : buttons(viewer))
      if (b->tag() == tag) uitest::tap(b);
    flush();
  }
  static std::vector<std::string> pageIDs(ChatRecordViewController* viewer) {
    return idsOf(viewer->pages().pageMessages());
  }
  static bool startsWithDateRow(ChatRecordViewController* viewer) {
    const auto& rows = viewer->messagesArray().rows();
    return !rows.empty() && std::holds_alternative<screens::ChatDateRow>(rows.front());
  }
  std::vector<std::string> sharedRecordIDs(const std::string& id) {
    auto conversation = root.conversationManager().conversationWithCustomerGID(id);
    return conversation ? idsOf(conversation->messages) : std::vector<std::string>{};
  }
  void typeSearch(ChatRecordViewController* viewer, const QString& text) {
    if (!viewer->searchBar()->isEditing()) {
      ASSERT_TRUE(viewer->searchBar()->becomeFirstResponder());
    }
    viewer->searchBar()->textField()->setText(text);
    run(0);  // the search's stretches and its page, handed back on the main loop
  }
  // The file-information requests ("fget") the file server had for a file.
  std::size_t infoRequests(const std::string& guid) const {
    std::size_t n = 0;
    for (const auto& c : files.received) {
      const auto it = c.dicProperty.find(core::props::kFguid);
      if (c.GetParam(0) == core::verbs::kFget && it != c.dicProperty.end() && it->second == guid) ++n;
    }
    return n;
  }
  ui::TableViewCell* rowAt(ChatRecordViewController* viewer, int row) {
    return viewer->tableView()->cellForRowAtIndexPath({0, row});
  }

  peer::FakeFileServer files;
  std::shared_ptr<chattest::RecordingMedia> media = std::make_shared<chattest::RecordingMedia>();
  std::shared_ptr<chattest::FakeChatDesktop> chatDesktop = std::make_shared<chattest::FakeChatDesktop>();
  std::vector<std::string> avatarAccounts;
  std::vector<std::string> opened;
};

}  // namespace

TEST_F(ChatRecordScreen, PagesTurnWithTheBarAndItsButtonsStopAtTheEnds) {
  constexpr int F = ChatRecordToolView::kFirstTag, P = ChatRecordToolView::kPreviousTag,
                N = ChatRecordToolView::kNextTag, L = ChatRecordToolView::kLastTag;
  struct Step {
    int press;
    const char* label;
    std::vector<std::string> page;
    std::vector<bool> acting;  // first, previous, next, last
  };
  struct Case {
    int stored;
    Step opened;
    std::vector<Step> steps;
  } cases[] = {
      {0, {0, "1/1", {}, {false, false, false, false}}, {{F, "1/1", {}, {false, false, false, false}}}},
      {10, {0, "1/1", names("S", 0, 10), {false, false, false, false}}, {{P, "1/1", names("S", 0, 10), {false, false, false, false}}}},
      {11,
       {0, "2/2", {"S10"}, {true, true, false, false}},
       {{F, "1/2", names("S", 0, 10), {false, false, true, true}},
        {N, "2/2", {"S10"}, {true, true, false, false}},
        {N, "2/2", {"S10"}, {true, true, false, false}}}},
      {25,
       {0, "3/3", names("S", 20, 25), {true, true, false, false}},
       {{P, "2/3", names("S", 10, 20), {true, true, true, true}},
        {P, "1/3", names("S", 0, 10), {false, false, true, true}},
        {P, "1/3", names("S", 0, 10), {false, false, true, true}},
        {L, "3/3", names("S", 20, 25), {true, true, false, false}},
        {F, "1/3", names("S", 0, 10), {false, false, true, true}},
        {N, "2/3", names("S", 10, 20), {true, true, true, true}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    const std::string id = "peer" + std::to_string(c.stored);
    if (c.stored > 0) storeConversation(id, c.stored);
    ChatRecordViewController* viewer = open(id);
    EXPECT_EQ(label(viewer), c.opened.label);
    EXPECT_EQ(pageIDs(viewer), c.opened.page);
    EXPECT_EQ(acting(viewer), c.opened.acting);
    EXPECT_EQ(startsWithDateRow(viewer), c.stored > 0);
    EXPECT_EQ(viewer->tableView()->numberOfRowsInSection(0), static_cast<int>(viewer->messagesArray().size()));
    for (const auto& step : c.steps) {
      SCOPED_TRACE(step.press);
      press(viewer, step.press);
      EXPECT_EQ(label(viewer), step.label);
      EXPECT_EQ(pageIDs(viewer), step.page);
      EXPECT_EQ(acting(viewer), step.acting);
      // Every page starts with a date row (the messages are a minute apart).
      EXPECT_EQ(startsWithDateRow(viewer), c.stored > 0);
    }
    messagesTab()->popToRootViewController(false);
    flush();
  }
}

// A page button pressed from the keyboard keeps the focus as the bar is
// built again for the new page: the same button of the new bar has it,
// ringed, and the screen reader hears that button alone. A button the turn
// switched off hands the focus to its nearest one that acts.
TEST_F(ChatRecordScreen, APageButtonPressedFromTheKeyboardKeepsTheFocusInTheRebuiltBar) {
  storeConversation("bob", 35);
  ChatRecordViewController* viewer = open("bob");
  QApplication::setActiveWindow(&window);
  ASSERT_EQ(label(viewer), "4/4");
  for (int i = 0; i < 30 && QApplication::focusWidget() != bar(viewer)->nextButton(); ++i)
    testsupport::pressKey(&window, Qt::Key_Tab);
  ASSERT_EQ(QApplication::focusWidget(), bar(viewer)->nextButton()) << "Tab never reached the previous-page button";
  struct Step {
    int key;
    const char* label;
    std::function<ui::Button*(ChatRecordToolView*)> focus;
  };
  const auto previous = [](ChatRecordToolView* b) { return b->nextButton(); };
  const auto next = [](ChatRecordToolView* b) { return b->proButton(); };
  const auto last = [](ChatRecordToolView* b) { return b->lastButton(); };
  const Step steps[] = {
      {Qt::Key_Space, "3/4", previous},
      {Qt::Key_Return, "2/4", previous},
      {Qt::Key_Space, "1/4", next},  // the previous-page button is off on the first page
      {Qt::Key_Tab, "1/4", last},
      // Next and last are off on the last page: the previous-page button, before them.
      {Qt::Key_Space, "4/4", previous},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.label);
    ChatRecordToolView* before = bar(viewer);
    testsupport::HeardEvents heard;
    testsupport::pressKey(&window, step.key);
    flush();
    EXPECT_EQ(label(viewer), step.label);
    ui::Button* expected = step.focus(bar(viewer));
    // Stopped here otherwise: the next key would act wherever the focus went.
    ASSERT_EQ(QApplication::focusWidget(), expected)
        << "the focus is on " << testsupport::readingOf(QApplication::focusWidget()).name.toStdString();
    EXPECT_TRUE(ui::FocusRing::isAround(expected));
    EXPECT_EQ(testsupport::focusNamesHeard(heard), QStringList{testsupport::readingOf(expected).name});
    if (step.key != Qt::Key_Tab) {
      EXPECT_NE(bar(viewer), before) << "the bar was not built again";
    }
  }
}

// The keys walk a page as a list; Up on its first row shows the older page
// as a pull does, the focus on that page's newest message, right above the
// one it left, and the screen reader hears that message alone. On the first
// page Up has nowhere to go and nothing changes.
TEST_F(ChatRecordScreen, UpOnAPagesFirstRowShowsTheOlderPageWithTheFocusOnItsNewestMessage) {
  storeConversation("bob", 25);
  ChatRecordViewController* viewer = open("bob");
  QApplication::setActiveWindow(&window);
  ui::TableView* list = viewer->tableView();
  ASSERT_EQ(label(viewer), "3/3");
  ASSERT_TRUE(testsupport::tabInto(&window, list, 20)) << "Tab never reached the page's rows";
  ASSERT_TRUE(testsupport::keyReachesRow(&window, Qt::Key_Home, list, 0));
  for (int row = 1; row < list->numberOfRowsInSection(0); ++row)
    ASSERT_TRUE(testsupport::keyReachesRow(&window, Qt::Key_Down, list, row));
  ASSERT_TRUE(testsupport::keyReachesRow(&window, Qt::Key_Home, list, 0));
  EXPECT_EQ(label(viewer), "3/3") << "reaching the first row turned the page";

  struct Step {
    const char* label;
    std::string newest;  // the message the focus goes to
  };
  for (const Step& step : {Step{"2/3", "S19"}, Step{"1/3", "S9"}}) {
    SCOPED_TRACE(step.label);
    testsupport::HeardEvents heard;
    testsupport::pressKey(&window, Qt::Key_Up);
    flush();
    EXPECT_EQ(label(viewer), step.label);
    const int newest = static_cast<int>(*viewer->messagesArray().indexOfMessageID(step.newest));
    EXPECT_EQ(newest, list->numberOfRowsInSection(0) - 1);
    ASSERT_EQ(testsupport::focusedRowOf(list), (ui::IndexPath{0, newest}));
    EXPECT_EQ(QApplication::focusWidget(), rowAt(viewer, newest));
    EXPECT_TRUE(testsupport::wholeInView(list, {0, newest}));
    EXPECT_TRUE(ui::FocusRing::isAround(QApplication::focusWidget()));
    // The screen reader hears that message alone: not the list, nor the
    // page's other rows on the way.
    const QStringList names = testsupport::focusNamesHeard(heard);
    EXPECT_EQ(names, QStringList{testsupport::readingOf(rowAt(viewer, newest)).name}) << names.join("; ").toStdString();
    ASSERT_FALSE(names.isEmpty());
    EXPECT_TRUE(names.back().contains(QString::fromStdString("text " + step.newest))) << names.back().toStdString();
    ASSERT_TRUE(testsupport::keyReachesRow(&window, Qt::Key_Home, list, 0));
  }
  ASSERT_TRUE(testsupport::keyReachesRow(&window, Qt::Key_Up, list, 0));
  EXPECT_EQ(label(viewer), "1/3");
}

TEST_F(ChatRecordScreen, LeavingInAnyWayLeavesTheSharedRecordAsItWas) {
  storeConversation("bob", 25);
  const std::vector<std::string> before = sharedRecordIDs("bob");
  ASSERT_EQ(before, names("S", 15, 25));
  struct Case {
    const char* how;
    std::function<void(ChatRecordScreen&, ChatRecordViewController*)> leave;
  } cases[] = {
      {"back button",
       [](ChatRecordScreen&, ChatRecordViewController* viewer) {
         uitest::tap(ui::leftNavBarItem(viewer)->customButton());
       }},
      {"to the root", [](ChatRecordScreen& t, ChatRecordViewController*) { t.messagesTab()->popToRootViewController(false); }},
      {"covered", [](ChatRecordScreen& t, ChatRecordViewController*) {
         t.messagesTab()->pushViewController(new RecordingScreen("other"), false);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    ChatRecordViewController* viewer = open("bob");
    press(viewer, ChatRecordToolView::kFirstTag);
    ASSERT_EQ(pageIDs(viewer), names("S", 0, 10));
    EXPECT_EQ(sharedRecordIDs("bob"), before);
    c.leave(*this, viewer);
    flush();
    EXPECT_EQ(sharedRecordIDs("bob"), before);
    messagesTab()->popToRootViewController(false);
    flush();
  }
}

TEST_F(ChatRecordScreen, SearchFindsTheExactTextOnceAlsoAfterAPushedScreenReturns) {
  const char* texts[] = {"xabcx", "ABC", "abc", "nothing here", "ab c"};
  storeConversation("bob", 5, 0, "T", [&](data::Message& m, int i) { m.content = texts[i]; });
  storeConversation("carol", 1, 0, "C", [](data::Message& m, int) { m.content = "abc"; });
  ChatRecordViewController* viewer = open("bob");
  EXPECT_FALSE(viewer->isSearchActive());

  typeSearch(viewer, "abc");
  EXPECT_TRUE(viewer->isSearchActive());
  EXPECT_EQ(idsOf(viewer->resultArray()), (std::vector<std::string>{"T0", "T2"}));
  // Message rows only, no date rows.
  EXPECT_EQ(viewer->tableView()->numberOfRowsInSection(0), 2);
  ASSERT_NE(qobject_cast<screens::TextMessageCell*>(rowAt(viewer, 0)), nullptr);

  // A screen pushed over the viewer and closed again finds nothing twice.
  messagesTab()->pushViewController(new RecordingScreen("details"), false);
  flush();
  messagesTab()->popViewController(false);
  flush();
  EXPECT_EQ(idsOf(viewer->resultArray()), (std::vector<std::string>{"T0", "T2"}));
  EXPECT_EQ(viewer->tableView()->numberOfRowsInSection(0), 2);

  // The page bar still turns the page behind the results.
  typeSearch(viewer, "");
  EXPECT_TRUE(viewer->isSearchActive());
  EXPECT_TRUE(viewer->resultArray().empty());
  EXPECT_EQ(viewer->tableView()->numberOfRowsInSection(0), 0);

  uitest::tap(viewer->searchBar()->cancelButton());
  flush();
  EXPECT_FALSE(viewer->isSearchActive());
  EXPECT_EQ(viewer->tableView()->numberOfRowsInSection(0), 6);  // a date row and the five messages
}

// Results come a page at a time, oldest first: the last result scrolled
// into view asks for the next page, until the history ends. A newer text
// cancels the search still running: only its own results ever show.
TEST_F(ChatRecordScreen, SearchResultsComeAPageAtATimeAndANewerTextCancelsTheOneRunning) {
  constexpr int kStored = 45;
  constexpr int kPage = static_cast<int>(screens::ChatRecordPages::kSearchPageSize);
  storeConversation("bob", kStored, 0, "S", [](data::Message& m, int i) {
    m.content = i % 3 == 0 ? "three " + std::to_string(i) : "hit " + std::to_string(i);
  });
  std::vector<std::string> hits;
  for (int i = 0; i < kStored; ++i)
    if (i % 3 != 0) hits.push_back("S" + std::to_string(i));
  ChatRecordViewController* viewer = open("bob");

  typeSearch(viewer, "hit");
  EXPECT_EQ(idsOf(viewer->resultArray()), std::vector<std::string>(hits.begin(), hits.begin() + kPage));
  for (std::size_t shown = kPage; shown < hits.size(); shown = std::min(hits.size(), shown + kPage)) {
    SCOPED_TRACE(shown);
    EXPECT_TRUE(viewer->pages().searchHasMore());
    viewer->tableView()->scrollToRowAtIndexPath({0, static_cast<int>(shown) - 1}, ui::TableViewScrollPosition::Bottom,
                                                false);
    run(0);
    const std::size_t now = std::min(hits.size(), shown + kPage);
    EXPECT_EQ(idsOf(viewer->resultArray()), std::vector<std::string>(hits.begin(), hits.begin() + now));
    EXPECT_EQ(viewer->tableView()->numberOfRowsInSection(0), static_cast<int>(now));
  }
  EXPECT_FALSE(viewer->pages().searchHasMore());

  // Typed one after the other before the store answers: the first search
  // is cancelled and its results never show, now or later.
  viewer->searchBar()->textField()->setText("hi");
  EXPECT_TRUE(viewer->resultArray().empty());  // the earlier results went at once
  EXPECT_TRUE(viewer->pages().isSearching());
  viewer->searchBar()->textField()->setText("three");
  run(0);
  std::vector<std::string> threes;
  for (int i = 0; i < kStored; i += 3) threes.push_back("S" + std::to_string(i));
  EXPECT_EQ(idsOf(viewer->resultArray()), threes);
  run(1);
  EXPECT_EQ(idsOf(viewer->resultArray()), threes);

  // Leaving cancels the search running: nothing reaches the viewer once it is gone.
  viewer->searchBar()->textField()->setText("hit");
  messagesTab()->popToRootViewController(false);
  flush();
  run(1);
}

// The viewer's rows work from the keyboard and a screen reader as a tap on
// their bubble does, and the incoming avatar is a button of its own.
TEST_F(ChatRecordScreen, ARowsReturnSpaceAndScreenReaderPressOpenWhatItsBubbleOpens) {
  storeConversation("bob", 2, 0, "K", [](data::Message& m, int i) {
    if (i != 1) return;
    m.msgType = data::MsgTypeFile;
    m.attachmentGuid = "G-7";
    m.attachmentName = "G-7_plan.txt";
    m.attachmentSize = "2048";
    m.attachmentType = "1";
  });
  QApplication::setActiveWindow(&window);
  ChatRecordViewController* viewer = open("bob");
  // The file message's row.
  auto fileRow = [&]() -> screens::MessageCell* {
    for (const auto& path : viewer->tableView()->indexPathsForVisibleRows())
      if (auto* row = qobject_cast<screens::MessageCell*>(viewer->tableView()->cellForRowAtIndexPath(path)))
        if (row->object() && row->object()->messageID == "K1") return row;
    return nullptr;
  };
  auto* row = fileRow();
  ASSERT_NE(row, nullptr);
  const std::pair<const char*, std::function<void()>> ways[] = {
      {"Return", [&] {
         row->setFocus(Qt::TabFocusReason);
         testsupport::pressKey(&window, Qt::Key_Return);
       }},
      {"Space", [&] {
         row->setFocus(Qt::TabFocusReason);
         testsupport::pressKey(&window, Qt::Key_Space);
       }},
      {"a screen reader's press", [&] {
         EXPECT_TRUE(testsupport::doAccessibleAction(QAccessible::queryAccessibleInterface(row),
                                                     QAccessibleActionInterface::pressAction()));
       }},
  };
  for (const auto& [way, press] : ways) {
    SCOPED_TRACE(way);
    opened.clear();
    press();
    run(0.5);
    EXPECT_EQ(opened, std::vector<std::string>{"file G-7 G-7_plan.txt 2048"});
    messagesTab()->popViewController(false);
    run(0.5);
    row = fileRow();
    ASSERT_NE(row, nullptr);
  }
  const testsupport::Reading avatar = testsupport::readingOf(row->avatarImageView());
  EXPECT_EQ(avatar.role, QAccessible::Button);
  EXPECT_EQ(avatar.name, "Peer");
  opened.clear();
  EXPECT_TRUE(testsupport::doAccessibleAction(QAccessible::queryAccessibleInterface(row->avatarImageView()),
                                              QAccessibleActionInterface::pressAction()));
  run(0.5);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened.front().rfind("user bob", 0), 0u) << opened.front();
}

TEST_F(ChatRecordScreen, OnlyItsOwnConversationsConfirmationsReachItsRows) {
  storeConversation("bob", 3, 0, "B", [](data::Message& m, int i) {
    if (i == 2) {
      m.direction = data::MsgDirectionOut;
      m.status = data::MsgStatusFailed;
    }
  });
  storeConversation("carol", 1, 0, "B2");
  ChatRecordViewController* viewer = open("bob");
  const auto failed = viewer->pages().pageMessageWithID("B2");
  ASSERT_NE(failed, nullptr);

  // A confirmation naming this message's ID but another conversation changes nothing.
  auto other = std::make_shared<data::Message>(*failed);
  other->destinationID = "carol";
  other->status = data::MsgStatusDone;
  viewer->didFinishSendMessage(other);
  EXPECT_EQ(failed->status, data::MsgStatusFailed);

  // The failure mark offers the resend; "Confirm" sends it; the server's
  // confirmation reaches the row although the message is not in memory.
  auto* row = qobject_cast<screens::MessageCell*>(rowAt(viewer, 3));
  ASSERT_NE(row, nullptr);
  ASSERT_TRUE(row->isStatueFail());
  row->actionErrorClick();
  flush();
  ASSERT_EQ(ui::AlertView::visibleAlerts().size(), 1u);
  ui::AlertView* alert = ui::AlertView::visibleAlerts().front();
  EXPECT_EQ(alert->message().toStdString(), core::texts::kWhetherToResend);
  alert->tapButtonAtIndex(0);
  flush();
  EXPECT_EQ(failed->status, data::MsgStatusSending);
  run(2);
  EXPECT_EQ(failed->status, data::MsgStatusDone);
  row = qobject_cast<screens::MessageCell*>(rowAt(viewer, 3));
  EXPECT_FALSE(row->isStatueFail());
  EXPECT_EQ(sharedRecordIDs("bob"), (std::vector<std::string>{"B0", "B1", "B2"}));
}

TEST_F(ChatRecordScreen, AGroupWhoseMembershipCheckFailsStillShowsItsHistory) {
  storeConversation("G42", 3, 1);
  auto group = std::make_shared<data::EnterpriseOrg>();
  group->orgID = "G42";
  ChatRecordViewController* viewer = open("G42", 1, group);
  ASSERT_EQ(ui::AlertView::visibleAlerts().size(), 1u);
  EXPECT_EQ(ui::AlertView::visibleAlerts().front()->message().toStdString(), core::texts::kKickedOutOfGroup);
  ui::AlertView::visibleAlerts().front()->tapButtonAtIndex(0);
  flush();
  EXPECT_EQ(pageIDs(viewer), names("S", 0, 3));
  EXPECT_EQ(label(viewer), "1/1");
  // Without a group the check is not made.
  open("G42", 1);
  EXPECT_TRUE(ui::AlertView::visibleAlerts().empty());
}

TEST_F(ChatRecordScreen, ItsRowsFollowTheViewersOwnRules) {
  storeConversation("G7", 5, 1, "R", [](data::Message& m, int i) {
    switch (i) {
      case 0:  // outgoing text from another device: the own avatar, by the own account
        m.direction = data::MsgDirectionOut;
        m.sendID = "elsewhere";
        m.content = "call 13812345678 or 1234567";
        break;
      case 1: m.content = "incoming text"; break;
      case 2:
        m.msgType = data::MsgTypeFile;
        m.attachmentGuid = "F9";
        m.attachmentName = "F9_plan.pdf";
        m.attachmentSize = "2048";
        break;
      case 3: {
        // Read from its body when the store loads it.
        m.msgType = data::MsgTypeMixed;
        m.contextType = data::kContentTypeVkf;
        m.content = "<VKF><Text>see </Text><Text>the plan</Text></VKF>";
        break;
      }
      default: m.content = "the last one"; break;
    }
  });
  ChatRecordViewController* viewer = open("G7", 1);
  // Rows: date, R0..R4.
  avatarAccounts.clear();
  viewer->tableView()->reloadRowsAtIndexPaths({ui::IndexPath{0, 1}});
  flush();
  auto* own = qobject_cast<screens::TextMessageCell*>(rowAt(viewer, 1));
  ASSERT_NE(own, nullptr);
  EXPECT_NE(std::find(avatarAccounts.begin(), avatarAccounts.end(), "demo"), avatarAccounts.end());
  EXPECT_EQ(std::find(avatarAccounts.begin(), avatarAccounts.end(), "elsewhere"), avatarAccounts.end());
  EXPECT_EQ(own->avatarImageView()->image().bitmap().pixelColor(1, 1), QColor(Qt::blue));

  // No avatar action on an incoming text; the file row's opens the details.
  auto* incoming = qobject_cast<screens::TextMessageCell*>(rowAt(viewer, 2));
  ASSERT_NE(incoming, nullptr);
  EXPECT_EQ(incoming->displayLabel()->text(), QString("Peer"));
  incoming->actionAvaterClick();
  EXPECT_TRUE(opened.empty());
  auto* file = qobject_cast<screens::AttachmentMessageCell*>(rowAt(viewer, 3));
  ASSERT_NE(file, nullptr);
  file->actionAvaterClick();
  flush();
  EXPECT_EQ(opened, std::vector<std::string>{"user G7 in G7 type 1"});
  messagesTab()->popViewController(false);
  flush();

  // A file opens its details: nothing records here, so nothing blocks it.
  opened.clear();
  qobject_cast<screens::AttachmentMessageCell*>(rowAt(viewer, 3))->actionBubbleTap();
  flush();
  EXPECT_EQ(opened, std::vector<std::string>{"file F9 F9_plan.pdf 2048"});
  messagesTab()->popViewController(false);
  flush();

  // A mixed row of a group shows neither the name nor the group look.
  ASSERT_NE(rowAt(viewer, 4), nullptr);
  auto* mixed = qobject_cast<screens::MixTableViewCell*>(rowAt(viewer, 4));
  ASSERT_NE(mixed, nullptr) << rowAt(viewer, 4)->metaObject()->className();
  ASSERT_NE(mixed, nullptr);
  EXPECT_FALSE(mixed->isGroupMessage());

  // No row offers a menu.
  EXPECT_FALSE(own->canPerformAction(screens::MessageMenuAction::Copy));

  // Phone links: 11 characters are called, 7 digits (though a number) are not.
  viewer->linkTapped("13812345678", screens::LinkType::PhoneNumber);
  viewer->linkTapped("1234567", screens::LinkType::PhoneNumber);
  viewer->linkTapped("www.example.com", screens::LinkType::URL);
  EXPECT_EQ(chatDesktop->opened, (std::vector<std::string>{"tel://13812345678", "http://www.example.com"}));
  EXPECT_TRUE(ChatRecordViewController::isCallableNumber("13812345678"));
  EXPECT_FALSE(ChatRecordViewController::isCallableNumber("1234567"));
  EXPECT_FALSE(ChatRecordViewController::isCallableNumber("1381234567x"));

  // Refreshing one row keeps the list where it is.
  viewer->tableView()->setContentOffset(QPointF(0, 40));
  const QPointF offset = viewer->tableView()->contentOffset();
  viewer->_reloadCellForMessage("R4");
  flush();
  EXPECT_EQ(viewer->tableView()->contentOffset(), offset);
}

TEST_F(ChatRecordScreen, APictureFetchedWhileItIsOpenShowsWhenItArrivesAndOpensInTheBrowser) {
  QImage picture(64, 48, QImage::Format_RGB32);
  picture.fill(Qt::darkGreen);
  QByteArray png;
  {
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
  }
  files.putFile("P1", "photo.png", std::string(png.constData(), static_cast<std::size_t>(png.size())));
  storeConversation("bob", 2, 0, "I", [](data::Message& m, int i) {
    if (i != 1) return;
    m.msgType = data::MsgTypeImage;
    m.status = data::MsgStatusNew;
    m.attachmentGuid = "P1";
    m.attachmentName = "photo.png";
  });
  ChatRecordViewController* viewer = open("bob");
  const auto image = viewer->pages().pageMessageWithID("I1");
  ASSERT_NE(image, nullptr);
  // Built (not measured) while online: one request, loading.
  EXPECT_EQ(viewer->rowActions().downloads().mDownloadFileArray(), std::vector<std::string>{"P1"});
  EXPECT_TRUE(viewer->rowActions().downloads().isRunning("P1"));
  EXPECT_EQ(image->status, data::MsgStatusLoading);
  viewer->tableView()->reloadData();
  flush();
  run(3);
  EXPECT_EQ(infoRequests("P1"), 1u) << "built again, the row asked nothing more";
  EXPECT_EQ(image->status, data::MsgStatusDone);
  EXPECT_FALSE(viewer->rowActions().downloads().isRunning("P1"));
  auto* row = qobject_cast<screens::ImageMessageCell*>(rowAt(viewer, 2));
  ASSERT_NE(row, nullptr);
  EXPECT_FALSE(row->isLoadingMode());
  row->actionBubbleTap();
  // The history's pictures are found on the pool.
  run(0);
  flush();
  ASSERT_NE(viewer->imageBrowser(), nullptr);
  EXPECT_EQ(viewer->imageBrowser()->numberOfPages(), 1);
  EXPECT_EQ(viewer->imageBrowser()->selectedIndex(), 0);
}

// A picture found by the search opens on itself in the browser, with the
// pictures of the page shown in their order by time: one of an older page
// before them, one of a newer page after them.
TEST_F(ChatRecordScreen, APictureAmongTheResultsOpensOnItselfWithThePagesPictures) {
  const auto folder = *data::ArchiveManager::sharedManager().absoluteFilePath();
  storeConversation("bob", 25, 0, "S", [&](data::Message& m, int i) {
    if (i != 3 && i != 21 && i != 22) return;
    const std::string name = "beach" + std::to_string(i) + ".png";
    m.msgType = data::MsgTypeImage;
    m.direction = data::MsgDirectionOut;
    m.sendID = "demo";
    m.isMoreDevieceMsg = false;
    m.attachmentGuid = "G" + std::to_string(i);
    m.attachmentName = name;
    m.content = "beach photo";
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(QColor(20 * i, 90, 160));
    ASSERT_TRUE(picture.save(QString::fromStdString((folder / name).string()), "PNG"));
  });
  struct Case {
    const char* what;
    int page;  // the page bar's button pressed first, 0 for none
    std::string tapped;
    std::vector<std::string> browsed;
    int shown;
  } cases[] = {
      {"a result of an older page", 0, "S3", {"beach3.png", "beach21.png", "beach22.png"}, 0},
      {"a result on the page", 0, "S22", {"beach21.png", "beach22.png"}, 1},
      {"a result of a newer page", ChatRecordToolView::kFirstTag, "S21", {"beach3.png", "beach21.png"}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ChatRecordViewController* viewer = open("bob");
    if (c.page) press(viewer, c.page);
    typeSearch(viewer, "beach");
    ASSERT_EQ(idsOf(viewer->resultArray()), (std::vector<std::string>{"S3", "S21", "S22"}));
    const auto& results = viewer->resultArray();
    const int index = static_cast<int>(
        std::find_if(results.begin(), results.end(), [&](const auto& m) { return m->messageID == c.tapped; }) -
        results.begin());
    viewer->tableView()->scrollToRowAtIndexPath({0, index}, ui::TableViewScrollPosition::None, false);
    auto* row = qobject_cast<screens::ImageMessageCell*>(rowAt(viewer, index));
    ASSERT_NE(row, nullptr);
    row->actionBubbleTap();
    run(0);
    flush();
    shell::MP_ImageBrowser* browser = viewer->imageBrowser();
    ASSERT_NE(browser, nullptr);
    std::vector<std::string> browsed;
    for (int i = 0; i < browser->numberOfPages(); ++i)
      browsed.push_back(browser->pageAt(i)->imageURL().fileName().toStdString());
    EXPECT_EQ(browsed, c.browsed);
    EXPECT_EQ(browser->selectedIndex(), c.shown);
    browser->dismiss();
    run(1);
    messagesTab()->popToRootViewController(false);
    flush();
  }
}

// A picture still downloading for the open chat is shown in the history
// too: the history's row asks for it, and the file server sends each piece
// as its guid and bytes alone. The history's request joins the running
// download, a later information answer for the finished file asks for
// nothing, and the file is fetched once and ends identical to the served one.
TEST_F(ChatRecordScreen, AChatRowAndAHistoryRowAskingForOneDownloadingFileFetchItOnce) {
  QImage picture(120, 90, QImage::Format_RGB32);
  std::uint32_t noise = 7;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) picture.setPixel(x, y, noise = noise * 1664525u + 1013904223u);
  QByteArray png;
  {
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
  }
  const std::string bytes(png.constData(), static_cast<std::size_t>(png.size()));
  ASSERT_GT(bytes.size(), 20000u);
  files.putFile("PIC-J", "photo.png", bytes);
  files.pieceSize = 1000;
  files.pieceInterval = std::chrono::milliseconds(20);
  deliverFileMessage("P-J", "zhangwei", "photo.png", bytes.size(), "PIC-J");
  auto* chat = openFromList("zhangwei");
  ASSERT_NE(chat, nullptr);
  ASSERT_TRUE(chat->rowActions().downloads().isRunning("PIC-J"));
  const auto folder = *data::ArchiveManager::sharedManager().absoluteFilePath();
  const auto local = folder / core::FileTransfers::downloadFileName("PIC-J", "photo.png");
  const auto part = core::FileTransfers::partFilePath(folder, "PIC-J");
  ASSERT_TRUE(world.loop.runUntil(
      [&] { return std::filesystem::exists(part) && std::filesystem::file_size(part) >= 3000; },
      platform::seconds(5)));
  ASSERT_LT(std::filesystem::file_size(part), bytes.size()) << "still downloading";
  EXPECT_FALSE(std::filesystem::exists(local)) << "nothing under its name until whole";

  ChatRecordViewController* viewer = open("zhangwei");
  ASSERT_TRUE(viewer->rowActions().downloads().isRunning("PIC-J"));
  run(5);
  EXPECT_EQ(platform::readWholeFile(local), bytes);
  EXPECT_FALSE(chat->rowActions().downloads().isRunning("PIC-J"));
  EXPECT_FALSE(viewer->rowActions().downloads().isRunning("PIC-J"));
  EXPECT_EQ(viewer->pages().pageMessageWithID("P-J")->status, data::MsgStatusDone);

  // Another screen asks for the finished file's information: nobody fetches it again.
  root.fileManager().getFileInfoWithId("PIC-J");
  run(2);
  EXPECT_EQ(infoRequests("PIC-J"), 3u);
  std::size_t fetches = 0;
  for (const auto& c : files.received) fetches += c.GetParam(0) == core::verbs::kFstart;
  EXPECT_EQ(fetches, 1u);
  EXPECT_EQ(platform::readWholeFile(local), bytes);
}

TEST_F(ChatRecordScreen, TheDetailsOpeningPushesTheConversationsViewerWithTheProgramsServices) {
  storeConversation("G9", 12, 1);
  auto group = std::make_shared<data::EnterpriseOrg>();
  group->orgID = "G9";
  root.usersManager().groupArray()->push_back(group);
  shell::MainTabViewController* main = window.mainScreen();
  main->setSelectedIndex(1);
  ui::NavigationController* contacts = main->navigationControllerAt(1);
  auto* details = new RecordingScreen("details");
  contacts->pushViewController(details, false);
  flush();

  screens::openChatRecord(*details, {"G9", 1, "Group nine", false, group});
  flush();
  auto* viewer = qobject_cast<ChatRecordViewController*>(contacts->topViewController());
  ASSERT_NE(viewer, nullptr);
  // A listed group: no alert; its newest page with the senders' names.
  EXPECT_TRUE(ui::AlertView::visibleAlerts().empty());
  EXPECT_EQ(label(viewer), "2/2");
  EXPECT_EQ(pageIDs(viewer), names("S", 10, 12));
  auto* row = qobject_cast<screens::TextMessageCell*>(rowAt(viewer, 1));
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->displayLabel()->text(), QString("Peer"));
  EXPECT_TRUE(viewer->hidesBottomBarWhenPushed());

  // Without a destination, or from a screen on no stack, nothing opens.
  screens::openChatRecord(*viewer, {"", 0, "", false, nullptr});
  RecordingScreen loose("loose");
  screens::openChatRecord(loose, {"G9", 1, "Group nine", false, group});
  flush();
  EXPECT_EQ(contacts->topViewController(), viewer);
}

// A temporary group's history, a sender's details opened from it, and
// their "Chek message": the same temporary group's history again, not an
// empty one under a person's key.
TEST_F(ChatRecordScreen, ASendersDetailsFromATemporaryGroupsHistoryOpenThatHistory) {
  const std::string key = data::TemporaryGroupKey::ofTalkID("alice@korvex.local;bob@korvex.local");
  storeConversation(key, 3, 2, "T", [](data::Message& m, int i) {
    m.sendID = i % 2 ? "bob@korvex.local" : "alice@korvex.local";
    m.msgType = data::MsgTypeFile;
    m.attachmentGuid = "F" + std::to_string(i);
    m.attachmentName = "F" + std::to_string(i) + "_plan.pdf";
    m.attachmentSize = "2048";
  });
  auto* main = window.mainScreen();
  main->setSelectedIndex(1);
  ui::NavigationController* contacts = main->navigationControllerAt(1);
  contacts->pushViewController(new RecordingScreen("details"), false);
  flush();
  screens::openChatRecord(*contacts->topViewController(), {key, 2, "Alice,Bob", false, nullptr});
  flush();
  auto* viewer = qobject_cast<ChatRecordViewController*>(contacts->topViewController());
  ASSERT_NE(viewer, nullptr);
  ASSERT_EQ(pageIDs(viewer), names("T", 0, 3));

  auto* row = qobject_cast<screens::MessageCell*>(rowAt(viewer, 1));
  ASSERT_NE(row, nullptr);
  row->actionAvaterClick();
  run(1);
  auto* details = qobject_cast<screens::UserDetailViewController*>(contacts->topViewController());
  ASSERT_NE(details, nullptr);
  uitest::tap(details->chekMessageButton());
  run(1);
  auto* again = qobject_cast<ChatRecordViewController*>(contacts->topViewController());
  ASSERT_NE(again, nullptr);
  ASSERT_NE(again, viewer);
  EXPECT_EQ(pageIDs(again), names("T", 0, 3));
}

TEST_F(ChatRecordScreen, TheProgramsViewerOpensTheDetailsFileFolderAndDocumentScreens) {
  storeConversation("bob", 4, 0, "O", [](data::Message& m, int i) {
    switch (i) {
      case 0:
        m.msgType = data::MsgTypeFile;
        m.attachmentGuid = "F1";
        m.attachmentName = "F1_plan.pdf";
        m.attachmentSize = "2048";
        break;
      case 1:
        m.msgType = data::MsgTypeFolder;
        m.attachmentType = "2";
        m.attachmentGuid = "D7";
        m.attachmentName = "Designs";
        break;
      case 2:
        m.msgType = data::MsgTypeFile;
        m.isDocFile = true;
        m.attachmentGuid = "DOC-3";
        m.attachmentName = "report.docx";
        m.attachmentSize = "4096";
        break;
      default: break;
    }
  });
  auto* main = window.mainScreen();
  main->setSelectedIndex(1);
  ui::NavigationController* contacts = main->navigationControllerAt(1);
  contacts->pushViewController(new RecordingScreen("details"), false);
  flush();
  screens::openChatRecord(*contacts->topViewController(), {"bob", 0, "Name of bob", false, nullptr});
  flush();
  auto* viewer = qobject_cast<ChatRecordViewController*>(contacts->topViewController());
  ASSERT_NE(viewer, nullptr);
  // Rows: the date, then O0 to O3. Each tap pushes the program's screen on
  // the viewer's stack; back again, the viewer is on top.
  auto openedFrom = [&](const std::function<void(screens::MessageCell&)>& tap, int row) {
    auto* cell = qobject_cast<screens::MessageCell*>(rowAt(viewer, row));
    if (!cell) return std::string("no row");
    tap(*cell);
    run(1);
    std::string opened = contacts->topViewController()->objectName().toStdString();
    if (contacts->topViewController() != viewer) contacts->popViewController(false);
    run(1);
    return opened;
  };
  auto bubble = [](screens::MessageCell& cell) { cell.actionBubbleTap(); };
  EXPECT_EQ(openedFrom([](screens::MessageCell& cell) { cell.actionAvaterClick(); }, 1), "UserDetailViewController");
  EXPECT_EQ(openedFrom(bubble, 1), "AttachmentDetailViewController");
  EXPECT_EQ(openedFrom(bubble, 2), "AttachmentListlViewController");
  EXPECT_EQ(openedFrom(bubble, 3), "DocDetailViewController");
  EXPECT_EQ(contacts->topViewController(), viewer);
}

TEST_F(ChatRecordScreen, ScreenshotsOfAPageOfMixedMessagesAndOfASearchResult) {
  storeConversation("G5", 14, 1, "M", [](data::Message& m, int i) {
    m.dateTime = kEpoch + i * 600;  // ten minutes apart: date rows between
    switch (i % 5) {
      case 0:
        m.direction = data::MsgDirectionOut;
        m.sendID = "demo";
        m.content = "Minutes of the review are at www.example.com, call 13812345678";
        break;
      case 1:
        m.msgType = data::MsgTypeFile;
        m.attachmentGuid = "F" + std::to_string(i);
        m.attachmentName = "F" + std::to_string(i) + "_plan.pdf";
        m.attachmentSize = "204800";
        break;
      case 2: m.content = "The plan for the quarter looks fine to me"; break;
      case 3:
        m.contextType = data::kContentTypeVkf;
        m.msgType = data::MsgTypeMixed;
        m.content = "<VKF><Text>See the </Text><Text>attached plan</Text></VKF>";
        break;
      default: m.content = "plan agreed"; break;
    }
  });
  ChatRecordViewController* viewer = open("G5", 1);
  flush();
  EXPECT_TRUE(apptest::saveScreenshot(window, "history_viewer_page"));
  typeSearch(viewer, "plan");
  flush();
  EXPECT_FALSE(viewer->resultArray().empty());
  EXPECT_TRUE(apptest::saveScreenshot(window, "history_viewer_search"));
}
