/*
 * Each constructor builds its group request's command in `kvxCmd`: `makeCommand` takes the verb
 * and the arguments in wire order, which can differ from the parameter order. Most constructors
 * then add the platform through `putPlatform`; `RequestAUIX` and `RequestGVI` add none.
 */
#include "core/GroupRequests.h"

#include "core/Verbs.h"

namespace core {

namespace {
// The item type of a user in the member requests.
constexpr const char* kUserItemType = "4";
}  // namespace

RequestRDEV::RequestRDEV(const std::string& groupID) {
  kvxCmd = makeCommand(verbs::kDEV, {groupID});
  putPlatform(kvxCmd);
}

RequestLVF::RequestLVF(const std::string& groupID) {
  kvxCmd = makeCommand(verbs::kLVF, {groupID});
  putPlatform(kvxCmd);
}

// The group ID goes first on the wire, though the constructor takes the new name first.
RequestRREV::RequestRREV(const std::string& newName, const std::string& groupID) {
  kvxCmd = makeCommand(verbs::kREV, {groupID, newName});
  putPlatform(kvxCmd);
}

// `LIM` carries no arguments; type and group ID travel only as properties.
RequestDLIM::RequestDLIM(const std::string& type, const std::string& groupID) {
  kvxCmd = makeCommand(verbs::kLIM, {});
  kvxCmd.dicProperty[props::kType] = type;
  kvxCmd.dicProperty[props::kId] = groupID;
  putPlatform(kvxCmd);
}

// No platform is put here; the group ID goes both as the third argument and as the view ID
// property.
RequestAUIX::RequestAUIX(const WireUser& user, const std::string& groupID) {
  kvxCmd = makeCommand(verbs::kAUIX, {wireUserID(user.userID), kUserItemType, groupID});
  putPropIfFilled(kvxCmd, props::kName, user.userName);
  putPropIfFilled(kvxCmd, props::kLoginName, user.userAccount);
  kvxCmd.dicProperty[props::kViewID] = groupID;
}

RequestRUGO::RequestRUGO(const WireUser& user, const std::string& groupID) {
  kvxCmd = makeCommand(verbs::kUGO, {groupID, wireUserID(user.userID)});
  putPlatform(kvxCmd);
}

// Unlike `AUIX`, the platform is put before the name properties.
RequestREMX::RequestREMX(const WireUser& user, const std::string& groupID) {
  kvxCmd = makeCommand(verbs::kREMX, {wireUserID(user.userID), kUserItemType, groupID});
  putPlatform(kvxCmd);
  putPropIfFilled(kvxCmd, props::kName, user.userName);
  putPropIfFilled(kvxCmd, props::kLoginName, user.userAccount);
}

RequestGVI::RequestGVI(const std::string& groupID) { kvxCmd = makeCommand(verbs::kGVI, {groupID}); }

// The view type goes first on the wire, though it is the constructor's second parameter.
RequestRNEV::RequestRNEV(const std::string& groupName, const std::string& viewType) {
  kvxCmd = makeCommand(verbs::kNEV, {viewType, groupName});
  putPlatform(kvxCmd);
}

RequestGVS::RequestGVS(const std::string& shareFileID) {
  kvxCmd = makeCommand(verbs::kGVS, {shareFileID});
  putPlatform(kvxCmd);
}

// The wire order is view type, view ID, name, which differs from the parameter order.
RequestNEG::RequestNEG(const std::string& viewID, const std::string& viewName, const std::string& viewType) {
  kvxCmd = makeCommand(verbs::kNEG, {viewType, viewID, viewName});
  putPlatform(kvxCmd);
}

}  // namespace core
