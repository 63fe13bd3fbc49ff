/*
 * Opens one conversation in a client that is already logged in and sends a text or a picture into
 * it. It then waits for the message to be confirmed and saves a picture of the window. It polls
 * every 100 ms through three steps: open, send and confirm. A step that cannot go on yet returns
 * false and is tried again at the next tick. A step stuck for kStepHangMs ends the program with
 * status 1, and the confirmation ends it with 0 once the picture is written.
 */
#include "app/ChatSendRun.h"

#include <QCoreApplication>

#include "app/ConsoleLines.h"
#include "app/DesktopWindow.h"
#include "app/HiddenRunSteps.h"
#include "core/AppDelegate.h"
#include "data/AccountKey.h"
#include "screens/chat/ChatDetailViewController.h"
#include "screens/conversations/ChatHistoryViewController.h"
#include "screens/chatinput/DetailChatToolView.h"
#include "shell/MainTabViewController.h"
#include "ui/Button.h"
#include "ui/NavigationController.h"
#include "ui/SearchBar.h"
#include "ui/TextField.h"

namespace app {

ChatSendRun::ChatSendRun(DesktopWindow& window, core::AppDelegate& appDelegate, std::string conversationID,
                         bool search, QString text, QString shots)
    : window_(window),
      appDelegate_(appDelegate),
      conversationID_(std::move(conversationID)),
      search_(search),
      text_(std::move(text)),
      shots_(std::move(shots)) {
  poll_.setInterval(100);
  connect(&poll_, &QTimer::timeout, this, [this] { poll(); });
  poll_.start();
  waited_.start();
}

// A leading "search:" is cut off before the split, so "search:bob|hi" gives search on,
// conversation bob and text "hi". A setting with no bar, or with nothing before the first one,
// gives null; the text after the bar may be empty.
std::unique_ptr<ChatSendRun> ChatSendRun::fromEnvironment(DesktopWindow& window, core::AppDelegate& appDelegate) {
  QString order = qEnvironmentVariable("KORVEXIM_CHAT_SEND");
  const QLatin1String searchMark("search:");
  const bool search = order.startsWith(searchMark);
  if (search) order.remove(0, searchMark.size());
  const qsizetype bar = order.indexOf('|');
  if (bar <= 0) return nullptr;
  return std::make_unique<ChatSendRun>(window, appDelegate, order.left(bar).toStdString(), search, order.mid(bar + 1),
                                       qEnvironmentVariable("KORVEXIM_CHAT_SHOTS"));
}

void ChatSendRun::poll() {
  bool done = false;
  switch (step_) {
    case Step::Open: done = open(); break;
    case Step::Send: done = send(); break;
    case Step::Confirm: done = confirmed(); break;
  }
  if (done) {
    waited_.restart();
    return;
  }
  // The limit counts from the last step that went through, so each step gets the full time.
  if (waited_.elapsed() >= kStepHangMs) finish(1, "timed out");
}

// The list's row of the conversation, tapped once the client is online and
// the list shows it; or the person found through the search.
bool ChatSendRun::open() {
  shell::MainTabViewController* main = window_.mainScreen();
  if (!main || !appDelegate_.isOnline() || !window_.noticeText().isEmpty()) return false;
  main->setSelectedIndex(0);
  auto* nav = messagesTab(window_);
  auto* list = nav ? qobject_cast<screens::ChatHistoryViewController*>(nav->viewControllers().front()) : nullptr;
  if (!list || !list->tableView() || !list->model()) return false;
  if (search_) return openFound(*list);
  // Row 0 is the announcements; the conversations follow.
  const auto& rows = list->model()->conversations();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // Null rows and other conversations are passed over. When no row matches yet, the list is
    // checked again at the next tick.
    if (!rows[i] || rows[i]->conversationID != conversationID_) continue;
    list->tableView()->tapRowAtIndexPath({0, static_cast<int>(i) + 1});
    // If the tap did not bring up the chat, the step is retried and the row is tapped again at the
    // next tick.
    if (!shownChat(window_)) return false;
    printLine("chat", "opened " + conversationID_);
    step_ = Step::Send;
    return true;
  }
  return false;
}

