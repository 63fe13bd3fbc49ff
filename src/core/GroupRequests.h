#pragma once
#include <string>

#include "core/Request.h"
#include "core/RequestFields.h"

namespace core {

// Requests about groups and their members. Users go on the wire by the part
// of their typed ID before the first "_".

// "DEV" group ID: dissolve a group.
class RequestRDEV : public Request {
 public:
  explicit RequestRDEV(const std::string& groupID);
};

// "LVF" group ID: the group's shared files.
class RequestLVF : public Request {
 public:
  explicit RequestLVF(const std::string& groupID);
};

// "REV" group ID, new name: rename a group.
class RequestRREV : public Request {
 public:
  RequestRREV(const std::string& newName, const std::string& groupID);
};

// "LIM" with "type" and "id" as properties (nothing sends it).
class RequestDLIM : public Request {
 public:
  RequestDLIM(const std::string& type, const std::string& groupID);
};

// "AUIX" user ID, "4", group ID: add a group member.
class RequestAUIX : public Request {
 public:
  RequestAUIX(const WireUser& user, const std::string& groupID);
};

// "UGO" group ID, user ID: hand a group to the user.
class RequestRUGO : public Request {
 public:
  RequestRUGO(const WireUser& user, const std::string& groupID);
};

// "REMX" user ID, "4", group ID: remove a group member.
class RequestREMX : public Request {
 public:
  RequestREMX(const WireUser& user, const std::string& groupID);
};

// "GVI" group ID: a group's information.
class RequestGVI : public Request {
 public:
  explicit RequestGVI(const std::string& groupID);
};

// "NEV" view type, name: create a group (view type "8") or the personal view.
class RequestRNEV : public Request {
 public:
  RequestRNEV(const std::string& groupName, const std::string& viewType);
};

// "GVS" file ID: a group shared file's details.
class RequestGVS : public Request {
 public:
  explicit RequestGVS(const std::string& shareFileID);
};

// "NEG" view type, view ID, name: create a personal-contact category or view.
class RequestNEG : public Request {
 public:
  RequestNEG(const std::string& viewID, const std::string& viewName, const std::string& viewType);
};

}  // namespace core
