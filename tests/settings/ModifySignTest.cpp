/*
 * Tests for the one-text editor screen in its two modes: editing the user's own signature, sent as
 * a "CHI" command carrying NOTE=<text>, and renaming a group, sent as "REV". The fixture opens
 * either mode over the settings tab, marks the sent log, and types through the text area as one
 * insertion at the caret, so the editor's filters on return, emoji, separators and length apply.
 * Replies come from the session double or from handlers set on the test server, and results are
 * read from the sent commands, the own user record, notices, alerts and the navigation stack.
 */
#include <QApplication>
#include <QPlainTextEdit>
#include <QPointer>

#include "SettingsFixture.h"
#include "core/NotificationNames.h"
#include "core/UserTexts.h"
#include "data/MyUserManager.h"
#include "screens/settings/ModifySignViewController.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/TextArea.h"
#include "support/qt/ScreenReader.h"
#include "ui/UiTestSupport.h"

namespace {

namespace texts = core::texts;
using settingstest::SettingsTest;
using Kind = ui::ProgressNotice::Kind;

class ModifySign : public SettingsTest {
 protected:
  // The constructor taking only the notification centre gives signature mode.
  screens::ModifySignViewController* openSignature() {
    openSettingsTab();
    auto* editor = push(new screens::ModifySignViewController(world.notifications));
    markSent();
    return editor;
  }
  // The name-and-id constructor gives the rename mode these tests use; the id goes out as the
  // first REV parameter.
  screens::ModifySignViewController* openRename(const QString& name, const QString& id) {
    openSettingsTab();
    auto* editor = push(new screens::ModifySignViewController(name, id, true, world.notifications));
    markSent();
    return editor;
  }
  // Types as the user does: one edit at the caret.
  static void type(screens::ModifySignViewController* editor, const QString& text) {
    editor->mTextView()->becomeFirstResponder();
    editor->mTextView()->insertText(text);
  }
  // Clears with setText first so the insertion replaces the text instead of adding to it at the
  // caret.
  static void replaceText(screens::ModifySignViewController* editor, const QString& text) {
    editor->mTextView()->setText("");
    type(editor, text);
  }
  // The shared user record that replies update, read after each step.
  std::shared_ptr<data::QZUser> me() { return root.myUser().myUserInfo(); }
};

// Tab and Shift+Tab leave the signature as they leave any field (the
// signature gets no tab character), and Tab comes back to it.
TEST_F(ModifySign, TabAndShiftTabLeaveTheSignature) {
  auto* editor = openSignature();
  QApplication::setActiveWindow(&window);
  QPlainTextEdit* text = editor->mTextView()->editor();
  // Each key is tried after replaceText puts the focus back in the signature.
  for (int key : {Qt::Key_Tab, Qt::Key_Backtab}) {
    SCOPED_TRACE(key);
    replaceText(editor, "On leave");
    ASSERT_TRUE(text->hasFocus());
    testsupport::pressKey(&window, key);
    EXPECT_FALSE(text->hasFocus()) << "the focus stayed in the signature";
    EXPECT_EQ(editor->mTextView()->text(), "On leave");
  }
  // At most twelve Tab presses, enough to cycle the window's focus back round, so a broken focus
  // chain ends the loop instead of hanging.
  for (int i = 0; i < 12 && !text->hasFocus(); ++i) testsupport::pressKey(&window, Qt::Key_Tab);
  EXPECT_TRUE(text->hasFocus()) << "Tab never reaches the signature";
}

TEST_F(ModifySign, SignatureModeShowsTheOwnSignatureAndItsCounter) {
  auto* editor = openSignature();
  // The login reply's note is the own signature.
  EXPECT_EQ(editor->title().toStdString(), texts::kModifySignature);
  EXPECT_EQ(editor->mTextView()->text(), "Hello");
  // The counter shows the limit minus the length: "Hello" has 5 characters, so 100 - 5 = 95.
  EXPECT_EQ(editor->promptLab()->text().toStdString(), std::string(texts::kRemainingWords) + ": 95");
  EXPECT_EQ(editor->limitLab()->text().toStdString(), texts::kNoMoreThan100Words);
}

TEST_F(ModifySign, TypingRefusesReturnEmojiAndSeparatorsAndCutsLongPastes) {
  auto* editor = openSignature();
  replaceText(editor, "Hi");
  // A return is dropped silently, without an alert.
  type(editor, "\n");
  EXPECT_EQ(editor->mTextView()->text(), "Hi");
  EXPECT_EQ(lastAlert(), nullptr);

  type(editor, QString::fromUtf8("\U0001F600"));
  EXPECT_EQ(editor->mTextView()->text(), "Hi");
  EXPECT_EQ(lastAlertMessage(), texts::kNoEmojiInSignature);
  // Its Confirm keeps the editor and the text.
  lastAlert()->tapButtonAtIndex(1);
  run(0.5);
  EXPECT_EQ(topScreen(), editor);
  EXPECT_EQ(editor->mTextView()->text(), "Hi");

  // The separator sequence is refused whole, with its own alert, and the text stays "Hi".
  type(editor, ";MOBILE=123");
  EXPECT_EQ(editor->mTextView()->text(), "Hi");
  EXPECT_EQ(lastAlertMessage(), texts::kNoSeparatorInValue);
  lastAlert()->tapButtonAtIndex(1);
  run(0.5);
  EXPECT_EQ(topScreen(), editor);

  // A 150-character paste is cut to the 100-character limit, and the counter falls to 100 - 100 =
  // 0.
  replaceText(editor, QString(150, 'x'));
  EXPECT_EQ(editor->mTextView()->text(), QString(100, 'x'));
  EXPECT_EQ(editor->promptLab()->text().toStdString(), std::string(texts::kRemainingWords) + ": 0");
}

TEST_F(ModifySign, ConfirmSendsTheSignatureAndLeavesOneSecondAfterTheSuccess) {
  auto* editor = openSignature();
  QPointer<screens::ModifySignViewController> alive(editor);
  replaceText(editor, "At the fair");
  uitest::tap(editor->finishPickButton());
  // Confirm is disabled while the request is in flight.
  EXPECT_FALSE(editor->finishPickButton()->isEnabled());
  EXPECT_EQ(noticeText(), texts::kIsBeingModified);
  run(0.3);
  const auto sent = sentSinceMark("CHI");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].GetParam(1).value_or(""), "demo");
  EXPECT_EQ(sent[0].GetProp("infos").value_or(""), "NOTE=At the fair");
  EXPECT_EQ(sent[0].GetProp("platform").value_or(""), "4");
  // Within 0.3 seconds the accepted reply has updated the own record and shown the success notice,
  // while the editor still shows.
  EXPECT_EQ(me()->signature.value_or(""), "At the fair");
  EXPECT_TRUE(noticeIs(Kind::Success));
  EXPECT_EQ(noticeText(), texts::kModifiedSuccessfully);
  EXPECT_EQ(topScreen(), editor);
  // One second after the success the editor is popped and deleted, which the null QPointer shows.
  run(1.0);
  EXPECT_NE(topScreen(), editor);
  EXPECT_FALSE(alive);
}

