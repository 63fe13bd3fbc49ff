// Every alert and sheet of the program under Escape and Return, each opened
// the way a person opens it, in the program's window on an English desktop:
// Escape always leaves without doing anything; Return does the same, except
// that it presses the only button of a notice (which closes it) and takes
// no choice of a sheet until one has the focus. What the dialog would have
// done (resend, dissolve, copy a number, change the profile, hand a file to
// the desktop) stays undone.
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>
#include <functional>

#include "ProgramFixture.h"
#include "app/MainScreenServices.h"
#include "data/MyUserManager.h"
#include "data/UsersManager.h"
#include "peer/FakeFileServer.h"
#include "platform/Files.h"
#include "screens/chat/ChatDetailViewController.h"
#include "screens/chat/ChatLinks.h"
#include "screens/chatinput/DetailChatToolView.h"
#include "screens/contacts/UserDetailViewController.h"
#include "screens/files/AttachmentDetailViewController.h"
#include "screens/files/FilePreview.h"
#include "screens/groups/CreateGroupViewController.h"
#include "screens/groups/GroupManagerViewController.h"
#include "screens/groups/GroupScreenCatalog.h"
#include "screens/history/ChatRecordViewController.h"
#include "screens/login/LoginViewController.h"
#include "screens/messages/rows/MessageCell.h"
#include "screens/settings/ModifyPersoninformationViewController.h"
#include "screens/settings/ModifySignViewController.h"
#include "screens/settings/PersonCenterViewController.h"
#include "shell/MP_ImageBrowser.h"
#include "support/qt/EnglishScreens.h"
#include "ui/ActionSheet.h"
#include "ui/AlertView.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/Device.h"
#include "ui/GrowingTextView.h"
#include "ui/LinkOpener.h"
#include "ui/TextField.h"
#include "ui/UiTestSupport.h"

using screens::ChatDetailViewController;

namespace {

// What a dialog's pressed record holds until one of its buttons is clicked. As an expected
// onReturn it means that no choice was taken, so the dialog must still be showing afterwards.
constexpr const char* kNothing = "(nothing: still shown)";

class EveryDialogKeys : public apptest::ProgramTest {
 protected:
  EveryDialogKeys() {
    // The file server listens on the loopback address of the simulated network, so the attachment
    // screen's download has a server to answer it.
    files.listen(world.network, "127.0.0.1", 6663);
    // Links are recorded rather than opened, so a case's untouched check can prove that nothing
    // was opened by expecting linksOpened to be empty.
    ui::setLinkOpener([this](const QUrl& url) { linksOpened.push_back(url); });
    // Files go into handedOver instead of to the desktop, and the received-file case expects that
    // vector to stay empty.
    screens::FilePreview::setDesktopOpener([this](const screens::BasicPreviewItem& item) {
      handedOver.push_back(item.previewItemURL);
    });
    logIn();
    // The person works in the program's window: it has the keyboard.
    QApplication::setActiveWindow(&window);
    // One message from Zhang Wei puts his chat in the list, which openFromList needs.
    deliver("M-1", "zhangwei");
    // The office number, mobile number and e-mail give the contact details rows something to offer
    // when tapped.
    auto zhang = std::make_shared<data::QZUser>();
    zhang->userAccount = "zhangwei";
    zhang->userID = "2001";
    zhang->userName = "Zhang Wei";
    zhang->officePhone = "010-12345678";
    zhang->mobilePhone = "13812345678";
    zhang->email = "zhangwei@corp.example";
    root.usersManager().addUser(zhang);
  }
  // Both hooks capture this, so they are reset to empty functions before the vectors they write
  // into are destroyed.
  ~EveryDialogKeys() override {
    ui::setLinkOpener({});
    screens::FilePreview::setDesktopOpener({});
  }

  template <typename S>
  S* push(S* screen) {
    messagesTab()->pushViewController(screen, false);
    run(0.5);
    return screen;
  }
  ui::Screen* top() { return messagesTab()->topViewController(); }

