#pragma once
#include "ui/DetailContactCell.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

namespace screens {

// A row of the downloaded-file picker: the type icon, the name and, in the
// picking mode, the check box of the shared contact row.
class DownLoadFileCell : public ui::DetailContactCell {
  Q_OBJECT
 public:
  static constexpr const char* kReuseIdentifier = "DocumentFileTableCellID";
  DownLoadFileCell(ui::CellStyle style, const QString& reuseIdentifier, QWidget* parent = nullptr);

  ui::ImageView* fileTypeImageV() const { return fileTypeImageV_; }
  ui::Label* fileNameLab() const { return fileNameLab_; }
  void setChecked(bool checked);
  bool isChecked() const { return checked_; }

 protected:
  void layoutSubviews() override;

 private:
  ui::ImageView* fileTypeImageV_;
  ui::Label* fileNameLab_;
  bool checked_ = false;
};

}  // namespace screens
