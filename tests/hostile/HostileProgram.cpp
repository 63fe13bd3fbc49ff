/*
 * Drives one hostile input through a simulated copy of the program and meters what each step
 * costs. The constructor builds the input's delivery once, starts a fake messaging server and file
 * server on the simulated network, logs in through a URL, delivers the earlier messages and leaves
 * another tab showing. run() then performs one Step between meter start and stop. Steps rely on
 * earlier ones: chat() finds nothing until ChatOpening has pushed the chat, and searchHistory
 * needs History's viewer on top, otherwise they return early. ProgramFolders points the XDG data
 * and config folders at a fresh temporary folder for the program's lifetime.
 */
#include "hostile/HostileProgram.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <stdlib.h>

#include <algorithm>

#include "app/MainScreenServices.h"
#include "screens/chat/ChatDetailViewController.h"
#include "screens/conversations/ChatHistoryViewController.h"
#include "screens/history/ChatRecordOpening.h"
#include "screens/history/ChatRecordViewController.h"
#include "screens/messages/labels/FaceLabel.h"
#include "shell/MP_ImageBrowser.h"
#include "shell/MP_PhotoImageView.h"
#include "shell/MainTabViewController.h"
#include "ui/Device.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/SearchBar.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"
#include "ui/TextField.h"
#include "ui/WebViewController.h"

