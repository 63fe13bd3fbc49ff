#pragma once
#include <vector>

#include "platform/NotificationCenter.h"
#include "screens/announcements/AnnouncementRows.h"
#include "ui/Screen.h"
#include "ui/TableView.h"

namespace screens::announcements {

// The company's announcements: the stored ones that have a subject, newest
// first, each with its sender, day and unread dot. Reread from the store on
// every appearance (an announcement read meanwhile shows as read) and when
// the conversation manager tells of new ones while shown; a tap opens the
// announcement.
class AnnouncementListViewController : public ui::Screen,
                                       public ui::TableViewDataSource,
                                       public ui::TableViewDelegate {
  Q_OBJECT
 public:
  explicit AnnouncementListViewController(platform::NotificationCenter& notifications, QWidget* parent = nullptr);
  ~AnnouncementListViewController() override;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  const std::vector<AnnouncementRef>& annArray() const { return annArray_; }
  ui::TableView* tableView() const { return table_; }

  // Reads the list again and redraws it.
  void refreshTableView();

  int numberOfRowsInSection(ui::TableView& table, int section) override;
  ui::TableViewCell* cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override;
  double heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return 60; }
  void didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override;
  // An announcement by its ID: a new one listed above keeps the focus on
  // the announcement it was on.
  QString identityOfRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override;

 protected:
  void layoutSubviews() override;

 private:
  void loadAnnouncements();

  platform::NotificationCenter& notifications_;
  std::vector<AnnouncementRef> annArray_;
  ui::TableView* table_ = nullptr;
  platform::ObserverToken refreshObserver_;
};

}  // namespace screens::announcements
