/*
 * Builds the three announcement requests: each constructor sets its verb as the inherited
 * command's name, then fills its property map with the board or account and the platform through
 * the shared helpers.
 */
#include "core/AnnouncementRequests.h"

#include "core/RequestFields.h"
#include "core/Verbs.h"

namespace core {

RequestLBD::RequestLBD(const std::string& account) {
  kvxCmd.cmdName = verbs::kLBD;
  putPlatform(kvxCmd);
  kvxCmd.dicProperty[props::kLoginName] = account;
}

RequestSBR::RequestSBR(const std::string& annID, const std::optional<std::string>& loginName,
                       const std::optional<std::string>& userName) {
  kvxCmd.cmdName = verbs::kSBR;
  kvxCmd.dicProperty[props::kBoardID] = annID;
  // The login and user names go in through putPropIfFilled, which decides for each whether the
  // property is written at all.
  putPropIfFilled(kvxCmd, props::kLoginName, loginName);
  putPropIfFilled(kvxCmd, props::kUserName, userName);
  putPlatform(kvxCmd);
}

RequestRBD::RequestRBD(const std::string& annID, const std::optional<std::string>& myAccount,
                       const std::optional<std::string>& myName) {
  kvxCmd.cmdName = verbs::kRBD;
  putPropIfFilled(kvxCmd, props::kLoginName, myAccount);
  putPropIfFilled(kvxCmd, props::kUserName, myName);
  kvxCmd.dicProperty[props::kFlag] = "0";
  kvxCmd.dicProperty[props::kBoardID] = annID;
  putPlatform(kvxCmd);
}

}  // namespace core
