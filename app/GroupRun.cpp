/*
 * Drives the window through a scripted group scenario for the end-to-end checks. A variable read
 * from the environment picks create, rename, dissolve, watch or reopen and gives its arguments,
 * and a 100 ms timer calls poll, which runs the current step. Each step inspects the screens and
 * acts like a user tapping or typing; on success it advances step_ and returns true, otherwise it
 * returns false and is tried again on the next tick. A run ends through finish, which prints a
 * line and exits the event loop with a status, including a timeout when one step keeps failing for
 * hangMs_.
 */
#include "app/GroupRun.h"

#include <QCoreApplication>

#include "app/ConsoleLines.h"
#include "app/DesktopWindow.h"
#include "app/HiddenRunSteps.h"
#include "core/AppDelegate.h"
#include "core/UserTexts.h"
#include "data/UsersManager.h"
#include "platform/LocalizedStrings.h"
#include "screens/chat/ChatDetailViewController.h"
#include "screens/chatinput/DetailChatToolView.h"
#include "screens/contacts/ContactPages.h"
#include "screens/contacts/EnterpriseContactsViewController.h"
#include "screens/conversations/ChatHistoryViewController.h"
#include "screens/groups/CreateGroupViewController.h"
#include "screens/groups/GroupManagerViewController.h"
#include "screens/settings/ModifySignViewController.h"
#include "shell/MainTabViewController.h"
#include "ui/AlertView.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/DetailContactCell.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"
#include "ui/TextArea.h"
#include "ui/TextField.h"

