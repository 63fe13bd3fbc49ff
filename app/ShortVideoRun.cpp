/*
 * Runs the short-video feature from end to end as a step machine, driven by a 100 ms timer.
 * Sending goes Open, Film, Stop, Sent; receiving goes Received, Download, Downloaded. A step
 * returns false to be retried on the next tick, and true once it has acted; true restarts waited_,
 * so each step gets its own kStepHangMs before the run ends with status 1. clip_ carries the
 * clip's file name between steps, and expectedSize_ carries the size its message announced, which
 * the downloaded file must match. A picture that cannot be written ends the run through save(),
 * and the calling step returns true so that no timeout line follows.
 */
#include "app/ShortVideoRun.h"

#include <QCoreApplication>
#include <charconv>
#include <filesystem>

#include "app/ClientRoot.h"
#include "app/ConsoleLines.h"
#include "app/DesktopWindow.h"
#include "app/HiddenRunSteps.h"
#include "app/MainScreenServices.h"
#include "core/AppDelegate.h"
#include "core/FileTransfers.h"
#include "platform/Files.h"
#include "screens/chat/ChatDetailViewController.h"
#include "screens/conversations/ChatHistoryViewController.h"
#include "screens/chatinput/DetailChatToolView.h"
#include "screens/chat/ShortVideoViewController.h"
#include "screens/files/AttachmentDetailViewController.h"
#include "screens/messages/rows/MessageCell.h"
#include "shell/MainTabViewController.h"
#include "ui/Button.h"
#include "ui/NavigationController.h"

namespace app {

namespace {

// The position of the short-video entry in the attachment board's attachmentItems().
constexpr int kShortVideoItem = 5;

bool isClip(const data::Message& m) {
  const std::string name = m.attachmentName.value_or("");
  // A name such as "a.3gp" qualifies; ".3gp" alone does not, since the name must be longer than 4
  // characters.
  return m.msgType == data::MsgTypeFile && name.size() > 4 && name.ends_with(".3gp");
}

}  // namespace

ShortVideoRun::ShortVideoRun(DesktopWindow& window, ClientRoot& root, bool sending, std::string peer, int seconds,
                             QString shots)
    : window_(window),
      root_(root),
      peer_(std::move(peer)),
      filmMs_(seconds * 1000),
      shots_(std::move(shots)),
      step_(sending ? Step::Open : Step::Received) {
  poll_.setInterval(100);
  connect(&poll_, &QTimer::timeout, this, [this] { poll(); });
  poll_.start();
  waited_.start();
}

std::unique_ptr<ShortVideoRun> ShortVideoRun::fromEnvironment(DesktopWindow& window, ClientRoot& root) {
  // The expected form is "send|<peer>|<seconds>" or "receive|<peer>". For example, "send|peer1|3"
  // sends a 3-second clip to peer1.
  const QStringList order = qEnvironmentVariable("KORVEXIM_SHORT_VIDEO").split('|');
  if (order.size() < 2 || order[1].isEmpty()) return nullptr;
  if (order[0] != "send" && order[0] != "receive") return nullptr;
  // A missing third field gives 2 seconds. A non-numeric one reads as 0, so the clip is stopped on
  // the first tick after filming starts.
  const int seconds = order.size() > 2 ? order[2].toInt() : 2;
  return std::make_unique<ShortVideoRun>(window, root, order[0] == "send", order[1].toStdString(), seconds,
                                         qEnvironmentVariable("KORVEXIM_SHORT_VIDEO_SHOTS"));
}

void ShortVideoRun::poll() {
  bool done = false;
  switch (step_) {
    case Step::Open: done = open(); break;
    case Step::Film: done = film(); break;
    case Step::Stop: done = stop(); break;
    case Step::Sent: done = sent(); break;
    case Step::Received: done = received(); break;
    case Step::Download: done = download(); break;
    case Step::Downloaded: done = downloaded(); break;
  }
  // A step that acted restarts the hang timer; otherwise the current step's wait is checked.
  if (done) {
    waited_.restart();
    return;
  }
  if (waited_.elapsed() >= kStepHangMs) finish(1, "timed out");
}

bool ShortVideoRun::save(const QString& name) {
  // saveWindow() writes the picture into the KORVEXIM_SHORT_VIDEO_SHOTS folder under the given
  // name.
  if (saveWindow(window_, shots_, name)) return true;
  finish(1, "picture not written");
  return false;
}

// ---- Sending

// The peer's chat, pushed as a contact's "send message" would, and the
// board's short-video item tapped.
bool ShortVideoRun::open() {
  shell::MainTabViewController* main = window_.mainScreen();
  if (!main || !root_.appDelegate().isOnline() || !window_.noticeText().isEmpty()) return false;
  main->setSelectedIndex(0);
  auto* nav = messagesTab(window_);
  if (!nav) return false;
  // The chat is pushed only when none is shown, so a retried tick reuses the chat it already
  // pushed.
  if (!shownChat(window_))
    nav->pushViewController(new screens::ChatDetailViewController(
                                makeChatServices(root_), screens::ChatDestination::make(peer_, 0, peer_, false)),
                            false);
  auto* chat = shownChat(window_);
  auto* area = chat ? qobject_cast<screens::DetailChatToolView*>(chat->inputArea()) : nullptr;
  if (!area) return false;
  printLine("video", "opened the chat with " + peer_);
  // The board's button is tapped only when it is not selected.
  if (!area->attachmentButton()->isSelected()) tap(area->attachmentButton());
  tap(area->attachmentItems().at(kShortVideoItem));
  step_ = Step::Film;
  return true;
}

// Filming, once the camera shows; saved, then filmed for the time asked.
bool ShortVideoRun::film() {
  auto* filming = qobject_cast<screens::ShortVideoViewController*>(messagesTab(window_)->topViewController());
  // Waits until the camera preview holds a picture, so the saved frame shows the camera's view.
  if (!filming || filming->preview()->picture().isNull()) return false;
  clip_ = filming->name();
  printLine("video", "filming " + clip_);
  // finish() has already ended the run; returning true keeps poll() from adding a timeout line.
  if (!save("short_video_filming.png")) return true;
  // The filming time is counted from here, after the picture has been saved.
  filming_.start();
  step_ = Step::Stop;
  return true;
}

bool ShortVideoRun::stop() {
  auto* filming = qobject_cast<screens::ShortVideoViewController*>(messagesTab(window_)->topViewController());
  if (!filming || filming_.elapsed() < filmMs_) return false;
  // The send button ends the filming and sends the clip.
  tap(filming->sendButton());
  printLine("video", "stopped");
  step_ = Step::Sent;
  return true;
}

// Back in the chat, the clip's message confirmed by the server.
bool ShortVideoRun::sent() {
  auto* chat = shownChat(window_);
  if (!chat) return false;
  for (const auto& m : chat->model().allSendFileMessageArray()) {
    // Waits until this clip's own message is marked done; other file messages and earlier states
    // are skipped.
    if (!m || m->attachmentName != clip_ || m->status != data::MsgStatusDone) continue;
    const auto folder = root_.archive().absoluteFilePath();
    printLine("video", "sent " + clip_ + " " + m->attachmentSize.value_or(""));
    // The path where the archive's files folder keeps the clip; it is empty when the folder is not
    // known.
    printLine("video", "file " + (folder ? (*folder / clip_).string() : std::string()));
    if (!save("short_video_sent.png")) return true;
    finish(0, "done");
    return true;
  }
  return false;
}

// ---- Receiving

// A clip from the peer in the conversation list: its chat opened from there.
bool ShortVideoRun::received() {
  shell::MainTabViewController* main = window_.mainScreen();
  if (!main || !root_.appDelegate().isOnline()) return false;
  auto conversation = root_.conversationManager().conversationWithCustomerGID(peer_);
  if (!conversation) return false;
  bool hasClip = false;
  // The run waits until the conversation holds a clip before it touches the screens.
  for (const auto& m : conversation->messages) hasClip |= m && isClip(*m);
  if (!hasClip) return false;
  main->setSelectedIndex(0);
  auto* nav = messagesTab(window_);
  auto* list = nav ? qobject_cast<screens::ChatHistoryViewController*>(nav->viewControllers().front()) : nullptr;
  if (!list || !list->model()) return false;
  const auto& rows = list->model()->conversations();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (!rows[i] || rows[i]->conversationID != peer_) continue;
    // Row 0 is the announcements; the conversations follow.
    list->tableView()->tapRowAtIndexPath({0, static_cast<int>(i) + 1});
    // If the tap did not open the chat, the step is retried on the next tick.
    if (!shownChat(window_)) return false;
    step_ = Step::Download;
    return true;
  }
  return false;
}

