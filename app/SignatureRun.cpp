/*
 * Drives the settings tab as a person would. A 100 ms timer calls poll, which runs edit until it
 * has typed and confirmed the text, and then runs confirmed until the own user record carries that
 * text. Each step returns false while its screen or data is not ready, so it is simply retried on
 * the next tick. Each success restarts the hang clock, and finish stops the timer and leaves the
 * event loop with the status.
 */
#include "app/SignatureRun.h"

#include <QCoreApplication>
#include <QImage>

#include "app/ConsoleLines.h"
#include "app/DesktopWindow.h"
#include "app/HiddenRunSteps.h"
#include "core/AppDelegate.h"
#include "data/AccountKey.h"
#include "data/MyUserManager.h"
#include "data/UsersManager.h"
#include "screens/settings/ModifySignViewController.h"
#include "screens/settings/PersonCenterViewController.h"
#include "shell/MainTabViewController.h"
#include "ui/Button.h"
#include "ui/NavigationController.h"
#include "ui/TableView.h"
#include "ui/TextArea.h"

namespace app {

SignatureRun::SignatureRun(DesktopWindow& window, core::AppDelegate& appDelegate, QString text, QString avatarFile)
    : window_(window), appDelegate_(appDelegate), text_(std::move(text)), avatarFile_(std::move(avatarFile)) {
  poll_.setInterval(100);
  connect(&poll_, &QTimer::timeout, this, [this] { poll(); });
  poll_.start();
  // Starting here means the first step's allowed time counts from construction.
  waited_.start();
}

std::unique_ptr<SignatureRun> SignatureRun::fromEnvironment(DesktopWindow& window, core::AppDelegate& appDelegate) {
  if (!qEnvironmentVariableIsSet("KORVEXIM_SIGNATURE")) return nullptr;
  return std::make_unique<SignatureRun>(window, appDelegate, qEnvironmentVariable("KORVEXIM_SIGNATURE"),
                                        qEnvironmentVariable("KORVEXIM_AVATAR"));
}

void SignatureRun::poll() {
  const bool done = step_ == Step::Edit ? edit() : confirmed();
  if (done) {
    // The restart gives each step its own full kStepHangMs.
    waited_.restart();
    return;
  }
  // The clock only runs out after kStepHangMs of ticks in a row that all returned false.
  if (waited_.elapsed() >= kStepHangMs) finish(1, "timed out");
}

// The settings tab's row, the editor's text and its Confirm.
bool SignatureRun::edit() {
  shell::MainTabViewController* main = window_.mainScreen();
  // Nothing is touched until the main screen exists, the client is online and no notice is on
  // screen.
  if (!main || !appDelegate_.isOnline() || !window_.noticeText().isEmpty()) return false;
  main->setSelectedIndex(3);
  ui::NavigationController* settings = main->navigationControllerAt(3);
  auto* centre = settings && !settings->viewControllers().empty()
                     ? qobject_cast<screens::PersonCenterViewController*>(settings->viewControllers().front())
                     : nullptr;
  if (!centre) return false;
  // The avatar is cleared once sent, so later retries of edit while the editor is not yet on top
  // do not send it again.
  if (!avatarFile_.isEmpty()) {
    const QImage picture(avatarFile_);
    if (picture.isNull()) {
      finish(1, "no picture in " + avatarFile_.toStdString());
      // Returning true after finish only keeps poll from reporting a second outcome.
      return true;
    }
    centre->replaceAvatar(picture);
    printLine("signature", "avatar sent");
    avatarFile_.clear();
  }
  ui::TableView* rows = centre->tableView();
  // Every section and row is scanned, and any row that maps to ModifySignature is tapped.
  for (int section = 0; section < rows->numberOfSections(); ++section)
    for (int row = 0; row < rows->numberOfRowsInSection(section); ++row)
      if (centre->indexOfIndexPath({section, row}) ==
          static_cast<int>(screens::PersonCenterViewController::Row::ModifySignature))
        rows->tapRowAtIndexPath({section, row});
  auto* editor = qobject_cast<screens::ModifySignViewController*>(settings->topViewController());
  // If the editor has not been pushed yet, the next tick runs edit again from the top.
  if (!editor) return false;
  editor->mTextView()->setText(QString());
  // The text view becomes first responder before the insert, as typing would.
  editor->mTextView()->becomeFirstResponder();
  editor->mTextView()->insertText(text_);
  editor->finishPickButton()->sendActionsForControlEvents(ui::TouchUpInside);
  printLine("signature", "sent");
  step_ = Step::Confirm;
  return true;
}

// Taken once the own record holds the text (the editor leaves a second later).
bool SignatureRun::confirmed() {
  const auto& me = data::MyUserManager::sharedManager().myUserInfo();
  // A missing signature counts as empty, so an empty KORVEXIM_SIGNATURE matches at once.
  if (!me || me->signature.value_or("") != text_.toStdString()) return false;
  printLine("signature", "confirmed");
  const auto& users = data::UsersManager::sharedManager().usersDict();
  const auto own = users.find(data::accountKey(me->userAccount.value_or("")));
  // This prints "(none)" when the account key has no entry or the entry is null.
  printLine("signature", "own record " + (own != users.end() && own->second ? own->second->signature.value_or("")
                                                                             : std::string("(none)")));
  printLine("signature", "own avatar " + me->avatarName.value_or(""));
  finish(0, "done");
  return true;
}

void SignatureRun::finish(int status, const std::string& line) {
  // The timer is stopped first so no poll runs while the event loop unwinds after exit.
  poll_.stop();
  printLine("signature", line);
  QCoreApplication::exit(status);
}

}  // namespace app
