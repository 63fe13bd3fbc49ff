#pragma once
#include <optional>
#include <string>

#include "platform/Dates.h"

namespace core {

// A folder of the document server, filled from its XML listings. Shared by
// pointer: the document browser's rows are the records the client filled.
struct DocumentFolder {
  std::optional<std::string> ObjID;
  std::optional<std::string> type;      // "1" public root, "3" personal root
  std::optional<std::string> style;     // "4": its rights come by a "DGIA" request
  std::optional<std::string> name;
  std::optional<std::string> Ace;       // access-rights code, decimal text
  std::optional<std::string> DispName;
  std::optional<std::string> rootSize;
  std::optional<std::string> usedSize;
  std::optional<std::string> mClassID;  // "102" for top-level folders
  std::optional<std::string> createName;
  std::optional<std::string> parentID;
  std::optional<platform::UnixTime> createDate;
  bool isRead = false;                  // readable, derived from Ace
};

}  // namespace core
