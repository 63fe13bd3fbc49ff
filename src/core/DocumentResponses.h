#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "core/DocumentItem.h"
#include "core/KvxCommand.h"

namespace core {

// Readers of the document server's listing replies. A listing body is XML in
// GB18030; a body that does not parse gives no records. Attribute values are
// taken as text, a missing attribute giving an empty field.

// "DLRI": the root folders ("//ROOT"), entries of one ObjID merged.
class ResponseDLRI {
 public:
  void unpackResolve(const KvxCommand& command);
  DocumentFolderList documentFolderArray;

  // Of entries with equal ObjID keeps the one whose Ace has the greatest
  // value (the later one of equal values), in the order of first appearance.
  static DocumentFolderList mergeRoots(const DocumentFolderList& roots);
};

// "DLSD": a folder's children, "//FOLDER" entries first, then "//FILE"
// entries, each in document order.
class ResponseDLSD {
 public:
  void unpackResolve(const KvxCommand& command);
  DocumentItemList documentArray;
};

}  // namespace core
