#pragma once
#include <QPointer>
#include <memory>
#include <string>
#include <vector>

#include "data/GroupAttachment.h"
#include "platform/NotificationCenter.h"
#include "ui/RefreshHeaderView.h"
#include "ui/Screen.h"
#include "ui/TableView.h"

namespace screens::groupfiles {

// The files shared in one group, as the server lists them ("LVF"): asked for
// when the screen appears without any, and on every pull. A list is applied
// 0.2 s after it arrives, and only when it answers this group's request.
// Each request ends: with the list, "No shared files", or, when the server
// refuses it, the connection ends or nothing answers within 15 s, a failure
// line (and the pull's spinner stops). A tap opens the file's download
// screen.
//
// The group settings screen opens it with the group's ID:
//   new GroupShareFileViewController(groupID, notifications)
// (type and name are kept with the screen, not used).
class GroupShareFileViewController : public ui::Screen,
                                     public ui::TableViewDataSource,
                                     public ui::TableViewDelegate,
                                     private ui::RefreshHeaderDelegate {
  Q_OBJECT
 public:
  using AttachmentRef = std::shared_ptr<data::GroupAttachment>;

  GroupShareFileViewController(std::string orgID, platform::NotificationCenter& notifications,
                               std::string orgType = {}, std::string orgName = {}, QWidget* parent = nullptr);
  ~GroupShareFileViewController() override;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  const std::string& orgID() const { return orgID_; }
  const std::string& orgType() const { return orgType_; }
  const std::string& orgName() const { return orgName_; }
  const std::vector<AttachmentRef>& groupAttachArray() const { return groupAttachArray_; }
  ui::TableView* tableView() const { return table_; }
  ui::RefreshHeaderView* header() const { return header_; }

  int numberOfRowsInSection(ui::TableView& table, int section) override;
  ui::TableViewCell* cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override;
  double heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return 60; }
  void didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override;

 protected:
  void layoutSubviews() override;

 private:
  void refreshViewBeginRefreshing(ui::RefreshHeaderView& header) override;
  void loadAttachList(const platform::Notification& notification);
  // Asks for the list and waits for it at most kRefreshTimeout.
  void requestList();
  void listFailed(const platform::Notification& notification);
  void showFailure();
  void removeFresh();
  void openFile(const AttachmentRef& file);

  std::string orgID_;
  platform::NotificationCenter& notifications_;
  std::string orgType_;
  std::string orgName_;
  std::vector<AttachmentRef> groupAttachArray_;
  ui::TableView* table_ = nullptr;
  QPointer<ui::RefreshHeaderView> header_;
  quint64 refreshTimeout_ = 0;
  platform::ObserverToken listObserver_;
  platform::ObserverToken failureObserver_;
};

}  // namespace screens::groupfiles
