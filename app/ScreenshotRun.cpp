/*
 * Waits for the client to be ready, then takes screenshots of a fixed tour of screens and exits
 * with a status that tells whether every picture was written. A 100 ms timer checks, until
 * kStepHangMs, that the main screen is up, the client is online, no notice is shown and the list's
 * unread count has reached unread_. shoot() then runs the tour synchronously. Each picture comes
 * from the save lambda, which spins a local event loop for kSettleMs and then grabs the window.
 * Each shoot helper pushes its screens and pops its tab back to the root, so the next helper
 * starts from a known state. The result of every picture is combined into one flag, which sets the
 * exit status after the unread figures and list rows are printed.
 */
#include "app/ScreenshotRun.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPixmap>

#include "app/ConsoleLines.h"
#include "app/DesktopWindow.h"
#include "app/HiddenRunSteps.h"
#include "core/AppDelegate.h"
#include "core/Verbs.h"
#include "data/DirectoryCodes.h"
#include "data/UsersManager.h"
#include "screens/conversations/ChatHistoryViewController.h"
#include "screens/contacts/EnterpriseContactsViewController.h"
#include "screens/contacts/UserDetailOpening.h"
#include "screens/contacts/UserDetailViewController.h"
#include "screens/documents/DocumentsViewController.h"
#include "screens/groups/GroupManagerViewController.h"
#include "screens/groups/GroupOpenings.h"
#include "screens/settings/ModifyPersoninformationViewController.h"
#include "screens/settings/MoreWorkInforationViewController.h"
#include "screens/settings/PersonCenterViewController.h"
#include "shell/MainTabViewController.h"
#include "shell/QZTabBarItem.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/ProgressNotice.h"
#include "ui/SlidingContainer.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"

