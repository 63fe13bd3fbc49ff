#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/NotificationCenter.h"
#include "screens/groups/GroupScreenServices.h"
#include "screens/groups/GroupTransfer.h"
#include "ui/RefreshHeaderView.h"
#include "ui/Screen.h"
#include "ui/TableView.h"

namespace ui {
class Button;
class ImageView;
}  // namespace ui

namespace screens {

// The owner hands the group to one other member: the members with their
// online state, one check box per row but the own, "Confirm" sends "UGO"
// and "TRA" and pops at once (the settings screen learns of the outcome).
// While it shows it follows member lists, presence and details; a pull asks
// for the member list again. Decisions sit in GroupTransfer.
class TransferGroupViewController : public ui::Screen,
                                    public ui::TableViewDataSource,
                                    public ui::TableViewDelegate,
                                    public ui::RefreshHeaderDelegate {
  Q_OBJECT
 public:
  static constexpr double kRefreshTimeout = 15;
  static constexpr int kRowHeight = 60;
  static constexpr int kBarHeight = 66;

  TransferGroupViewController(GroupScreenServices services, std::string groupID, data::OptionalText groupName,
                              QWidget* parent = nullptr);

  GroupTransfer& transfer() { return *transfer_; }
  ui::TableView* tableView() const { return tableView_; }
  ui::RefreshHeaderView* header() const { return header_; }
  ui::Button* finishPickButton() const { return finishPickButton_; }
  bool isObserving() const { return !observers_.empty(); }

  // A tap on a row's check box (its full-row button).
  void chooseRow(int row);
  // "Confirm".
  void finishPick();

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  int numberOfRowsInSection(ui::TableView& table, int section) override;
  ui::TableViewCell* cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override;
  double heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return kRowHeight; }
  // A member by account: the focus stays on the person as the list changes.
  QString identityOfRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override;
  void didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override;
  void refreshViewBeginRefreshing(ui::RefreshHeaderView& header) override;

 protected:
  void layoutSubviews() override;

 private:
  void reloadFromStore();
  void redraw();
  void endRefresh();
  void reloadRowOfAccount(const std::string& account);

  GroupScreenServices services_;
  std::unique_ptr<GroupTransfer> transfer_;
  ui::TableView* tableView_ = nullptr;
  ui::RefreshHeaderView* header_ = nullptr;
  ui::ImageView* bottomBar_ = nullptr;
  ui::Button* finishPickButton_ = nullptr;
  quint64 refreshTimer_ = 0;
  std::vector<platform::ObserverToken> observers_;
};

}  // namespace screens