  // The chat with Zhang Wei, holding one message that could not be sent.
  ChatDetailViewController* chatWithAFailedMessage() {
    // Returns null when the chat is not in the list.
    ChatDetailViewController* chat = openFromList("zhangwei");
    if (!chat) return nullptr;
    // Only the first call makes the failed message, so every later call finds the same one row and
    // the sent count does not grow. Marking the user as reconnecting makes the send fail, and the
    // status is set back to online right after.
    if (!failedID_) {
      auto* input = qobject_cast<screens::DetailChatToolView*>(chat->inputArea());
      root.appDelegate().setUserStatus(core::UserStatusReconnecting);
      input->inputTextView()->typeText("are you there?");
      input->inputTextView()->pressReturn();
      run(0.5);
      root.appDelegate().setUserStatus(core::UserStatusOnline);
      // Takes the first entry of the chat's sent messages, so at least one must exist at this
      // point.
      failedID_ = chat->model().allSendMessageArray().at(0)->messageID;
    }
    return chat;
  }
  // The failure mark of the failed message's row in `table`.
  QWidget* failureMark(ui::TableView* table) {
    // Only visible rows are searched. Null is returned when the failed row is scrolled away or no
    // failed message has been made yet, because an empty optional never equals a message ID.
    for (const auto& path : table->indexPathsForVisibleRows())
      if (auto* row = qobject_cast<screens::MessageCell*>(table->cellForRowAtIndexPath(path)))
        if (row->object() && row->object()->messageID == failedID_) return row->errorImageView();
    return nullptr;
  }
  std::size_t sentChatMessages() const { return center.sentMessages().size(); }
  // Counts the commands of one verb the fake messaging server has received; each matching command
  // adds one through the bool.
  std::size_t received(const std::string& verb) const {
    std::size_t n = 0;
    for (const auto& c : server.received()) n += c.cmdName == verb;
    return n;
  }
  screens::GroupScreenServices groupServices() {
    return screens::programGroupServices(world.notifications, {});
  }
  // The contact details of Zhang Wei, from the chat's card button.
  ui::Screen* zhangsDetails() {
    ChatDetailViewController* chat = openFromList("zhangwei");
    if (!chat || !chat->cardItem()) return nullptr;
    // Fires the card button's TouchUpInside directly and returns whatever screen ends up on top;
    // the caller casts it and gets null for any other screen.
    chat->cardItem()->customButton()->sendActionsForControlEvents(ui::TouchUpInside);
    run(0.5);
    return top();
  }
  screens::PersonCenterViewController* personCenter() {
    // Tab 3 is selected first, so the person centre returned is the one on screen, or null if that
    // tab's first screen has another type.
    window.mainScreen()->setSelectedIndex(3);
    run(0.5);
    return qobject_cast<screens::PersonCenterViewController*>(
        window.mainScreen()->navigationControllerAt(3)->viewControllers().front());
  }
  // Back to every tab's first screen, on the messages tab.
  void backToTheTabs() {
    // After a kick-off the main screen is gone, and there is nothing to pop.
    if (!window.mainScreen()) return;
    for (int tab = 0; tab < 4; ++tab) window.mainScreen()->navigationControllerAt(tab)->popToRootViewController(false);
    window.mainScreen()->setSelectedIndex(0);
    run(0.5);
  }

