/*
 * Shows the own work information in a header and a five-row table whose cells' text fields hold
 * the edits; field reaches them through the table's cells. kLabels, kKeys and ownValue tie each
 * Row to its label, infos key and own-record member. sureBtnClick reads every field, checks both
 * telephone numbers, builds the infos with infosFor and sends one "CHI", whose accepted callback
 * writes position through e-mail into the own record. requestEnded clears pending_, enables
 * Confirm and, after a success, reloads the rows from the record. isFirst_ holds from a field's
 * begin-editing until the keyboard hides or the screen appears.
 */
#include "screens/settings/MoreWorkInforationViewController.h"

#include <QRegularExpression>

#include "core/ProfileRequests.h"
#include "core/UserTexts.h"
#include "data/MyUserManager.h"
#include "data/UsersManager.h"
#include "screens/looks/BackBarItem.h"
#include "screens/looks/LocalizedText.h"
#include "screens/looks/PersonAvatar.h"
#include "screens/settings/BussinessWorkEditedCell.h"
#include "screens/settings/ProfileRequest.h"
#include "screens/settings/ProfileTextRules.h"
#include "screens/settings/SettingsLooks.h"
#include "screens/settings/SignedInUser.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/ColorWithHexString.h"
#include "ui/Delays.h"
#include "ui/Device.h"
#include "ui/Fonts.h"
#include "ui/ImageView.h"
#include "ui/Keyboard.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/ProgressNotice.h"