namespace app {

namespace {

QString localizedText(const char* key) { return QString::fromStdString(platform::localized(key)); }

// The contacts stack belongs to the main screen's second tab, index 1, and is null before the main
// screen exists.
ui::NavigationController* contactsStack(DesktopWindow& window) {
  shell::MainTabViewController* main = window.mainScreen();
  return main ? main->navigationControllerAt(1) : nullptr;
}

// Gives the topmost visible alert's message, or the literal "none", which inputGone compares
// against.
std::string alertShown() {
  const auto alerts = ui::AlertView::visibleAlerts();
  return alerts.empty() ? std::string("none") : alerts.back()->message().toStdString();
}

}  // namespace

GroupRun::GroupRun(DesktopWindow& window, core::AppDelegate& appDelegate, QStringList order, QString shots)
    : window_(window), appDelegate_(appDelegate), order_(std::move(order)), shots_(std::move(shots)) {
  // The first field picks the starting step: create starts on the group page, dissolve and rename
  // open the chat, watch first waits for the group in the list, and anything else (reopen) opens
  // the chat to watch.
  const QString kind = order_.front();
  if (kind == QLatin1String("create")) step_ = Step::OpenCreation;
  else if (kind == QLatin1String("dissolve") || kind == QLatin1String("rename")) step_ = Step::OpenChatToDissolve;
  else if (kind == QLatin1String("watch")) step_ = Step::ListHoldsGroup;
  else step_ = Step::OpenChatToWatch;
  // Every kind except create gives the group ID in field 1; create learns it once the new group
  // chat opens.
  if (kind != QLatin1String("create")) groupID_ = order_.at(1).toStdString();
  poll_.setInterval(100);
  connect(&poll_, &QTimer::timeout, this, [this] { poll(); });
  poll_.start();
  // waited_ measures the time since the last step that succeeded.
  waited_.start();
}

std::unique_ptr<GroupRun> GroupRun::fromEnvironment(DesktopWindow& window, core::AppDelegate& appDelegate) {
  const QStringList order = qEnvironmentVariable("KORVEXIM_GROUP").split('|');
  const QString kind = order.front();
  // The field counts per kind are: create needs 5 (kind, name, unit, person, message), rename
  // needs 3 with a nonempty ID and name, and dissolve, watch and reopen need 2 with a nonempty ID.
  // For example "rename|g1|New" passes with 3 fields.
  const bool known = (kind == QLatin1String("create") && order.size() == 5) ||
                     (kind == QLatin1String("rename") && order.size() == 3 && !order.at(1).isEmpty() &&
                      !order.at(2).isEmpty()) ||
                     ((kind == QLatin1String("dissolve") || kind == QLatin1String("watch") ||
                       kind == QLatin1String("reopen")) &&
                      order.size() == 2 && !order.at(1).isEmpty());
  // An unknown kind or a malformed order makes no run at all.
  if (!known) return nullptr;
  return std::make_unique<GroupRun>(window, appDelegate, order, qEnvironmentVariable("KORVEXIM_GROUP_SHOTS"));
}

void GroupRun::poll() {
  // A step that keeps returning false for hangMs_ ms ends the run with status 1 and the step's
  // enum number in the line.
  if (!step()) {
    if (waited_.elapsed() >= hangMs_) finish(1, "timed out at step " + std::to_string(static_cast<int>(step_)));
    return;
  }
  // Any success resets the timer, so the limit applies to each step separately, not to the whole
  // run.
  waited_.restart();
}

bool GroupRun::step() {
  if (!ready()) return false;
  switch (step_) {
    case Step::OpenCreation: return openCreation();
    case Step::NameGroup: return nameGroup();
    case Step::OpenUnit: return openUnit();
    case Step::TickPerson: return tickPerson();
    case Step::GroupChat: return groupChat();
    case Step::MessageConfirmed: return messageConfirmed();
    case Step::OpenChatToDissolve: return openChat();
    case Step::OpenSettings: return openSettings();
    case Step::TapDissolve: return tapDissolve();
    case Step::ConfirmDissolve: return confirmDissolve();
    case Step::Dissolved: return dissolved();
    case Step::TapRename: return tapRename();
    case Step::TypeName: return typeName();
    case Step::NameTaken: return nameTaken();
    case Step::ListHoldsGroup: return listHoldsGroup();
    case Step::OpenChatToWatch: return openChat();
    case Step::Watching: return watching();
    case Step::InputGone: return inputGone();
    case Step::GroupPageWithout: return groupPageWithout();
  }
  return false;
}

bool GroupRun::ready() const {
  return window_.mainScreen() && appDelegate_.isOnline() && window_.noticeText().isEmpty();
}

screens::EnterpriseContactsViewController* GroupRun::contactsTab() const {
  ui::NavigationController* stack = contactsStack(window_);
  // The contacts tab must be the root of that stack; any other root gives null.
  return stack && !stack->viewControllers().empty()
             ? qobject_cast<screens::EnterpriseContactsViewController*>(stack->viewControllers().front())
             : nullptr;
}

QObject* GroupRun::contactsTop() const {
  ui::NavigationController* stack = contactsStack(window_);
  return stack ? stack->topViewController() : nullptr;
}

int GroupRun::rowTitled(ui::TableView& table, const QString& title) {
  // Matches the exact label text, in section 0 only, and returns -1 when no row matches.
  for (int row = 0; row < table.numberOfRowsInSection(0); ++row)
    if (ui::TableViewCell* cell = table.cellForRowAtIndexPath({0, row}); cell && cell->textLabel()->text() == title)
      return row;
  return -1;
}

// ---- Creating (as the group's owner)

// The group page's create row.
bool GroupRun::openCreation() {
  // The tab and the group page are selected again on each retry, so the row is always looked up on
  // the group page.
  window_.mainScreen()->setSelectedIndex(1);
  auto* tab = contactsTab();
  if (!tab) return false;
  tab->buttonAction(screens::ContactsPageGroup);
  ui::TableView* table = tab->tableOfPage(screens::ContactsPageGroup);
  const int row = table ? rowTitled(*table, localizedText(core::texts::kClickToCreateGroup)) : -1;
  if (row < 0) return false;
  table->tapRowAtIndexPath({0, row});
  step_ = Step::NameGroup;
  return true;
}

bool GroupRun::nameGroup() {
  auto* creation = qobject_cast<screens::CreateGroupViewController*>(contactsTop());
  if (!creation || !creation->nameField() || !creation->nextButton()) return false;
  // Field 1 is the new group's name.
  creation->nameField()->typeText(order_.at(1));
  creation->nextButton()->sendActionsForControlEvents(ui::TouchUpInside);
  step_ = Step::OpenUnit;
  return true;
}

// The picker's enterprise page, then the unit's row once listed.
bool GroupRun::openUnit() {
  auto* picker = qobject_cast<screens::EnterpriseContactsViewController*>(contactsTop());
  if (!picker || !picker->isGroupChoose()) return false;
  // asked_ makes sure the enterprise page is opened only once while this step waits for the unit's
  // row to appear.
  if (!asked_) picker->buttonAction(screens::ContactsPageEnterprise);
  asked_ = true;
  ui::TableView* table = picker->tableOfPage(screens::ContactsPageEnterprise);
  // Field 2 is the unit's row title.
  const int row = table ? rowTitled(*table, order_.at(2)) : -1;
  if (row < 0) return false;
  table->tapRowAtIndexPath({0, row});
  step_ = Step::TickPerson;
  return true;
}

// The person's row ticked on its clear button, then Confirm.
bool GroupRun::tickPerson() {
  auto* picker = qobject_cast<screens::EnterpriseContactsViewController*>(contactsTop());
  ui::TableView* table = picker ? picker->tableOfPage(screens::ContactsPageEnterprise) : nullptr;
  // Field 3 is the person's row title inside the opened unit.
  const int row = table ? rowTitled(*table, order_.at(3)) : -1;
  // The cell is null unless the row's cell is a DetailContactCell, whose bgBtn does the ticking.
  auto* cell = row < 0 ? nullptr : dynamic_cast<ui::DetailContactCell*>(table->cellForRowAtIndexPath({0, row}));
  if (!cell || !picker->finishPickButton()) return false;
  // Ticked on one turn, confirmed on the next, as a person's two clicks come.
  if (!ticked_) {
    cell->bgBtn()->sendActionsForControlEvents(ui::TouchUpInside);
    printLine("group", "picked " + order_.at(3).toStdString());
    ticked_ = true;
    // Returning false makes this step run again on the next tick, where it confirms.
    return false;
  }
  picker->finishPickButton()->sendActionsForControlEvents(ui::TouchUpInside);
  step_ = Step::GroupChat;
  return true;
}

// The new group's chat, opened once the server made the group; the text sent there.
bool GroupRun::groupChat() {
  auto* chat = qobject_cast<screens::ChatDetailViewController*>(contactsTop());
  // Waits until the top of the contacts stack is a chat whose destination is a group.
  if (!chat || !chat->model().destination().isGroup()) return false;
  auto* area = qobject_cast<screens::DetailChatToolView*>(chat->inputArea());
  ui::GrowingTextView* input = area ? area->inputTextView() : nullptr;
  if (!input) return false;
  // On a create run the ID is taken from the chat just opened, and it is printed only once because
  // this step may run again.
  if (groupID_.empty()) {
    groupID_ = chat->model().destination().destinationID;
    printLine("group", "created " + groupID_ + " " + order_.at(1).toStdString());
  }
  input->becomeFirstResponder();
  input->typeText(order_.at(4));
  input->pressReturn();
  const auto& sent = chat->model().allSendMessageArray();
  if (sent.empty()) return false;
  // The ID of the last sent message, or an empty string when it has none, is what messageConfirmed
  // waits on.
  messageID_ = sent.back()->messageID.value_or("");
  step_ = Step::MessageConfirmed;
  return true;
}

bool GroupRun::messageConfirmed() {
  auto* chat = qobject_cast<screens::ChatDetailViewController*>(contactsTop());
  if (!chat) return false;
  // Looks the message up by its ID and waits until its status reaches MsgStatusDone.
  const auto row = chat->model().messageArray().indexOfMessageID(messageID_);
  auto message = row ? chat->model().messageArray().messageAt(*row) : nullptr;
  if (!message || message->status != data::MsgStatusDone) return false;
  printLine("group", "sent " + order_.at(4).toStdString());
  save("group_created.png");
  finish(0, "done");
  return true;
}

// ---- Dissolving (as the group's owner)

bool GroupRun::openChat() {
  window_.mainScreen()->setSelectedIndex(0);
  auto* nav = messagesTab(window_);
  auto* list = nav ? qobject_cast<screens::ChatHistoryViewController*>(nav->viewControllers().front()) : nullptr;
  if (!list || !list->tableView() || !list->model()) return false;
  // Row 0 is the announcements; the conversations follow.
  const auto& rows = list->model()->conversations();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (!rows[i] || rows[i]->conversationID != groupID_) continue;
    // For example, the group at conversation index 2 is tapped as table row 3.
    list->tableView()->tapRowAtIndexPath({0, static_cast<int>(i) + 1});
    // If the tap did not bring up a chat, the step is tried again.
    if (!shownChat(window_)) return false;
    printLine("group", "chat opened " + groupID_);
    // dissolve and rename runs go on to the settings; otherwise reopen goes on to check that the
    // input is gone, and watch waits for the member's view.
    if (step_ == Step::OpenChatToDissolve) step_ = Step::OpenSettings;
    else step_ = order_.front() == QLatin1String("reopen") ? Step::InputGone : Step::Watching;
    return true;
  }
  return false;
}