TEST_F(ModifySign, AnEmptySignatureIsSentAndClearsTheOwnOne) {
  auto* editor = openSignature();
  editor->mTextView()->setText("");
  uitest::tap(editor->finishPickButton());
  run(0.3);
  const auto sent = sentSinceMark("CHI");
  ASSERT_EQ(sent.size(), 1u);
  // value_or("?") tells an empty value apart from a missing one: the empty signature is sent as
  // "NOTE=" and stored as empty, not removed.
  EXPECT_EQ(sent[0].GetProp("infos").value_or("?"), "NOTE=");
  EXPECT_EQ(me()->signature.value_or("?"), "");
}

TEST_F(ModifySign, AStoredSignatureHoldingASeparatorIsNotSent) {
  openSettingsTab();
  // The stored signature is what the editor opens with, so the separator check runs on Confirm
  // even with nothing typed.
  me()->signature = "a;MOBILE=1";
  auto* editor = push(new screens::ModifySignViewController(world.notifications));
  markSent();
  uitest::tap(editor->finishPickButton());
  run(0.3);
  EXPECT_TRUE(sentSinceMark("CHI").empty());
  EXPECT_EQ(lastAlertMessage(), texts::kNoSeparatorInValue);
  EXPECT_TRUE(editor->finishPickButton()->isEnabled());
}

TEST_F(ModifySign, ARefusalOrNoReplyShowsAnErrorAndEnablesConfirmAgain) {
  auto* editor = openSignature();
  replaceText(editor, "New");
  session.refuseNext("CHI", "500");
  uitest::tap(editor->finishPickButton());
  run(0.3);
  EXPECT_TRUE(noticeIs(Kind::Error));
  EXPECT_EQ(noticeText(), texts::kModificationFailed);
  EXPECT_TRUE(editor->finishPickButton()->isEnabled());
  // A refusal leaves the own record at the login's signature.
  EXPECT_EQ(me()->signature.value_or(""), "Hello");
  EXPECT_EQ(topScreen(), editor);

  session.ignoreNext("CHI");
  uitest::tap(editor->finishPickButton());
  run(0.3);
  EXPECT_FALSE(editor->finishPickButton()->isEnabled());
  // A second tap while it waits sends nothing more.
  editor->saveBtnPressed();
  // Confirm stays disabled through 19.3 seconds and is enabled by 20.3, when the request gives up.
  run(19.0);
  EXPECT_FALSE(editor->finishPickButton()->isEnabled());
  run(1.0);
  EXPECT_TRUE(noticeIs(Kind::Error));
  EXPECT_TRUE(editor->finishPickButton()->isEnabled());
  // Two CHI in all: the refused one and the ignored one; the tap while waiting added none.
  EXPECT_EQ(sentSinceMark("CHI").size(), 2u);
  EXPECT_EQ(me()->signature.value_or(""), "Hello");
}

