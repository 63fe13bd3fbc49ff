/*
 * Shows a grouped table of on/off switches: three new-message alert switches in the first section
 * and one display switch in the second, each tied by its tag to a bool in the signed-in user's
 * config. viewDidLoad creates the table and must run before viewWillAppear, which reads the
 * display switch back from the preferences and redraws. A flipped switch reaches switchChanged
 * through the cell delegate. switchChanged writes the bool, saves the display switch to the
 * preferences, archives the config, and restores the old value with an error notice when the
 * archive of an alert switch fails. The table is reloaded after each change, so every switch shows
 * the config again.
 */
#include "screens/settings/NewMessageNotifyViewController.h"

#include "core/UserTexts.h"
#include "data/ArchiveManager.h"
#include "data/MultimediaManager.h"
#include "data/MyUserManager.h"
#include "data/RememberedSettings.h"
#include "screens/looks/BackBarItem.h"
#include "screens/looks/LocalizedText.h"
#include "screens/settings/SettingsLooks.h"
#include "ui/Device.h"
#include "ui/Fonts.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/ProgressNotice.h"
#include "ui/Switch.h"

namespace screens {

namespace texts = core::texts;
namespace looks = settingslooks;

namespace {

// Dereferences the signed-in user's config pointer without a check, so every caller needs a user
// with a config.
data::UserConfig& config() { return *data::MyUserManager::sharedManager().userConfig(); }

// The configuration's value behind a switch.
bool* valueOf(data::UserConfig& c, int tag) {
  // The case labels are the SwitchTag values. An unknown tag gives nullptr, which switchChanged
  // treats as nothing to do. cellForRowAtIndexPath dereferences the result unchecked, because the
  // tags it builds are only 0 to 3.
  switch (tag) {
    case NewMessageNotifyViewController::SoundTag: return &c.beepOnNewMsg;
    case NewMessageNotifyViewController::VibrationTag: return &c.vibrateOnNewMsg;
    case NewMessageNotifyViewController::EarphoneTag: return &c.earphoneMode;
    // The display switch is also kept in the preferences, outside the archived config.
    case NewMessageNotifyViewController::DepartmentsFirstTag: return &c.orgSetting;
    default: return nullptr;
  }
}

}  // namespace

NewMessageNotifyViewController::NewMessageNotifyViewController(platform::Preferences& preferences, QWidget* parent)
    : ui::Screen(parent), preferences_(preferences) {
  setObjectName("NewMessageNotifyViewController");
  setFrame(ui::Device::mainScreenBounds());
}

// The table is a child widget that outlives this body, so it is detached first and cannot call
// back into a half-destroyed controller.
NewMessageNotifyViewController::~NewMessageNotifyViewController() {
  if (tableView_) {
    tableView_->setDataSource(nullptr);
    tableView_->setTableDelegate(nullptr);
  }
}

void NewMessageNotifyViewController::viewDidLoad() {
  setBackgroundColor(looks::kBackground);
  setTitle(localizedText(texts::kSettingsTitle));
  // Created here and nowhere else; viewWillAppear and switchChanged use it unchecked.
  tableView_ = new ui::TableView(rect(), ui::TableViewStyle::Grouped, this);
  tableView_->setObjectName("settingsTable");
  ui::setAutoresizingMask(tableView_, ui::FlexibleWidth | ui::FlexibleHeight);
  tableView_->setBackgroundColor(looks::kBackground);
  // No separator lines below the last row.
  tableView_->setTableFooterView(new QWidget);
  tableView_->setDataSource(this);
  tableView_->setTableDelegate(this);
  // Pops this screen. The back item does nothing when the screen is not inside a navigation
  // controller.
  installBackItem(this, [this] {
    if (ui::NavigationController* navigation = navigationController()) navigation->popViewController(true);
  });
}

void NewMessageNotifyViewController::viewWillAppear(bool) {
  // Loads the preference into the config before the reload, so the display switch always shows the
  // machine's stored value.
  data::RememberedSettings(preferences_).loadOrgSetting(config());
  tableView_->reloadData();
}

// Section 0 holds the sound, vibration and earphone rows; section 1 holds only the departments
// row.
int NewMessageNotifyViewController::numberOfRowsInSection(ui::TableView&, int section) { return section == 0 ? 3 : 1; }

QString NewMessageNotifyViewController::titleForHeaderInSection(ui::TableView&, int section) {
  return localizedText(section == 0 ? texts::kMessageAlertSettings : texts::kDisplaySettings);
}

double NewMessageNotifyViewController::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) {
  // The display row is taller, to fit its subtitle detail text.
  return indexPath.section == 0 ? 44 : 66;
}

