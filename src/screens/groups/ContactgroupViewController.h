#pragma once
#include <QPointer>
#include <string>
#include <vector>

#include "screens/groups/GroupMembersScreen.h"

namespace screens {

// The members of one group: online members first, a tap opens the chat with
// the member, the bar's message button writes one text message to every
// listed mobile number, and pull-to-refresh asks for the list. Opened from
// the group settings, after a pick of people to add (it sends the
// additions as it is made) or after a removal (the removed members are left
// out). Back returns to the screen the flow started from.
class ContactgroupViewController : public GroupMembersScreen {
  Q_OBJECT
 public:
  using People = GroupMemberList::People;
  static constexpr double kRefreshSeconds = 1.5;
  static constexpr double kLeftOutNoticeSeconds = 3;

  // `returnTo`: the screen Back goes to (the group settings); the screen
  // below when it is not in the stack.
  ContactgroupViewController(GroupMemberServices services, std::string groupID, std::string groupType,
                             std::string groupName, ui::Screen* returnTo = nullptr, QWidget* parent = nullptr);
  // After a pick: per person, in order, "AUIX" and the "ADD" control
  // message go out at once. A person without a user ID is not added: a
  // notice names them when the screen shows, and the list never holds them.
  ContactgroupViewController(GroupMemberServices services, std::string groupID, std::string groupType,
                             std::string groupName, People addMembers, bool isSearch, ui::Screen* returnTo = nullptr,
                             QWidget* parent = nullptr);

  // The members just removed (before the view loads): left out of the list.
  void setDeleteMemberArr(People removed) { deleteMemberArr_ = std::move(removed); }
  const People& addMemberArr() const { return addMemberArr_; }
  const std::vector<std::string>& phoneNumArray() const { return phoneNumArray_; }

  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;
  void didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override;

  void actionBack();
  // The bar's message button.
  void sendTextMessage();

 protected:
  double refreshSeconds() const override { return kRefreshSeconds; }
  void prepareRow(ui::DetailContactCell& cell, const data::QZUser& member, int row) override;
  void observeOwnNotices() override;

 private:
  void informationChange(const platform::Notification& n);
  void addConfirmed(const platform::Notification& n);
  void removalConfirmed(const platform::Notification& n);
  void showAlert(const char* title, const char* message);

  std::string groupType_;
  People addMemberArr_;
  // The names of the picked people not added, until the notice shows them.
  std::string leftOutNames_;
  People deleteMemberArr_;
  std::vector<std::string> phoneNumArray_;
  QPointer<ui::Screen> returnTo_;
};

}  // namespace screens
