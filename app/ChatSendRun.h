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
// conversation, its row is tapped; with "search:<account>|<text>", a person
// nobody has written with yet, the account is typed into the list's search
// bar instead and the result naming it, bare or with a domain, tapped.
// Then the text is typed
// into the chat's input and Send tapped, as a person would (a text
// "picture:<path>" sends that picture file instead). When the server has confirmed the message
// and its row shows it sent, the window is saved as chat_sent.png in
// KORVEXIM_CHAT_SHOTS (when set) and the program quits: status 0, or 1 when
// a step hung (kStepHangMs). Each step prints a "chat:" line.
class ChatSendRun : public QObject {
  Q_OBJECT
 public:
  ChatSendRun(DesktopWindow& window, core::AppDelegate& appDelegate, std::string conversationID, bool search,
              QString text, QString shots);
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
  bool search_;  // found through the list's search, not its rows
  QString text_;
  QString shots_;
  Step step_ = Step::Open;
  std::string messageID_;
  bool pictureAsked_ = false;
  bool searchTyped_ = false;
  QTimer poll_;
  QElapsedTimer waited_;
};

}  // namespace app
