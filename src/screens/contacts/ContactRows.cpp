/*
 * Builds the cells of the contacts tables: unit, category and group rows, person rows, and the
 * blank row. Each builder first reuses a queued cell under its identifier and creates and styles
 * one only when the table has none. Styling set at creation (title colour, font, selection
 * background, arrow) stays with the reused cell. Text, picture and mask are set on every call,
 * because a reused cell still carries the last row's values. A person row reads the directory's
 * record for its account and may queue a details request through the directory.
 */
#include "screens/contacts/ContactRows.h"

#include "core/UserTexts.h"
#include "data/ContactOrderRules.h"
#include "data/MyUserManager.h"
#include "data/UsersManager.h"
#include "platform/LocalizedStrings.h"
#include "screens/looks/LocalizedText.h"
#include "screens/looks/PersonAvatar.h"
#include "screens/looks/SelectedRowBackground.h"
#include "ui/ColorWithHexString.h"
#include "ui/CustomTableViewCell.h"
#include "ui/DetailContactCell.h"
#include "ui/Fonts.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

namespace screens::contact_rows {

namespace {

// Runs only on newly created cells, so every cell under one identifier keeps the same title look.
void styleTitle(ui::TableViewCell* cell) {
  cell->textLabel()->setTextColor(ui::colorWithHex("#333333", 1));
  cell->textLabel()->setFont(ui::systemFont(15));
  cell->setSelectedBackgroundView(selectedBackground());
}

}  // namespace

// `createRow` picks the create-group picture instead of the unit picture; the name, an empty
// subtitle and the hidden mask are the same for both.
ui::TableViewCell* orgRow(ui::TableView& table, const data::EnterpriseOrg& org, bool createRow) {
  auto* cell = static_cast<ui::CustomTableViewCell*>(table.dequeueReusableCellWithIdentifier(kOrgCellID));
  if (!cell) {
    cell = new ui::CustomTableViewCell(ui::CellStyle::Subtitle, kOrgCellID);
    styleTitle(cell);
    cell->setAccessoryType(ui::CellAccessoryType::DisclosureIndicator);
  }
  // A record with no name shows an empty title, and the accessible name matches it.
  const QString name = qs(org.orgName.value_or(""));
  cell->textLabel()->setText(name);
  // Cleared because a reused cell may still show an earlier subtitle.
  cell->detailTextLabel()->setText(QString());
  cell->imageView()->setImage(ui::Image::named(createRow ? "groupdis_add.png" : "enterprise"));
  cell->avatarMaskView()->hide();
  cell->setAccessibleName(name);
  return cell;
}

// Falls back to the passed record when the directory holds no record for its account, for example
// a search result the directory never loaded.
ui::DetailContactCell* personRow(ui::TableView& table, const data::QZUser& record, const PersonSources& s) {
  auto* cell = static_cast<ui::DetailContactCell*>(table.dequeueReusableCellWithIdentifier(kUserCellID));
  if (!cell) {
    cell = new ui::DetailContactCell(ui::CellStyle::Subtitle, kUserCellID);
    styleTitle(cell);
  }
  const std::string account = record.userAccount.value_or("");
  const auto& users = s.directory.usersDict();
  const auto found = users.find(account);
  const std::shared_ptr<data::QZUser> known = found != users.end() ? found->second : nullptr;
  // The directory's record is what presence notices and details replies change.
  const data::QZUser& shown = known ? *known : record;

  // A search record keeps the name the search reply gave, even when the directory's record for
  // that account has another one.
  const std::string name = record.isSearchInfo ? record.userName.value_or("") : shown.userName.value_or("");
  cell->textLabel()->setText(qs(name));
  cell->setAccessibleName(qs(name));

  // For the signed-in user's own row, the avatar name comes from the current user's info, not from
  // the directory's record.
  const auto& me = s.myUser.myUserInfo();
  const bool own = me && me->userAccount && *me->userAccount == account;
  data::OptionalText avatarName = own ? me->avatarName : shown.avatarName;
  cell->imageView()->setImage(personAvatar(s.directory, account, avatarName, s.picture));

  // An offline person gets the mask over the avatar. The subtitle is the state word followed by
  // the signature, and search records get an empty signature.
  const bool online = data::UserOnlineRule::isOnline(shown);
  const char* state = online ? core::texts::kOnline : core::texts::kOffline;
  cell->avatarMaskView()->setVisible(!online);
  cell->detailTextLabel()->setText(
      qs(platform::localizedFollowedBy(state, record.isSearchInfo ? std::string() : shown.signature.value_or(""))));

  // Details are asked for once per directory record (isInfoExist marks it
  // asked); a found person the directory does not hold is not asked about.
  if (known && !known->isInfoExist()) s.directory.prepareToGetContactInfo(account);
  cell->setNeedsLayout();
  return cell;
}

// No styling and no content: a created cell is returned as it was built, and a reused one is
// returned unchanged.
ui::TableViewCell* emptyRow(ui::TableView& table) {
  auto* cell = table.dequeueReusableCellWithIdentifier(kEmptyCellID);
  if (!cell) cell = new ui::CustomTableViewCell(ui::CellStyle::Subtitle, kEmptyCellID);
  return cell;
}

}  // namespace screens::contact_rows
