#pragma once
#include <QString>

#include "screens/messages/rows/MessageCell.h"
#include "screens/messages/rows/MessageRowParts.h"

namespace ui {
class ActivityIndicator;
}

namespace screens {

// A file or folder: icon, name, separator and size in a 230 x 60 bubble;
// the spinner and the failure mark beside the bubble.
class AttachmentMessageCell : public MessageCell {
  Q_OBJECT
 public:
  explicit AttachmentMessageCell(const QString& reuseIdentifier, QWidget* parent = nullptr);

  const QString& filename() const { return filename_; }
  void setFilename(const QString& name);
  const QString& filesize() const { return filesize_; }
  void setFilesize(const QString& size);
  const QString& filetype() const { return filetype_; }
  void setFiletype(const QString& type) { filetype_ = type; }
  bool isFolder() const { return isFolder_; }
  void setIsFolder(bool folder);
  bool isLoading() const { return isLoading_; }
  void setIsLoading(bool loading);
  bool isGroupMessage() const { return isGroupMessage_; }
  void setIsGroupMessage(bool group);

  const FileParts& fileParts() const { return parts_; }
  ui::ActivityIndicator* activityView() const { return activityView_; }
  // The icon's picture name ("file_pdf", "file_folder", "file_unknow").
  QString iconName() const;

 protected:
  void layoutSubviews() override;

 private:
  QString filename_, filesize_, filetype_;
  bool isFolder_ = false;
  bool isLoading_ = false;
  bool isGroupMessage_ = false;
  FileParts parts_;
  ui::ActivityIndicator* activityView_;
};

}  // namespace screens
