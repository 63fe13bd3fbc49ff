// The program's screens opened on an English desktop, each the way a person
// opens it, in the program's window on the simulated world: no Chinese
// outside user content, in the texts and in what a screen reader reads, and
// every text of the program's table shown whole in the real font (not wider
// than its control, not cut at its foot, not drawn over another one).
#include <QPointer>
#include <functional>

#include "ProgramFixture.h"
#include "app/MainScreenServices.h"
#include "core/UserTexts.h"
#include "data/UsersManager.h"
#include "platform/LocalizedStrings.h"
#include "platform/sim/SimMedia.h"
#include "screens/announcements/AnnouncementCell.h"
#include "screens/announcements/AnnouncementDetailViewController.h"
#include "screens/announcements/AnnouncementListViewController.h"
#include "screens/chat/ChatDetailViewController.h"
#include "screens/chatinput/DetailChatToolView.h"
#include "screens/chatinput/RecoderControl.h"
#include "screens/groups/GroupManagerViewController.h"
#include "screens/groups/GroupScreenCatalog.h"
#include "screens/history/ChatRecordViewController.h"
#include "shell/MP_ImageBrowser.h"
#include "support/qt/EnglishScreens.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/Device.h"
#include "ui/Label.h"
#include "ui/UiTestSupport.h"

using screens::ChatDetailViewController;

namespace {

// Every test starts logged in, with Zhang Wei's message delivered, so his conversation is in the
// Messages list.
class ScreensInEnglish : public apptest::ProgramTest {
 protected:
  ScreensInEnglish() {
    logIn();
    deliver("M-1", "zhangwei");
  }
  // The screen shown on top of the Messages tab's navigation stack.
  ui::Screen* top() { return messagesTab()->topViewController(); }
  template <typename S>
  S* push(S* screen) {
    messagesTab()->pushViewController(screen, false);
    run(0.5);
    return screen;
  }
  screens::DetailChatToolView* chatInput() {
    // Opens the conversation from the list on every call. It answers null if no chat opened or if
    // the chat's input area is not a DetailChatToolView.
    ChatDetailViewController* chat = openFromList("zhangwei");
    return chat ? qobject_cast<screens::DetailChatToolView*>(chat->inputArea()) : nullptr;
  }
  // A console announcement (a message of wire type "3") from the administrator.
  void deliverConsoleAnnouncement() {
    peer::PeerMessage m;
    m.id = "C1";
    m.ack = "ACK-C1";
    m.dataPath = "/data/C1";
    m.wireType = "3";
    m.sender = "admin";
    m.senderName = "Administrator";
    m.contentType = "Text/Text";
    m.body = "Maintenance tonight from ten";
    // The attachment field names the files a.doc and b.xls, which the announcement's detail screen
    // later expects to show as content.
    m.attachment = "a.doc/100|b.xls/2048";
    center.deliver(m);
    run(1);
  }
  // Taps the conversation list's announcements row (row 0) and answers the list it opened.
  screens::announcements::AnnouncementListViewController* openAnnouncements() {
    // The first screen on the Messages stack is the conversation list; anything else answers null.
    auto* history = qobject_cast<screens::ChatHistoryViewController*>(messagesTab()->viewControllers().front());
    if (!history) return nullptr;
    history->tableView()->tapRowAtIndexPath({0, 0});
    run(0.5);
    return qobject_cast<screens::announcements::AnnouncementListViewController*>(top());
  }
  void backToTheTabs() {
    // The image browser is shown over the window, not pushed on a tab's stack, so popping the tabs
    // would not remove it and it is dismissed first.
    if (auto* viewer = window.findChild<shell::MP_ImageBrowser*>(); viewer && viewer->isVisible()) viewer->dismiss();
    // Every tab is popped back to its root and Messages is selected, so each entry of the test
    // opens its screen from the same place.
    for (int tab = 0; tab < 4; ++tab) window.mainScreen()->navigationControllerAt(tab)->popToRootViewController(false);
    window.mainScreen()->setSelectedIndex(0);
    run(1);
  }

