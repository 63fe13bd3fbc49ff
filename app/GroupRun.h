#pragma once
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <memory>
#include <string>

#include "app/HiddenRunSteps.h"

namespace core {
class AppDelegate;
}
namespace screens {
class ChatDetailViewController;
class EnterpriseContactsViewController;
}  // namespace screens
namespace ui {
class TableView;
}

namespace app {

class DesktopWindow;

// A hidden mode of the program for the end-to-end check of a group between
// two accounts, turned on by KORVEXIM_GROUP; every step goes through the
// screens as a person would, once the client is online on the main screen:
// - "create|<name>|<unit>|<person>|<text>": the contacts tab's group page,
//   its create row, the name typed, Next, the unit opened in the picker, the
//   person ticked, Confirm; once the new group's chat opens ("group: created
//   <ID> <name>") the text is typed there and sent; when the server has
//   confirmed it, "group: sent <text>".
// - "dissolve|<group ID>": the group's chat from the conversation list, its
//   settings button, the dissolve row of the owner's settings, Confirm; done
//   when the settings have returned to the list and the group list lacks the
//   group ("group: dissolved <ID>").
// - "rename|<group ID>|<new name>": the group's chat from the conversation
//   list, its settings button, the rename row of the owner's settings, the
//   name typed into the editor, Confirm; done when the editor has gone and
//   the group list holds the new name ("group: renamed <ID> <name>").
// - "watch|<group ID>": the group page shown until the group list holds the
//   group, then the group's chat from the conversation list; with its input
//   shown it prints "group: watching <ID>" and what the chat shows, then
//   waits (through the owner's run, kOtherRunHangMs at most) until the chat
//   takes its input away and prints what it shows then; its alert closed,
//   the group page is shown until it lacks the group ("group: group page ...").
// - "reopen|<group ID>": the group's chat from the conversation list, waited
//   on until it has no input, and what it shows printed.
// What a chat shows is printed as "group: list ...", "group: input
// shown|hidden", "group: settings button shown|none", "group: alert ..."
// and "group: messages ..." lines. Windows are saved as PNG files in
// KORVEXIM_GROUP_SHOTS when set. The program quits with status 0 when done,
// or 1 when a step hung (kStepHangMs; "group: timed out ...").
class GroupRun : public QObject {
  Q_OBJECT
 public:
  GroupRun(DesktopWindow& window, core::AppDelegate& appDelegate, QStringList order, QString shots);
  // Null unless KORVEXIM_GROUP names one of the four orders.
  static std::unique_ptr<GroupRun> fromEnvironment(DesktopWindow& window, core::AppDelegate& appDelegate);

 private:
  enum class Step {
    // create
    OpenCreation, NameGroup, OpenUnit, TickPerson, GroupChat, MessageConfirmed,
    // dissolve
    OpenChatToDissolve, OpenSettings, TapDissolve, ConfirmDissolve, Dissolved,
    // rename (opens the chat and the settings as dissolve does)
    TapRename, TypeName, NameTaken,
    // watch and reopen
    ListHoldsGroup, OpenChatToWatch, Watching, InputGone, GroupPageWithout,
  };
  void poll();
  bool step();
  bool ready() const;
  screens::EnterpriseContactsViewController* contactsTab() const;
  // The contacts tab's stack's top screen.
  QObject* contactsTop() const;
  bool openCreation();
  bool nameGroup();
  bool openUnit();
  bool tickPerson();
  bool groupChat();
  bool messageConfirmed();
  // The chat of the group, from the conversation list's row.
  bool openChat();
  bool openSettings();
  bool tapDissolve();
  bool confirmDissolve();
  bool dissolved();
  bool tapRename();
  bool typeName();
  bool nameTaken();
  bool listHoldsGroup();
  bool watching();
  bool inputGone();
  bool groupPageWithout();
  // The titles of the contacts tab's group page, shown.
  QStringList groupPage();
  // The row of the table whose title is `title`, or -1.
  static int rowTitled(ui::TableView& table, const QString& title);
  // The group's name in the group list; empty when the list lacks it.
  std::string listedName() const;
  void printChat(screens::ChatDetailViewController& chat) const;
  void save(const QString& name);
  void finish(int status, const std::string& line);

  DesktopWindow& window_;
  core::AppDelegate& appDelegate_;
  QStringList order_;
  QString shots_;
  std::string groupID_;
  std::string groupName_;
  std::string messageID_;
  Step step_;
  int hangMs_ = kStepHangMs;
  bool asked_ = false;
  bool ticked_ = false;
  QTimer poll_;
  QElapsedTimer waited_;
};

}  // namespace app
