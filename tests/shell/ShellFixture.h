#pragma once
#include <memory>
#include <string>
#include <vector>

#include "data/Announcement.h"
#include "data/Conversation.h"
#include "data/UnreadRecount.h"
#include "platform/NotificationCenter.h"
#include "shell/MainTabViewController.h"
#include "shell/RootScreen.h"
#include "shell/SlideMenuViewController.h"
#include "ui/UiTestSupport.h"

namespace shelltest {

// A root screen that writes its life-cycle calls into a shared log
// ("<name>.willAppear" ...).
class RecordingScreen : public shell::RootScreen {
 public:
  RecordingScreen(std::string name, std::vector<std::string>& log)
      : shell::RootScreen(QString::fromStdString(name)), name_(std::move(name)), log_(log) {}
  ~RecordingScreen() override { log_.push_back(name_ + ".dealloc"); }
  const std::string& name() const { return name_; }
  void viewWillAppear(bool) override { log_.push_back(name_ + ".willAppear"); }
  void viewDidAppear(bool) override { log_.push_back(name_ + ".didAppear"); }
  void viewWillDisappear(bool) override { log_.push_back(name_ + ".willDisappear"); }
  void viewDidDisappear(bool) override { log_.push_back(name_ + ".didDisappear"); }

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
    c->conversationName = id;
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

// What a slide menu made by the fixture reports.
struct MenuProbe {
  std::string name = "Wang Li";
  int detailRequests = 0;
};

inline shell::MainTabViewController::Services services(platform::NotificationCenter& center, Store& store,
                                                       std::vector<std::string>& log, MenuProbe* menu = nullptr) {
  shell::MainTabViewController::Services s{
      center,
      [&log](const std::string& name) -> ui::Screen* { return new RecordingScreen(name, log); },
      [&store] { return data::UnreadRecount::unreadMessageCount(store.conversations); },
      [&store] { return store.announcements; },
      {}};
  if (menu) {
    s.makeSlideMenu = [&center, menu]() -> ui::Screen* {
      return new shell::SlideMenuViewController(
          {center, [] { return ui::Image(); }, [menu] { return menu->name; }, [menu] { ++menu->detailRequests; }});
    };
  }
  return s;
}

}  // namespace shelltest
