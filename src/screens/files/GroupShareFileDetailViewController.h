#pragma once
#include <memory>

#include "data/GroupAttachment.h"
#include "screens/files/FileDetailScreen.h"

namespace screens {

// A file shared in a group: who uploaded it and when, its size, and the
// download and preview of the file details screen.
class GroupShareFileDetailViewController : public FileDetailScreen {
  Q_OBJECT
 public:
  GroupShareFileDetailViewController(std::shared_ptr<data::GroupAttachment> attachment, std::string groupID,
                                     platform::NotificationCenter& notifications, QWidget* parent = nullptr);
  const std::shared_ptr<data::GroupAttachment>& attach() const { return attach_; }
  const std::string& groupID() const { return groupID_; }

 protected:
  std::vector<Row> rows() const override;
  void informationRefused(const std::string& error) override;
  void transferCancelled() override;

 private:
  void notSupported();

  std::shared_ptr<data::GroupAttachment> attach_;
  std::string groupID_;
};

}  // namespace screens
