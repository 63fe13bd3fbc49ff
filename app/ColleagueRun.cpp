/*
 * Runs the colleague watch as a small state machine driven by a 100 ms timer. Each tick, `poll`
 * waits until the main screen exists and the client is online, then runs the step named by
 * `step_`. A step reads what the window shows, may tap a row, and returns true only when it has
 * moved `step_` on; that restarts the hang clock, so each step gets its own `kOtherRunHangMs`. The
 * contacts screens are found through the main screen's navigation stack at index 1, and the new
 * avatar is judged ready by the users dictionary and its avatar cache. `finish` stops the timer
 * and ends the Qt event loop with the status.
 */
#include "app/ColleagueRun.h"

#include <QCoreApplication>
#include <QImage>
#include <QPoint>

#include "app/ConsoleLines.h"
#include "app/DesktopWindow.h"
#include "app/HiddenRunSteps.h"
#include "core/AppDelegate.h"
#include "data/AvatarCache.h"
#include "data/UsersManager.h"
#include "screens/chat/ChatDetailViewController.h"
#include "screens/contacts/ContactPages.h"
#include "screens/contacts/EnterpriseContactsViewController.h"
#include "screens/contacts/UserDetailViewController.h"
#include "screens/conversations/ChatHistoryViewController.h"
#include "shell/MainTabViewController.h"
#include "ui/DetailContactCell.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"

