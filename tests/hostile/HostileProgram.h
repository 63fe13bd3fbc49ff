#pragma once
#include <QImage>
#include <QString>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/ClientRoot.h"
#include "app/DesktopWindow.h"
#include "hostile/HostileInputs.h"
#include "hostile/StepMeter.h"
#include "peer/FakeFileServer.h"
#include "peer/FakeMessageCenter.h"
#include "peer/FakeMessagingServer.h"
#include "peer/FakeMessagingSession.h"
#include "platform/sim/SimWorld.h"
#include "support/FakeDesktop.h"
#include "support/RecordingAlertSounds.h"
#include "ui/Animations.h"

namespace screens {
class ChatDetailViewController;
class ChatRecordViewController;
}  // namespace screens
namespace ui {
class NavigationController;
}

namespace hostile {

// The paths a received message goes through, in the order a person meets it.
enum class Step {
  Receipt,      // delivered by the messaging server, read and filed (another tab shows)
  MessagesTab,  // the Messages tab shown: its rows built and drawn
  Reload,       // the Messages tab's list reloaded and drawn
  ChatOpening,  // the chat opened from its row: its first page measured, laid out and drawn
  ChatFiles,    // the chat's downloads and pictures arrived, drawn again
  Scroll,       // the chat scrolled to its first row, then to the last hostile row's top at its middle
                // (two hostile rows show together there), drawn each time
  ChatReload,   // the chat's rows built again where it stands (as a new message does), drawn
  Tap,          // the row tapped (a picture's viewer, an HTML message's view, a file's details), drawn, closed
  History,      // the history viewer opened on the conversation, its last page drawn
  Search,       // a word typed into the history's search, its results drawn
};
inline constexpr Step kSteps[] = {Step::Receipt, Step::MessagesTab, Step::Reload, Step::ChatOpening, Step::ChatFiles,
                                  Step::Scroll,  Step::ChatReload,  Step::Tap,    Step::History,
                                  Step::Search};
// The step's short name ("receipt", "tab", "reload", "chat", "files", "scroll", "rechat",
// "tap", "history", "search").
const char* stepName(Step step);

// Scratch folders for one program, the XDG folders pointed into them while
// it lives.
class ProgramFolders {
 public:
  ProgramFolders();
  ~ProgramFolders();
  ProgramFolders(const ProgramFolders&) = delete;
  ProgramFolders& operator=(const ProgramFolders&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
  std::string oldData_, oldConfig_;
  bool hadData_ = false, hadConfig_ = false;
};

// The program in its window, offscreen, on the simulated world beside the
// fake messaging and file servers, logged in, having received what the
// row's earlier messages are, with the row's files on the file server.
// Each step runs one path with the row's hostile messages and answers what
// it cost; the pool's work, the large-decode queue's and the store's queued
// writes are the program's off-main work, the messaging server's answers no
// work of the program's (see StepMeter).
class HostileProgram {
 public:
  explicit HostileProgram(const HostileInput& input);
  ~HostileProgram();
  HostileProgram(const HostileProgram&) = delete;
  HostileProgram& operator=(const HostileProgram&) = delete;

  StepCost run(Step step);

  const HostileInput& input() const { return input_; }
  const Delivery& delivery() const { return delivery_; }
  app::ClientRoot& root() { return root_; }
  app::DesktopWindow& window() { return window_; }
  peer::FakeMessageCenter& center() { return center_; }
  // The chat the steps opened, the history viewer, when they are shown.
  screens::ChatDetailViewController* chat() const;
  screens::ChatRecordViewController* history() const;
  // What the tap opened: "picture viewer", "web view", "file details",
  // "screen" (another), "nothing"; and the viewer's page count.
  const std::string& tapOpened() const { return tapOpened_; }
  int viewerPages() const { return viewerPages_; }
  // The viewer's largest page picture, while it was shown.
  QSize largestViewerPage() const { return largestViewerPage_; }
  // The hostile replies the messaging server gave so far, and their bytes.
  int hostileRepliesSent() const { return repliesSent_; }
  std::uint64_t hostileReplyBytesSent() const { return replyBytesSent_; }
  // The first hostile message's row in the chat (scrolled into view), if any.
  QWidget* hostileRow();

  // The longest text any label of the window holds now (UTF-16 units).
  int longestLabelText() const;
  // What the first hostile message's row shows of its texts, all its text
  // labels together (UTF-16 units); scrolls the row into view.
  int hostileRowTextShown();
  // The widgets in the window now.
  int widgetCount() const;

  // Advances the simulated world (virtual seconds) and runs what it posted.
  void runFor(double seconds);

 private:
  void receive();
  void showMessagesTab();
  void reloadMessagesTab();
  void openChat();
  void reloadChat();
  void scrollChat();
  void openHistory();
  void searchHistory();
  void tap();
  void draw();
  ui::NavigationController* messagesTab();
  // The messaging server's work on the program's connection counts as the
  // servers' (see ServerWork), not the program's.
  void setAsideServerWork();

  ui::ScopedAnimationsOff animationsOff_;
  const HostileInput& input_;
  Delivery delivery_;
  ProgramFolders folders_;
  platform::sim::SimWorld world_{folders_.path() / "sim"};
  MeteredPool pool_{world_.pool};
  MeteredLargeDecodeQueue largeDecodes_{world_.largeDecodes};
  peer::FakeMessagingServer server_;
  peer::FakeMessagingSession session_{server_};
  peer::FakeMessageCenter center_{server_};
  peer::FakeFileServer files_;
  testsupport::FakeDesktop desktop_;
  testsupport::RecordingAlertSounds sounds_;
  app::ClientRoot root_;
  app::DesktopWindow window_{root_};
  StepMeter meter_;
  std::shared_ptr<platform::sim::SimServerSide> meteredSide_;
  QImage frame_;
  std::string tapOpened_ = "nothing";
  int repliesSent_ = 0;
  std::uint64_t replyBytesSent_ = 0;
  int viewerPages_ = 0;
  QSize largestViewerPage_;
};

}  // namespace hostile