bool GroupRun::openSettings() {
  auto* chat = shownChat(window_);
  if (!chat || !chat->cardItem()) return false;
  // Uses the card item's custom button when it has one, and otherwise calls the press handler
  // directly.
  if (ui::Button* button = chat->cardItem()->customButton())
    button->sendActionsForControlEvents(ui::TouchUpInside);
  else
    chat->actionCardBtnPressed();
  // Rename and dissolve runs share the chat and settings steps and part ways here.
  step_ = order_.front() == QLatin1String("rename") ? Step::TapRename : Step::TapDissolve;
  return true;
}

// The dissolve row, once the group list has shown the owner's layout.
bool GroupRun::tapDissolve() {
  auto* settings = qobject_cast<screens::GroupManagerViewController*>(messagesTab(window_)->topViewController());
  if (!settings || !settings->settings().isOwnerLayout() || !settings->tableView()) return false;
  // The picture waits until the settings have slid fully into place.
  if (settings->mapTo(&window_, QPoint(0, 0)).x() != 0) return false;
  save("group_settings_owner.png");
  // Section 2, row 0 is tapped as the dissolve row of the owner's layout.
  settings->tableView()->tapRowAtIndexPath({2, 0});
  step_ = Step::ConfirmDissolve;
  return true;
}

bool GroupRun::confirmDissolve() {
  auto* settings = qobject_cast<screens::GroupManagerViewController*>(messagesTab(window_)->topViewController());
  if (!settings || !settings->dissolveAlert()) return false;
  printLine("group", "asked " + settings->dissolveAlert()->message().toStdString());
  // Button index 0 of the dissolve alert is tapped as the confirming one.
  settings->dissolveAlert()->tapButtonAtIndex(0);
  // asked_ is reset so that dissolved sends its group list request only once.
  asked_ = false;
  step_ = Step::Dissolved;
  return true;
}

