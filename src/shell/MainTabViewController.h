#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/ConversationManagerDelegate.h"
#include "data/QZDAO.h"
#include "platform/NotificationCenter.h"
#include "shell/QZTabBar.h"
#include "shell/ScreenFactory.h"
#include "ui/TabBarController.h"

namespace ui {
class NavigationController;
}

namespace shell {

class QZTabBarItem;

// The main screen after login: the kit's tab container with four tabs
// (messages, contacts, documents, settings), each tab a plain
// ui::NavigationController whose root is the tab's screen, under the
// program's own tab bar whose first item carries the unread count
// (data::UnreadRecount's rule over the conversations and the stored
// announcements, recounted on every trigger). It is the top screen of the
// window's sliding container and puts the slide menu under itself.
//
// A screen inside a tab reaches its stack with navigationController() and
// pushes the next screen there (`navigationController()->pushViewController(
// new Details(...), true)`); the stack's back button, or the screen's own
// popViewController, brings it back and deletes it once the pop has
// returned. The tab roots are made by `Services::makeScreen`, which the
// composition root builds from screens::makeScreenFactory with the managers
// the roots need (app/MainScreenServices.cpp).
class MainTabViewController : public ui::TabBarController, public QZTabBarDelegate {
  Q_OBJECT
 public:
  struct Services {
    platform::NotificationCenter& notifications;
    ScreenFactory makeScreen;
    // What the count comes from: the conversations' unread messages (the
    // stored ones, as held in memory from login on), summed as
    // data::UnreadRecount does, and the stored announcements.
    std::function<std::int32_t()> unreadMessageCount;
    std::function<data::RecordList<data::Announcement>()> announcements;
    // Makes the slide menu put under the main screen; may be empty.
    std::function<ui::Screen*()> makeSlideMenu;
    // Registers with the conversation manager, which holds delegates weakly:
    // the registration ends with this screen. May be empty.
    std::function<void(const std::shared_ptr<data::ConversationManagerDelegate>&)> registerConvDelegate = {};
  };

  // The bar colour of every tab's navigation controller.
  static QColor barColor() { return QColor(33, 38, 43); }

  explicit MainTabViewController(Services services, QWidget* parent = nullptr);
  ~MainTabViewController() override;

  // Main screens alive in the process (one after any login/logout sequence).
  static int liveCount();

  // --- life cycle (from the containers) ---
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  bool isObserving() const { return !observers_.empty(); }

  // --- tabs ---
  // Also moves the own bar's selection.
  void setSelectedIndex(int index) override;
  ui::NavigationController* navigationControllerAt(int index) const;
  QZTabBar* qzTabBar() const { return qzTabBar_; }
  void setTabBarItems(const std::vector<QZTabBarItem*>& items);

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
  void layoutSubviews() override;

 private:
  class MessageListener;

  void loadElements();
  // Messages plus announcements as counted now.
  std::int32_t recountedTotal() const;
  void showTotalAtIndex(int index, std::int32_t total);
  ui::NavigationController* makeNavigationController(const std::string& className);

  Services services_;
  QZTabBar* qzTabBar_ = nullptr;
  std::vector<platform::ObserverToken> observers_;
  std::shared_ptr<MessageListener> messageListener_;
};

}  // namespace shell
