/*
 * Reads a text folder listing into rows of files and top-level folder names, and rebuilds the
 * listing of one subfolder. A listing's first and last lines are a header and a trailer and are
 * skipped; each line between is "path;id". A path holding a backslash lies inside a folder, any
 * other names a file.
 */
#include "data/FolderListing.h"

#include <unordered_set>

#include "data/TextPieces.h"

namespace data {

namespace {

constexpr char kPathSeparator = '\\';

}  // namespace

std::vector<std::string_view> FolderListing::lines(std::string_view content) { return splitPieces(content, '\n'); }

std::vector<FolderListRow> FolderListing::ParseMessageFromContent(const OptionalText& content,
                                                                  const OptionalText& size) {
  std::vector<FolderListRow> rows;
  if (!content) return rows;
  const auto all = lines(*content);
  // Fewer than three lines leave no entry between header and trailer.
  if (all.size() < 3) return rows;
  std::vector<std::string_view> folderPaths;
  // Indexes 1 to size-2: five lines give entries 1, 2 and 3.
  for (std::size_t i = 1; i + 1 < all.size(); ++i) {
    const auto pieces = splitPieces(all[i], ';');
    if (pieces.size() < 2) continue;
    const std::string_view path = pieces[0];
    if (path.find(kPathSeparator) != std::string_view::npos) {
      folderPaths.push_back(path);
      continue;
    }
    auto file = std::make_shared<Attachment>();
    file->attachmentGuid = std::string(pieces[1]);
    // Example: path "a.txt" with ID "g1" gives the name "g1_a.txt".
    file->attachmentName = std::string(pieces[1]) + "_" + std::string(path);
    // Every file row gets the one size passed in, not a size of its own.
    file->attachmentSize = size;
    rows.emplace_back(std::move(file));
  }
  // A peer's listing may hold any number of entries: names already seen are
  // looked up in a hash set, so the whole listing is read in linear time.
  std::unordered_set<std::string_view> seen;
  seen.reserve(folderPaths.size());
  for (std::string_view path : folderPaths) {
    // Example: "docs\x\y.txt" gives the folder name "docs".
    const std::string_view name = path.substr(0, path.find(kPathSeparator));
    // The views point into content, which outlives the set; file rows come first, then folders in
    // first-seen order.
    if (!seen.insert(name).second) continue;
    rows.emplace_back(std::string(name));
  }
  return rows;
}

std::vector<FolderListRow> FolderListing::ParseFolderFromContent(const std::vector<MessageFilePiece>& pieces) {
  std::vector<FolderListRow> rows;
  for (const MessageFilePiece& piece : pieces) {
    // Pieces of any other kind, and null pointers, are left out.
    if (const auto* file = std::get_if<std::shared_ptr<Attachment>>(&piece); file && *file)
      rows.emplace_back(*file);
    else if (const auto* folder = std::get_if<std::shared_ptr<AttachmentFolder>>(&piece); folder && *folder)
      rows.emplace_back(*folder);
  }
  return rows;
}

std::string FolderListing::Reassemble(std::string_view content, std::string_view folderName) {
  // Empty content gives an empty text, not a bare header and trailer.
  if (content.empty()) return {};
  const auto all = lines(content);
  std::string kept;
  bool first = true;
  for (std::size_t i = 1; i + 1 < all.size(); ++i) {
    const auto pieces = splitPieces(all[i], ';');
    if (pieces.size() < 2) continue;
    const std::string_view path = pieces[0];
    const std::size_t cut = path.find(kPathSeparator);
    // Only paths under folderName are kept, minus that prefix: for "docs", "docs\y.txt;g1" becomes
    // "y.txt;g1".
    if (cut == std::string_view::npos || path.substr(0, cut) != folderName) continue;
    if (!first) kept += '\n';
    first = false;
    kept.append(path.substr(cut + 1)).append(";").append(pieces[1]);
  }
  // A listing of one line has no trailer of its own: the header stands for both.
  return std::string(all.front()) + "\n" + kept + "\n" + std::string(all.back());
}

}  // namespace data
