// What a session laid over its screens ends with it: in the program
// against the fake messaging and file servers, a chat's picture viewer, an
// action sheet and a resend alert are open when the account is kicked off,
// signed out by the server ("DPU") or refused at a reconnect. The login
// screen then shows nothing over it but the notice of why the account
// ended (none after a sign-out), the next account's main screen neither,
// and no button of the ended session acts any more.
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPointer>

#include "ProgramFixture.h"
#include "core/LoginErrorCodes.h"
#include "core/UserTexts.h"
#include "peer/FakeFileServer.h"
#include "platform/LocalizedStrings.h"
#include "screens/chat/ChatDetailViewController.h"
#include "screens/messages/rows/ImageMessageCell.h"
#include "shell/MP_ImageBrowser.h"
#include "ui/ActionSheet.h"
#include "ui/AlertView.h"
#include "ui/ImageView.h"
#include "ui/NavigationController.h"
#include "ui/UiTestSupport.h"
#include "ui/WindowOverlay.h"

namespace {

using screens::ChatDetailViewController;

enum class SessionEnd { KickedOff, SignedOutByTheServer, RefusedAtAReconnect };

// The program logged in, with Zhang Wei's picture to open.
class ChatOverlays : public apptest::ProgramTest {
 protected:
  static constexpr const char* kBobsUrl = "korvexim://account=bob&password=b-secret&ip=127.0.0.1&port=6660";

  ChatOverlays() {
    session.addAccount({"bob", "b-secret", "1002", "Bob%20Baker"});
    files.listen(world.network, "127.0.0.1", 6663);
  }

  // Zhang Wei's chat, opened on his picture, which it has downloaded.
  ChatDetailViewController* openChatWithPicture() {
    deliverZhangWeisPicture(files, Qt::darkGreen);
    ChatDetailViewController* chat = openFromList("zhangwei");
    run(2);
    return chat;
  }
  std::shared_ptr<data::Message> pictureMessage(ChatDetailViewController& chat) {
    auto index = chat.model().messageArray().indexOfMessageID("P-1");
    return index ? chat.model().messageArray().messageAt(*index) : nullptr;
  }
  shell::MP_ImageBrowser* openViewer(ChatDetailViewController& chat) {
    auto index = chat.model().messageArray().indexOfMessageID("P-1");
    if (!index) return nullptr;
    auto* row = qobject_cast<screens::ImageMessageCell*>(chat.tableView()->cellForRowAtIndexPath({0, int(*index)}));
    if (!row) return nullptr;
    uitest::tap(row->messageImageView());
    run(0.5);
    return window.findChild<shell::MP_ImageBrowser*>("ChatImageBrowser");
  }

  // The overlays over the window's screens: "viewer", "sheet", "alert:
  // <message>", "notice: <status>", "menu", in the window's order.
  std::vector<std::string> overlays() {
    std::vector<std::string> shown;
    for (QObject* child : window.children()) {
      auto* widget = qobject_cast<QWidget*>(child);
      if (!widget || !widget->isVisible() || !dynamic_cast<ui::WindowOverlay*>(widget)) continue;
      if (auto* alert = qobject_cast<ui::AlertView*>(widget))
        shown.push_back("alert: " + alert->message().toStdString());
      else if (qobject_cast<shell::MP_ImageBrowser*>(widget))
        shown.push_back("viewer");
      else if (qobject_cast<ui::ActionSheet*>(widget))
        shown.push_back("sheet");
      else
        shown.push_back(widget->metaObject()->className());
    }
    return shown;
  }

  peer::FakeFileServer files;
};

class SessionOverlays : public ChatOverlays, public ::testing::WithParamInterface<SessionEnd> {
 protected:
  // What the login screen may show over it: the notice of why the account ended.
  std::vector<std::string> endNotice() {
    switch (GetParam()) {
      case SessionEnd::KickedOff: return {"alert: " + platform::localized(core::texts::kKickedOff)};
      case SessionEnd::SignedOutByTheServer: return {};
      case SessionEnd::RefusedAtAReconnect: return {"alert: " + core::loginErrorText(401)};
    }
    return {};
  }

