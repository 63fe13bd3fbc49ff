#pragma once
#include "ui/TableViewCell.h"

namespace ui {
class Switch;
}

namespace screens {

// Told a row's switch was turned on or off (both optional).
class SwitchCellDelegate {
 public:
  virtual ~SwitchCellDelegate() = default;
  virtual void switchIsOn(ui::Switch&) {}
  virtual void switchIsOff(ui::Switch&) {}
};

// A table row with a switch on its right (at main screen width - 90, 7).
class SwitchTableViewCell : public ui::TableViewCell {
  Q_OBJECT
 public:
  SwitchTableViewCell(ui::CellStyle style, const QString& reuseIdentifier, QWidget* parent = nullptr);
  ui::Switch* rightSwitch() const { return rightSwitch_; }
  SwitchCellDelegate* delegate() const { return delegate_; }
  void setDelegate(SwitchCellDelegate* delegate) { delegate_ = delegate; }
  // The switch's value-changed action.
  void switchOnOff();

 private:
  ui::Switch* rightSwitch_;
  SwitchCellDelegate* delegate_ = nullptr;
};

}  // namespace screens
