/*
 * A table row that puts a switch in its content view and, on each change of its value, tells an
 * optional delegate whether it is now on or off.
 */
#include "screens/settings/SwitchTableViewCell.h"

#include "ui/Device.h"
#include "ui/Fonts.h"
#include "ui/Label.h"
#include "ui/Switch.h"

namespace screens {

SwitchTableViewCell::SwitchTableViewCell(ui::CellStyle style, const QString& reuseIdentifier, QWidget* parent)
    : ui::TableViewCell(style, reuseIdentifier, parent) {
  textLabel()->setFont(ui::boldSystemFont(17));
  rightSwitch_ = new ui::Switch(contentView());
  rightSwitch_->move(ui::Device::mainScreenBounds().width() - 90, 7);
  rightSwitch_->addTarget(ui::ValueChanged, [this](ui::Control*) { switchOnOff(); });
}

void SwitchTableViewCell::switchOnOff() {
  // With no delegate set, the change goes unreported.
  if (!delegate_) return;
  if (rightSwitch_->isOn())
    delegate_->switchIsOn(*rightSwitch_);
  else
    delegate_->switchIsOff(*rightSwitch_);
}

}  // namespace screens
