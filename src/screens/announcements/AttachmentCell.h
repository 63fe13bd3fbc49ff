#pragma once
#include "ui/GroupedTableCell.h"

namespace screens::announcements {

// A file row of the announcement screen: the file-type icon and the name.
class AttachmentCell : public ui::GroupedTableCell {
  Q_OBJECT
 public:
  static constexpr const char* kReuseIdentifier = "AnnouncementDetailTableViewCellId";

  AttachmentCell(ui::CellStyle style, const QString& reuseIdentifier, QWidget* parent = nullptr);

  bool isDownloaded() const { return isDownloaded_; }
  void setIsDownloaded(bool downloaded) { isDownloaded_ = downloaded; }

 protected:
  void layoutSubviews() override;

 private:
  bool isDownloaded_ = false;
};

}  // namespace screens::announcements