// Back on the list, and a group list asked for after the reply lacks the group.
bool GroupRun::dissolved() {
  auto* nav = messagesTab(window_);
  // Waits until the messages stack is back to just its root list.
  if (nav->viewControllers().size() != 1) return false;
  // While the group is still listed, one group list request is sent and the step waits for the
  // list to drop it.
  if (!listedName().empty()) {
    if (!asked_) data::UsersManager::sharedManager().prepareToGetGroupList();
    asked_ = true;
    return false;
  }
  printLine("group", "dissolved " + groupID_);
  save("group_dissolved_owner.png");
  finish(0, "done");
  return true;
}

// ---- Renaming (as the group's owner)

// The rename row, once the group list has shown the owner's layout.
bool GroupRun::tapRename() {
  auto* settings = qobject_cast<screens::GroupManagerViewController*>(messagesTab(window_)->topViewController());
  if (!settings || !settings->settings().isOwnerLayout() || !settings->tableView()) return false;
  if (settings->mapTo(&window_, QPoint(0, 0)).x() != 0) return false;
  // The rename row's position is looked up in the settings' sections, not taken as a fixed index
  // path.
  const auto& sections = settings->settings().sections();
  for (std::size_t section = 0; section < sections.size(); ++section)
    for (std::size_t row = 0; row < sections[section].size(); ++row)
      if (sections[section][row] == screens::GroupSettings::Row::Rename) {
        settings->tableView()->tapRowAtIndexPath({static_cast<int>(section), static_cast<int>(row)});
        step_ = Step::TypeName;
        return true;
      }
  return false;
}