ui::TableViewCell* NewMessageNotifyViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                         const ui::IndexPath& indexPath) {
  // The cast assumes every cell under this identifier is a SwitchTableViewCell; only the branch
  // below creates them.
  auto* cell = static_cast<SwitchTableViewCell*>(table.dequeueReusableCellWithIdentifier(kCellIdentifier));
  if (!cell) {
    cell = new SwitchTableViewCell(ui::CellStyle::Subtitle, kCellIdentifier);
    // The delegate is set only when a cell is created; a reused cell keeps it.
    cell->setDelegate(this);
  }
  cell->textLabel()->setFont(ui::systemFont(15));
  cell->textLabel()->setTextColor(looks::textColor());
  cell->setBackgroundColor(Qt::white);
  cell->setSelectionStyle(ui::CellSelectionStyle::None);
  // In section 0 the row is the tag (row 1 gives VibrationTag); section 1 always gives 3. kTitles
  // is indexed only for tags 0 to 2.
  const int tag = indexPath.section == 0 ? indexPath.row : DepartmentsFirstTag;
  static const char* const kTitles[] = {texts::kVoicePrompt, texts::kVibratingAlert, texts::kEarphoneMode};
  const QString title = localizedText(tag == DepartmentsFirstTag ? texts::kDepartmentsFirst : kTitles[tag]);
  cell->textLabel()->setText(title);
  // The alert rows get an empty detail, because a reused cell may still hold the departments
  // detail text.
  if (ui::Label* detail = cell->detailTextLabel())
    detail->setText(tag == DepartmentsFirstTag ? localizedText(texts::kDepartmentsFirstDetail) : QString());
  // The switch carries the tag back to switchIsOn/switchIsOff, which is how a flip finds its
  // config field.
  cell->rightSwitch()->setTag(tag);
  cell->rightSwitch()->setAccessibleName(title);
  cell->rightSwitch()->setOn(*valueOf(config(), tag));
  return cell;
}

ui::Switch* NewMessageNotifyViewController::switchAt(const ui::IndexPath& indexPath) const {
  auto* cell = dynamic_cast<SwitchTableViewCell*>(tableView_->cellForRowAtIndexPath(indexPath));
  return cell ? cell->rightSwitch() : nullptr;
}

void NewMessageNotifyViewController::switchChanged(int tag, bool on) {
  data::UserConfig& c = config();
  bool* value = valueOf(c, tag);
  if (!value) return;
  // Kept so a failed archive can put the old value back.
  const bool before = *value;
  *value = on;
  // The display switch goes to the preferences and is synchronized at once. That write stands even
  // if the archive below fails, which is why the rollback leaves this switch out.
  if (tag == DepartmentsFirstTag) {
    data::RememberedSettings(preferences_).setOrgSetting(on);
    preferences_.synchronize();
  }
  const bool archived = data::ArchiveManager::sharedManager().backupUserConfig();
  // Only the alert switches roll back when the config could not be archived.
  if (!archived && tag != DepartmentsFirstTag) {
    // Not kept: the switch must not look saved.
    *value = before;
    ui::ProgressNotice::showError(localizedText(texts::kSettingNotSaved), 1.6, this);
  } else if (on && tag == SoundTag) {
    data::MultimediaManager::sharedManager().messageNotifyBySound();
  } else if (on && tag == VibrationTag) {
    data::MultimediaManager::sharedManager().messageNotifyByVibrate();
  }
  // Redraws the table so that a rolled-back switch shows the restored value.
  tableView_->reloadData();
}

}  // namespace screens
