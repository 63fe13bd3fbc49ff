/*
 * Builds the file server's request commands and reads its replies. Each request constructor fills
 * its KvxCommand once, with the verb, its properties and always the platform property. Each reply
 * copies properties by name into optional fields, which stay empty where the command lacks them.
 */
#include "core/FileServerCommands.h"

#include "core/PropertyKeys.h"
#include "core/Verbs.h"

namespace core {

RequestFUPLOAD::RequestFUPLOAD(const std::string& fileName, const std::string& fileGuid, const std::string& fileSize,
                               const std::string& fileMD5)
    : cmd_(verbs::kFupload) {
  cmd_.SetProp(props::kFname, fileName);
  cmd_.SetProp(props::kFguid, fileGuid);
  cmd_.SetProp(props::kFsize, fileSize);
  cmd_.SetProp(props::kFmd5, fileMD5);
  cmd_.SetProp(props::kPlatform, std::string(props::kPlatformThisClient));
}

// The same id goes under both kFguid and kSfguid; the offset is set as an integer, not text.
RequestFSTART::RequestFSTART(const std::string& fileId, std::int64_t fpoint) : cmd_(verbs::kFstart) {
  cmd_.SetProp(props::kFpointer, fpoint);
  cmd_.SetProp(props::kFguid, fileId);
  cmd_.SetProp(props::kSfguid, fileId);
  cmd_.SetProp(props::kPlatform, std::string(props::kPlatformThisClient));
}

RequestFGET::RequestFGET(const std::string& guid) : cmd_(verbs::kFget) {
  cmd_.SetProp(props::kPlatform, std::string(props::kPlatformThisClient));
  cmd_.SetProp(props::kFguid, guid);
}

// The length property is whatever the caller passes. takeOutgoing passes std::to_string(n) for an
// n-byte piece, so "1048576" goes with a 1 MiB body.
RequestFDATA::RequestFDATA(const std::string& guid, const std::string& fpointer, std::string data,
                           const std::string& dataLength)
    : cmd_(verbs::kFdata) {
  cmd_.SetProp(props::kFguid, guid);
  cmd_.SetProp(props::kFpointer, fpointer);
  cmd_.SetProp(props::kContentLength, dataLength);
  cmd_.SetProp(props::kPlatform, std::string(props::kPlatformThisClient));
  cmd_.content = std::move(data);
}

void ResponseFINFO::unpackResolve(const KvxCommand& cmd) {
  // Resets the record first, so a field missing from this command does not keep an earlier
  // unpack's value; isDocFile and customInfo stay at their defaults.
  att = FileTransferRecord{};
  att.attachmentGuid = cmd.GetProp(props::kFguid);
  att.attachmentName = cmd.GetProp(props::kFname);
  att.attachmentSize = cmd.GetProp(props::kFsize);
  att.attachmentError = cmd.GetProp(props::kFerror);
}

void ResponseFSTART::unpackResolve(const KvxCommand& cmd) {
  fguid = cmd.GetProp(props::kFguid);
  sfguid = cmd.GetProp(props::kSfguid);
  fpointer = cmd.GetProp(props::kFpointer);
}

void ResponseFDATA::unpackResolve(KvxCommand& cmd) {
  fguid = cmd.GetProp(props::kFguid);
  fpointer = cmd.GetProp(props::kFpointer);
  // Moves the body out, which is why cmd is not const; afterwards its content is moved-from and
  // must not be read again.
  fdata = std::move(cmd.content);
}

void ResponseFCANCEL::unpackResolve(const KvxCommand& cmd) {
  guid = cmd.GetProp(props::kFguid);
  errCode = cmd.GetProp(props::kFerror);
}

}  // namespace core
