#pragma once
#include <QString>

#include "ui/BaseGroupedTableCell.h"

namespace ui {
class View;
}

namespace screens {

class FaceLabel;

// The labelled-value row of the file and document details screens: a grey
// title on the left as wide as its text, the value 5 points to its right
// (faces in it drawn as pictures) and a side panel the screens hide. Rows
// are 44 points high.
class BusinessCardCell : public ui::BaseGroupedTableCell {
  Q_OBJECT
 public:
  static constexpr const char* kReuseIdentifier = "businessCardTableCellID";
  static constexpr int kRowHeight = 44;

  BusinessCardCell(ui::CellStyle style, const QString& reuseIdentifier, QWidget* parent = nullptr);

  // Dequeues a row from the table or makes one, with its title and value set.
  static BusinessCardCell* row(ui::TableView& table, const QString& title, const QString& value);

  const QString& textContent() const { return textContent_; }
  void setTextContent(const QString& text);
  const QString& detailContent() const { return detailContent_; }
  void setDetailContent(const QString& text);
  ui::View* panelView() const { return panelView_; }
  FaceLabel* messageLabel() const { return messageLabel_; }

 protected:
  void layoutSubviews() override;

 private:
  QString textContent_;
  QString detailContent_;
  ui::View* panelView_;
  FaceLabel* messageLabel_;
};

}  // namespace screens
