#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "core/FileTransferRecord.h"
#include "core/KvxCommand.h"

namespace core {

// The commands of the file server. A request builds its command when made
// and hands it out as `kvxCmd`; a reply reads a received command (file form:
// the verb is parameter 0, names and values are taken as they arrive).
// File commands have no parameter besides the verb; every request carries
// platform "4".

// "fupload": announces an upload.
class RequestFUPLOAD {
 public:
  RequestFUPLOAD(const std::string& fileName, const std::string& fileGuid, const std::string& fileSize,
                 const std::string& fileMD5);
  const KvxCommand& kvxCmd() const { return cmd_; }

 private:
  KvxCommand cmd_;
};

// "fstart": asks for a file's data from the offset on.
class RequestFSTART {
 public:
  RequestFSTART(const std::string& fileId, std::int64_t fpoint);
  const KvxCommand& kvxCmd() const { return cmd_; }

 private:
  KvxCommand cmd_;
};

// "fget": asks for a file's information.
class RequestFGET {
 public:
  explicit RequestFGET(const std::string& guid);
  const KvxCommand& kvxCmd() const { return cmd_; }

 private:
  KvxCommand cmd_;
};

// "fdata": one piece of an upload, the piece as the body.
class RequestFDATA {
 public:
  RequestFDATA(const std::string& guid, const std::string& fpointer, std::string data, const std::string& dataLength);
  const KvxCommand& kvxCmd() const { return cmd_; }

 private:
  KvxCommand cmd_;
};

// "finfo": a file's information as a new record (guid, name, size, error).
struct ResponseFINFO {
  FileTransferRecord att;
  void unpackResolve(const KvxCommand& cmd);
};

// "fstart" from the server: the go-ahead for an upload from fpointer on.
struct ResponseFSTART {
  std::optional<std::string> fguid;
  std::optional<std::string> sfguid;
  std::optional<std::string> fpointer;
  void unpackResolve(const KvxCommand& cmd);
};

// "fdata" from the server: one piece of a download. `fpointer` is where the
// piece belongs in the file; absent when the server does not say.
struct ResponseFDATA {
  std::optional<std::string> fguid;
  std::optional<std::string> fpointer;
  std::string fdata;
  void unpackResolve(KvxCommand& cmd);  // takes the body over
};

// "fcancel": the server refused or cancelled a transfer; `errCode` absent
// when it gives no error.
struct ResponseFCANCEL {
  std::optional<std::string> guid;
  std::optional<std::string> errCode;
  void unpackResolve(const KvxCommand& cmd);
};

}  // namespace core