  testsupport::ScopedEnglishTable english;
};

TEST_F(ScreensInEnglish, EveryScreenShowsItsTextsWholeAndNoChinese) {
  // One entry: a trace label, the steps that open the screen as a person would, and the user texts
  // that screen may show.
  struct Opened {
    std::string what;
    std::function<void()> open;
    QStringList content = {};
  };
  const QStringList chat = {"Zhang Wei", "Morning!"};
  const QStringList announcer = chat + QStringList{"Administrator", "admin"};
  // The entries run in order in one test, with backToTheTabs between them. An ASSERT inside an
  // entry's lambda returns only from that lambda, so the check and the later entries still run.
  const std::vector<Opened> screens = {
      {"the Messages tab", [] {}, chat},
      {"a chat's \"+\" board",
       [&] {
         auto* input = chatInput();
         ASSERT_NE(input, nullptr);
         uitest::tap(input->attachmentButton());
         flush();
       },
       chat},
      {"a chat's face board",
       [&] {
         auto* input = chatInput();
         ASSERT_NE(input, nullptr);
         uitest::tap(input->expressionButton());
         flush();
       },
       chat},
      {"the recording overlay at the 60-second limit",
       [&] {
         auto* input = chatInput();
         ASSERT_NE(input, nullptr);
         uitest::tap(input->textSoundButton());
         flush();
         // Pressed and not released: the record button stays held until the end of this entry.
         uitest::press(input->recordButton(), input->recordButton()->rect().center());
         // The clip ends at its longest; the warning shows for half a second.
         ASSERT_NE(input->recoderControl(), nullptr);
         const std::string warning = platform::localized(core::texts::kLongestRecordingTime);
         auto warned = [&] {
           ui::Label* tip = input->recoderControl()->tipLabel();
           return tip && tip->isVisible() && tip->text().toStdString() == warning;
         };
         // Runs 59.5 seconds, then checks in steps of 0.1 seconds, at most 20 of them, so up to
         // 61.5 seconds in all before the warning must be showing.
         run(59.5);
         for (int step = 0; step < 20 && !warned(); ++step) run(0.1);
         EXPECT_TRUE(warned()) << "the longest-clip warning shows";
         // The overlay is checked here, while the button is still held; the loop's own check runs
         // only after the release below.
         testsupport::expectEnglishAndNamed(&window, "the recording overlay", chat);
         uitest::release(input->recordButton(), input->recordButton()->rect().center());
       },
       chat},
      {"the short-video screen",
       [&] {
         auto* input = chatInput();
         ASSERT_NE(input, nullptr);
         uitest::tap(input->attachmentButton());
         flush();
         uitest::tap(input->attachmentItems().at(5));
         run(0.5);
         ASSERT_TRUE(root.videoCaptureManager().isRecording());
       }},
      {"the camera screen without a camera",
       [&] {
         // The simulated world lists no camera while this screen opens. The run lets that change
         // arrive, and the camera is listed again at the end so later entries have one.
         world.media.listCameras({});
         run(0);
         auto* input = chatInput();
         ASSERT_NE(input, nullptr);
         uitest::tap(input->attachmentButton());
         flush();
         uitest::tap(input->attachmentItems().at(0));
         run(0.5);
         world.media.listCameras({"Camera"});
       }},
      {"the chat history",
       [&] {
         push(new screens::ChatRecordViewController(app::makeChatServices(root), "zhangwei", 0, "Zhang Wei", false));
       },
       chat},
      {"a group's settings",
       [&] {
         push(new screens::GroupManagerViewController(screens::programGroupServices(world.notifications, {}),
                                                      *ownGroup()));
       },
       {"Lunch club"}},
      {"the announcement list holding a console announcement",
       [&] {
         deliverConsoleAnnouncement();
         testsupport::expectEnglishAndNamed(&window, "the Messages tab after a console announcement", announcer);
         auto* list = openAnnouncements();
         ASSERT_NE(list, nullptr);
         auto* row = qobject_cast<screens::announcements::AnnouncementCell*>(
             list->tableView()->cellForRowAtIndexPath({0, 0}));
         ASSERT_NE(row, nullptr);
         EXPECT_EQ(row->themeLable()->text(), "Console announcement");
       },
       announcer},
      {"a console announcement",
       [&] {
         auto* list = openAnnouncements();
         ASSERT_NE(list, nullptr);
         list->tableView()->tapRowAtIndexPath({0, 0});
         run(1);
         auto* shown = qobject_cast<screens::announcements::AnnouncementDetailViewController*>(top());
         ASSERT_NE(shown, nullptr);
         EXPECT_EQ(shown->title(), "Console announcement");
       },
       announcer + QStringList{"Maintenance tonight from ten", "a.doc", "b.xls"}},
      {"the image browser",
       [&] {
         QImage picture(40, 30, QImage::Format_RGB32);
         picture.fill(Qt::darkGreen);
         // The viewer is built directly and shown over the main screen's bounds, so this entry
         // does not go through a chat.
         auto* viewer =
             new shell::MP_ImageBrowser(ui::Device::mainScreenBounds(), std::vector<ui::Image>{ui::Image(picture)});
         viewer->show();
         flush();
       }},
  };
  for (const Opened& screen : screens) {
    SCOPED_TRACE(screen.what);
    screen.open();
    testsupport::expectEnglishAndNamed(&window, QString::fromStdString(screen.what), screen.content);
    backToTheTabs();
  }
}

}  // namespace
