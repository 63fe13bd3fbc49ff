#pragma once
#include <string>
#include <vector>

#include "app/ProgramFixture.h"
#include "core/NotificationNames.h"
#include "screens/conversations/ChatHistoryCell.h"
#include "screens/conversations/ChatHistoryViewController.h"
#include "ui/ImageView.h"
#include "ui/TableView.h"

namespace convlisttest {

// The program logged in to the fake server, its messages tab showing the
// conversation list; what the client sent by verb, and the last unread total posted.
class ConversationListTest : public apptest::ProgramTest {
 protected:
  ConversationListTest() {
    unreadPosts_ = world.notifications.observe(core::notifications::kUNREADMESSAGE, [this](const platform::Notification& n) {
      if (const auto* total = std::any_cast<std::string>(&n.object)) lastUnread = *total;
    });
  }

  screens::ChatHistoryViewController* list() { return window.findChild<screens::ChatHistoryViewController*>(); }
  screens::ConversationListModel& model() { return *list()->model(); }
  ui::TableView& table() { return *list()->tableView(); }

  std::vector<core::KvxCommand> sent(const std::string& verb) const {
    std::vector<core::KvxCommand> commands;
    for (const auto& c : server.received())
      if (c.GetParam(0) == verb) commands.push_back(c);
    return commands;
  }

  void deliverText(const std::string& id, const std::string& sender, const std::string& text,
                   const std::string& gmtDate = "2026-12-01 08:30:00") {
    peer::PeerMessage m;
    m.id = id;
    m.ack = "ACK-" + id;
    m.dataPath = "/data/" + id;
    m.sender = sender;
    m.senderName = sender;
    m.body = peer::PeerMessage::vkfText(text);
    m.sendDate = gmtDate;
    center.deliver(m);
    run(1);
  }

  // Taps the announcements row: the announcement list covers the list.
  void messagesTabTapsAnnouncements() {
    table().tapRowAtIndexPath({0, 0});
    run(1);
  }
  // The list disappears under the announcements and appears again.
  void leaveTheListAndComeBack() {
    messagesTabTapsAnnouncements();
    messagesTab()->popViewController(false);
    run(1);
  }

  // The conversation IDs of the rows below the announcements, in order.
  std::vector<std::string> rowIDs() {
    std::vector<std::string> ids;
    for (const auto& c : model().conversations()) ids.push_back(c->conversationID.value_or(""));
    return ids;
  }

  std::string lastUnread;

 private:
  platform::ObserverToken unreadPosts_;
};

}  // namespace convlisttest