bool GroupRun::typeName() {
  auto* editor = qobject_cast<screens::ModifySignViewController*>(messagesTab(window_)->topViewController());
  if (!editor || !editor->mTextView() || !editor->finishPickButton()) return false;
  if (editor->mapTo(&window_, QPoint(0, 0)).x() != 0) return false;
  // The editor is cleared before the new name is inserted, so the old text does not stay in front
  // of it.
  editor->mTextView()->setText(QString());
  editor->mTextView()->becomeFirstResponder();
  editor->mTextView()->insertText(order_.at(2));
  editor->finishPickButton()->sendActionsForControlEvents(ui::TouchUpInside);
  printLine("group", "rename sent " + order_.at(2).toStdString());
  // asked_ is reset so that nameTaken sends its group list request only once.
  asked_ = false;
  step_ = Step::NameTaken;
  return true;
}

// The editor gone, and a group list asked for after the reply names the new name.
bool GroupRun::nameTaken() {
  // Waits while the editor is still on top, that is, until it closes after Finish.
  if (qobject_cast<screens::ModifySignViewController*>(messagesTab(window_)->topViewController())) return false;
  // listedName falls back to the ID when the group has no name, so a missing name never matches
  // field 2.
  if (listedName() != order_.at(2).toStdString()) {
    if (!asked_) data::UsersManager::sharedManager().prepareToGetGroupList();
    asked_ = true;
    return false;
  }
  printLine("group", "renamed " + groupID_ + " " + order_.at(2).toStdString());
  save("group_renamed_owner.png");
  finish(0, "done");
  return true;
}

// ---- Watching (as a member)

// The group page shown, as a person looks at the groups, until it lists the group.
bool GroupRun::listHoldsGroup() {
  // The name is kept so that groupPageWithout can later check that it is gone.
  groupName_ = listedName();
  // An empty name means the group is not in the manager's list yet.
  if (groupName_.empty() || !groupPage().contains(QString::fromStdString(groupName_))) return false;
  printLine("group", "group page " + groupPage().join(" | ").toStdString());
  save("group_page_member.png");
  step_ = Step::OpenChatToWatch;
  return true;
}

bool GroupRun::watching() {
  auto* chat = shownChat(window_);
  if (!chat || !chat->inputArea() || !chat->inputArea()->isVisible() || chat->mapTo(&window_, QPoint(0, 0)).x() != 0)
    return false;
  printLine("group", "watching " + groupID_);
  printChat(*chat);
  save("group_chat_member.png");
  // From here on, each later step gets kOtherRunHangMs before the run times out.
  hangMs_ = kOtherRunHangMs;
  step_ = Step::InputGone;
  return true;
}

