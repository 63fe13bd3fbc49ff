#pragma once
#include <QtGlobal>
#include <memory>
#include <string>
#include <vector>

#include "data/GroupAttachment.h"
#include "platform/NotificationCenter.h"
#include "ui/RefreshHeaderView.h"
#include "ui/Screen.h"
#include "ui/TableView.h"

namespace screens {

// The files shared in one group: name, size and uploader, date. The list
// is asked for when the screen first shows without rows and on each pull;
// a list that answers another group's request is not shown. A row opens
// the group file's download screen.
class GroupShareFileViewController : public ui::Screen,
                                     public ui::TableViewDataSource,
                                     public ui::TableViewDelegate,
                                     public ui::RefreshHeaderDelegate {
  Q_OBJECT
 public:
  static constexpr double kRowHeight = 60;
  static constexpr double kListDelay = 0.2;
  static constexpr double kRefreshTimeout = 15;

  GroupShareFileViewController(std::string orgID, std::string orgType, std::string orgName,
                               platform::NotificationCenter& notifications, QWidget* parent = nullptr);
  ~GroupShareFileViewController() override;

  const std::string& orgID() const { return orgID_; }
  const std::vector<std::shared_ptr<data::GroupAttachment>>& groupAttachArray() const { return groupAttachArray_; }
  ui::TableView* tableView() const { return tableView_; }
  ui::RefreshHeaderView* header() const { return header_; }
  // The detail text of a row: the size text, two blanks and the uploader.
  static QString detailText(const data::GroupAttachment& file);

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  int numberOfRowsInSection(ui::TableView& table, int section) override;
  ui::TableViewCell* cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override;
  double heightForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override;
  void didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override;
  void refreshViewBeginRefreshing(ui::RefreshHeaderView& header) override;

 protected:
  void layoutSubviews() override;

 private:
  void loadAttachList(const platform::Notification& notification);
  void removeFresh();

  std::string orgID_, orgType_, orgName_;
  platform::NotificationCenter& notifications_;
  std::vector<std::shared_ptr<data::GroupAttachment>> groupAttachArray_;
  ui::TableView* tableView_ = nullptr;
  ui::RefreshHeaderView* header_ = nullptr;
  platform::ObserverToken listObserver_;
};

}  // namespace screens
