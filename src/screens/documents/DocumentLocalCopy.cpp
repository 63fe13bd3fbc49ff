/*
 * Finds a document's downloaded copy. The path is built from the client's file name inside the
 * Document folder. The result is returned only when a regular file is there and the store's row
 * for this document ID is a document row with that same name.
 */
#include "screens/documents/DocumentLocalCopy.h"

#include <system_error>

#include "core/DocumentManager.h"
#include "data/ArchiveManager.h"
#include "data/QZDAO.h"

namespace screens {

std::optional<std::filesystem::path> documentLocalCopy(const core::DocumentFile& file) {
  const auto name = core::DocumentManager::documentFileName(file.name);
  const auto folder = data::ArchiveManager::sharedManager().absoluteDocPath();
  if (!name || !folder || !file.ObjID || file.ObjID->empty()) return std::nullopt;
  const std::filesystem::path path = *folder / *name;
  std::error_code error;
  // A filesystem error while checking counts as no file.
  if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
  const auto row = data::QZDAO::sharedDAO().getAttachmentWithID(*file.ObjID);
  if (!row || !row->isDocFile || row->attachmentName != *name) return std::nullopt;
  return path;
}

}  // namespace screens
