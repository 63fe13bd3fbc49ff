#pragma once
#include <functional>
#include <optional>
#include <string>

#include "platform/NotificationCenter.h"
#include "ui/Image.h"
#include "ui/Screen.h"
#include "ui/TableView.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

namespace shell {

// The menu under the main screen in the sliding container: three rows
// ("Enterprise", "Group", "Personal") that close it, and the own avatar and
// name below them. The running client never reveals it; the contacts tab is
// always the three-page contacts screen. Its life
// cycle comes from the sliding container: each time it is uncovered it asks
// for the own details and listens for avatar notices until it is covered.
class SlideMenuViewController : public ui::Screen, public ui::TableViewDataSource, public ui::TableViewDelegate {
  Q_OBJECT
 public:
  static constexpr int kRowHeight = 45;
  static constexpr int kFooterHeight = 120;
  static constexpr int kRevealAmount = 160;
  static constexpr const char* kCellIdentifier = "HVSideMenuViewControllerTableCellID";

  struct Services {
    platform::NotificationCenter& notifications;
    // The own avatar (through the avatar cache) and the own name.
    std::function<ui::Image()> avatar;
    std::function<std::string()> userName;
    // Asks the server for the own details; the avatar notice follows.
    std::function<void()> requestOwnDetails;
  };

  explicit SlideMenuViewController(Services services, QWidget* parent = nullptr);

  ui::TableView* tableView() const { return table_; }
  int rowCount() const { return static_cast<int>(mCellArray_.size()); }
  QString rowTitle(int row) const;
  // What a tap on a row does: closes the menu.
  void didSelectRow(int row);
  // The footer's views as last built (the table rebuilds it on each reload).
  ui::ImageView* avatarView() const;
  ui::Label* nameLabel() const;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  // TableViewDataSource / TableViewDelegate
  int numberOfRowsInSection(ui::TableView& table, int section) override;
  ui::TableViewCell* cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override;
  double heightForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override;
  double heightForFooterInSection(ui::TableView& table, int section) override;
  QWidget* viewForFooterInSection(ui::TableView& table, int section) override;
  void didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override;

 protected:
  void layoutSubviews() override;

 private:
  void reloadTableView();
  void updateUserAvatar(const platform::Notification& notification);

  Services services_;
  ui::TableView* table_;
  std::vector<QString> mCellArray_;
  std::optional<ui::IndexPath> mSelectIndexPath_;
  platform::ObserverToken avatarObserver_;
};

}  // namespace shell
