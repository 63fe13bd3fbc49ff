#pragma once
#include <memory>
#include <optional>
#include <string>

#include "data/Attachment.h"
#include "data/QZDAO.h"
#include "platform/NotificationCenter.h"
#include "ui/GuardedDelegate.h"
#include "ui/Screen.h"
#include "ui/TableView.h"

namespace ui {
class Button;
}

namespace screens {

// Receives the downloaded file chosen to be sent.
class AllFileDownLoadDelegate {
 public:
  virtual ~AllFileDownLoadDelegate() = default;
  virtual void didGetDownLoadFile(const data::Attachment& /*file*/) {}
};

// What this account has downloaded, pictures and sound clips left out. In
// the picking mode (the chat's attachment board) one file is chosen with its
// check box and handed back by "Confirm" when it is under 6 MiB; in the
// browsing mode (the person centre) a row opens the file's details.
class AllFileDownLoadViewController : public ui::Screen, public ui::TableViewDataSource, public ui::TableViewDelegate {
  Q_OBJECT
 public:
  static constexpr double kRowHeight = 60;
  // Files of this many bytes or more are not sent.
  static constexpr std::int64_t kSendLimit = 6291456;

  explicit AllFileDownLoadViewController(bool isChatVC, platform::NotificationCenter& notifications,
                                         QWidget* parent = nullptr);
  ~AllFileDownLoadViewController() override;

  void setDelegate(AllFileDownLoadDelegate* delegate) { delegate_ = delegate; }
  // A delegate that lives as long as the picker.
  void setOwnedDelegate(std::unique_ptr<AllFileDownLoadDelegate> delegate) {
    ownedDelegate_ = std::move(delegate);
    delegate_ = ownedDelegate_.get();
  }
  bool isChatVC() const { return isChatVC_; }
  const data::RecordList<data::Attachment>& allDocArray() const { return allDocArray_; }
  // The chosen file's ID while a file is chosen.
  std::optional<std::string> chosenFileID() const;
  ui::TableView* tableView() const { return tableView_; }
  ui::Button* finishPickButton() const { return finishPickButton_; }

  // The list as the picker shows it: every stored download whose name holds
  // none of the picture and sound extensions (exact case, anywhere in the name).
  static data::RecordList<data::Attachment> listedFiles(const data::RecordList<data::Attachment>& stored);

  void checkBtnClick(int row);
  void actionFinishPick();

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  int numberOfRowsInSection(ui::TableView& table, int section) override;
  ui::TableViewCell* cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override;
  double heightForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override;
  void didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override;

 protected:
  void layoutSubviews() override;

 private:
  // The size checked against the limit: the stored size, or the local file's when none is stored.
  std::int64_t sizeForSending(const data::Attachment& file) const;
  void close();

  bool isChatVC_;
  platform::NotificationCenter& notifications_;
  // A screen under this one, which may go first, or the owned delegate.
  ui::GuardedDelegate<AllFileDownLoadDelegate> delegate_;
  std::unique_ptr<AllFileDownLoadDelegate> ownedDelegate_;
  data::RecordList<data::Attachment> allDocArray_;
  std::optional<std::string> chosenID_;
  bool isSelected_ = false;
  ui::TableView* tableView_ = nullptr;
  ui::View* bottomBar_ = nullptr;
  ui::Button* finishPickButton_ = nullptr;
};

}  // namespace screens
