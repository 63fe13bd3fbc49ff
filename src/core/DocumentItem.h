#pragma once
#include <memory>
#include <variant>
#include <vector>

#include "core/DocumentFile.h"
#include "core/DocumentFolder.h"

namespace core {

// One row of a folder listing: a sub-folder or a file.
using DocumentItem = std::variant<std::shared_ptr<DocumentFolder>, std::shared_ptr<DocumentFile>>;
using DocumentItemList = std::vector<DocumentItem>;
using DocumentFolderList = std::vector<std::shared_ptr<DocumentFolder>>;
using DocumentFileList = std::vector<std::shared_ptr<DocumentFile>>;

}  // namespace core
