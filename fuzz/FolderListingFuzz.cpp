// The folder listing of a folder message, read from any text: rows are
// files and sub-folders as promised, and every sub-folder's rebuilt listing
// reads again without fault.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/FileTransfers.h"
#include "data/FolderListing.h"

namespace {
void check(bool condition) {
  if (!condition) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string content(reinterpret_cast<const char*>(data), size);
  const auto rows = data::FolderListing::ParseMessageFromContent(content, std::string("7"));
  bool foldersStarted = false;
  for (const auto& row : rows) {
    if (const auto* file = std::get_if<std::shared_ptr<data::Attachment>>(&row)) {
      check(!foldersStarted);  // files come first
      check(*file && (*file)->attachmentGuid && (*file)->attachmentName);
      // The name the file would get on disk is one plain name.
      const std::string local = core::FileTransfers::downloadFileName((*file)->attachmentGuid, (*file)->attachmentName);
      check(local.find('/') == std::string::npos && local != "." && local != "..");
      check(local.size() <= core::FileTransfers::kLocalNameBytes);
    } else if (const auto* folder = std::get_if<std::string>(&row)) {
      foldersStarted = true;
      const std::string rebuilt = data::FolderListing::Reassemble(content, *folder);
      data::FolderListing::ParseMessageFromContent(rebuilt, std::nullopt);
    }
  }
  return 0;
}
