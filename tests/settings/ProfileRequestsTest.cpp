// The profile requests of the editors against the fake server, where the
// faults lived: a reply is matched to its own request (requests of one verb
// go out one at a time), a request in flight at a logout reaches no other
// account, and a reconnect leaves the own record filled.
#include <QPointer>

#include "SettingsFixture.h"
#include "core/UserTexts.h"
#include "screens/settings/ModifySignViewController.h"
#include "screens/settings/MoreWorkInforationViewController.h"
#include "ui/Button.h"
#include "ui/TextArea.h"
#include "ui/TextField.h"
#include "ui/UiTestSupport.h"

namespace {

namespace texts = core::texts;
using settingstest::SettingsTest;
using WorkScreen = screens::MoreWorkInforationViewController;

class ProfileRequests : public SettingsTest {
 protected:
  std::shared_ptr<data::QZUser> me() { return root.myUser().myUserInfo(); }
  void answerChi(const std::string& account) {
    core::KvxCommand reply("CHI");
    reply.AppendSParam(account);
    server.sendNow(reply.textForm(false, core::PercentEscaping::Doubled));
    run(0.3);
  }
  static void retype(WorkScreen* screen, WorkScreen::Row row, const QString& text) {
    screen->field(row)->setText("");
    screen->field(row)->becomeFirstResponder();
    screen->field(row)->typeText(text);
  }
};

// The signature editor's "CHI" waits for its answer while the work
// information editor sends its own: the second goes out only after the
// first's reply, each editor gets its own answer, and the refusal of the
// second reaches the second.
TEST_F(ProfileRequests, TwoEditorsChangesGoOneAtATimeAndEachGetsItsOwnAnswer) {
  openSettingsTab();
  me()->jobInfo = "Clerk";
  me()->signature = "Old";
  auto* signature = push(new screens::ModifySignViewController(world.notifications));
  markSent();
  signature->mTextView()->setText("");
  signature->mTextView()->becomeFirstResponder();
  signature->mTextView()->insertText("Busy today");
  session.ignoreNext("CHI");
  uitest::tap(signature->finishPickButton());
  run(0.3);
  ASSERT_EQ(sentSinceMark("CHI").size(), 1u);

  // Another editor, over it, while that answer is still awaited.
  auto* work = push(new WorkScreen);
  retype(work, WorkScreen::Position, "Boss");
  session.refuseNext("CHI", "500");
  uitest::tap(work->bottomButton());
  run(1);
  EXPECT_EQ(sentSinceMark("CHI").size(), 1u) << "the second waits for the first one's answer";
  EXPECT_EQ(me()->jobInfo.value_or(""), "Clerk");

  // The first answer is the signature's; then the work change goes and is refused.
  answerChi("demo");
  EXPECT_EQ(me()->signature.value_or(""), "Busy today");
  EXPECT_EQ(me()->jobInfo.value_or(""), "Clerk");
  run(0.5);
  const auto sent = sentSinceMark("CHI");
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_NE(sent[1].GetProp("infos").value_or("").find("JOBTITLE=Boss;"), std::string::npos);
  EXPECT_EQ(noticeText(), texts::kModificationFailed);
  EXPECT_TRUE(work->bottomButton()->isEnabled());
  EXPECT_EQ(me()->jobInfo.value_or(""), "Clerk");
  EXPECT_EQ(me()->signature.value_or(""), "Busy today");
}

// Leaving the editor cancels nothing: a change the server confirms after
// the screen went still reaches the own record, and no notice shows.
TEST_F(ProfileRequests, AChangeConfirmedAfterItsScreenWasLeftStillReachesTheOwnRecord) {
  openSettingsTab();
  me()->jobInfo = "Clerk";
  QPointer<WorkScreen> work = push(new WorkScreen);
  markSent();
  retype(work, WorkScreen::Position, "Boss");
  session.ignoreNext("CHI");
  uitest::tap(work->bottomButton());
  run(0.3);
  ASSERT_EQ(sentSinceMark("CHI").size(), 1u);
  settingsStack()->popViewController(false);
  run(1);
  ASSERT_NE(topScreen(), work.data());
  answerChi("demo");
  EXPECT_EQ(me()->jobInfo.value_or(""), "Boss");
  EXPECT_NE(noticeText(), texts::kModifiedSuccessfully);
}

// A change awaiting its answer when the user logs out is cancelled with
// the connection: a late answer, or the next account's answers, never write
// it into the next account's record.
TEST_F(ProfileRequests, ALogoutWithAChangeInFlightLeavesTheNextAccountsRecordAlone) {
  session.addAccount({"Pat", "pw", "1003", "Pat"});
  openSettingsTab();
  me()->jobInfo = "Clerk";
  auto* work = push(new WorkScreen);
  markSent();
  retype(work, WorkScreen::Position, "Demo's new title");
  session.ignoreNext("CHI");
  uitest::tap(work->bottomButton());
  run(0.3);
  ASSERT_EQ(sentSinceMark("CHI").size(), 1u);
  root.logout();
  run(2.5);
  ASSERT_NE(window.loginViewController(), nullptr);
  root.appDelegate().applicationOpenURL("korvexim://account=Pat&password=pw&ip=127.0.0.1&port=6660");
  run(2);
  ASSERT_NE(window.mainScreen(), nullptr);
  ASSERT_EQ(me()->userAccount.value_or(""), "pat");
  me()->jobInfo = "Pat's title";
  // A "CHI" answer on Pat's connection (as to a change of Pat's own).
  answerChi("pat");
  run(20);
  EXPECT_EQ(me()->jobInfo.value_or(""), "Pat's title");
  EXPECT_EQ(me()->userAccount.value_or(""), "pat");
}

// A reconnect of the same account: the own record keeps what the details
// reply had filled in, rather than being emptied until it comes again.
TEST_F(ProfileRequests, AReconnectKeepsTheOwnRecordFilled) {
  openSettingsTab();
  me()->deptInfo = "Sales";
  me()->jobInfo = "Account Manager";
  me()->email = "demo@korvex.example";
  me()->mobilePhone = "13800000101";
  me()->sex = 2;
  me()->birthDay = "1990-05-06";
  const int logins = session.logins();
  server.close();
  run(10);
  ASSERT_EQ(root.appDelegate().userStatus(), core::UserStatusOnline);
  ASSERT_EQ(session.logins(), logins + 1);
  EXPECT_EQ(me()->userAccount.value_or(""), "demo");
  EXPECT_EQ(me()->userName.value_or(""), "Demo User");
  EXPECT_EQ(me()->deptInfo.value_or(""), "Sales");
  EXPECT_EQ(me()->jobInfo.value_or(""), "Account Manager");
  EXPECT_EQ(me()->email.value_or(""), "demo@korvex.example");
  EXPECT_EQ(me()->mobilePhone.value_or(""), "13800000101");
  EXPECT_EQ(me()->sex, 2);
  EXPECT_EQ(me()->birthDay.value_or(""), "1990-05-06");
  EXPECT_EQ(me()->password.value_or(""), "s3cret");
}

}  // namespace