bool GroupRun::inputGone() {
  auto* chat = shownChat(window_);
  // Waits until the toolbar is hidden, an alert is up, and the chat has stopped sliding.
  if (!chat || !chat->ishiddenToolBar() || alertShown() == "none") return false;
  if (chat->mapTo(&window_, QPoint(0, 0)).x() != 0) return false;
  printLine("group", "input gone " + groupID_);
  printChat(*chat);
  const bool reopened = order_.front() == QLatin1String("reopen");
  save(reopened ? "group_chat_after_restart.png" : "group_chat_dissolved.png");
  // The topmost alert's first button closes it, between the two pictures.
  ui::AlertView::visibleAlerts().back()->tapButtonAtIndex(0);
  save(reopened ? "group_chat_after_restart_alert_closed.png" : "group_chat_dissolved_alert_closed.png");
  // A reopen run ends here; a watch run goes on to check the group page.
  if (reopened) finish(0, "done");
  else step_ = Step::GroupPageWithout;
  return true;
}

// The group page, once it no longer lists the group.
bool GroupRun::groupPageWithout() {
  const QStringList titles = groupPage();
  // An empty page is not taken to mean that the group is gone.
  if (titles.isEmpty() || titles.contains(QString::fromStdString(groupName_))) return false;
  printLine("group", "group page " + titles.join(" | ").toStdString());
  save("group_page_after.png");
  finish(0, "done");
  return true;
}

QStringList GroupRun::groupPage() {
  QStringList titles;
  // Selects the contacts tab and its group page as a side effect, then reads each row's title.
  window_.mainScreen()->setSelectedIndex(1);
  auto* tab = contactsTab();
  if (!tab) return titles;
  tab->buttonAction(screens::ContactsPageGroup);
  ui::TableView* table = tab->tableOfPage(screens::ContactsPageGroup);
  // Rows without a cell are skipped.
  for (int row = 0; table && row < table->numberOfRowsInSection(0); ++row)
    if (ui::TableViewCell* cell = table->cellForRowAtIndexPath({0, row})) titles << cell->textLabel()->text();
  return titles;
}

// ---- What is printed

std::string GroupRun::listedName() const {
  // Finds the group by orgID in the users manager's group array; an empty result means the group
  // is not listed.
  for (const auto& g : *data::UsersManager::sharedManager().groupArray())
    if (g && g->orgID == groupID_) return g->orgName.value_or(groupID_);
  return {};
}

void GroupRun::printChat(screens::ChatDetailViewController& chat) const {
  QStringList groups;
  // Each group is printed as "name (ID)", with missing parts left empty, joined by " | ", or as
  // "none" when there are none.
  for (const auto& g : *data::UsersManager::sharedManager().groupArray())
    if (g) groups << QString::fromStdString(g->orgName.value_or("") + " (" + g->orgID.value_or("") + ")");
  printLine("group", "list " + (groups.isEmpty() ? std::string("none") : groups.join(" | ").toStdString()));
  const bool inputShown = chat.inputArea() && chat.inputArea()->isVisible();
  printLine("group", std::string("input ") + (inputShown ? "shown" : "hidden"));
  printLine("group", std::string("settings button ") + (chat.cardItem() ? "shown" : "none"));
  printLine("group", "alert " + alertShown());
  QStringList texts;
  const auto& rows = chat.model().messageArray();
  // Message contents are listed in message order, and a missing content prints as empty.
  for (std::size_t i = 0; i < rows.size(); ++i)
    if (auto m = rows.messageAt(i)) texts << QString::fromStdString(m->content.value_or(""));
  printLine("group", "messages " + texts.join(" | ").toStdString());
}

void GroupRun::save(const QString& name) {
  // A picture that cannot be written is reported as a line, but the run does not fail because of
  // it.
  if (!saveWindow(window_, shots_, name)) printLine("group", "picture not written: " + name.toStdString());
}

void GroupRun::finish(int status, const std::string& line) {
  // The timer is stopped first so that no further step runs while the exit is pending.
  poll_.stop();
  printLine("group", line);
  // Exits the event loop with the given status: 0 when done, and 1 on a timeout.
  QCoreApplication::exit(status);
}

}  // namespace app
