#pragma once
#include <QPointer>
#include <string>
#include <vector>

#include "platform/NotificationCenter.h"
#include "screens/announcements/AnnouncementRows.h"
#include "ui/Screen.h"
#include "ui/TableView.h"

namespace ui {
class ProgressNotice;
}

namespace screens::announcements {

// One announcement: a header row (sender and time), its text and its files.
// A text not fetched yet is asked for ("RBD") under a "Loading..." notice
// that goes after 60 s at the latest; every opening reports the
// announcement read ("SBR") and marks it read in memory and in the store.
// Only a board announcement's files can be fetched; a console
// announcement's files bring an alert.
class AnnouncementDetailViewController : public ui::Screen,
                                         public ui::TableViewDataSource,
                                         public ui::TableViewDelegate {
  Q_OBJECT
 public:
  AnnouncementDetailViewController(std::string announcementID, platform::NotificationCenter& notifications,
                                   QWidget* parent = nullptr);
  ~AnnouncementDetailViewController() override;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  const std::string& announcementID() const { return announcementID_; }
  const AnnouncementRef& ann() const { return ann_; }
  const std::vector<DetailRow>& datasource() const { return datasource_; }
  ui::TableView* tableView() const { return table_; }

  int numberOfRowsInSection(ui::TableView& table, int section) override;
  ui::TableViewCell* cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override;
  double heightForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override;
  void didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override;

 protected:
  void layoutSubviews() override;

 private:
  void loadData();
  void updateContent(const platform::Notification& notification);
  // The reply for an announcement that was not in memory when the screen
  // was made adds it to the manager's announcements and tells the list.
  void announcementsChanged();
  void markRead();
  void dismissLoadingNotice();
  void openAttachment(const AttachmentOpening& opening);
  ui::TableViewCell* textCell(const DetailRow& row);

  std::string announcementID_;
  platform::NotificationCenter& notifications_;
  AnnouncementRef ann_;
  std::vector<DetailRow> datasource_;
  ui::TableView* table_ = nullptr;
  QPointer<ui::ProgressNotice> loadingNotice_;
  std::vector<platform::ObserverToken> observers_;
};

}  // namespace screens::announcements
