/*
 * Turns directory server replies into plain values. Positional parameters are read through hasArgs
 * and arg, and named properties through GetProp. readViewReply builds an LSV view as an
 * EnterpriseOrg under kTopParentID. readListItem builds an LIM list entry holding either a QZUser
 * or a sub-unit, each under the list's typed parent ID.
 */
#include "data/UsersManagerReplies.h"

#include <algorithm>
#include <limits>

#include "core/GroupRequests.h"
#include "core/KvxBaseFun.h"
#include "data/AccountKey.h"
#include "data/DirectoryCodes.h"
#include "platform/Text.h"
#include "core/TextExtensions.h"

namespace data::replies {

std::uint64_t presenceCode(const std::string& text) {
  // A negative value is clamped to 0, so "-3" reads as 0 (offline).
  std::int64_t value = core::KvxBaseFun::integerValue(text);
  return value < 0 ? 0 : static_cast<std::uint64_t>(value);
}

std::optional<ViewReply> readViewReply(const core::KvxCommand& command) {
  if (!hasArgs(command, 2)) return std::nullopt;
  ViewReply reply;
  reply.position = arg(command, 1);
  reply.count = arg(command, 2);
  // With fewer than five parameters, or an empty server ID, the reply keeps only its position and
  // count, and `view` stays null.
  if (!hasArgs(command, 5) || arg(command, 4).empty()) return reply;
  reply.serverID = arg(command, 4);
  auto view = std::make_shared<EnterpriseOrg>();
  view->orgType = arg(command, 3);
  view->orgID = typedId(reply.serverID, ItemTypeView);
  view->orgName = core::blanksFromEscapes(arg(command, 5));
  // Parameter 7 is taken straight from GetParam, not through `arg`.
  view->ItemIndex = command.GetParam(7);
  view->parentID = std::string(kTopParentID);
  reply.view = std::move(view);
  return reply;
}

std::optional<ListItem> readListItem(const core::KvxCommand& command) {
  // Fewer than four parameters, or an empty list ID, yield nothing at all.
  if (!hasArgs(command, 4) || arg(command, 2).empty()) return std::nullopt;
  ListItem item;
  item.parentID = typedId(arg(command, 2), arg(command, 1));
  item.position = arg(command, 3);
  item.count = arg(command, 4);
  auto kind = command.GetProp("itemtype");
  auto id = command.GetProp("id");
  // A missing or unknown "itemtype" matches neither branch, so the item carries neither a user nor
  // a unit.
  if (kind == std::string(ItemTypeUser)) {
    auto account = command.GetProp("loginname");
    // A user entry without a login name keeps the list data but has no user.
    if (!account || account->empty()) return item;
    auto user = std::make_shared<QZUser>();
    if (id && !id->empty()) user->userID = typedId(*id, *kind);
    user->userAccount = accountKey(*account);
    user->userName = command.GetProp("name");
    user->signature = command.GetProp("note");
    user->itemIndex = command.GetProp("itemindex");
    user->userOnlineStatus = presenceCode(command.GetProp("onlinestate").value_or(""));
    user->enterpriseParentID = item.parentID;
    item.user = std::move(user);
  } else if (kind == std::string(ItemTypeUnit)) {
    if (!id || id->empty()) return item;
    auto unit = std::make_shared<EnterpriseOrg>();
    unit->orgID = typedId(*id, *kind);
    unit->orgName = command.GetProp("name");
    unit->parentID = item.parentID;
    // Weight is the list position clamped into int32, so "5000000000" becomes 2147483647.
    std::int64_t weight = core::KvxBaseFun::integerValue(item.position);
    unit->weight = static_cast<std::int32_t>(std::clamp<std::int64_t>(weight, std::numeric_limits<std::int32_t>::min(),
                                                                       std::numeric_limits<std::int32_t>::max()));
    unit->orgType = std::string(ItemTypeUnit);  // a sub-unit keeps its item type as its org type
    unit->ItemIndex = command.GetProp("itemindex");
    item.unit = std::move(unit);
  }
  return item;
}

core::KvxCommand newRosterViewRequest() { return core::RequestRNEV(kEmptyViewName, ViewTypeRoster).kvxCmd; }

}  // namespace data::replies
