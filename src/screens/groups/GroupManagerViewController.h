#pragma once
#include <QPointer>
#include <memory>
#include <vector>

#include "platform/NotificationCenter.h"
#include "screens/groups/GroupScreenServices.h"
#include "screens/groups/GroupSettings.h"
#include "ui/AlertView.h"
#include "ui/Screen.h"
#include "ui/TableView.h"

namespace screens {

// The hub of one group, opened by the group chat's card button: its shared
// files and members for everyone; for the owner also adding and removing
// members, renaming, the transfer and dissolving ("DEG", then "DEV"). While
// it shows it follows the group list and transfers (the owner test) and the
// group's dissolution and control messages. Decisions sit in GroupSettings.
class GroupManagerViewController : public ui::Screen,
                                   public ui::TableViewDataSource,
                                   public ui::TableViewDelegate {
  Q_OBJECT
 public:
  // The group list is applied this long after it arrives.
  static constexpr double kGroupListDelay = 0.2;

  GroupManagerViewController(GroupScreenServices services, const data::EnterpriseOrg& group,
                             QWidget* parent = nullptr);

  GroupSettings& settings() { return *settings_; }
  ui::TableView* tableView() const { return tableView_; }
  ui::AlertView* dissolveAlert() const { return alert_; }
  bool isObserving() const { return !observers_.empty(); }

  // Taps, as the rows do.
  void openRow(GroupSettings::Row row);

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  int numberOfSectionsInTableView(ui::TableView& table) override;
  int numberOfRowsInSection(ui::TableView& table, int section) override;
  ui::TableViewCell* cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override;
  double heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return 44; }
  double heightForHeaderInSection(ui::TableView&, int) override { return 0.1; }
  double heightForFooterInSection(ui::TableView&, int) override { return 13; }
  void didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override;

 protected:
  void layoutSubviews() override;

 private:
  void push(ui::Screen* screen, bool hidesBottomBar = false);
  void confirmDissolve();
  void react(const GroupSettings::Reaction& reaction);
  void groupListArrived(const platform::Notification& notification);

  GroupScreenServices services_;
  std::unique_ptr<GroupSettings> settings_;
  ui::TableView* tableView_ = nullptr;
  QPointer<ui::AlertView> alert_;
  std::vector<platform::ObserverToken> observers_;
};

}  // namespace screens
