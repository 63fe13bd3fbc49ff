#pragma once
#include <QString>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/FileTransferRecord.h"
#include "platform/NotificationCenter.h"
#include "screens/files/AttachmentDownloadState.h"
#include "ui/Screen.h"
#include "ui/TableView.h"

namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui

namespace screens {

class RadialProgressView;

// What the two file download screens share: one file of the file server,
// its icon, name and labelled values, and a bottom button that downloads
// it (resuming a partial copy from its size) and then previews it, with a
// ring on the button for the bytes received. The local copy is the file
// the file client writes for it in the account's File folder.
class FileDetailScreen : public ui::Screen, public ui::TableViewDataSource, public ui::TableViewDelegate {
  Q_OBJECT
 public:
  struct Row {
    QString title;
    QString value;
  };

  ~FileDetailScreen() override;

  const std::string& fileID() const { return fileID_; }
  const std::string& fileName() const { return fileName_; }
  const std::string& fileSize() const { return fileSize_; }
  ui::Button* bottomButton() const { return bottomButton_; }
  RadialProgressView* radialView() const { return radialView_; }
  ui::TableView* tableView() const { return tableView_; }
  ui::Label* nameLabel() const { return nameLabel_; }
  QString buttonTitle() const;
  // Where the client keeps (or will keep) this file once whole; nothing
  // without an account folder.
  std::optional<std::filesystem::path> localCopyPath() const;

  void actionButtonPress();
  void refreshView();

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  int numberOfRowsInSection(ui::TableView& table, int section) override;
  ui::TableViewCell* cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override;
  double heightForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override;

 protected:
  void layoutSubviews() override;
  // How the twins differ.
  struct Flavour {
    QRect ringFrame;
    bool showsRingOnPress = false;    // the file twin shows "Downloading" at once
    bool dismissesNoticeOnLeaving = false;
  };
  FileDetailScreen(Flavour flavour, std::string fileID, std::string fileName, std::string fileSize,
                   std::string shownName, platform::NotificationCenter& notifications, QWidget* parent);

  virtual std::vector<Row> rows() const = 0;
  // The server refused the file information (its error code).
  virtual void informationRefused(const std::string& error) = 0;
  // The server cancelled the transfer.
  virtual void transferCancelled() {}
  void showRing(bool shown);
  void setButton(AttachmentDownloadState::Button button, bool enabled);
  const std::string& shownName() const { return shownName_; }

 private:
  std::optional<core::FileTransferRecord> record() const;
  // The local copy's size, and whether it is the part of a download cut
  // short: the file under its name when that is there whole (of the size
  // `wholeSize`) or alone, else the part, else the file. Nothing without either.
  struct LocalCopy {
    std::uint64_t size = 0;
    bool isPart = false;
  };
  std::optional<LocalCopy> localCopy(std::optional<std::uint64_t> wholeSize) const;
  AttachmentDownloadState::Inputs inputs();
  void openPreview();
  void observeTransfers();
  void downloadAttachinfo(const std::string& guid);
  void downloadingAttach(const platform::Notification& notification);
  void finishDownload(const platform::Notification& notification);
  void downloadAttachFail(const platform::Notification& notification);
  // The file is over the download limit: the notice, and the button says so.
  void tooLarge();

  Flavour flavour_;
  std::string fileID_, fileName_, fileSize_, shownName_;
  platform::NotificationCenter& notifications_;
  ui::TableView* tableView_ = nullptr;
  ui::Button* bottomButton_ = nullptr;
  ui::Label* nameLabel_ = nullptr;
  ui::ImageView* avaterImageView_ = nullptr;
  RadialProgressView* radialView_ = nullptr;
  std::vector<platform::ObserverToken> observers_;
};

}  // namespace screens
