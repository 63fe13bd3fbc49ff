#pragma once
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QWidget>
#include <functional>
#include <string>

#include "platform/NotificationCenter.h"

namespace shell {

class MainTabViewController;
class SlidingRootController;

// The menu under the main screen: chooses which contact screen the contacts
// tab shows, and shows the own avatar and name below the rows.
class SlideMenuViewController : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kRowHeight = 45;

  struct Services {
    platform::NotificationCenter& notifications;
    // The own avatar (through the avatar cache) and the own name.
    std::function<QPixmap()> avatar;
    std::function<std::string()> userName;
    // Asks the server for the own details; the avatar notice follows.
    std::function<void()> requestOwnDetails;
  };

  SlideMenuViewController(Services services, MainTabViewController& main, SlidingRootController& sliding,
                          QWidget* parent = nullptr);

  int rowCount() const { return list_->count(); }
  QString rowTitle(int row) const;
  // A tap on a row: switches the contacts tab and closes the menu.
  void didSelectRow(int row);
  const QLabel* avatarView() const { return avatarView_; }
  const QLabel* nameLabel() const { return nameLabel_; }

  void viewWillAppear();
  void viewWillDisappear();

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void reloadFooter();
  void updateUserAvatar(const platform::Notification& notification);

  Services services_;
  MainTabViewController& main_;
  SlidingRootController& sliding_;
  QListWidget* list_;
  QLabel* avatarView_;
  QLabel* nameLabel_;
  platform::ObserverToken avatarObserver_;
};

}  // namespace shell