namespace screens {

namespace texts = core::texts;
namespace looks = settingslooks;

namespace {

// Both tables are indexed by Row, so their order must follow the enum; a new row needs an entry in
// each and a case in ownValue.
const char* const kLabels[] = {texts::kDepartment, texts::kPosition, texts::kTel, texts::kMobilePhone, texts::kEmail};
const char* const kKeys[] = {"DEPTINFO", "JOBTITLE", "OPHONE", "MOBILE", "EMAIL"};

// Returns the member itself so the caller can read or overwrite it; Email and any number outside
// the four cases fall to the e-mail.
data::OptionalText* ownValue(data::QZUser& me, int row) {
  switch (row) {
    case MoreWorkInforationViewController::Department: return &me.deptInfo;
    case MoreWorkInforationViewController::Position: return &me.jobInfo;
    case MoreWorkInforationViewController::OfficePhone: return &me.officePhone;
    case MoreWorkInforationViewController::MobilePhone: return &me.mobilePhone;
    default: return &me.email;
  }
}

}  // namespace

MoreWorkInforationViewController::MoreWorkInforationViewController(
    std::function<ui::Image(const data::ImageRef&)> picture, QWidget* parent)
    : ui::Screen(parent), picture_(std::move(picture)) {
  setObjectName("MoreWorkInforationViewController");
  setFrame(ui::Device::mainScreenBounds());
}

MoreWorkInforationViewController::~MoreWorkInforationViewController() {
  // The willHide connection and the fields' and table's callbacks are cut first, so nothing
  // emitted while the base class deletes the children reaches this half-destroyed screen.
  disconnect(keyboardHidden_);
  for (ui::TextField* f : findChildren<ui::TextField*>()) f->setDelegate(nullptr);
  if (tableView_) {
    tableView_->setDataSource(nullptr);
    tableView_->setTableDelegate(nullptr);
  }
}

bool MoreWorkInforationViewController::jugdeNumberWithString(const QString& text) {
  // The anchors require the whole text to match: "0101234" passes, while "+86 10", "12-34" and ""
  // all fail, so callers test for an empty text separately.
  static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
  return digits.match(text).hasMatch();
}

std::string MoreWorkInforationViewController::infosFor(const std::array<std::string, RowCount>& values) {
  std::vector<std::pair<std::string, std::string>> pairs;
  for (int row = 0; row < RowCount; ++row) {
    const std::string& value = values[static_cast<std::size_t>(row)];
    // Rows are tested in order and only a value holding a separator is skipped. A department
    // "R&D;Ops" drops only the DEPTINFO pair, while the other four go, empty values included.
    if (profiletext::holdsInfoSeparator(QString::fromStdString(value))) continue;
    pairs.emplace_back(kKeys[row], value);
  }
  return core::RequestCHI::informationText(pairs);
}

void MoreWorkInforationViewController::viewDidLoad() {
  setBackgroundColor(looks::kBackground);
  setTitle(localizedText(texts::kWorkInformation));
  installBackItem(this, [this] {
    if (ui::NavigationController* navigation = navigationController()) navigation->popViewController(true);
  });

  avaterImageView_ = new ui::ImageView(this);
  avaterImageView_->setObjectName("workAvatar");
  avaterImageView_->setCornerRadius(5);
  avaterImageView_->setClipsToBounds(true);
  nameLabel_ = new ui::Label(this);
  nameLabel_->setObjectName("workName");
  nameLabel_->setFont(ui::systemFont(17));
  nameLabel_->setTextColor(looks::textColor());

  tableView_ = new ui::TableView(ui::TableViewStyle::Plain, this);
  tableView_->setObjectName("workTable");
  tableView_->setSeparatorStyle(ui::CellSeparatorStyle::None);
  tableView_->setBackgroundColor(Qt::transparent);
  tableView_->setScrollEnabled(false);
  tableView_->setDataSource(this);
  tableView_->setTableDelegate(this);

  bottomButton_ = new ui::Button(ui::ButtonType::Custom, this);
  bottomButton_->setObjectName("bottomButton");
  looks::styleConfirmButton(bottomButton_, localizedText(texts::kConfirm), 15);
  bottomButton_->addTarget(ui::TouchUpInside, [this](ui::Control*) { sureBtnClick(); });

  // For the screen's whole life, as the keyboard's end is followed.
  keyboardHidden_ = connect(ui::Keyboard::shared(), &ui::Keyboard::willHide, this, [this] { keyboardWillHide(); });
  // Places the views now that they exist, then fills the header and the rows from the own record.
  layoutSubviews();
  showHeader();
  tableView_->reloadData();
}

void MoreWorkInforationViewController::layoutSubviews() {
  // Layout can run before viewDidLoad has made the views; a missing table stands for all of them.
  if (!tableView_) return;
  const int w = width();
  avaterImageView_->setFrame(QRect(15, 15, 60, 60));
  nameLabel_->setFrame(QRect(90, 15, w - 105, 60));
  // The table is not scrollable and holds all rows: 5 x 40 = 200 points from y 90. That puts
  // Confirm at 90 + 200 + 30 = 320, or 340 on the taller view.
  tableView_->setFrame(QRect(10, kHeaderHeight, w - 20, RowCount * kRowHeight));
  // 20 points lower on a view taller than 480.
  const int buttonY = kHeaderHeight + RowCount * kRowHeight + 30 + (height() > 480 ? 20 : 0);
  bottomButton_->setFrame(QRect(20, buttonY, w - 40, 44));
}

void MoreWorkInforationViewController::showHeader() {
  nameLabel_->setText(QString::fromStdString(me().userName.value_or("")));
  nameLabel_->setAccessibleName(nameLabel_->text());
  avaterImageView_->setImage(
      personAvatar(data::UsersManager::sharedManager(), me().userAccount.value_or(""), me().avatarName, picture_));
}

// Each appearance starts with no field in editing.
void MoreWorkInforationViewController::viewWillAppear(bool) { isFirst_ = false; }

void MoreWorkInforationViewController::viewWillDisappear(bool) { ui::ProgressNotice::dismiss(); }

bool MoreWorkInforationViewController::leavingLosesEdit() const {
  // Starts at Position because the department field cannot be typed into.
  for (int row = Position; row < RowCount; ++row) {
    const ui::TextField* f = field(static_cast<Row>(row));
    if (f && f->text() != QString::fromStdString(ownValue(me(), row)->value_or(""))) return true;
  }
  return false;
}

BussinessWorkEditedCell* MoreWorkInforationViewController::cell(Row row) const {
  // Null when there is no table, or when the table gives no cell of this type for the row.
  return tableView_ ? qobject_cast<BussinessWorkEditedCell*>(tableView_->cellForRowAtIndexPath({0, row})) : nullptr;
}

ui::TextField* MoreWorkInforationViewController::field(Row row) const {
  BussinessWorkEditedCell* c = cell(row);
  return c ? c->contentTF() : nullptr;
}

ui::TableViewCell* MoreWorkInforationViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                          const ui::IndexPath& indexPath) {
  // Cells are reused, so the delegate, tag, name, text and enabled state are set anew on each call
  // rather than only when a cell is made.
  auto* c = static_cast<BussinessWorkEditedCell*>(
      table.dequeueReusableCellWithIdentifier(BussinessWorkEditedCell::kReuseIdentifier));
  if (!c) c = new BussinessWorkEditedCell(ui::CellStyle::Subtitle, BussinessWorkEditedCell::kReuseIdentifier);
  const int row = indexPath.row;
  c->prepareForLineTableViewIndexPath(&table, indexPath);
  const QString label = localizedText(kLabels[row]);
  c->textLabel()->setText(label);
  c->setTextContent(label);
  ui::TextField* f = c->contentTF();
  f->setDelegate(this);
  f->setTag(row);
  f->setObjectName(QString("workField%1").arg(row));
  f->setAccessibilityLabel(label);
  // Filled from the own record each time the row is built, so reloadData after a success replaces
  // what was typed with the values the record now holds.
  f->setText(QString::fromStdString(ownValue(me(), row)->value_or("")));
  // The department is the server's; the other rows are editable, also in a reused row.
  f->setEnabled(row != Department);
  c->setAccessibleName(label);
  return c;
}

