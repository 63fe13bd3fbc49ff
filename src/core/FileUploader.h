#pragma once
#include <string>

namespace core {

// The upload side of the file-server client, as the conversation manager
// sends an attachment: answers false, queuing nothing, when the file cannot
// be read or the client is offline; otherwise the server's "fok" later
// arrives as "NoticationFileUploadData" (or "NoticationFileUploadFail").
class FileUploader {
 public:
  virtual ~FileUploader() = default;
  // `path` is the local file (the account's file or document folder and the
  // attachment's name); `name` and `guid` are announced to the server.
  virtual bool updateFileInfoWithPath(const std::string& path, const std::string& name, const std::string& guid,
                                      bool isDocFile) = 0;
};

}  // namespace core
