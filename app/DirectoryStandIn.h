#pragma once
#include <map>
#include <string>

#include "core/NetworkHandler.h"
#include "data/DirectoryService.h"

namespace app {

// Stands in for the directory manager until it exists: it sends the login's
// directory requests ("USIM", "LSV" "1", "LSV" "2", "LGV") through the send
// queue and keeps the users handed to it; it reads no replies.
class DirectoryStandIn : public data::DirectoryService {
 public:
  explicit DirectoryStandIn(core::NetworkHandler& network) : network_(network) {}

  void storeUser(const data::QZUser& user) override;
  void prepareToGetContactInfo(const std::string& account) override;
  void setIsDownloadContactInfo(bool value) override { isDownloadContactInfo_ = value; }
  void prepareToGetDeptList() override;
  void prepareToGetRosterList() override;
  void loadAllGroupAndUser() override {}
  void prepareToGetGroupList() override;
  void cleanup() override { usersDict_.clear(); }

  const std::map<std::string, data::QZUser>& usersDict() const { return usersDict_; }
  bool isDownloadContactInfo() const { return isDownloadContactInfo_; }

 private:
  core::NetworkHandler& network_;
  std::map<std::string, data::QZUser> usersDict_;
  bool isDownloadContactInfo_ = false;
};

// Stands in for the conversation manager until it exists: nothing to clean.
class ConversationStandIn : public data::ConversationService {
 public:
  void clean() override {}
};

}  // namespace app
