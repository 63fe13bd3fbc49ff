// The program's window and composition root stopped and started again on the
// same data folder: the conversations stored in the first run are held at
// the next login, before the main screen shows, with their unread counts.
#include "ProgramFixture.h"
#include "screens/conversations/ChatHistoryViewController.h"

using platform::seconds;

namespace {

// One run of the program: its composition root and window, logged in.
struct ProgramRun {
  explicit ProgramRun(platform::sim::SimWorld& world) : root(world.platform()), window(root) {
    window.makeKeyAndVisible();
    root.launch(core::DesktopServices{window, desktop, window, desktop});
  }
  testsupport::FakeDesktop desktop;
  app::ClientRoot root;
  app::DesktopWindow window;
};

class StoredConversations : public ::testing::Test {
 protected:
  StoredConversations() {
    server.listenOn(world.network, "127.0.0.1", 6660);
    session.addAccount({"Demo", "s3cret", "1001", "Demo%20User"});
  }
  void run(double s) {
    world.loop.runFor(seconds(s));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  std::map<std::string, std::int32_t> heldCounts(ProgramRun& r) {
    std::map<std::string, std::int32_t> counts;
    for (const auto& [id, c] : r.root.conversationManager().conversationDict()) counts[id] = c->unreadMsgCount;
    return counts;
  }
  static QString badge(ProgramRun& r) { return apptest::messagesBadge(r.window); }

  ui::ScopedAnimationsOff animationsOff;
  testsupport::ScopedXdgHome home;
  testsupport::TempDir dir;
  platform::sim::SimWorld world{dir.path()};
  peer::FakeMessagingServer server;
  peer::FakeMessagingSession session{server};
  peer::FakeMessageCenter center{server};
};

TEST_F(StoredConversations, AfterARestartTheListHoldsTheStoredConversationsAndTheBadgeAgrees) {
  const std::map<std::string, std::int32_t> expected{{"chenjie", 1}, {"lina", 3}, {"zhangwei", 2}};
  {
    ProgramRun first(world);
    first.root.appDelegate().applicationOpenURL(apptest::kDemoLoginUrl);
    run(2);
    ASSERT_NE(first.window.mainScreen(), nullptr);
    for (const auto& m : peer::demoMessages()) center.deliver(m);
    run(3);
    ASSERT_EQ(heldCounts(first), expected);
    first.root.appDelegate().applicationWillTerminate();
  }
  run(1);

  // The second run: the server has nothing new for the account.
  ProgramRun second(world);
  bool heldWhenTheMainScreenCame = false;
  second.root.connectionManager().setMilestoneListener([&](core::LoginMilestone milestone) {
    if (milestone == core::LoginMilestone::Online)
      heldWhenTheMainScreenCame = second.root.conversationManager().conversationDict().size() == 3;
  });
  second.root.appDelegate().applicationOpenURL(apptest::kDemoLoginUrl);
  run(3);
  ASSERT_NE(second.window.mainScreen(), nullptr);
  EXPECT_EQ(session.logins(), 2);
  EXPECT_TRUE(heldWhenTheMainScreenCame);
  EXPECT_EQ(heldCounts(second), expected);
  // The list's recount (posted for the tab bar) and the tab's badge agree.
  auto* list = second.window.findChild<screens::ChatHistoryViewController*>();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->isExistenceUnreadMessage(), 6);
  EXPECT_EQ(second.window.mainScreen()->isExistenceUnreadMessage(), 6);
  EXPECT_EQ(badge(second), "6");
  // Confirmations and new messages reach the held conversations.
  peer::PeerMessage more = peer::demoMessages(2).front();
  center.deliver(more);
  run(2);
  EXPECT_EQ(second.root.conversationManager().conversationWithCustomerGID(std::string("zhangwei"))->unreadMsgCount, 3);
  EXPECT_EQ(badge(second), "7");
}

}  // namespace
