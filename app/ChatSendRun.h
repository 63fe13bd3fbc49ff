#pragma once
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>
#include <memory>
#include <string>

namespace core {
class AppDelegate;
}

namespace screens {
class ChatHistoryViewController;
}

namespace app {

class DesktopWindow;

// A hidden mode of the program for the end-to-end check of the chat, turned
// on by KORVEXIM_CHAT_SEND="<conversation ID>|<text>": once the client is
// online on the main screen and the conversation list shows that
// conversation, its row is tapped (a person the list does not show 3 s
// after is searched for in the list's search bar and the result naming that
// account, bare or with a domain, tapped), the text typed
// into the chat's input and Send tapped, as a person would (a text
// "picture:<path>" sends that picture file instead). When the server has confirmed the message
// and its row shows it sent, the window is saved as chat_sent.png in
// KORVEXIM_CHAT_SHOTS (when set) and the program quits: status 0, or 1 when
// a step did not come within the time limit. Each step prints a "chat:" line.
class ChatSendRun : public QObject {
  Q_OBJECT
 public:
  static constexpr int kTimeoutMs = 30000;
  static constexpr int kUnlistedWaitMs = 3000;

  ChatSendRun(DesktopWindow& window, core::AppDelegate& appDelegate, std::string conversationID, QString text,
              QString shots);
  // Null unless KORVEXIM_CHAT_SEND is set.
  static std::unique_ptr<ChatSendRun> fromEnvironment(DesktopWindow& window, core::AppDelegate& appDelegate);

 private:
  enum class Step { Open, Send, Confirm };
  void poll();
  bool open();
  bool openFound(screens::ChatHistoryViewController& list);
  bool send();
  bool confirmed();
  void finish(int status, const std::string& line);

  DesktopWindow& window_;
  core::AppDelegate& appDelegate_;
  std::string conversationID_;
  QString text_;
  QString shots_;
  Step step_ = Step::Open;
  std::string messageID_;
  bool pictureAsked_ = false;
  bool searchTyped_ = false;
  QTimer poll_;
  QElapsedTimer waited_;
  QElapsedTimer online_;  // since the list first looked for the conversation
};

}  // namespace app
