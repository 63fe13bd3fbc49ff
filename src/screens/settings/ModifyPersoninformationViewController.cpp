/*
 * Shows the own account, name, sex and birthday as one-row sections, with a last row that opens
 * the work information screen. Sex and birthday can be changed. Sex is picked in an action sheet,
 * and birthday in a bottom panel holding a date picker with Confirm and Cancel. Both changes go
 * out as "CHI" through send, whose success callback writes the value into the own record and
 * refreshes it. isBgViewHidden_ tracks the panel, and panelOpenedWith_ keeps the picker field's
 * text from when the panel opened, so leavingLosesEdit can tell an unsaved edit. requestEnded
 * counts pending requests down and shows results only while the screen is on top.
 */
#include "screens/settings/ModifyPersoninformationViewController.h"

#include "core/ProfileRequests.h"
#include "core/UserTexts.h"
#include "data/MyUserManager.h"
#include "data/UsersManager.h"
#include "screens/looks/BackBarItem.h"
#include "screens/looks/LocalizedText.h"
#include "screens/settings/MoreWorkInforationViewController.h"
#include "screens/settings/ProfileRequest.h"
#include "screens/settings/SettingsLooks.h"
#include "screens/settings/SignedInUser.h"
#include "ui/Button.h"
#include "ui/ColorWithHexString.h"
#include "ui/DatePicker.h"
#include "ui/Delays.h"
#include "ui/Device.h"
#include "ui/Fonts.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/ProgressNotice.h"
#include "ui/TableViewCell.h"
#include "ui/TextField.h"

