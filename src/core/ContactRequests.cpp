/*
 * Builds the contact-category and presence requests. Add ("AUI") and remove ("REM") share one
 * builder: user ID, category type and category ID as positional arguments, plus optional name and
 * login props, the view ID and the platform. The presence request ("RUS") joins accounts into its
 * body.
 */
#include "core/ContactRequests.h"

#include "core/Verbs.h"

namespace core {

namespace {
KvxCommand categoryCommand(const char* verb, const WireUser& user, const std::optional<std::string>& orgType,
                           const std::optional<std::string>& orgID, const std::string& viewID) {
  // An absent category field still takes its place, so the ones after it stay put.
  KvxCommand cmd = makeCommand(verb, {wireUserID(user.userID), orgType.value_or(""), orgID.value_or("")});
  putPropIfFilled(cmd, props::kName, user.userName);
  putPropIfFilled(cmd, props::kLoginName, user.userAccount);
  // Set even when empty, unlike the name and login props.
  cmd.dicProperty[props::kViewID] = viewID;
  putPlatform(cmd);
  return cmd;
}
}  // namespace

RequestrAUI::RequestrAUI(const WireUser& user, const std::optional<std::string>& orgType,
                         const std::optional<std::string>& orgID, const std::string& viewID) {
  kvxCmd = categoryCommand(verbs::kAUI, user, orgType, orgID, viewID);
}

RequestRREM::RequestRREM(const WireUser& user, const std::optional<std::string>& orgType,
                         const std::optional<std::string>& orgID, const std::string& viewID) {
  kvxCmd = categoryCommand(verbs::kREM, user, orgType, orgID, viewID);
}

RequestRUS::RequestRUS(const std::vector<std::optional<std::string>>& accounts) {
  kvxCmd = makeCommand(verbs::kRUS);
  putPlatform(kvxCmd);
  std::string body;
  for (const auto& account : accounts) {
    // Absent and empty accounts are skipped. For example, {"a", none, "", "b"} gives "a;b".
    if (!account || account->empty()) continue;
    // The separator goes only between entries, so there is no leading or trailing ";".
    if (!body.empty()) body += ';';
    body += *account;
  }
  kvxCmd.content = std::move(body);
}

}  // namespace core
