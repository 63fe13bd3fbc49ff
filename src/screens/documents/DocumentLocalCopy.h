#pragma once
#include <filesystem>
#include <optional>

#include "core/DocumentFile.h"

namespace screens {

// The downloaded copy of a document: the file the document client writes
// for its name in the account's Document folder, when it is there and the
// store's downloaded-file row says it is this document's (two documents
// whose names lose their blanks to the same name share one file, and only
// the later download owns it). Nothing otherwise.
std::optional<std::filesystem::path> documentLocalCopy(const core::DocumentFile& file);

}  // namespace screens