  testsupport::ScopedEnglishTable english;
  peer::FakeFileServer files;
  std::optional<std::string> failedID_;
  std::vector<QUrl> linksOpened;
  std::vector<QUrl> handedOver;
};

// The dialog shown last, and what it reports pressed.
struct ShownDialog {
  // The QPointer turns null when the dialog is deleted, so showing() reports false for a dialog
  // that closed and went away.
  QPointer<QWidget> dialog;
  // Shared with the click hook, so the record stays reachable through this struct after the dialog
  // has reported a press.
  std::shared_ptr<QString> pressed = std::make_shared<QString>(kNothing);
  bool showing() const {
    if (auto* alert = qobject_cast<ui::AlertView*>(dialog)) return alert->isShowing();
    if (auto* sheet = qobject_cast<ui::ActionSheet*>(dialog)) return sheet->isShowing();
    return false;
  }
};

// Prefers the last visible sheet to any alert. When neither shows, the dialog stays null and the
// record stays kNothing.
ShownDialog shownDialog() {
  ShownDialog shown;
  if (const auto sheets = ui::ActionSheet::visibleSheets(); !sheets.empty()) {
    ui::ActionSheet* sheet = sheets.back();
    shown.dialog = sheet;
    // The earlier handler is called after the title is recorded, so the dialog still does what a
    // press would do, and the untouched checks test real behaviour.
    sheet->onClicked = [pressed = shown.pressed, before = sheet->onClicked](ui::ActionSheet& s, int i) {
      *pressed = s.buttonTitleAtIndex(i);
      if (before) before(s, i);
    };
  } else if (const auto alerts = ui::AlertView::visibleAlerts(); !alerts.empty()) {
    ui::AlertView* alert = alerts.back();
    shown.dialog = alert;
    alert->onClicked = [pressed = shown.pressed, before = alert->onClicked](ui::AlertView& a, int i) {
      *pressed = a.buttonTitleAtIndex(i);
      if (before) before(a, i);
    };
  }
  return shown;
}

TEST_F(EveryDialogKeys, EscapeLeavesEveryDialogWithoutDoingAnythingAndSoDoesReturnUnlessItOnlyCloses) {
  struct Dialog {
    std::string what;
    std::function<void()> open;
    QString onEscape;
    QString onReturn;  // kNothing: no choice taken, the sheet stays
    // What the dialog's acting button would have changed, still unchanged.
    std::function<void()> untouched = {};
  };
  // A known clipboard text lets nothingCopied see any copy a dialog makes.
  QGuiApplication::clipboard()->setText("before");
  // Makes the failed message before taking the count, so its failed send is in the baseline and
  // failedID_ is set before any case runs.
  const std::size_t chatSent = [&] {
    chatWithAFailedMessage();
    backToTheTabs();
    return sentChatMessages();
  }();
  // Baselines for the dissolve requests and the profile's gender, taken before any dialog is
  // opened.
  const std::size_t dissolves = received("DEV");
  const auto sex = root.myUser().myUserInfo()->sex;
  auto nothingSent = [&] { EXPECT_EQ(sentChatMessages(), chatSent) << "a message went out"; };
  auto nothingCopied = [&] { EXPECT_EQ(QGuiApplication::clipboard()->text(), "before") << "something was copied"; };

  // Order matters: the last two cases leave the main screen, and the login screen's case relies on
  // the kick-off before it.
  const std::vector<Dialog> dialogs = {
      {"the chat's resend offer",
       [&] {
         ChatDetailViewController* chat = chatWithAFailedMessage();
         ASSERT_NE(chat, nullptr);
         QWidget* mark = failureMark(chat->tableView());
         ASSERT_NE(mark, nullptr);
         uitest::tap(mark);
       },
       "Cancel", "Cancel", nothingSent},
      {"the history's resend offer",
       [&] {
         chatWithAFailedMessage();
         auto* history = push(new screens::ChatRecordViewController(app::makeChatServices(root), "zhangwei", 0,
                                                                    "Zhang Wei", false));
         QWidget* mark = failureMark(history->tableView());
         ASSERT_NE(mark, nullptr);
         uitest::tap(mark);
       },
       "Cancel", "Cancel", nothingSent},
      {"the chat's choices for an e-mail address",
       [&] {
         ChatDetailViewController* chat = openFromList("zhangwei");
         ASSERT_NE(chat, nullptr);
         chat->model().linkTapped("ann@corp.example", static_cast<int>(screens::chat_links::LinkType::Email));
       },
       "Cancel", kNothing, [&] {
         nothingCopied();
         EXPECT_TRUE(linksOpened.empty());
       }},
      {"a group chat the own account has left",
       [&] {
         // The groups are known, and this one is not among them.
         if (root.usersManager().groupArray()->empty()) root.usersManager().groupArray()->push_back(ownGroup());
         // Pushing the chat with this destination is the whole of the opening; the dialog must be
         // up after push's half-second run.
         push(new ChatDetailViewController(app::makeChatServices(root),
                                           screens::ChatDestination::makeWithGroup("999", 1, "Gone", false, nullptr)));
       },
       "OK", "OK"},
      {"a contact's office number",
       [&] {
         auto* details = qobject_cast<screens::UserDetailViewController*>(zhangsDetails());
         ASSERT_NE(details, nullptr);
         // Section 0 with the row constant second, the other way round from the gender row's index
         // path.
         details->tableView()->tapRowAtIndexPath({0, screens::UserDetailViewController::TelRow});
       },
       "Cancel", "Cancel", nothingCopied},
      {"a contact's mobile number",
       [&] {
         auto* details = qobject_cast<screens::UserDetailViewController*>(zhangsDetails());
         ASSERT_NE(details, nullptr);
         details->tableView()->tapRowAtIndexPath({0, screens::UserDetailViewController::MobileRow});
       },
       "Cancel", kNothing, nothingCopied},
      {"a contact's e-mail address",
       [&] {
         auto* details = qobject_cast<screens::UserDetailViewController*>(zhangsDetails());
         ASSERT_NE(details, nullptr);
         details->tableView()->tapRowAtIndexPath({0, screens::UserDetailViewController::EmailRow});
       },
       "Cancel", kNothing, [&] {
         nothingCopied();
         EXPECT_TRUE(linksOpened.empty());
       }},
      {"the own picture's choices",
       [&] {
         auto* centre = personCenter();
         ASSERT_NE(centre, nullptr);
         centre->editPortrait();
       },
       "Cancel", kNothing},
      {"the gender choices",
       [&] {
         auto* editor = push(new screens::ModifyPersoninformationViewController());
         editor->tableView()->tapRowAtIndexPath({screens::ModifyPersoninformationViewController::SexRow, 0});
       },
       "Cancel", kNothing, [&] {
         // Two seconds let any profile change go out before the gender is compared with the
         // baseline.
         run(2);
         EXPECT_EQ(root.myUser().myUserInfo()->sex, sex) << "the profile changed";
       }},
      {"leaving a group's new name unsaved",
       [&] {
         auto* editor = push(new screens::ModifySignViewController("Lunch club", "501", true, world.notifications));
         editor->mTextView()->setText("Tea club");
         // Leaving with changed text is what raises the question; the untouched check expects the
         // editor still on top after either key.
         editor->naviBack();
       },
       "Cancel", "Cancel", [&] { EXPECT_TRUE(qobject_cast<screens::ModifySignViewController*>(top())) << "left"; }},
      {"an empty group name",
       [&] {
         auto* editor = push(new screens::ModifySignViewController("Lunch club", "501", true, world.notifications));
         // Blanks only are offered as the name before saving.
         editor->mTextView()->setText("  ");
         editor->saveBtnPressed();
       },
       "Cancel", "Cancel"},
      {"a new group without a name",
       [&] {
         auto* creation =
             qobject_cast<screens::CreateGroupViewController*>(screens::makeGroupCreation(groupServices()));
         ASSERT_NE(creation, nullptr);
         push(creation)->nextStep();
       },
       "Cancel", "Cancel"},
      {"dissolving a group",
       [&] {
         auto* settings = push(new screens::GroupManagerViewController(groupServices(), *ownGroup()));
         settings->openRow(screens::GroupSettings::Row::Dissolve);
       },
       "Cancel", "Cancel", [&] {
         run(1);
         EXPECT_EQ(received("DEV"), dissolves) << "dissolved";
       }},
      {"a received file the desktop would open",
       [&] {
         const auto file = dir.path() / "budget.pdf";
         // A small file is written under the test directory so the preview has a real local file
         // to offer.
         ASSERT_TRUE(platform::writeFileAtomically(file, "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n"));
         // A bare screen is pushed only to preview from.
         auto* from = push(new ui::Screen);
         screens::FilePreview::current().preview(
             *from, {QUrl::fromLocalFile(QString::fromStdString(file.string())), "budget.pdf", false, {}});
       },
       "Cancel", "Cancel", [&] { EXPECT_TRUE(handedOver.empty()) << "handed to the desktop"; }},
      {"a file the file server refuses",
       [&] {
         auto* file = push(new screens::AttachmentDetailViewController("NOPE-1", "NOPE-1_gone.doc", "1024",
                                                                       world.notifications));
         uitest::tap(file->bottomButton());
         // Two seconds let the download request reach the file server and its answer come back.
         run(2);
       },
       "OK", "OK"},
      {"a picture saved from the viewer",
       [&] {
         QImage picture(40, 30, QImage::Format_RGB32);
         picture.fill(Qt::darkGreen);
         auto* viewer =
             new shell::MP_ImageBrowser(ui::Device::mainScreenBounds(), std::vector<ui::Image>{ui::Image(picture)});
         viewer->show();
         flush();
         // Reports the save of the viewer's one picture as finished with no error. The viewer
         // stays open until the loop dismisses it.
         viewer->imageDidFinishSavingWithError(viewer->allImageArray().front(), std::nullopt);
       },
       "OK", "OK"},
      // Last: they leave the main screen.
      {"a login elsewhere",
       [&] {
         // On the Return pass the Escape pass has already been kicked off, so the case logs in
         // again first.
         if (!window.mainScreen()) logIn();
         ASSERT_NE(window.mainScreen(), nullptr);
         // The kick-off replaces the main screen, which is why this case and the next come last.
         session.kickOff();
         run(1);
       },
       "OK", "OK"},
      {"the login screen's empty account",
       [&] {
         // The login screen shown here is the one the kick-off left behind.
         ASSERT_NE(window.loginViewController(), nullptr);
         window.loginViewController()->accountTextField()->setText("");
         uitest::tap(window.loginViewController()->loginButton());
       },
       "OK", "OK"},
  };
  for (const Dialog& d : dialogs) {
    // Every dialog is opened once per key from the tabs' first screens, so each open function must
    // work twice.
    for (int key : {Qt::Key_Escape, Qt::Key_Return}) {
      const bool escape = key == Qt::Key_Escape;
      SCOPED_TRACE(d.what + (escape ? ", Escape" : ", Return"));
      d.open();
      flush();
      // Taken after flush, so the dialog is visible when its click hook is wrapped.
      ShownDialog shown = shownDialog();
      ASSERT_NE(shown.dialog, nullptr) << "no dialog came up";
      // The key goes to the active window, as a person's would, not to the dialog itself.
      testsupport::pressKey(&window, key);
      run(1);
      const QString& expected = escape ? d.onEscape : d.onReturn;
      EXPECT_EQ(*shown.pressed, expected);
      // A dialog must still show exactly when no press was expected.
      EXPECT_EQ(shown.showing(), expected == kNothing);
      if (shown.showing()) {
        // A dialog left open by Return is closed with Escape, which also checks that Escape closes
        // it, so the next pass starts without it.
        testsupport::pressKey(&window, Qt::Key_Escape);
        run(1);
        EXPECT_FALSE(shown.showing()) << "Escape left it showing";
      }
      if (d.untouched) d.untouched();
      // backToTheTabs only pops the tabs' screens, so a still-visible picture viewer is dismissed
      // here.
      if (auto* viewer = window.findChild<shell::MP_ImageBrowser*>(); viewer && viewer->isVisible()) viewer->dismiss();
      backToTheTabs();
    }
  }
}

}  // namespace
