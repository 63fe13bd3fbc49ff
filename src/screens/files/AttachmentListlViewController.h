#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "data/FolderListing.h"
#include "data/Message.h"
#include "platform/NotificationCenter.h"
#include "ui/Screen.h"
#include "ui/TableView.h"

namespace screens {

// The content of a folder sent in a chat, or the file and folder pieces of
// a mixed message: files first, then sub-folders. A file opens its download
// screen; a sub-folder opens another list one level down, rebuilt from this
// listing. Nothing is fetched: everything comes from the message.
class AttachmentListlViewController : public ui::Screen, public ui::TableViewDataSource, public ui::TableViewDelegate {
  Q_OBJECT
 public:
  static constexpr double kRowHeight = 76;

  // A folder message (its content is the listing); the mode is its content kind.
  AttachmentListlViewController(std::shared_ptr<data::Message> message, platform::NotificationCenter& notifications,
                                QWidget* parent = nullptr);
  // The pieces of a mixed message; the mixed mode when `msgType` is 15.
  AttachmentListlViewController(std::vector<data::MessageFilePiece> pieces, std::uint64_t msgType,
                                platform::NotificationCenter& notifications, QWidget* parent = nullptr);
  ~AttachmentListlViewController() override;

  std::uint64_t type() const { return type_; }
  void setType(std::uint64_t type) { type_ = type; }
  const std::vector<data::FolderListRow>& attachFolderArr() const { return attachFolderArr_; }
  ui::TableView* tableView() const { return tableView_; }
  // What a tap on a row pushes.
  void tapBtnClick(int row);

  void viewDidLoad() override;
  int numberOfRowsInSection(ui::TableView& table, int section) override;
  ui::TableViewCell* cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override;
  double heightForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override;
  void didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override;

 protected:
  void layoutSubviews() override;

 private:
  bool isMixed() const;
  void push(ui::Screen* screen);

  std::shared_ptr<data::Message> message_;
  std::vector<data::MessageFilePiece> folderContentArr_;
  std::uint64_t type_ = 0;
  platform::NotificationCenter& notifications_;
  std::vector<data::FolderListRow> attachFolderArr_;
  ui::TableView* tableView_ = nullptr;
};

}  // namespace screens