namespace app {

ScreenshotRun::ScreenshotRun(DesktopWindow& window, core::AppDelegate& appDelegate, QString folder, int unread,
                             bool documents)
    : window_(window), appDelegate_(appDelegate), folder_(std::move(folder)), unread_(unread), documents_(documents) {
  // Polling starts at once, and waited_ bounds the whole wait for readiness.
  poll_.setInterval(100);
  connect(&poll_, &QTimer::timeout, this, [this] { poll(); });
  poll_.start();
  waited_.start();
}

std::unique_ptr<ScreenshotRun> ScreenshotRun::fromEnvironment(DesktopWindow& window, core::AppDelegate& appDelegate) {
  const QString folder = qEnvironmentVariable("KORVEXIM_SCREENSHOTS");
  if (folder.isEmpty()) return nullptr;
  bool ok = false;
  // Falls back to 1 only when the value is missing or unparsable; an explicit "0" means no unread
  // messages need to arrive.
  int unread = qEnvironmentVariableIntValue("KORVEXIM_SCREENSHOTS_UNREAD", &ok);
  // Documents are shot when KORVEXIM_SCREENSHOTS_DOCUMENTS holds any non-empty value.
  return std::make_unique<ScreenshotRun>(window, appDelegate, folder, ok ? unread : 1,
                                         !qEnvironmentVariableIsEmpty("KORVEXIM_SCREENSHOTS_DOCUMENTS"));
}

void ScreenshotRun::poll() {
  shell::MainTabViewController* main = window_.mainScreen();
  const bool ready = main && appDelegate_.isOnline() && window_.noticeText().isEmpty() &&
                     main->isExistenceUnreadMessage() >= unread_;
  // Not ready and still in time: keep polling.
  if (!ready && waited_.elapsed() < kStepHangMs) return;
  // Stopped before shoot(), whose nested event loops would otherwise deliver the timer and call
  // poll() again from inside itself.
  poll_.stop();
  if (!ready) {
    printLine("screenshots", "timed out");
    QCoreApplication::exit(1);
    return;
  }
  const bool saved = shoot();
  // Printed after the tour, so the figures reflect the list's recount while the screens were
  // shown.
  printUnread();
  printLine("screenshots", saved ? folder_.toStdString() : "not written");
  QCoreApplication::exit(saved ? 0 : 1);
}

// What the conversation list counts and lists, and the messages tab's badge
// after the list's recount.
void ScreenshotRun::printUnread() {
  // Found among the window's children. The method prints nothing when the list or the main screen
  // is missing.
  auto* list = window_.findChild<screens::ChatHistoryViewController*>();
  shell::MainTabViewController* main = window_.mainScreen();
  if (!list || !main) return;
  const std::int32_t total = list->isExistenceUnreadMessage();
  // Tab item 0 is the messages tab. Its badge is read as "none" unless its dot is shown.
  auto* item = main->qzTabBar()->itemAtRow(0);
  const QString badge = item && item->newsDotShown() ? item->redLabel()->text() : QString("none");
  printLine("unread", "list " + std::to_string(total) + ", badge " + badge.toStdString());
  printLine("conversation list", list->rowTexts().join(" | ").toStdString());
}

bool ScreenshotRun::shoot() {
  shell::MainTabViewController* main = window_.mainScreen();
  // If the folder cannot be made, no picture is taken and the run fails.
  if (!QDir().mkpath(folder_)) return false;
  const QDir dir(folder_);
  auto save = [&](const char* name) {
    // Screens draw some of their rows from queued steps and from replies that
    // take a moment (the contacts tab's pages): let those run first.
    QEventLoop settle;
    // The settle loop is quit by the timer, which is tied to it, after kSettleMs; queued steps and
    // replies run in the meantime.
    QTimer::singleShot(kSettleMs, &settle, &QEventLoop::quit);
    settle.exec();
    return window_.grab().save(dir.absoluteFilePath(QString(name) + ".png"));
  };
  bool saved = true;
  const char* tabs[] = {"main_messages", "main_contacts", "main_documents", "main_settings"};
  for (int tab = 0; tab < 4; ++tab) {
    main->setSelectedIndex(tab);
    // save() is written first, so each tab's picture is still taken after an earlier failure.
    saved = save(tabs[tab]) && saved;
  }
  // The slide menu is opened over the contacts tab.
  main->setSelectedIndex(1);
  // Not animated: the picture shows the menu open, not a frame of the slide.
  window_.slidingRoot()->anchorTopViewToRight(false);
  saved = save("slide_menu_open") && saved;
  // Closed without animation before the next screens are pushed.
  window_.slidingRoot()->resetTopView(false);
  saved = shootUnit(save) && saved;
  saved = shootDetails(save) && saved;
  saved = shootGroups(save) && saved;
  if (documents_) saved = shootDocuments(save) && saved;
  // Leaves the window on the messages tab when the tour ends.
  main->setSelectedIndex(0);
  return saved;
}

bool ScreenshotRun::shootDetails(const std::function<bool(const char*)>& save) {
  shell::MainTabViewController* main = window_.mainScreen();
  bool saved = true;
  // A colleague's details as the directory gives them (the reply comes while the picture settles).
  main->setSelectedIndex(1);
  ui::NavigationController* contacts = main->navigationControllerAt(1);
  QString person = qEnvironmentVariable("KORVEXIM_SCREENSHOTS_PERSON");
  // Falls back to "zhangwei" when the variable is empty or unset.
  if (person.isEmpty()) person = "zhangwei";
  if (contacts && !contacts->viewControllers().empty()) {
    // Pushes the details from the tab's root controller; the directory reply can arrive during
    // save()'s settle time.
    screens::openUserDetail(*contacts->viewControllers().front(), person.toStdString());
    saved = save("contact_details") && saved;
    // The name and signature are printed only if the details screen is what ended on top.
    if (auto* details = qobject_cast<screens::UserDetailViewController*>(contacts->topViewController()))
      printLine("contact details", (details->nameLabel()->text() + " | " + details->signLabel()->text()).toStdString());
    contacts->popToRootViewController(false);
  }
  // The work information editor, through the settings tab's rows as a person goes there.
  main->setSelectedIndex(3);
  ui::NavigationController* settings = main->navigationControllerAt(3);
  auto* centre = settings && !settings->viewControllers().empty()
                     ? qobject_cast<screens::PersonCenterViewController*>(settings->viewControllers().front())
                     : nullptr;
  if (!centre) return false;
  ui::TableView* rows = centre->tableView();
  // Walks every section and row and taps the one whose mapped index is PersonalInformation, so the
  // tap does not depend on where that row sits in the layout.
  for (int section = 0; section < rows->numberOfSections(); ++section)
    for (int row = 0; row < rows->numberOfRowsInSection(section); ++row)
      if (centre->indexOfIndexPath({section, row}) ==
          static_cast<int>(screens::PersonCenterViewController::Row::PersonalInformation))
        rows->tapRowAtIndexPath({section, row});
  auto* personal = qobject_cast<screens::ModifyPersoninformationViewController*>(settings->topViewController());
  if (!personal) return false;
  // Row 0 of the MoreRow section opens the work information editor.
  personal->tableView()->tapRowAtIndexPath({screens::ModifyPersoninformationViewController::MoreRow, 0});
  // The picture is taken only when the editor is on top; otherwise the result is false and no file
  // is written.
  saved = qobject_cast<screens::MoreWorkInforationViewController*>(settings->topViewController()) &&
          save("work_information") && saved;
  settings->popToRootViewController(false);
  return saved;
}

bool ScreenshotRun::shootUnit(const std::function<bool(const char*)>& save) {
  const QString unit = qEnvironmentVariable("KORVEXIM_SCREENSHOTS_UNIT");
  // With no unit named, this step is skipped and counts as a success.
  if (unit.isEmpty()) return true;
  shell::MainTabViewController* main = window_.mainScreen();
  main->setSelectedIndex(1);
  ui::NavigationController* contacts = main->navigationControllerAt(1);
  auto* tab = contacts && !contacts->viewControllers().empty()
                  ? qobject_cast<screens::EnterpriseContactsViewController*>(contacts->viewControllers().front())
                  : nullptr;
  if (!tab) return false;
  tab->buttonAction(screens::ContactsPageEnterprise);
  ui::TableView* table = tab->tableOfPage(screens::ContactsPageEnterprise);
  // Each visible row is read as "title: detail", with an empty detail when the cell has no detail
  // label. Rows that have no built cell are left out.
  auto rowTexts = [table] {
    QStringList rows;
    for (int row = 0; row < table->numberOfRowsInSection(0); ++row)
      if (ui::TableViewCell* cell = table->cellForRowAtIndexPath({0, row}))
        rows << cell->textLabel()->text() + ": " + (cell->detailTextLabel() ? cell->detailTextLabel()->text() : QString());
    return rows;
  };
  bool opened = false;
  // Opens the first row whose title equals the unit exactly. With no match, the method returns
  // false before taking a picture.
  for (int row = 0; row < table->numberOfRowsInSection(0) && !opened; ++row)
    if (ui::TableViewCell* cell = table->cellForRowAtIndexPath({0, row}); cell && cell->textLabel()->text() == unit) {
      table->tapRowAtIndexPath({0, row});
      opened = true;
    }
  if (!opened) return false;
  // Pulled, as a person refreshes it; the rows are taken once every listing
  // of the unit asked for (the open's and the pull's) has come, however long
  // that takes.
  const std::vector<screens::ListRequest> pulled = tab->pages().refreshRequests(screens::ContactsPageEnterprise);
  if (ui::RefreshHeaderView* header = tab->headerOfPage(screens::ContactsPageEnterprise)) header->beginRefreshing();
  const data::UsersManager& directory = data::UsersManager::sharedManager();
  // True while any LIM request of the pull is still marked as requested in the directory.
  auto listingAsked = [&] {
    for (const screens::ListRequest& r : pulled)
      if (r.verb == core::verbs::kLIM && directory.isListRequested(data::typedId(data::serverIdPart(r.listID), r.type)))
        return true;
    return false;
  };
  QElapsedTimer listing;
  listing.start();
  // Keeps waiting while the table is empty or a listing is still outstanding. Each turn waits up
  // to kListingLookMs for events, and after kStepHangMs the picture is taken anyway.
  while ((table->numberOfRowsInSection(0) == 0 || listingAsked()) && listing.elapsed() < kStepHangMs)
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, kListingLookMs);
  const bool saved = save("contacts_unit");
  printLine("unit " + unit.toStdString(), rowTexts().join(" | ").toStdString());
  // Returns to the organisation's top before the next screens.
  tab->actionBack();
  return saved;
}

