/*
 * Sends the directory requests through the network send queue and keeps the users by account in a
 * map. No replies are read here.
 */
#include "app/DirectoryStandIn.h"

#include "core/PackParse.h"

namespace app {

void DirectoryStandIn::storeUser(const data::QZUser& user) {
  // Users without an account are skipped, and a repeated account replaces the stored user.
  if (user.userAccount) usersDict_[*user.userAccount] = user;
}

void DirectoryStandIn::prepareToGetContactInfo(const std::string& account) {
  if (!account.empty()) network_.intoSendQueue(core::PackParse::userDeatilInfo(account));
}

void DirectoryStandIn::prepareToGetDeptList() { network_.intoSendQueue(core::PackParse::deptListPacket("1")); }

void DirectoryStandIn::prepareToGetRosterList() { network_.intoSendQueue(core::PackParse::deptListPacket("2")); }

void DirectoryStandIn::prepareToGetGroupList() { network_.intoSendQueue(core::PackParse::groupListPacket()); }

}  // namespace app
