#pragma once
#include <QShowEvent>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "data/Announcement.h"
#include "data/Conversation.h"
#include "platform/NotificationCenter.h"
#include "shell/MainTabViewController.h"
#include "shell/SlideMenuViewController.h"
#include "shell/SlidingRootController.h"

namespace shelltest {

// A root screen that writes its appearances into a shared log.
class RecordingScreen : public QWidget {
 public:
  RecordingScreen(std::string name, std::vector<std::string>& log) : name_(std::move(name)), log_(log) {
    setWindowTitle(QString::fromStdString(name_));
  }
  const std::string& name() const { return name_; }

 protected:
  void showEvent(QShowEvent*) override { log_.push_back("appear " + name_); }
  void hideEvent(QHideEvent*) override { log_.push_back("disappear " + name_); }

 private:
  std::string name_;
  std::vector<std::string>& log_;
};

// The stored rows the counts read, changed by the tests.
struct Store {
  data::RecordList<data::Conversation> conversations;
  data::RecordList<data::Announcement> announcements;

  void addConversation(const std::string& id, std::int32_t unread) {
    auto c = std::make_shared<data::Conversation>();
    c->conversationID = id;
    c->unreadMsgCount = unread;
    conversations.push_back(c);
  }
  void addAnnouncement(bool isRead, bool hasSubject) {
    auto a = std::make_shared<data::Announcement>();
    a->isRead = isRead;
    if (hasSubject) a->subject = "subject";
    announcements.push_back(a);
  }
};

inline shell::MainTabViewController::Services services(platform::NotificationCenter& center, Store& store,
                                                       std::vector<std::string>& log) {
  return shell::MainTabViewController::Services{
      center,
      [&log](const std::string& name) -> QWidget* { return new RecordingScreen(name, log); },
      [&store] { return store.conversations; },
      [&store] { return store.announcements; },
      {}};
}

}  // namespace shelltest