bool ScreenshotRun::shootGroups(const std::function<bool(const char*)>& save) {
  shell::MainTabViewController* main = window_.mainScreen();
  main->setSelectedIndex(1);
  ui::NavigationController* contacts = main->navigationControllerAt(1);
  auto* tab = contacts && !contacts->viewControllers().empty()
                  ? qobject_cast<screens::EnterpriseContactsViewController*>(contacts->viewControllers().front())
                  : nullptr;
  if (!tab) return false;
  // The groups page is saved first; the picked group is then read from pages().groupArray() once
  // the enterprise page is back.
  tab->buttonAction(screens::ContactsPageGroup);
  bool saved = save("contacts_groups");
  tab->buttonAction(screens::ContactsPageEnterprise);
  // The first group the page lists: its settings, then its members.
  std::shared_ptr<data::EnterpriseOrg> group;
  for (const screens::ContactEntry& entry : tab->pages().groupArray()) {
    const auto* org = std::get_if<std::shared_ptr<data::EnterpriseOrg>>(&entry);
    // Null entries, entries that are not organisations, and the create row are all skipped.
    if (org && *org && !tab->pages().isCreateRow(entry)) {
      group = *org;
      break;
    }
  }
  if (!group) return saved;  // a server that lists no group: nothing more to show
  // Pushes the group's settings onto the contacts stack; anything else on top makes the step fail.
  screens::openGroupSettings(*tab, *group);
  auto* settings = qobject_cast<screens::GroupManagerViewController*>(contacts->topViewController());
  if (!settings) return false;
  saved = save("group_settings") && saved;
  settings->openRow(screens::GroupSettings::Row::Members);
  // The members picture is taken only if openRow() pushed a new screen above the settings.
  saved = contacts->topViewController() != settings && save("group_members") && saved;
  contacts->popToRootViewController(false);
  return saved;
}

