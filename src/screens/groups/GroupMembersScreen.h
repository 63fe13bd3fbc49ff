#pragma once
#include <QPointer>
#include <string>
#include <vector>

#include "platform/NotificationCenter.h"
#include "screens/contacts/ContactRows.h"
#include "screens/groups/GroupMemberList.h"
#include "screens/groups/GroupMemberServices.h"
#include "ui/RefreshHeaderView.h"
#include "ui/Screen.h"
#include "ui/TableView.h"

namespace ui {
class DetailContactCell;
}

namespace screens {

// What the members screen and the removal screen share: one group's stored
// members in a table of person rows (ordered by PersonExchangeSort), the
// pull-to-refresh that asks the server for the list ("LIM"), and the
// directory's notices they follow while they show (avatars, details,
// presence, listings) and the end of the own membership (the group's
// screens then close). Each screen adds its own notices and bar.
// An empty table's "Loading…" always ends: with the list, with "No members"
// when it is empty, or with a failure line when the server refuses the list,
// the connection ends or no list comes within kListWait (a pull asks again).
class GroupMembersScreen : public ui::Screen,
                           public ui::TableViewDataSource,
                           public ui::TableViewDelegate,
                           public ui::RefreshHeaderDelegate {
  Q_OBJECT
 public:
  // How long an asked list may take before the screen says it failed.
  static constexpr double kListWait = 15;

  GroupMembersScreen(GroupMemberServices services, std::string groupID, std::string groupName,
                     QWidget* parent = nullptr);
  ~GroupMembersScreen() override;

  const std::string& groupID() const { return list_.groupID(); }
  const std::string& groupName() const { return groupName_; }
  const GroupMemberList& memberList() const { return list_; }
  ui::TableView* tableView() const { return tableView_; }
  ui::RefreshHeaderView* refreshHeader() const { return header_; }
  bool isObserving() const { return !observers_.empty(); }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  int numberOfRowsInSection(ui::TableView& table, int section) override;
  ui::TableViewCell* cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override;
  double heightForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override;
  // A member by account: the focus stays on the person as presence reorders the list.
  QString identityOfRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override;
  void refreshViewBeginRefreshing(ui::RefreshHeaderView& header) override;

 protected:
  // How long a pull's indicator and notice stay at most.
  virtual double refreshSeconds() const = 0;
  // Fills a row's check box; the members screen shows none.
  virtual void prepareRow(ui::DetailContactCell& cell, const data::QZUser& member, int row) = 0;
  // The screen's own notices, added to the shared ones.
  virtual void observeOwnNotices() {}
  // Asks the server for the group's members.
  void memberRefresh();
  // Reloads the list from the store.
  void loadDataSource();
  void observe(const char* name, std::function<void(const platform::Notification&)> handler);
  // The screen the back button returns to: the given one when it is still in
  // the stack, else the one below.
  void popBackTo(ui::Screen* target);
  void layoutSubviews() override;

  GroupMemberServices services_;
  GroupMemberList list_;
  std::string groupName_;
  contact_rows::PersonSources personSources_;
  ui::TableView* tableView_ = nullptr;
  ui::RefreshHeaderView* header_ = nullptr;

 private:
  void observeNotices();
  void endFresh();
  // The typed ID the directory gives this group's member list.
  std::string listID() const;
  void listArrived();
  void listFailed();
  // The own membership ended (removed, or the group dissolved): the group's screens close.
  void membershipEnded(const platform::Notification& n);

  std::vector<platform::ObserverToken> observers_;
  quint64 listWait_ = 0;
};

}  // namespace screens
