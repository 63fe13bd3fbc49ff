#pragma once
#include <QString>
#include <memory>

#include "core/DocumentFile.h"
#include "platform/NotificationCenter.h"
#include "ui/Screen.h"
#include "ui/TableView.h"

namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui

namespace screens {

// One file of the document server: its type icon and name, who made it and
// when, its size, and one button that downloads it into the account's
// Document folder or, once it is there, previews it. The whole client runs
// at most one document download: while one runs, the button only says so.
class DocDetailViewController : public ui::Screen, public ui::TableViewDataSource, public ui::TableViewDelegate {
  Q_OBJECT
 public:
  static constexpr double kNoticeSeconds = 1;

  DocDetailViewController(std::shared_ptr<core::DocumentFile> file, platform::NotificationCenter& notifications,
                          QWidget* parent = nullptr);
  ~DocDetailViewController() override;

  const std::shared_ptr<core::DocumentFile>& file() const { return file_; }
  bool isDocExist() const { return isDocExist_; }
  ui::Button* bottomButton() const { return bottomButton_; }
  ui::Label* nameLabel() const { return nameLabel_; }
  ui::ImageView* avaterImageView() const { return avaterImageView_; }
  ui::TableView* tableView() const { return tableView_; }
  // The bottom button's title as shown now.
  QString buttonTitle() const;

  void actionButtonPress();
  // Looks for the local copy and sets the button from it and the running download.
  void refreshView();

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  int numberOfRowsInSection(ui::TableView& table, int section) override;
  ui::TableViewCell* cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override;
  double heightForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override;

 protected:
  void layoutSubviews() override;

 private:
  void finishDownloadDoc(const platform::Notification& notification);
  void errorDownloadDoc(const platform::Notification& notification);
  void openPreview();

  std::shared_ptr<core::DocumentFile> file_;
  platform::NotificationCenter& notifications_;
  bool isDocExist_ = false;
  ui::TableView* tableView_ = nullptr;
  ui::Button* bottomButton_ = nullptr;
  ui::Label* nameLabel_ = nullptr;
  ui::ImageView* avaterImageView_ = nullptr;
  std::vector<platform::ObserverToken> observers_;
};

}  // namespace screens
