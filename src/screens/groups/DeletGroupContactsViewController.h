#pragma once
#include <QPointer>
#include <string>

#include "screens/groups/GroupMembersScreen.h"

namespace ui {
class Button;
class View;
}  // namespace ui

namespace screens {

// The owner's removal of members: the group's members with a check box on
// every row but the own, and "Confirm" at the bottom, which tells the group
// of each removal ("DEL") and asks the server to remove the member ("REMX"),
// once. The server's first confirmation of this group's removal opens the
// members screen with the removed members.
class DeletGroupContactsViewController : public GroupMembersScreen {
  Q_OBJECT
 public:
  using People = GroupMemberList::People;
  static constexpr double kRefreshSeconds = 15;

  // `returnTo`: where the members screen opened after a removal goes back
  // to (the group settings).
  DeletGroupContactsViewController(GroupMemberServices services, std::string groupID, std::string groupType,
                                   std::string groupName, ui::Screen* returnTo = nullptr, QWidget* parent = nullptr);

  const People& allSelectUserArr() const { return picked_; }
  const People& removed() const { return removed_; }
  ui::Button* finishPickButton() const { return finishPickButton_; }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override;

  // A tick on the member at that row.
  void checkBtnClick(int row);
  void actionFinishPick();

 protected:
  double refreshSeconds() const override { return kRefreshSeconds; }
  void prepareRow(ui::DetailContactCell& cell, const data::QZUser& member, int row) override;
  void observeOwnNotices() override;
  void layoutSubviews() override;

 private:
  bool isOwnRow(const data::QZUser& member) const;
  bool isPicked(const data::QZUser& member) const;
  void removalConfirmed(const platform::Notification& n);

  People picked_;
  People removed_;
  bool awaitingConfirmation_ = false;
  ui::View* bottomBar_ = nullptr;
  ui::Button* finishPickButton_ = nullptr;
  QPointer<ui::Screen> returnTo_;
};

}  // namespace screens