bool ScreenshotRun::shootDocuments(const std::function<bool(const char*)>& save) {
  shell::MainTabViewController* main = window_.mainScreen();
  main->setSelectedIndex(2);
  ui::NavigationController* documents = main->navigationControllerAt(2);
  auto* top = documents && !documents->viewControllers().empty()
                  ? qobject_cast<screens::DocumentsViewController*>(documents->viewControllers().front())
                  : nullptr;
  if (!top) return false;
  top->tableView()->tapRowAtIndexPath({0, 0});  // the public side
  auto* level = qobject_cast<screens::DocumentsViewController*>(documents->topViewController());
  if (!level || level == top) return false;
  // Until the rows came or no notice waits over the level any more.
  auto waiting = [level] {
    ui::ProgressNotice* notice = ui::ProgressNotice::current();
    return level->level().datasource().empty() && notice && notice->isVisible() &&
           notice->kind() == ui::ProgressNotice::Kind::Progress;
  };
  QElapsedTimer waited;
  waited.start();
  // Looks again every 100 ms in a local loop, for at most kStepHangMs.
  while (waiting() && waited.elapsed() < kStepHangMs) {
    QEventLoop turn;
    QTimer::singleShot(100, &turn, &QEventLoop::quit);
    turn.exec();
  }
  QStringList rows;
  // Each item is either a folder or a file; a missing name shows as an empty text.
  for (const core::DocumentItem& item : level->level().datasource()) {
    if (const auto* folder = std::get_if<std::shared_ptr<core::DocumentFolder>>(&item))
      rows << QString::fromStdString((*folder)->name.value_or(""));
    else
      rows << QString::fromStdString(std::get<std::shared_ptr<core::DocumentFile>>(item)->name.value_or(""));
  }
  ui::ProgressNotice* notice = ui::ProgressNotice::current();
  // When no rows came and a notice is showing, its status is printed instead, as "notice
  // <status>".
  if (rows.isEmpty() && notice && notice->isVisible()) rows << "notice " + notice->status();
  const bool saved = save("documents_public");
  printLine("documents", rows.join(" | ").toStdString());
  documents->popToRootViewController(false);
  return saved;
}

}  // namespace app