// The account typed into the list's search bar once; the result that names
// the person (in whatever spelling the server gives) is tapped when it shows.
bool ChatSendRun::openFound(screens::ChatHistoryViewController& list) {
  ui::SearchBar* bar = list.searchBar();
  if (!bar || !list.searchResultsTableView()) return false;
  // Typing happens on one tick and the results are read on later ticks. searchTyped_ keeps the
  // account from being typed twice.
  if (!searchTyped_) {
    if (!bar->isEditing() && !bar->becomeFirstResponder()) return false;
    bar->textField()->typeText(QString::fromStdString(conversationID_));
    searchTyped_ = true;
    return false;
  }
  const auto& results = list.model()->searchResults();
  for (std::size_t i = 0; i < results.size(); ++i) {
    const std::string account = results[i] ? results[i]->userAccount.value_or("") : std::string();
    // Both sides go through data::directoryKey, so a result matches even when the server spells
    // the account differently from the setting.
    if (data::directoryKey(account) != data::directoryKey(conversationID_)) continue;
    list.searchResultsTableView()->tapRowAtIndexPath({0, static_cast<int>(i)});
    if (!shownChat(window_)) return false;
    printLine("chat", "opened " + account + " found by the search");
    step_ = Step::Send;
    return true;
  }
  return false;
}

// The text typed into the chat's input and Send tapped; a text
// "picture:<path>" sends that picture file as the picture board's album does.
bool ChatSendRun::send() {
  auto* chat = shownChat(window_);
  if (chat && text_.startsWith(QLatin1String("picture:"))) {
    // Written and sent off the main thread: asked once, then waited for.
    if (!pictureAsked_) chat->model().sendPicture(text_.mid(8).toStdString());
    pictureAsked_ = true;
    const auto& files = chat->model().allSendFileMessageArray();
    if (files.empty()) return false;
    // The newest file message is taken as the one just sent, and its ID is what the confirm step
    // looks for.
    messageID_ = files.back()->messageID.value_or("");
    printLine("chat", "sent picture " + messageID_);
    step_ = Step::Confirm;
    return true;
  }
  auto* area = chat ? qobject_cast<screens::DetailChatToolView*>(chat->inputArea()) : nullptr;
  ui::GrowingTextView* input = area ? area->inputTextView() : nullptr;
  if (!input) return false;
  input->becomeFirstResponder();
  input->typeText(text_);
  input->pressReturn();
  // The text counts as sent once the model's send array holds an entry, and the last entry's ID is
  // carried into the confirm step.
  const auto& sent = chat->model().allSendMessageArray();
  if (sent.empty()) return false;
  messageID_ = sent.back()->messageID.value_or("");
  printLine("chat", "sent " + messageID_);
  step_ = Step::Confirm;
  return true;
}

bool ChatSendRun::confirmed() {
  auto* chat = shownChat(window_);
  if (!chat) return false;
  // Confirmation needs the message found by its ID, its status done, and no unsynced time message
  // left in the model.
  const auto row = chat->model().messageArray().indexOfMessageID(messageID_);
  auto message = row ? chat->model().messageArray().messageAt(*row) : nullptr;
  if (!message || message->status != data::MsgStatusDone || !chat->model().lastUnSyncTimeMessage().empty())
    return false;
  // The picture waits until the chat has slid fully into place.
  if (chat->mapTo(&window_, QPoint(0, 0)).x() != 0) return false;
  printLine("chat", "confirmed " + messageID_);
  const bool saved = saveWindow(window_, shots_, "chat_sent.png");
  finish(saved ? 0 : 1, saved ? "done" : "picture not written");
  return true;
}

// Stopping the poll first keeps any step from running again while the event loop exits with the
// status.
void ChatSendRun::finish(int status, const std::string& line) {
  poll_.stop();
  printLine("chat", line);
  QCoreApplication::exit(status);
}

}  // namespace app