void MoreWorkInforationViewController::didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) {
  // The row is deselected at once; the text field is what takes input.
  table.deselectRowAtIndexPath(indexPath, true);
}

// ---- The keyboard

// The view stays where it is while a field is edited (the desktop has no
// on-screen keyboard to make room for); only the editing state is kept.
bool MoreWorkInforationViewController::textFieldShouldBeginEditing(ui::TextField&) {
  isFirst_ = true;
  return true;
}

void MoreWorkInforationViewController::keyboardWillHide() { isFirst_ = false; }

bool MoreWorkInforationViewController::shouldChangeCharactersInRange(ui::TextField&, int, int,
                                                                     const QString& replacement) {
  // A replacement holding ";" or "=" is refused whole, a paste included, with an alert that has a
  // single Confirm button.
  if (!profiletext::holdsInfoSeparator(replacement)) return true;
  (new ui::AlertView(localizedText(texts::kAlert), localizedText(texts::kNoSeparatorInValue), nullptr,
                     localizedText(texts::kConfirm)))
      ->show(window());
  return false;
}

bool MoreWorkInforationViewController::textFieldShouldReturn(ui::TextField& f) {
  f.resignFirstResponder();
  return true;
}

// ---- Confirm

void MoreWorkInforationViewController::sureBtnClick() {
  if (pending_) return;
  // Whichever field is being edited ends editing before the texts are read.
  if (ui::TextField* editing = ui::TextField::editingField()) editing->resignFirstResponder();
  std::array<std::string, RowCount> values;
  for (int row = 0; row < RowCount; ++row) {
    ui::TextField* f = field(static_cast<Row>(row));
    // A row without a cell reads as empty and still goes into the infos as an empty value.
    values[static_cast<std::size_t>(row)] = f ? f->text().toStdString() : std::string();
  }
  const QString office = QString::fromStdString(values[OfficePhone]);
  const QString mobile = QString::fromStdString(values[MobilePhone]);
  // Either number may be empty, but a non-empty one must be digits only: "138-0000" stops the save
  // with an alert and leaves Confirm enabled.
  if ((!mobile.isEmpty() && !jugdeNumberWithString(mobile)) || (!office.isEmpty() && !jugdeNumberWithString(office))) {
    (new ui::AlertView(localizedText(texts::kDigitsPrompt), localizedText(texts::kPhoneDigitsOnly), nullptr,
                       localizedText(texts::kDigitsCancel)))
        ->show(window());
    return;
  }
  // The account is the own one, or empty when none is stored.
  const core::RequestCHI request(infosFor(values), me().userAccount.value_or(""));
  pending_ = true;
  bottomButton_->setEnabled(false);
  sendProfileRequest<MoreWorkInforationViewController>(
      request.kvxCmd, this,
      [values] {
        // The department is the server's; what was sent replaces the rest.
        for (int row = Position; row < RowCount; ++row) *ownValue(me(), row) = values[static_cast<std::size_t>(row)];
        data::UsersManager::sharedManager().refreshOwnRecord();
      },
      [](MoreWorkInforationViewController& self, bool ok, std::int64_t) { self.requestEnded(ok); });
  ui::ProgressNotice::show(localizedText(texts::kIsBeingModified), false, this);
}

void MoreWorkInforationViewController::requestEnded(bool succeeded) {
  pending_ = false;
  // Confirm is enabled on success too, as the screen stays open for further changes; the notices
  // show only while it is on top.
  bottomButton_->setEnabled(true);
  if (!isTopScreen()) return;
  if (!succeeded) {
    ui::ProgressNotice::showError(localizedText(texts::kModificationFailed), 1.0, this);
    return;
  }
  ui::ProgressNotice::showSuccess(localizedText(texts::kModifiedSuccessfully), 1.0, this);
  // The reload, 1.0 s later, rebuilds the rows from the own record.
  ui::after(this, 1.0, [this] { tableView_->reloadData(); });
}

bool MoreWorkInforationViewController::isTopScreen() const {
  ui::NavigationController* navigation = navigationController();
  return navigation && navigation->topViewController() == this;
}

}  // namespace screens
