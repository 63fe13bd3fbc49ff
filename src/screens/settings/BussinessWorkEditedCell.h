#pragma once
#include <QString>

#include "ui/BaseGroupedTableCell.h"

namespace ui {
class TextField;
}

namespace screens {

// A labelled text field row of the work information editor: a grey label
// on the left as wide as its text (`textContent`) measures in the 14-point
// system font, wrapping when it must, and the field 10 points to its right
// filling the rest of the row.
class BussinessWorkEditedCell : public ui::BaseGroupedTableCell {
  Q_OBJECT
 public:
  static constexpr const char* kReuseIdentifier = "businessCardTableCellID";
  static constexpr int kLabelX = 10;
  static constexpr int kFieldGap = 10;

  BussinessWorkEditedCell(ui::CellStyle style, const QString& reuseIdentifier, QWidget* parent = nullptr);

  ui::TextField* contentTF() const { return contentTF_; }
  const QString& textContent() const { return textContent_; }
  void setTextContent(const QString& text);

 protected:
  void layoutSubviews() override;

 private:
  ui::TextField* contentTF_;
  QString textContent_;
};

}  // namespace screens