namespace app {

namespace {

std::string text(const QString& s) { return s.toStdString(); }

// The list is the root, front, controller of the messages tab's stack; this gives null when that
// tab is absent, its stack is empty or its root is another screen.
screens::ChatHistoryViewController* conversationList(DesktopWindow& window) {
  ui::NavigationController* nav = messagesTab(window);
  return nav && !nav->viewControllers().empty()
             ? qobject_cast<screens::ChatHistoryViewController*>(nav->viewControllers().front())
             : nullptr;
}

// A screen that slid in has come to rest.
bool atRest(DesktopWindow& window, QWidget* screen) { return screen && screen->mapTo(&window, QPoint(0, 0)).x() == 0; }

}  // namespace

// `fromEnvironment` has already checked for seven non-empty fields, so `at(1)` to `at(6)` cannot
// go out of range; field 0 is the literal "watch".
ColleagueRun::ColleagueRun(DesktopWindow& window, core::AppDelegate& appDelegate, QStringList order, QString shots)
    : window_(window),
      appDelegate_(appDelegate),
      account_(order.at(1).toStdString()),
      person_(order.at(2)),
      unit_(order.at(3)),
      group_(order.at(4)),
      newName_(order.at(5)),
      signature_(order.at(6)),
      shots_(std::move(shots)) {
  // `waited_` starts here, but `poll` never checks it while the client is offline or the main
  // screen is missing, so waiting for login alone never ends the run.
  poll_.setInterval(100);
  connect(&poll_, &QTimer::timeout, this, [this] { poll(); });
  poll_.start();
  waited_.start();
}

std::unique_ptr<ColleagueRun> ColleagueRun::fromEnvironment(DesktopWindow& window, core::AppDelegate& appDelegate) {
  const QStringList order = qEnvironmentVariable("KORVEXIM_COLLEAGUE").split('|');
  // For example, "watch|a|b|c|d|e" has six fields and gives null, and so does any order with an
  // empty field such as "watch||b|c|d|e|f".
  if (order.size() != 7 || order.front() != QLatin1String("watch")) return nullptr;
  for (const QString& part : order)
    if (part.isEmpty()) return nullptr;
  return std::make_unique<ColleagueRun>(window, appDelegate, order, qEnvironmentVariable("KORVEXIM_COLLEAGUE_SHOTS"));
}

void ColleagueRun::poll() {
  if (!window_.mainScreen() || !appDelegate_.isOnline()) return;
  // True means the step advanced, so the next step's wait is timed from now.
  if (step()) {
    waited_.restart();
    return;
  }
  // The step is printed as its enum ordinal: "timed out at step 3" means `Renamed` never came.
  if (waited_.elapsed() >= kOtherRunHangMs) finish(1, "timed out at step " + std::to_string(static_cast<int>(step_)));
}

bool ColleagueRun::step() {
  // The list's rows are followed as long as it shows.
  if (step_ >= Step::PersonListed && step_ <= Step::Renamed) listNames();
  switch (step_) {
    case Step::Browse: return browse();
    case Step::PersonListed: return personListed();
    case Step::GroupListed: return groupListed();
    case Step::Renamed: return renamed();
    case Step::TreeShown: return treeShown();
    case Step::Signature: return signature();
    case Step::Card: return card();
    case Step::CardAvatar: return cardAvatar();
    // No step follows `Done`; `finish` has already stopped the timer.
    case Step::Done: return false;
  }
  return false;
}

// ---- What the window shows

screens::EnterpriseContactsViewController* ColleagueRun::contactsTab() const {
  ui::NavigationController* stack = contactsStack();
  return stack && !stack->viewControllers().empty()
             ? qobject_cast<screens::EnterpriseContactsViewController*>(stack->viewControllers().front())
             : nullptr;
}

ui::NavigationController* ColleagueRun::contactsStack() const {
  shell::MainTabViewController* main = window_.mainScreen();
  return main ? main->navigationControllerAt(1) : nullptr;
}

// Looks for an exact match on the cell's text label in section 0 only, and returns the first
// matching row.
int ColleagueRun::rowTitled(ui::TableView& table, const QString& title) {
  for (int row = 0; row < table.numberOfRowsInSection(0); ++row)
    if (ui::TableViewCell* cell = table.cellForRowAtIndexPath({0, row}); cell && cell->textLabel()->text() == title)
      return row;
  return -1;
}

ui::DetailContactCell* ColleagueRun::personInTree() const {
  auto* tab = contactsTab();
  ui::TableView* table = tab ? tab->tableOfPage(screens::ContactsPageEnterprise) : nullptr;
  const int row = table ? rowTitled(*table, person_) : -1;
  // A row titled with the person's name whose cell is not a `DetailContactCell` counts as not
  // shown.
  return row < 0 ? nullptr : dynamic_cast<ui::DetailContactCell*>(table->cellForRowAtIndexPath({0, row}));
}

void ColleagueRun::listNames() {
  QStringList names;
  auto* list = conversationList(window_);
  if (!list || !list->tableView()) return;
  ui::TableView& table = *list->tableView();
  // Row 0 is the announcements.
  for (int row = 1; row < table.numberOfRowsInSection(0); ++row)
    if (ui::TableViewCell* cell = table.cellForRowAtIndexPath({0, row})) names << cell->textLabel()->text();
  // Comparing with the last printed names keeps the 100 ms polls from repeating an unchanged list.
  if (names != shownList_) {
    shownList_ = names;
    printLine("colleague", "list " + text(names.join(" | ")));
  }
}

int ColleagueRun::listRow(const QString& name) const {
  auto* list = conversationList(window_);
  return list && list->tableView() ? rowTitled(*list->tableView(), name) : -1;
}

QString ColleagueRun::colourOf(const ui::ImageView* view) {
  // For a 64x64 upright image, this reads the pixel at (32, 32) and gives its "#rrggbb" name.
  if (!view || view->image().isNull()) return QStringLiteral("none");
  const QImage shown = view->image().uprightBitmap();
  return shown.pixelColor(shown.width() / 2, shown.height() / 2).name();
}

// ---- The steps

// The unit opened in the contacts tab, the person's row printed; then the list.
bool ColleagueRun::browse() {
  // The tab is reselected on every poll until the person's row appears.
  window_.mainScreen()->setSelectedIndex(1);
  auto* tab = contactsTab();
  if (!tab) return false;
  // `asked_` keeps the enterprise page's button from being pressed more than once; later polls
  // only tap the unit's row.
  if (!asked_) tab->buttonAction(screens::ContactsPageEnterprise);
  asked_ = true;
  if (ui::DetailContactCell* row = personInTree()) {
    printLine("colleague", "tree " + text(person_) + ": " + text(row->detailTextLabel()->text()));
    const auto& users = data::UsersManager::sharedManager().usersDict();
    // `avatarBefore_` stays empty when the user is unknown or has no avatar name, and `cardAvatar`
    // then accepts any non-empty name.
    if (auto user = users.find(account_); user != users.end() && user->second)
      avatarBefore_ = user->second->avatarName.value_or("");
    save("tree_before.png");
    window_.mainScreen()->setSelectedIndex(0);
    printLine("colleague", "watching");
    step_ = Step::PersonListed;
    return true;
  }
  ui::TableView* table = tab->tableOfPage(screens::ContactsPageEnterprise);
  const int unit = table ? rowTitled(*table, unit_) : -1;
  // Tapping the unit shows its members; the person's row is looked for again on the next poll.
  if (unit >= 0) table->tapRowAtIndexPath({0, unit});
  return false;
}

bool ColleagueRun::personListed() {
  if (listRow(person_) < 0) return false;
  printLine("colleague", "person listed");
  step_ = Step::GroupListed;
  return true;
}

bool ColleagueRun::groupListed() {
  if (listRow(group_) < 0) return false;
  printLine("colleague", "group listed " + text(group_));
  save("group_listed.png");
  step_ = Step::Renamed;
  return true;
}

// The new name in the list, then in the title of the chat opened from it.
bool ColleagueRun::renamed() {
  ui::NavigationController* nav = messagesTab(window_);
  // A stack of one means the list is at its root, so the row is tapped and false is returned; a
  // later poll finds the pushed chat and waits until it has slid to rest.
  if (nav->viewControllers().size() == 1) {
    const int row = listRow(newName_);
    if (row < 0) return false;
    printLine("colleague", "group listed " + text(newName_));
    save("group_renamed_in_list.png");
    conversationList(window_)->tableView()->tapRowAtIndexPath({0, row});
    return false;
  }
  auto* chat = shownChat(window_);
  if (!chat || !atRest(window_, chat)) return false;
  printLine("colleague", "chat title " + text(chat->title()));
  save("group_renamed_chat.png");
  nav->popToRootViewController(false);
  step_ = Step::TreeShown;
  return true;
}

bool ColleagueRun::treeShown() {
  window_.mainScreen()->setSelectedIndex(1);
  // The row must show and the tab must be observing, so that the signature change can still reach
  // the row.
  if (!personInTree() || !contactsTab()->isObserving()) return false;
  printLine("colleague", "tree shown");
  step_ = Step::Signature;
  return true;
}

bool ColleagueRun::signature() {
  ui::DetailContactCell* row = personInTree();
  // The detail line only has to contain the signature, since it may carry other text around it.
  if (!row || !row->detailTextLabel()->text().contains(signature_)) return false;
  printLine("colleague", "tree " + text(person_) + ": " + text(row->detailTextLabel()->text()));
  save("signature_in_tree.png");
  step_ = Step::Card;
  return true;
}

// The person's card, from the chat the person's row opens.
bool ColleagueRun::card() {
  ui::NavigationController* stack = contactsStack();
  // This uses the same pattern as `renamed`: with only the tab on its stack, the person's row is
  // tapped and the pushed chat is checked on a later poll.
  if (stack->viewControllers().size() == 1) {
    auto* tab = contactsTab();
    ui::TableView* table = tab->tableOfPage(screens::ContactsPageEnterprise);
    const int row = rowTitled(*table, person_);
    if (row >= 0) table->tapRowAtIndexPath({0, row});
    return false;
  }
  auto* chat = qobject_cast<screens::ChatDetailViewController*>(stack->topViewController());
  if (!chat || !atRest(window_, chat)) return false;
  // The card is pushed now, and `cardAvatar` waits for it to come to rest.
  chat->actionCardBtnPressed();
  step_ = Step::CardAvatar;
  return true;
}

bool ColleagueRun::cardAvatar() {
  ui::NavigationController* stack = contactsStack();
  auto* details = qobject_cast<screens::UserDetailViewController*>(stack->topViewController());
  if (!details || !atRest(window_, details)) return false;
  // Until the details reply names a new picture and it is downloaded, the card shows the old one.
  auto& directory = data::UsersManager::sharedManager();
  auto user = directory.usersDict().find(account_);
  const std::string avatarName =
      user != directory.usersDict().end() && user->second ? user->second->avatarName.value_or("") : std::string();
  // The run waits until the directory names a different picture and that picture's image is in the
  // avatar cache.
  if (avatarName.empty() || avatarName == avatarBefore_) return false;
  const auto key = data::AvatarCache::cacheKey(account_, avatarName);
  const data::AvatarCacheItem* cached = key ? directory.mAvatarCache().item(*key) : nullptr;
  if (!cached || !cached->mImage) return false;
  printLine("colleague", "card avatar " + avatarName + " " + text(colourOf(details->avatarView())));
  save("avatar_in_card.png");
  stack->popToRootViewController(false);
  // Pending events are handled so that the tree shown after the pop, and the list afterwards, are
  // drawn before their colours are read and the window is saved.
  QCoreApplication::processEvents();
  printLine("colleague", "tree avatar " + text(colourOf(personInTree() ? personInTree()->imageView() : nullptr)));
  save("avatar_in_tree.png");
  window_.mainScreen()->setSelectedIndex(0);
  QCoreApplication::processEvents();
  auto* list = conversationList(window_);
  const int row = listRow(person_);
  // With no row for the person, the colour is printed as "none".
  ui::TableViewCell* cell = row >= 0 ? list->tableView()->cellForRowAtIndexPath({0, row}) : nullptr;
  printLine("colleague", "list avatar " + text(colourOf(cell ? cell->imageView() : nullptr)));
  save("avatar_in_list.png");
  step_ = Step::Done;
  finish(0, "done");
  return true;
}

void ColleagueRun::save(const QString& name) {
  // A picture that cannot be written is only reported; the run goes on.
  if (!saveWindow(window_, shots_, name)) printLine("colleague", "picture not written: " + text(name));
}

void ColleagueRun::finish(int status, const std::string& line) {
  poll_.stop();
  printLine("colleague", line);
  // The status becomes the exit code of the application's event loop.
  QCoreApplication::exit(status);
}

}  // namespace app
