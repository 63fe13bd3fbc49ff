/*
 * Builds the client's login, sign-out, directory-list and user-detail commands as `KvxCommand`
 * values. Each builder sets the verb, the positional parameters in the order the server reads them
 * and the named properties. All but `loginOut` add the platform property. Nothing is kept between
 * calls, so the builders can run in any order.
 */
#include "core/PackParse.h"

#include "core/PropertyKeys.h"
#include "core/RequestFields.h"
#include "core/Verbs.h"

namespace core {

namespace {
// The login's "MacAddr" value for every login, since `getWifiBssid` returns nothing else.
constexpr const char* kNoWifi = "nofound";
// Sent as one comma-separated parameter, not split into several.
constexpr const char* kUserDetailFields = "USERID,UI_LOGINNAME_T,DEPTINFO,EMAIL,JOBTITLE,MOBILE,OPHONE,PIC,BIRTHDAY,SEX";
}  // namespace

KvxCommand PackParse::loginPacket(const std::string& account, const std::string& encipheredPassword,
                                  const std::string& bundleId, const std::optional<std::string>& deviceToken) {
  KvxCommand cmd(verbs::kUSR);
  // The account and the enciphered password take the last two places after the two fixed tokens.
  cmd.arrayParam = {"L", "ATEN", account, encipheredPassword};
  cmd.dicProperty[props::kLoginFlag] = "0";
  cmd.dicProperty[props::kStatus] = "3";
  cmd.dicProperty[props::kClientVer] = kClientVersion;
  putPlatform(cmd);
  cmd.dicProperty[props::kBundleId] = bundleId;
  cmd.dicProperty[props::kMacAddr] = getWifiBssid();
  // Left out when no token is known or the token is empty, so the login never carries an empty
  // "tokenID".
  putPropIfFilled(cmd, props::kTokenID, deviceToken);
  return cmd;
}

std::string PackParse::getWifiBssid() { return kNoWifi; }

KvxCommand PackParse::loginOut() { return KvxCommand(verbs::kDPU); }

KvxCommand PackParse::deptListPacket(const std::string& viewTypes) {
  KvxCommand cmd(verbs::kLSV);
  cmd.dicProperty[props::kViewTypes] = viewTypes;
  putPlatform(cmd);
  return cmd;
}

KvxCommand PackParse::groupListPacket() {
  KvxCommand cmd(verbs::kLGV);
  putPlatform(cmd);
  return cmd;
}

KvxCommand PackParse::userListPacket(const std::string& listID, const std::string& itemType) {
  KvxCommand cmd(verbs::kLIM);
  // The item type goes first, then the list ID as the server knows it: "55_4" goes out as "55",
  // and an ID with no "_" goes whole.
  cmd.arrayParam = {itemType, beforeUnderscore(listID)};
  putPlatform(cmd);
  return cmd;
}

KvxCommand PackParse::userDeatilInfo(const std::string& account) {
  KvxCommand cmd(verbs::kUSIM);
  cmd.arrayParam = {account, kUserDetailFields};
  putPlatform(cmd);
  return cmd;
}

KvxCommand PackParse::loginDocumentServer(const std::string& account, const std::string& password) {
  KvxCommand cmd(verbs::kUSR);
  cmd.arrayParam = {"L", "NON", account, password};
  cmd.dicProperty[props::kCmdIDProp] = "1";
  cmd.dicProperty[props::kFlag] = "0";
  putPlatform(cmd);
  return cmd;
}

}  // namespace core