namespace screens {

namespace texts = core::texts;
namespace looks = settingslooks;

namespace {

// The section number indexes this table, so its order follows the row tags that
// cellForRowAtIndexPath and didSelectRowAtIndexPath compare against.
const char* const kRowTexts[] = {texts::kPersonalAccount, texts::kName, texts::kSex, texts::kBirthday,
                                 texts::kMoreInformation};
// The panel's full height. The buttons sit at y 5 and are 30 high; the picker starts at y 42 and
// gets 300 - 48 = 252 points.
constexpr int kPickerPanelHeight = 300;

}  // namespace

// picture_ is used only to hand on to the work information screen.
ModifyPersoninformationViewController::ModifyPersoninformationViewController(
    std::function<ui::Image(const data::ImageRef&)> picture, QWidget* parent)
    : ui::Screen(parent), picture_(std::move(picture)) {
  setObjectName("ModifyPersoninformationViewController");
  setFrame(ui::Device::mainScreenBounds());
}

// Detaches the table's data source and delegate from this screen before it goes.
ModifyPersoninformationViewController::~ModifyPersoninformationViewController() {
  if (tableView_) {
    tableView_->setDataSource(nullptr);
    tableView_->setTableDelegate(nullptr);
  }
}

// The value 1 maps to male and 2 to female; any other value, such as 0, shows as not given.
QString ModifyPersoninformationViewController::sexText(int sex) {
  if (sex == 1) return localizedText(texts::kMale);
  if (sex == 2) return localizedText(texts::kFemale);
  return localizedText(texts::kSexNotGiven);
}

void ModifyPersoninformationViewController::viewDidLoad() {
  setBackgroundColor(looks::kBackground);
  setTitle(localizedText(texts::kModifyPersonalInformation));
  installBackItem(this, [this] {
    if (ui::NavigationController* navigation = navigationController()) navigation->popViewController(true);
  });
  // Fills the whole screen; layoutSubviews keeps it that way on resize.
  tableView_ = new ui::TableView(rect(), ui::TableViewStyle::Grouped, this);
  tableView_->setObjectName("personalTable");
  tableView_->setBackgroundColor(looks::kBackground);
  tableView_->setDataSource(this);
  tableView_->setTableDelegate(this);

  const int w = width();
  // The panel is pinned to the bottom 300 points. It is built hidden and is shown only through
  // showDatePanel.
  bottomBgView_ = new ui::View(QRect(0, height() - kPickerPanelHeight, w, kPickerPanelHeight), this);
  bottomBgView_->setObjectName("bottomBgView");
  bottomBgView_->setBackgroundColor(ui::colorWithHex("#f1f2f3", 1.0));
  // Both look as ready as they are: Confirm the blue confirming button,
  // Cancel a white one with a dark title.
  auto makeButton = [this](int x, const char* title, std::function<void()> action) {
    auto* button = new ui::Button(ui::ButtonType::Custom, bottomBgView_);
    button->setFrame(QRect(x, 5, 60, 30));
    // Normal and highlighted backgrounds stretch with 5-point caps, and the title turns white when
    // highlighted.
    button->setBackgroundImage(ui::Image::named("button_normal").stretchableImage(5, 5));
    button->setBackgroundImage(ui::Image::named("QZButton_Select").stretchableImage(5, 5), ui::ControlStateHighlighted);
    button->setTitle(localizedText(title));
    button->setTitleColor(looks::textColor());
    button->setTitleColor(Qt::white, ui::ControlStateHighlighted);
    button->titleLabel()->setFont(ui::boldSystemFont(14));
    button->setAccessibleName(localizedText(title));
    button->addTarget(ui::TouchUpInside, [action](ui::Control*) { action(); });
    return button;
  };
  // Confirm is 60 wide at 80 points from the right edge, leaving a 20-point margin, and gets the
  // confirming style on top of the shared look. Cancel mirrors it 20 points from the left.
  looks::styleConfirmButton(makeButton(w - 80, texts::kConfirm, [this] { sureBtnClick(); }),
                            localizedText(texts::kConfirm), 14);
  makeButton(20, texts::kCancle, [this] { cancleBtnClick(); });
  // Bounded by 1900-01-01 and the day the screen opened; starts there too,
  // and keeps the last choice while the screen lives. The typed field and
  // the calendar both stay inside the panel.
  datePicker_ = new ui::DatePicker(QDate::currentDate(), bottomBgView_);
  datePicker_->setObjectName("datePicker");
  datePicker_->dateField()->setAccessibilityLabel(localizedText(texts::kBirthday));
  datePicker_->setMinimumDate(QDate(1900, 1, 1));
  datePicker_->setMaximumDate(QDate::currentDate());
  datePicker_->setFrame(QRect(10, 42, w - 20, kPickerPanelHeight - 48));
  // Stays hidden until the birthday row opens it.
  bottomBgView_->hide();
}

void ModifyPersoninformationViewController::layoutSubviews() {
  if (tableView_) tableView_->setFrame(rect());
  if (bottomBgView_) bottomBgView_->setFrame(QRect(0, height() - kPickerPanelHeight, width(), kPickerPanelHeight));
}

// Reloads each time the screen appears, so values the own record gained while away show.
void ModifyPersoninformationViewController::viewWillAppear(bool) { tableView_->reloadData(); }

void ModifyPersoninformationViewController::viewWillDisappear(bool) { ui::ProgressNotice::dismiss(); }

ui::TableViewCell* ModifyPersoninformationViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                               const ui::IndexPath& indexPath) {
  ui::TableViewCell* cell = table.dequeueReusableCellWithIdentifier(kCellIdentifier);
  // The Value1 style supplies the right-hand detail label that holds each value.
  if (!cell) cell = new ui::TableViewCell(ui::CellStyle::Value1, kCellIdentifier);
  // Each section holds one row, so the section number picks the row.
  const int row = indexPath.section;
  cell->textLabel()->setText(localizedText(kRowTexts[row]));
  cell->textLabel()->setFont(ui::systemFont(15));
  cell->textLabel()->setTextColor(looks::textColor());
  // The more-information row gets no value, so its detail label stays empty.
  QString value;
  if (row == AccountRow) value = QString::fromStdString(me().userAccount.value_or(""));
  if (row == NameRow) value = QString::fromStdString(me().userName.value_or(""));
  if (row == SexRow) value = sexText(me().sex);
  if (row == BirthdayRow) value = QString::fromStdString(me().birthDay.value_or(""));
  if (ui::Label* detail = cell->detailTextLabel()) {
    detail->setText(value);
    detail->setFont(ui::systemFont(15));
    detail->setTextColor(looks::textColor());
  }
  // Rows from SexRow on show a disclosure arrow; these are the ones didSelectRowAtIndexPath acts
  // on.
  cell->setAccessoryType(row >= SexRow ? ui::CellAccessoryType::DisclosureIndicator : ui::CellAccessoryType::None);
  cell->setBackgroundColor(Qt::white);
  cell->setAccessibleName(localizedText(kRowTexts[row]));
  return cell;
}

