#pragma once
#include <gtest/gtest.h>

#include <QDir>
#include <string>
#include <vector>

#include "app/ProgramFixture.h"
#include "screens/announcements/AnnouncementDetailViewController.h"
#include "screens/announcements/AnnouncementListViewController.h"
#include "screens/conversations/ChatHistoryViewController.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"

namespace announcetest {

// The program logged in to the fake messaging server (which lists and
// delivers board announcements and sends console ones as messages), its
// messages tab showing; helpers to open the announcement screens the way a
// person does and to read what they show and what the client sent.
class AnnouncementsTest : public apptest::ProgramTest {
 protected:
  using Texts = std::vector<std::string>;

  ui::NavigationController* messagesStack() { return window.mainScreen()->navigationControllerAt(0); }
  screens::ChatHistoryViewController* conversationList() {
    return qobject_cast<screens::ChatHistoryViewController*>(messagesStack()->viewControllers().front());
  }
  template <class T>
  T* top() {
    return qobject_cast<T*>(messagesStack()->topViewController());
  }
  screens::announcements::AnnouncementListViewController* list() {
    return top<screens::announcements::AnnouncementListViewController>();
  }
  screens::announcements::AnnouncementDetailViewController* detail() {
    return top<screens::announcements::AnnouncementDetailViewController>();
  }

  // Taps the conversation list's announcements row.
  screens::announcements::AnnouncementListViewController* openList() {
    conversationList()->tableView()->tapRowAtIndexPath({0, 0});
    run(0.5);
    return list();
  }
  // Taps the list row showing `subject` and lets `seconds` pass; false when none does.
  bool openAnnouncement(const std::string& subject, double seconds = 0.5) {
    ui::TableView* table = list()->tableView();
    const Texts shown = subjects();
    for (std::size_t row = 0; row < shown.size(); ++row) {
      if (shown[row] != subject) continue;
      table->tapRowAtIndexPath({0, static_cast<int>(row)});
      run(seconds);
      return detail() != nullptr;
    }
    return false;
  }
  void goBack() {
    messagesStack()->popViewController(false);
    run(0.5);
  }

  // The subjects the list shows, top down.
  Texts subjects();
  // The list row's sender text.
  std::string senderOfRow(int row);
  // The announcement screen's rows as "header <sender> <time>", "text <text>", "file <name> <icon>".
  Texts detailRows();

  // The commands the client sent with that verb, and one property of each.
  std::vector<core::KvxCommand> sent(const std::string& verb) const;
  Texts sentProperty(const std::string& verb, const std::string& property) const;

  // A console announcement (a message of wire type "3") from the administrator.
  void deliverConsoleAnnouncement(const std::string& id, const std::string& text, const std::string& attachment);

  // Saves the window as <build>/screenshots/announcements/<name>.png.
  bool screenshot(const QString& name);
};

}  // namespace announcetest
