#pragma once
#include "platform/Preferences.h"
#include "screens/settings/SwitchTableViewCell.h"
#include "ui/Screen.h"
#include "ui/Switch.h"
#include "ui/TableView.h"

namespace screens {

// The own alert and display settings: the new-message sound, vibration and
// earphone mode of the signed-in account (archived after every change; a
// failed write is reported and the switch goes back) and the one display
// switch of the machine, departments before people (the preference
// "orgSetting"). Turning the sound or the vibration on plays it once.
class NewMessageNotifyViewController : public ui::Screen,
                                       public ui::TableViewDataSource,
                                       public ui::TableViewDelegate,
                                       public SwitchCellDelegate {
  Q_OBJECT
 public:
  enum SwitchTag { SoundTag = 0, VibrationTag = 1, EarphoneTag = 2, DepartmentsFirstTag = 3 };
  static constexpr const char* kCellIdentifier = "SwitchCell";

  explicit NewMessageNotifyViewController(platform::Preferences& preferences, QWidget* parent = nullptr);
  ~NewMessageNotifyViewController() override;

  ui::TableView* tableView() const { return tableView_; }
  // The row's switch shown now, or nullptr.
  ui::Switch* switchAt(const ui::IndexPath& indexPath) const;

  // ui::Screen
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  // ui::TableViewDataSource, ui::TableViewDelegate
  int numberOfSectionsInTableView(ui::TableView&) override { return 2; }
  int numberOfRowsInSection(ui::TableView& table, int section) override;
  ui::TableViewCell* cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override;
  QString titleForHeaderInSection(ui::TableView& table, int section) override;
  double heightForHeaderInSection(ui::TableView&, int) override { return 44; }
  double heightForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override;

  // SwitchCellDelegate
  void switchIsOn(ui::Switch& control) override { switchChanged(control.tag(), true); }
  void switchIsOff(ui::Switch& control) override { switchChanged(control.tag(), false); }

 private:
  void switchChanged(int tag, bool on);

  platform::Preferences& preferences_;
  ui::TableView* tableView_ = nullptr;
};

}  // namespace screens