// The clip's file row, tapped: the attachment screen opens and downloads it.
bool ShortVideoRun::download() {
  auto* chat = shownChat(window_);
  // Waits until the chat sits at the window's left edge before its rows are used.
  if (!chat || chat->mapTo(&window_, QPoint(0, 0)).x() != 0) return false;
  const auto& rows = chat->model().messageArray();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    auto m = rows.messageAt(i);
    if (!m || !isClip(*m)) continue;
    clip_ = m->attachmentName.value_or("");
    const std::string size = m->attachmentSize.value_or("");
    expectedSize_ = 0;
    // A size that does not parse leaves 0, which downloaded() never accepts. For example, "16044"
    // gives 16044.
    std::from_chars(size.data(), size.data() + size.size(), expectedSize_);
    // Scrolled into view without animation, so that the row's cell exists to be fetched.
    chat->tableView()->scrollToRowAtIndexPath({0, static_cast<int>(i)}, ui::TableViewScrollPosition::None, false);
    auto* row = qobject_cast<screens::MessageCell*>(chat->tableView()->cellForRowAtIndexPath({0, static_cast<int>(i)}));
    if (!row) return false;
    printLine("video", "received " + clip_);
    if (!save("short_video_received.png")) return true;
    // Tapping the bubble is expected to push the attachment screen; anything else ends the run.
    row->actionBubbleTap();
    auto* detail = qobject_cast<screens::AttachmentDetailViewController*>(messagesTab(window_)->topViewController());
    if (!detail) {
      finish(1, "the file row opened no attachment screen");
      return true;
    }
    // The bottom button starts the download; downloaded() then watches the file.
    tap(detail->bottomButton());
    printLine("video", "downloading " + detail->fileID());
    step_ = Step::Downloaded;
    return true;
  }
  return false;
}

bool ShortVideoRun::downloaded() {
  auto* detail = qobject_cast<screens::AttachmentDetailViewController*>(messagesTab(window_)->topViewController());
  const auto folder = root_.archive().absoluteFilePath();
  if (!detail || !folder) return false;
  // The file's path in the files folder, from its id and display name.
  const auto file = core::FileTransfers::downloadFilePath(*folder, detail->fileID(), detail->displayName());
  // The whole file, as the message announced it.
  if (expectedSize_ <= 0 || platform::fileSize(file) != expectedSize_) return false;
  printLine("video", "downloaded " + file.string());
  if (!save("short_video_downloaded.png")) return true;
  finish(0, "done");
  return true;
}

void ShortVideoRun::finish(int status, const std::string& line) {
  // Stops the timer so that no further step runs after the exit has been asked for.
  poll_.stop();
  printLine("video", line);
  QCoreApplication::exit(status);
}

}  // namespace app
