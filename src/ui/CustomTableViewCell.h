#pragma once
#include "ui/DetailContactCell.h"

namespace ui {

// The row of units, categories and groups (and of the document browser):
// the shared contact row, always in the subtitle style, whose image view
// shows only its image (the contact row's layout takes every subview out
// of it), so a unit's picture carries no avatar mask.
class CustomTableViewCell : public DetailContactCell {
  Q_OBJECT
 public:
  CustomTableViewCell(CellStyle style, const QString& reuseIdentifier, QWidget* parent = nullptr)
      : DetailContactCell(style, reuseIdentifier, parent) {}
};

}  // namespace ui