namespace hostile {

namespace {

constexpr const char* kAccount = "Demo";
// Its account, password and port match the account added to session_ and the port server_ listens
// on.
constexpr const char* kLoginUrl = "korvexim://account=Demo&password=s3cret&ip=127.0.0.1&port=6660";
// The word typed into the history's search: most hostile texts hold it.
constexpr const char* kSearchWord = "a";

// The simulated platform, its pool, large-decode queue and serial queues
// metered.
platform::Platform meteredPlatform(platform::sim::SimWorld& world, MeteredPool& pool,
                                   MeteredLargeDecodeQueue& largeDecodes) {
  // A copy of the simulated platform with the pool, the large-decode queue and every serial queue
  // replaced by metered ones.
  platform::Platform p = world.platform();
  // Captures the simulated factory by value, so each queue the program asks for is made by it and
  // wrapped in a MeteredSerialQueue.
  auto makeQueue = [make = p.makeSerialQueue](const std::string& label) -> std::unique_ptr<platform::SerialQueue> {
    return std::make_unique<MeteredSerialQueue>(make(label));
  };
  return platform::Platform{p.loop,       pool,      largeDecodes,    p.network,     p.http,
                            p.webSockets, p.secrets, p.notifications, p.preferences, p.media,
                            makeQueue};
}

// Delivers posted events, then deferred deletions, so objects removed during a step are gone
// before a frame is drawn or widgets are counted.
void flush() {
  QCoreApplication::sendPostedEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Sets `had` so the destructor can tell an unset variable from one set to an empty string.
std::string envOr(const char* name, bool& had) {
  const char* value = getenv(name);
  had = value != nullptr;
  return value ? value : "";
}

}  // namespace

const char* stepName(Step step) {
  switch (step) {
    case Step::Receipt: return "receipt";
    case Step::MessagesTab: return "tab";
    case Step::Reload: return "reload";
    case Step::ChatOpening: return "chat";
    case Step::ChatFiles: return "files";
    case Step::Scroll: return "scroll";
    case Step::ChatReload: return "rechat";
    case Step::Tap: return "tap";
    case Step::History: return "history";
    case Step::Search: return "search";
  }
  // Reached only for a value outside the enum.
  return "?";
}

ProgramFolders::ProgramFolders() {
  // mkdtemp replaces the XXXXXX in the buffer itself, which is why the pattern is a mutable
  // string.
  std::string pattern = (std::filesystem::temp_directory_path() / "kvx-hostile-XXXXXX").string();
  path_ = mkdtemp(pattern.data());
  oldData_ = envOr("XDG_DATA_HOME", hadData_);
  oldConfig_ = envOr("XDG_CONFIG_HOME", hadConfig_);
  // The old values are saved first so the destructor can restore them.
  setenv("XDG_DATA_HOME", (path_ / "data").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (path_ / "config").c_str(), 1);
}

// Restores each variable as it was, unsetting those that were absent, then removes the folder; the
// error_code keeps a failed removal from throwing.
ProgramFolders::~ProgramFolders() {
  if (hadData_) setenv("XDG_DATA_HOME", oldData_.c_str(), 1);
  else unsetenv("XDG_DATA_HOME");
  if (hadConfig_) setenv("XDG_CONFIG_HOME", oldConfig_.c_str(), 1);
  else unsetenv("XDG_CONFIG_HOME");
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

HostileProgram::HostileProgram(const HostileInput& input)
    : input_(input),
      delivery_(input.make()),
      root_(meteredPlatform(world_, pool_, largeDecodes_), &sounds_),
      frame_(ui::Device::mainScreenSize(), QImage::Format_ARGB32_Premultiplied) {
  // The port kLoginUrl names.
  server_.listenOn(world_.network, "127.0.0.1", 6660);
  session_.addAccount({kAccount, "s3cret", "1001", "Demo%20User"});
  // As a real server does after every login: what was not acknowledged is announced again.
  session_.onLoggedIn = [this](const std::string&) { center_.announceWaiting(); };
  files_.listen(world_.network, "127.0.0.1", 6663);
  for (const auto& file : delivery_.files) files_.putFile(file.fileID, file.name, file.bytes);
  // Asked of a colleague's (the login's own questions, before the steps, go unanswered).
  for (const HostileReply& reply : delivery_.replies)
    server_.onCommand(reply.verb, [this, &reply](const core::KvxCommand& asked) {
      const auto first = asked.GetArg(1);
      if (first == kAccount) return;
      core::KvxCommand answer(reply.verb);
      if (first) answer.arrayParam = {*first};
      answer.content = reply.body;
      // Only replies the server actually sent are counted.
      if (server_.sendNow(peer::wireText(answer))) {
        ++repliesSent_;
        replyBytesSent_ += reply.body.size();
      }
    });
  window_.makeKeyAndVisible();
  root_.launch(core::DesktopServices{window_, desktop_, window_, desktop_});
  root_.appDelegate().applicationOpenURL(kLoginUrl);
  // Two simulated seconds for the login to finish before the earlier messages arrive.
  runFor(2);
  for (const auto& m : delivery_.earlier) center_.deliver(m);
  runFor(1);
  // The hostile messages arrive while another tab shows: the Messages tab's
  // rows are a step of their own.
  window_.mainScreen()->setSelectedIndex(1);
  flush();
}

HostileProgram::~HostileProgram() { flush(); }

// Advances simulated time, then flushes the events it posted.
void HostileProgram::runFor(double seconds) {
  world_.loop.runFor(platform::seconds(seconds));
  flush();
}

// Wraps the latest simulated server connection's data handler so the server's handling of incoming
// bytes runs inside a ServerWork scope and is kept apart from the program's cost. meteredSide_
// keeps a connection from being wrapped twice; a new connection is wrapped once.
void HostileProgram::setAsideServerWork() {
  auto side = server_.latestSimSide();
  if (!side || side == meteredSide_) return;
  meteredSide_ = side;
  side->onData = [inner = std::move(side->onData)](const std::string& bytes) {
    ServerWork scope;
    inner(bytes);
  };
}

StepCost HostileProgram::run(Step step) {
  // Done before the meter starts, so the wrapping itself is not metered.
  setAsideServerWork();
  meter_.start();
  switch (step) {
    case Step::Receipt: receive(); break;
    case Step::MessagesTab: showMessagesTab(); break;
    case Step::Reload: reloadMessagesTab(); break;
    case Step::ChatOpening: openChat(); break;
    case Step::ChatFiles:
      // Three simulated seconds for the chat's files to arrive before drawing.
      runFor(3);
      draw();
      break;
    case Step::ChatReload: reloadChat(); break;
    case Step::Scroll: scrollChat(); break;
    case Step::Tap: tap(); break;
    case Step::History: openHistory(); break;
    case Step::Search: searchHistory(); break;
  }
  return meter_.stop();
}

// Renders the whole window into frame_, so painting is part of each step's cost.
void HostileProgram::draw() {
  QPainter painter(&frame_);
  window_.render(&painter);
}

ui::NavigationController* HostileProgram::messagesTab() { return window_.mainScreen()->navigationControllerAt(0); }

// Searches the whole navigation stack, not just its top, so the chat is still found while a screen
// opened by a tap sits above it.
screens::ChatDetailViewController* HostileProgram::chat() const {
  auto* tab = window_.mainScreen() ? window_.mainScreen()->navigationControllerAt(0) : nullptr;
  if (!tab) return nullptr;
  for (ui::Screen* screen : tab->viewControllers())
    if (auto* chat = qobject_cast<screens::ChatDetailViewController*>(screen)) return chat;
  return nullptr;
}

screens::ChatRecordViewController* HostileProgram::history() const {
  auto* tab = window_.mainScreen() ? window_.mainScreen()->navigationControllerAt(0) : nullptr;
  // Only the top screen counts as the history viewer.
  return tab ? qobject_cast<screens::ChatRecordViewController*>(tab->topViewController()) : nullptr;
}

void HostileProgram::receive() {
  for (const auto& m : delivery_.hostile) {
    // Each delivery is server work, not the program's; the second that follows is the program's
    // handling.
    ServerWork scope;
    center_.deliver(m);
  }
  runFor(1);
}

void HostileProgram::showMessagesTab() {
  // The constructor left index 1 selected, so this is when the Messages tab's rows are first
  // shown.
  window_.mainScreen()->setSelectedIndex(0);
  flush();
  draw();
}

void HostileProgram::reloadMessagesTab() {
  auto* list = qobject_cast<screens::ChatHistoryViewController*>(messagesTab()->viewControllers().front());
  if (list) list->model()->refreshTableView();
  flush();
  draw();
}

void HostileProgram::openChat() {
  auto* list = qobject_cast<screens::ChatHistoryViewController*>(messagesTab()->viewControllers().front());
  if (!list) return;
  // Row 0 is the announcements; the conversations follow.
  const auto& rows = list->model()->conversations();
  for (std::size_t i = 0; i < rows.size(); ++i)
    if (rows[i]->conversationID == input_.chat) {
      // If no conversation matches input_.chat, nothing is tapped and the later chat steps find no
      // chat.
      list->tableView()->tapRowAtIndexPath({0, static_cast<int>(i) + 1});
      break;
    }
  flush();
  draw();
}

void HostileProgram::reloadChat() {
  if (screens::ChatDetailViewController* shown = chat()) shown->tableView()->reloadData();
  flush();
  draw();
}

void HostileProgram::scrollChat() {
  screens::ChatDetailViewController* shown = chat();
  if (!shown) return;
  ui::TableView* table = shown->tableView();
  if (table->numberOfRowsInSection(0) == 0) return;
  // First the top of the chat, drawn once.
  table->scrollToRowAtIndexPath({0, 0}, ui::TableViewScrollPosition::Top, false);
  flush();
  draw();
  if (delivery_.hostile.empty()) return;
  const auto index = shown->model().messageArray().indexOfMessageID(delivery_.hostile.back().id);
  if (!index) return;
  const QRectF row = table->rectForRowAtIndexPath({0, static_cast<int>(*index)});
  // Centres the last hostile message, clamped at zero: a row whose top is at 300 in a table 800
  // tall gives 300 - 400 = -100, so offset 0.
  table->setContentOffset(QPointF(0, std::max(0.0, row.top() - table->height() / 2.0)));
  flush();
  draw();
}

QWidget* HostileProgram::hostileRow() {
  screens::ChatDetailViewController* shown = chat();
  if (!shown || delivery_.hostile.empty()) return nullptr;
  // No row when the message is not in the chat's messages, as for inputs whose inChat is false.
  const auto index = shown->model().messageArray().indexOfMessageID(delivery_.hostile.front().id);
  if (!index) return nullptr;
  const ui::IndexPath path{0, static_cast<int>(*index)};
  // Scrolled to the middle before its cell is asked for.
  shown->tableView()->scrollToRowAtIndexPath(path, ui::TableViewScrollPosition::Middle, false);
  flush();
  return shown->tableView()->cellForRowAtIndexPath(path);
}

void HostileProgram::tap() {
  screens::ChatDetailViewController* shown = chat();
  auto* row = qobject_cast<ui::TableViewCell*>(hostileRow());
  if (!shown || !row) return;
  row->activate();
  flush();
  runFor(1);
  draw();
  // A picture viewer opened: its page count and largest loaded page are recorded, then it is
  // dismissed so the chat is on top again.
  if (auto* viewer = window_.findChild<shell::MP_ImageBrowser*>("ChatImageBrowser")) {
    tapOpened_ = "picture viewer";
    viewerPages_ = viewer->numberOfPages();
    for (int i = 0; i < viewerPages_; ++i) {
      const QSize page = viewer->pageAt(i)->loadedImage().bitmap().size();
      // Areas are compared in qint64 so a very large page cannot overflow int.
      if (qint64(page.width()) * page.height() > qint64(largestViewerPage_.width()) * largestViewerPage_.height())
        largestViewerPage_ = page;
    }
    viewer->dismiss();
    runFor(1);
  } else if (ui::Screen* top = messagesTab()->topViewController(); top && top != shown) {
    tapOpened_ = qobject_cast<ui::WebViewController*>(top) ? "web view" : top->metaObject()->className();
    messagesTab()->popToViewController(shown, false);
    flush();
  }
  draw();
}

void HostileProgram::openHistory() {
  const auto conversation = root_.conversationManager().conversationWithCustomerGID(input_.chat);
  screens::ChatRecordSubject subject;
  subject.destinationID = input_.chat;
  // Without a known conversation, type 0 and the chat's own ID stand in for its type and name.
  subject.conversationType = conversation ? conversation->conversationType : 0;
  subject.destinationName = conversation ? conversation->conversationName.value_or(input_.chat) : input_.chat;
  auto* viewer = screens::makeChatRecordViewer(app::makeChatServices(root_), subject);
  messagesTab()->pushViewController(viewer, false);
  flush();
  // Runs the loop without advancing simulated time, so work already queued by the viewer is done
  // before drawing.
  runFor(0);
  draw();
}

void HostileProgram::searchHistory() {
  screens::ChatRecordViewController* viewer = history();
  if (!viewer) return;
  // Editing starts only once, so repeating the step only sets the text again.
  if (!viewer->searchBar()->isEditing()) viewer->searchBar()->becomeFirstResponder();
  viewer->searchBar()->textField()->setText(kSearchWord);
  runFor(0);
  draw();
}

// The longest text held by any ui::Label, FaceLabel or QLabel in the window; 0 when there are
// none.
int HostileProgram::longestLabelText() const {
  int longest = 0;
  for (const QWidget* w : window_.findChildren<QWidget*>()) {
    int length = 0;
    if (auto* label = qobject_cast<const ui::Label*>(w)) length = static_cast<int>(label->text().size());
    else if (auto* face = qobject_cast<const screens::FaceLabel*>(w)) length = static_cast<int>(face->text().size());
    else if (auto* plain = qobject_cast<const QLabel*>(w)) length = static_cast<int>(plain->text().size());
    longest = std::max(longest, length);
  }
  return longest;
}

// Characters shown in the first hostile message's row, summed over its FaceLabels; 0 when the row
// is not found.
int HostileProgram::hostileRowTextShown() {
  QWidget* row = hostileRow();
  if (!row) return 0;
  int shown = 0;
  for (const screens::FaceLabel* text : row->findChildren<screens::FaceLabel*>())
    shown += static_cast<int>(text->text().size());
  return shown;
}

// All widgets under the window, including those not shown.
int HostileProgram::widgetCount() const { return static_cast<int>(window_.findChildren<QWidget*>().size()); }

}  // namespace hostile