TEST_F(ModifySign, AReplyAfterTheUserLeftStillUpdatesTheOwnRecord) {
  auto* editor = openSignature();
  replaceText(editor, "Late");
  session.ignoreNext("CHI");
  uitest::tap(editor->finishPickButton());
  run(0.3);
  // Leaves while the request still waits for its reply.
  editor->naviBack();
  run(0.5);
  EXPECT_NE(topScreen(), editor);
  // The server's answer arrives afterwards.
  core::KvxCommand reply("CHI");
  reply.AppendSParam("demo");
  server.sendNow(reply.textForm(false, core::PercentEscaping::Doubled));
  run(0.3);
  // The own record takes "Late" though the editor is gone, so the update does not need the editor
  // on screen.
  EXPECT_EQ(me()->signature.value_or(""), "Late");
}

TEST_F(ModifySign, RenameModeSendsTheTrimmedNameAndReturnsToTheRootOnTheDirectorysNotice) {
  // Answers each REV by echoing its id and name back as a REV reply.
  server.onCommand("REV", [this](const core::KvxCommand& c) {
    core::KvxCommand reply("REV");
    reply.AppendSParam(c.GetParam(1).value_or(""));
    reply.AppendSParam(c.GetParam(2).value_or(""));
    server.sendNow(reply.textForm(false, core::PercentEscaping::Doubled));
  });
  auto* editor = openRename("Sales", "77");
  EXPECT_EQ(editor->title().toStdString(), texts::kRenameGroup);
  EXPECT_EQ(editor->mTextView()->text(), "Sales");
  EXPECT_EQ(editor->limitLab()->text().toStdString(), texts::kNoMoreThan18Words);
  // The rename limit is 18: "Sales" has 5 characters, so 18 - 5 = 13.
  EXPECT_EQ(editor->promptLab()->text().toStdString(), std::string(texts::kRemainingWords) + ": 13");
  // A group name is no "CHI" value: separators are fine there.
  replaceText(editor, "  Sales  team;1 ");
  EXPECT_EQ(editor->mTextView()->text(), "  Sales  team;1 ");
  std::vector<std::string> renamed;
  // The token keeps the observer registered for the test; the notice carries the group's id and
  // new name.
  auto token = world.notifications.observe(core::notifications::kRenameGroup, [&](const platform::Notification& n) {
    if (const auto* v = platform::objectAs<std::vector<std::string>>(n)) renamed = *v;
  });
  uitest::tap(editor->finishPickButton());
  run(0.5);
  const auto sent = sentSinceMark("REV");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].GetParam(1).value_or(""), "77");
  // The name is trimmed at both ends only: the inner double space and the semicolon go out as
  // typed.
  EXPECT_EQ(sent[0].GetParam(2).value_or(""), "Sales  team;1");
  EXPECT_EQ(renamed, (std::vector<std::string>{"77", "Sales  team;1"}));
  // The directory's notice returns the stack to its root screen alone.
  EXPECT_EQ(settingsStack()->viewControllers().size(), 1u);
}

TEST_F(ModifySign, RenameModeRefusesABlankNameAndAsksBeforeLeaving) {
  auto* editor = openRename("Sales", "77");
  replaceText(editor, "   ");
  // Three spaces trim to nothing, so nothing is sent and the empty-name alert shows.
  uitest::tap(editor->finishPickButton());
  run(0.3);
  EXPECT_TRUE(sentSinceMark("REV").empty());
  EXPECT_EQ(lastAlertMessage(), texts::kGroupNameEmpty);
  lastAlert()->tapButtonAtIndex(1);
  run(0.3);
  EXPECT_EQ(topScreen(), editor);

  // Leaving with an unsaved name asks first.
  editor->naviBack();
  EXPECT_EQ(lastAlertMessage(), texts::kGroupNameNotSaved);
  lastAlert()->tapButtonAtIndex(0);  // "Cancle"
  run(0.3);
  EXPECT_EQ(topScreen(), editor);
  EXPECT_EQ(editor->mTextView()->text(), "   ");
  editor->naviBack();
  lastAlert()->tapButtonAtIndex(1);  // "Confirm"
  run(0.5);
  EXPECT_NE(topScreen(), editor);
}

TEST_F(ModifySign, ARenameOfAnotherGroupLeavesTheEditorOpen) {
  auto* editor = openRename("Sales", "77");
  // The notice names group 78, not the edited 77, so the editor stays open.
  world.notifications.post(core::notifications::kRenameGroup, std::vector<std::string>{"78", "Other"});
  run(0.3);
  EXPECT_EQ(topScreen(), editor);
}

}  // namespace
