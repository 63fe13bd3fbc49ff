#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "data/Attachment.h"
#include "data/AttachmentFolder.h"
#include "data/Message.h"

namespace data {

// One row of a folder list: a file, a folder piece of a mixed body, or the
// name of a sub-folder of a folder message.
using FolderListRow = std::variant<std::shared_ptr<Attachment>, std::shared_ptr<AttachmentFolder>, std::string>;

// The listing text of a folder message: lines separated by line feeds, the
// first a header and the last a trailer; each line between is an entry
// "path;ID[;...]" whose path components are separated by backslashes.
class FolderListing {
 public:
  // This level's files (stored name "ID_path", ID, the given size), in the
  // order of the text, then the sub-folders, each once, in the order of
  // their first entry. Fewer than three lines, or no text, give no rows;
  // entries without ";" are skipped.
  static std::vector<FolderListRow> ParseMessageFromContent(const OptionalText& content, const OptionalText& size);
  // The file and folder pieces of a mixed body, in order; texts are dropped.
  static std::vector<FolderListRow> ParseFolderFromContent(const std::vector<MessageFilePiece>& pieces);
  // The listing of one sub-folder: the header, the entries under the folder
  // with its name taken off their path, and the trailer. Empty text for none.
  static std::string Reassemble(std::string_view content, std::string_view folderName);

 private:
  static std::vector<std::string_view> lines(std::string_view content);
};

}  // namespace data