void ModifyPersoninformationViewController::didSelectRowAtIndexPath(ui::TableView& table,
                                                                   const ui::IndexPath& indexPath) {
  table.deselectRowAtIndexPath(indexPath, true);
  // While the date panel is open, any row tap only closes it. The date is not sent and the row is
  // not acted on.
  if (!isBgViewHidden_) {
    showDatePanel(false);
    return;
  }
  switch (indexPath.section) {
    case SexRow: {
      // Button 0 is man and button 1 is woman; the choice arrives in
      // actionSheetClickedButtonAtIndex.
      auto* sheet =
          new ui::ActionSheet(localizedText(texts::kSexInformationModify), this, localizedText(texts::kCancle), {},
                              {localizedText(texts::kMan), localizedText(texts::kWoman)});
      sheet->showInView(window());
      break;
    }
    case BirthdayRow: showDatePanel(true); break;
    case MoreRow:
      if (ui::NavigationController* navigation = navigationController()) {
        // The work screen gets the same picture loader this screen was given.
        auto* work = new MoreWorkInforationViewController(picture_);
        work->setHidesBottomBarWhenPushed(true);
        navigation->pushViewController(work, true);
      }
      break;
    default: break;
  }
}

void ModifyPersoninformationViewController::showDatePanel(bool shown) {
  // The picker text is recorded only when the panel goes from hidden to shown, so a second show
  // call keeps the text from the first opening.
  if (shown && isBgViewHidden_) panelOpenedWith_ = datePicker_->dateField()->text();
  isBgViewHidden_ = !shown;
  bottomBgView_->setVisible(shown);
  if (shown) bottomBgView_->raise();
}

void ModifyPersoninformationViewController::actionSheetClickedButtonAtIndex(ui::ActionSheet&, int buttonIndex) {
  // Only indices 0 and 1 send anything; any other index, such as cancel, does nothing. Index 0
  // becomes "SEX=1" and index 1 "SEX=2", matching sexText.
  if (buttonIndex != 0 && buttonIndex != 1) return;
  const int sex = buttonIndex + 1;
  // The own record takes the new sex only when the request succeeds.
  send("SEX=" + std::to_string(sex), [sex] { me().sex = sex; });
}

void ModifyPersoninformationViewController::sureBtnClick() {
  // A date typed in the field counts as well as a day chosen in the calendar.
  datePicker_->takeTypedDate();
  // Closed before sending, whatever the reply turns out to be.
  showDatePanel(false);
  // The birthday applied on the reply is the one sent now.
  const std::string birthday = datePicker_->date().toString(QStringLiteral("yyyy-MM-dd")).toStdString();
  send("BIRTHDAY=" + birthday, [birthday] { me().birthDay = birthday; });
}

// Cancel closes the panel but leaves the picker's date as it is, so the same date shows on the
// next opening.
void ModifyPersoninformationViewController::cancleBtnClick() { showDatePanel(false); }

// The field shows the calendar's day as well as what is typed: a change of
// either shows in it.
bool ModifyPersoninformationViewController::leavingLosesEdit() const {
  return !isBgViewHidden_ && datePicker_->dateField()->text() != panelOpenedWith_;
}

// Returns false, leaving Escape to other handling, when the panel is already closed or holds an
// unsaved edit. Otherwise it closes the panel and consumes the key.
bool ModifyPersoninformationViewController::closeOpenPartOnEscape() {
  if (isBgViewHidden_ || leavingLosesEdit()) return false;
  showDatePanel(false);
  return true;
}

void ModifyPersoninformationViewController::send(const std::string& info, std::function<void()> apply) {
  // The profile requests go out one at a time; this one waits behind any
  // still pending.
  ++pending_;
  // The account is read when the request is built; a missing account is sent as an empty string.
  const core::RequestCHI request(info, me().userAccount.value_or(""));
  sendProfileRequest<ModifyPersoninformationViewController>(
      request.kvxCmd, this,
      [apply = std::move(apply)] {
        // apply runs only on success, before the directory's own record is refreshed.
        apply();
        data::UsersManager::sharedManager().refreshOwnRecord();
      },
      [](ModifyPersoninformationViewController& self, bool ok, std::int64_t) { self.requestEnded(ok); });
  ui::ProgressNotice::show(localizedText(texts::kIsBeingModified), false, this);
}

void ModifyPersoninformationViewController::requestEnded(bool succeeded) {
  // Counted down for every ended request, even when the screen is no longer on top, so the count
  // stays in step with send.
  --pending_;
  if (!isTopScreen()) return;
  if (!succeeded) {
    ui::ProgressNotice::showError(localizedText(texts::kModificationFailed), 1.0, this);
    return;
  }
  ui::ProgressNotice::showSuccess(localizedText(texts::kModifiedSuccessfully), 1.0, this);
  // The table reloads 1.0 s after success, as the success notice ends.
  ui::after(this, 1.0, [this] { tableView_->reloadData(); });
}

// Returns false when the screen sits in no navigation controller.
bool ModifyPersoninformationViewController::isTopScreen() const {
  ui::NavigationController* navigation = navigationController();
  return navigation && navigation->topViewController() == this;
}

}  // namespace screens
