#pragma once
#include <QStackedWidget>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/ConversationManagerDelegate.h"
#include "data/QZDAO.h"
#include "platform/NotificationCenter.h"
#include "shell/NavigationStack.h"
#include "shell/QZTabBar.h"
#include "shell/ScreenFactory.h"

namespace shell {

class SlidingRootController;

// The main screen after login: four tabs (messages, contacts, documents,
// settings), each a navigation stack, under the program's own tab bar whose
// first item carries the unread count (messages plus announcements,
// recounted from the store on every trigger).
class MainTabViewController : public QWidget, public QZTabBarDelegate {
  Q_OBJECT
 public:
  static constexpr int kTabBarHeight = 49;

  struct Services {
    platform::NotificationCenter& notifications;
    ScreenFactory makeScreen;
    // The stored rows the counts come from (the account database).
    std::function<data::RecordList<data::Conversation>()> conversations;
    std::function<data::RecordList<data::Announcement>()> announcements;
    // Makes the slide menu put under the main screen; may be empty.
    std::function<QWidget*(MainTabViewController&)> makeSlideMenu;
    // Registers with the conversation manager, which holds delegates weakly:
    // the registration ends with this screen. May be empty.
    std::function<void(const std::shared_ptr<data::ConversationManagerDelegate>&)> registerConvDelegate = {};
  };

  MainTabViewController(Services services, SlidingRootController* sliding = nullptr, QWidget* parent = nullptr);
  ~MainTabViewController() override;

  // Main screens alive in the process (one after any login/logout sequence).
  static int liveCount();

  // --- life cycle (driven by show and hide) ---
  void viewWillAppear();
  void viewWillDisappear();
  bool isObserving() const { return !observers_.empty(); }

  // --- tabs ---
  int selectedIndex() const { return selectedIndex_; }
  void setSelectedIndex(int index);
  NavigationStack* viewControllerAt(int index) const;
  QZTabBar* qzTabBar() const { return tabBar_; }
  void replaceContactsViewControllerByClassName(const std::string& className);

  // --- unread count on the first tab ---
  std::int32_t isExistenceUnreadMessage() const;
  std::int32_t unreadOfAnnouncement() const;
  void showNewsDocAtIndex(int index);
  void hideNewsDocAtIndex(int index);
  void unreadMsgCount(const platform::Notification& notification);
  void reloadUnreadMessage();
  // The conversation manager's call for every received message.
  bool receiveMessage(const data::Message& message);

  // QZTabBarDelegate
  QRect tabBarInRows(int row) override;
  void didSelectRow(int row) override;

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  class MessageListener;

  void loadElements();
  NavigationStack* makeStack(const std::string& className);

  Services services_;
  SlidingRootController* sliding_;
  QStackedWidget* tabs_;
  QZTabBar* tabBar_;
  std::vector<NavigationStack*> viewControllers_;
  std::map<std::string, NavigationStack*> mContactsControllers_;
  int selectedIndex_ = 0;
  std::vector<platform::ObserverToken> observers_;
  std::shared_ptr<MessageListener> messageListener_;
};

}  // namespace shell
