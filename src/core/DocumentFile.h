#pragma once
#include <map>
#include <optional>
#include <string>

#include "platform/Dates.h"

namespace core {

// A file of the document server, filled from its XML listings.
struct DocumentFile {
  std::optional<std::string> ObjID;
  std::optional<std::string> style;
  std::optional<std::string> name;
  std::optional<std::string> createName;
  std::optional<std::string> fileSize;
  std::optional<std::string> version;
  std::optional<std::string> userData;
  std::optional<std::string> parentID;
  std::optional<std::string> Ace;
  std::optional<platform::UnixTime> createDate;
  std::optional<platform::UnixTime> modifyDate;
  bool isRead = false;
  bool isDownLoad = false;                        // may be downloaded, derived from Ace
  std::map<std::string, std::string> customInfo;  // transfer state while downloading
};

}  // namespace core
