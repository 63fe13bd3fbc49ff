#pragma once
#include <functional>

#include "data/EnterpriseOrg.h"
#include "data/ImageDecoder.h"
#include "data/QZUser.h"
#include "ui/Image.h"
#include "ui/TableView.h"

namespace data {
class MyUserManager;
class UsersManager;
}  // namespace data

namespace ui {
class DetailContactCell;
class TableViewCell;
}  // namespace ui

namespace screens {

// The rows of the contacts tab's tables (pages and search results): units,
// categories and groups, people, and the empty row of an index beyond a list.
namespace contact_rows {

inline constexpr int kRowHeight = 60;
inline constexpr const char* kOrgCellID = "EnterpriseOrgTableCellID";
inline constexpr const char* kUserCellID = "EnterpriseUserTableCellID";
inline constexpr const char* kEmptyCellID = "EnterpriseOrgTableCell";

// What a person row reads besides its record.
struct PersonSources {
  data::UsersManager& directory;
  data::MyUserManager& myUser;
  // The screens' picture of an avatar the directory hands out.
  std::function<ui::Image(const data::ImageRef&)> picture;
};

// A unit, category or group: its name, a disclosure arrow, the unit picture
// (the create-group picture on the group page's create row).
ui::TableViewCell* orgRow(ui::TableView& table, const data::EnterpriseOrg& org, bool createRow);
// A person: presence, signature and avatar come from the directory's record
// for the account; a search record shows its own name and the state word
// only. Details are asked for once when the directory has none.
ui::DetailContactCell* personRow(ui::TableView& table, const data::QZUser& record, const PersonSources& sources);
ui::TableViewCell* emptyRow(ui::TableView& table);

}  // namespace contact_rows
}  // namespace screens
