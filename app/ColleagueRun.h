#pragma once
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <memory>

namespace core {
class AppDelegate;
}
namespace screens {
class EnterpriseContactsViewController;
}
namespace ui {
class DetailContactCell;
class ImageView;
class NavigationController;
class TableView;
}  // namespace ui

namespace app {

class DesktopWindow;

// A hidden mode of the program for the end-to-end check of what a colleague
// changes, turned on by
// KORVEXIM_COLLEAGUE="watch|<account>|<person's name>|<unit>|<group>|<group's new name>|<signature>":
// once the client is online on the main screen, the contacts tab's unit is
// opened (the person's row is printed, "colleague: tree <name>: <line>"),
// then the conversation list is shown and watched, never left, while the
// colleague (another program) writes, makes a group with this account and
// renames it; every change of its rows prints "colleague: list <names>".
// Each step waits for what the window must come to show (a step that has
// not come after kOtherRunHangMs, the colleague's program running meanwhile,
// has hung):
// 1. the person's own conversation in the list ("colleague: person listed");
// 2. the group, by its name ("colleague: group listed <name>");
// 3. the group's new name, whose chat is then opened from the list and its
//    title printed ("colleague: chat title <title>");
// 4. the contacts tab shown ("colleague: tree shown"), the person's row
//    showing the signature ("colleague: tree <name>: <line>");
// 5. the person's card, opened from that row's chat, showing a new picture
//    once the details reply names one and it is downloaded ("colleague:
//    card avatar <avatar name> <#rrggbb>", its middle's colour),
//    then the person's rows in the tree and the list with the same picture
//    ("colleague: tree avatar <#rrggbb>", "colleague: list avatar <#rrggbb>").
// Windows are saved as PNG files in KORVEXIM_COLLEAGUE_SHOTS when set. The
// program quits with status 0 when done, or 1 when a step hung ("colleague:
// timed out ...").
class ColleagueRun : public QObject {
  Q_OBJECT
 public:
  ColleagueRun(DesktopWindow& window, core::AppDelegate& appDelegate, QStringList order, QString shots);
  // Null unless KORVEXIM_COLLEAGUE names the order.
  static std::unique_ptr<ColleagueRun> fromEnvironment(DesktopWindow& window, core::AppDelegate& appDelegate);

 private:
  enum class Step { Browse, PersonListed, GroupListed, Renamed, TreeShown, Signature, Card, CardAvatar, Done };
  void poll();
  bool step();
  bool browse();
  bool personListed();
  bool groupListed();
  bool renamed();
  bool treeShown();
  bool signature();
  bool card();
  bool cardAvatar();

  screens::EnterpriseContactsViewController* contactsTab() const;
  ui::NavigationController* contactsStack() const;
  // The person's row in the contacts tab's enterprise page, when it shows.
  ui::DetailContactCell* personInTree() const;
  // The list's row names, in order; prints them when they changed.
  void listNames();
  // The list's row of that name (its table row), or -1.
  int listRow(const QString& name) const;
  static int rowTitled(ui::TableView& table, const QString& title);
  static QString colourOf(const ui::ImageView* view);
  void save(const QString& name);
  void finish(int status, const std::string& line);

  DesktopWindow& window_;
  core::AppDelegate& appDelegate_;
  std::string account_;
  QString person_, unit_, group_, newName_, signature_;
  // The person's avatar name when the watch began.
  std::string avatarBefore_;
  QString shots_;
  QStringList shownList_;
  Step step_ = Step::Browse;
  bool asked_ = false;
  QTimer poll_;
  QElapsedTimer waited_;
};

}  // namespace app