  void end() {
    switch (GetParam()) {
      case SessionEnd::KickedOff:
        session.kickOff();
        run(1);
        break;
      case SessionEnd::SignedOutByTheServer:
        center.signOut();
        run(0.5);
        // The session is over at once: under the "Quiting" notice nothing of it is left.
        EXPECT_EQ(overlays(), std::vector<std::string>{"ui::ProgressNotice"});
        run(2);
        break;
      case SessionEnd::RefusedAtAReconnect:
        session.refuseNext("USR", "401");
        server.close();
        ASSERT_TRUE(world.loop.runUntil([&] { return session.refusals() > 0; }, platform::seconds(30)));
        run(1);
        break;
    }
    ASSERT_EQ(root.appDelegate().applicationCurrentView(), core::CurrentViewLogin);
  }
};

TEST_P(SessionOverlays, NothingTheSessionOpenedOutlivesItsAccount) {
  logIn();
  ChatDetailViewController* chat = openChatWithPicture();
  ASSERT_NE(chat, nullptr);
  QPointer<shell::MP_ImageBrowser> viewer = openViewer(*chat);
  ASSERT_TRUE(viewer);
  chat->showEmailSheet("someone@example.com");
  const std::shared_ptr<data::Message> message = pictureMessage(*chat);
  ASSERT_TRUE(message);
  chat->model().offerResend(message);
  ASSERT_EQ(ui::AlertView::visibleAlerts().size(), 1u);
  QPointer<ui::AlertView> resend = ui::AlertView::visibleAlerts().front();
  ASSERT_EQ(overlays(), (std::vector<std::string>{"viewer", "sheet",
                                                  "alert: " + platform::localized(core::texts::kWhetherToResend)}));
  const std::size_t sent = center.sentMessages().size();

  end();
  EXPECT_NE(window.loginScreen(), nullptr);
  EXPECT_EQ(overlays(), endNotice()) << "on the login screen";
  EXPECT_FALSE(viewer) << "the viewer is gone, not hidden: it pages through no one's pictures";
  EXPECT_FALSE(resend);

  root.appDelegate().applicationOpenURL(kBobsUrl);
  run(3);
  ASSERT_EQ(root.appDelegate().userStatus(), core::UserStatusOnline);
  ASSERT_NE(window.mainScreen(), nullptr);
  EXPECT_EQ(overlays(), endNotice()) << "over the next account's main screen";
  EXPECT_EQ(window.findChildren<shell::MP_ImageBrowser*>().size(), 0u);
  EXPECT_EQ(center.sentMessages().size(), sent) << "nothing was resent for the ended account";
}

INSTANTIATE_TEST_SUITE_P(Endings, SessionOverlays,
                         ::testing::Values(SessionEnd::KickedOff, SessionEnd::SignedOutByTheServer,
                                           SessionEnd::RefusedAtAReconnect),
                         [](const ::testing::TestParamInfo<SessionEnd>& info) {
                           switch (info.param) {
                             case SessionEnd::KickedOff: return "KickedOff";
                             case SessionEnd::SignedOutByTheServer: return "SignedOutByTheServer";
                             case SessionEnd::RefusedAtAReconnect: return "RefusedAtAReconnect";
                           }
                           return "";
                         });

// A conversation's row menu is open on the list when the account ends: it
// goes with the account, not left over the login screen.
TEST_P(SessionOverlays, AConversationsRowMenuGoesWithTheAccount) {
  logIn();
  deliver("M-1", "zhangwei");
  auto* list = qobject_cast<screens::ChatHistoryViewController*>(messagesTab()->viewControllers().front());
  ASSERT_NE(list, nullptr);
  ui::TableView* table = list->tableView();
  // Row 0 is the announcements; Zhang Wei's conversation follows.
  const QPoint at = (table->rectForRowAtIndexPath({0, 1}).center() - table->contentOffset()).toPoint();
  QContextMenuEvent click(QContextMenuEvent::Mouse, at, table->mapToGlobal(at));
  QCoreApplication::sendEvent(table, &click);
  QPointer<QMenu> menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  ASSERT_TRUE(menu);
  ASSERT_NE(menu->findChild<QAction*>("deleteRow"), nullptr);

  end();
  EXPECT_FALSE(menu && menu->isVisible()) << "the menu stays over the login screen";
  flush();
  EXPECT_FALSE(menu) << "gone, not hidden";
  EXPECT_EQ(overlays(), endNotice());
}

// A resend alert whose chat goes while it shows (the chat left the stack,
// as when its group goes) goes with it: a click that still reaches its
// button acts on nothing.
TEST_F(ChatOverlays, AStaleResendAlertsButtonActsOnNothing) {
  logIn();
  ChatDetailViewController* chat = openChatWithPicture();
  ASSERT_NE(chat, nullptr);
  QPointer<ChatDetailViewController> chatAlive(chat);
  chat->model().offerResend(pictureMessage(*chat));
  ASSERT_EQ(ui::AlertView::visibleAlerts().size(), 1u);
  QPointer<ui::AlertView> resend = ui::AlertView::visibleAlerts().front();
  const std::size_t sent = center.sentMessages().size();

  messagesTab()->popViewController(false);
  QCoreApplication::sendPostedEvents(chat, QEvent::DeferredDelete);
  ASSERT_FALSE(chatAlive);
  EXPECT_TRUE(ui::AlertView::visibleAlerts().empty()) << "the alert went with its chat";
  if (resend) {
    resend->tapButtonAtIndex(0);  // "Confirm", which resends
    EXPECT_FALSE(resend->isShowing());
  }
  run(1);
  EXPECT_FALSE(resend);
  EXPECT_EQ(center.sentMessages().size(), sent);
}

}  // namespace
