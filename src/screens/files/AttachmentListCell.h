#pragma once
#include <QString>

#include "ui/TableViewCell.h"

namespace ui {
class Button;
class ImageView;
class Label;
class View;
}  // namespace ui

namespace screens {

// A row of the folder list: the type icon of a file (or the folder icon),
// its name, a rule under it and a clear button over the whole row.
class AttachmentListCell : public ui::TableViewCell {
  Q_OBJECT
 public:
  static constexpr const char* kReuseIdentifier = "AttachmentListCell";
  AttachmentListCell(ui::CellStyle style, const QString& reuseIdentifier, QWidget* parent = nullptr);

  void setFile(const QString& filename, const QString& filetype, bool isFolder);
  const QString& filename() const { return filename_; }
  const QString& filetype() const { return filetype_; }
  bool isFolder() const { return isFolder_; }
  ui::ImageView* fileImageView() const { return fileImageView_; }
  ui::Label* fileNameLb() const { return fileNameLb_; }
  ui::Button* tapButt() const { return tapButt_; }

 protected:
  void layoutSubviews() override;

 private:
  QString filename_, filetype_;
  bool isFolder_ = false;
  ui::ImageView* fileImageView_;
  ui::Label* fileNameLb_;
  ui::View* lineView_;
  ui::Button* tapButt_;
};

}  // namespace screens
