#pragma once
#include <string>

#include "data/QZUser.h"

namespace data {

// What the login and the kick-off ask of the directory manager.
class DirectoryService {
 public:
  virtual ~DirectoryService() = default;
  // Keeps the user in the directory under its account.
  virtual void storeUser(const QZUser& user) = 0;
  // Asks for the user's details ("USIM"); nothing for an empty account.
  virtual void prepareToGetContactInfo(const std::string& account) = 0;
  virtual void setIsDownloadContactInfo(bool value) = 0;
  virtual void prepareToGetDeptList() = 0;    // "LSV" "1": the organisation views
  virtual void prepareToGetRosterList() = 0;  // "LSV" "2": the personal roster
  virtual void loadAllGroupAndUser() = 0;     // the stored units and users
  virtual void prepareToGetGroupList() = 0;   // "LGV"
  // Forgets the account's directory in memory: units, users, groups,
  // member lists, presence lists and lists or operations under way.
  virtual void cleanup() = 0;
};

// What the login and the kick-off ask of the conversation manager.
class ConversationService {
 public:
  virtual ~ConversationService() = default;
  // Holds the account's stored conversations in memory.
  virtual void loadAllConversation() = 0;
  // Forgets the account's conversations, their messages and the announcements.
  virtual void clean() = 0;
};

}  // namespace data
