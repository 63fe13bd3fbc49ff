#pragma once
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>

namespace core {
class AppDelegate;
}

namespace app {

class DesktopWindow;

// A hidden mode of the program for end-to-end checks, turned on by the
// environment: KORVEXIM_SCREENSHOTS names a folder, KORVEXIM_SCREENSHOTS_UNREAD
// the unread count to wait for (default 1). Once the client is online on the
// main screen with that many unread messages and no notice over the screen,
// the window is saved on each tab and with the slide menu open
// (main_messages.png, main_contacts.png, main_documents.png,
// main_settings.png, slide_menu_open.png), with the contact details of the
// person KORVEXIM_SCREENSHOTS_PERSON names (contact_details.png; default
// "zhangwei"; its name and signature printed as "contact details: ..."),
// with the organisation's unit KORVEXIM_SCREENSHOTS_UNIT names (when set)
// opened and pulled to list it again (contacts_unit.png once the pull's
// listing came; its rows printed as "unit <name>: <title>: <line> | ...")
// and with the own work information editor opened from the
// settings tab's rows (work_information.png), with the contacts tab's groups
// page (contacts_groups.png) and the first listed group's settings and
// members screens (group_settings.png, group_members.png); with
// KORVEXIM_SCREENSHOTS_DOCUMENTS set, the documents tab's public side too
// (documents_public.png), once its listing came or its waiting ended, with
// its rows or its notice printed ("documents: ..."); the conversation list's unread
// total with the messages tab's badge ("unread: list N, badge B") and the
// list's rows ("conversation list: ...") are printed, and the program quits:
// status 0, or 1 when the pictures could not be written or the wait hung
// (kStepHangMs).
class ScreenshotRun : public QObject {
  Q_OBJECT
 public:
  // How long each screen is left to draw before its picture is taken.
  static constexpr int kSettleMs = 500;
  // How often a wait for a listing looks again.
  static constexpr int kListingLookMs = 50;

  ScreenshotRun(DesktopWindow& window, core::AppDelegate& appDelegate, QString folder, int unread,
                bool documents = false);
  // Null unless KORVEXIM_SCREENSHOTS is set.
  static std::unique_ptr<ScreenshotRun> fromEnvironment(DesktopWindow& window, core::AppDelegate& appDelegate);

 private:
  void poll();
  bool shoot();
  // The contact details and the work information editor, each pushed on
  // its tab and taken off again.
  bool shootDetails(const std::function<bool(const char*)>& save);
  // The unit KORVEXIM_SCREENSHOTS_UNIT names, opened from the organisation's top.
  bool shootUnit(const std::function<bool(const char*)>& save);
  // The contacts tab's groups page, then the first group's settings and its
  // members screen.
  bool shootGroups(const std::function<bool(const char*)>& save);
  // The public side of the document browser, opened from the documents tab.
  bool shootDocuments(const std::function<bool(const char*)>& save);
  void printUnread();

  DesktopWindow& window_;
  core::AppDelegate& appDelegate_;
  QString folder_;
  int unread_;
  bool documents_;
  QTimer poll_;
  QElapsedTimer waited_;
};

}  // namespace app
