#include "core/DocumentResponses.h"

#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "core/DocumentRights.h"
#include "platform/Dates.h"
#include "platform/Text.h"
#include "platform/XmlStreamReader.h"

namespace core {

namespace {

constexpr char kRootClassID[] = "102";

using Attributes = platform::XmlStreamReader::Attributes;

std::string attr(const Attributes& attributes, const char* name) {
  auto found = attributes.find(name);
  return found == attributes.end() ? std::string() : std::string(found->second);
}

std::optional<platform::UnixTime> dateAttr(const Attributes& attributes, const char* name) {
  std::string text = attr(attributes, name);
  if (text.empty()) return std::nullopt;
  static const std::string pattern(platform::kDateTimePattern);
  return platform::parseLocal(text, pattern);
}

// The attributes a root and a folder element share.
std::shared_ptr<DocumentFolder> folderFrom(const Attributes& attributes) {
  auto folder = std::make_shared<DocumentFolder>();
  folder->ObjID = attr(attributes, "ObjID");
  folder->type = attr(attributes, "Type");
  folder->style = attr(attributes, "Style");
  folder->name = attr(attributes, "Name");
  folder->Ace = attr(attributes, "Ace");
  folder->DispName = attr(attributes, "DispName");
  folder->rootSize = attr(attributes, "RootSize");
  folder->usedSize = attr(attributes, "UsedSize");
  return folder;
}

// A folder element of a "DLSD" listing.
std::shared_ptr<DocumentFolder> childFolderFrom(const Attributes& attributes) {
  auto folder = folderFrom(attributes);
  folder->mClassID = attr(attributes, "ClassID");
  folder->createName = attr(attributes, "CreatorName");
  folder->createDate = dateAttr(attributes, "CreateDate");
  return folder;
}

// A file element of a "DLSD" listing, without its name (the element's text).
std::shared_ptr<DocumentFile> fileFrom(const Attributes& attributes) {
  auto file = std::make_shared<DocumentFile>();
  file->ObjID = attr(attributes, "ObjID");
  file->style = attr(attributes, "Style");
  file->createName = attr(attributes, "CreatorName");
  file->createDate = dateAttr(attributes, "CreateDate");
  file->modifyDate = dateAttr(attributes, "ModifyDate");
  file->fileSize = attr(attributes, "FileSize");
  file->version = attr(attributes, "Ver");
  file->userData = attr(attributes, "UserData");
  file->Ace = attr(attributes, "Ace");
  if (!file->Ace->empty()) file->isDownLoad = DocumentRights::fileIsDownloadable(*file->Ace);
  file->name.emplace();
  return file;
}

// Reads a listing as it streams by, building no document: a listing of ten
// thousand entries would otherwise cost a tree of a few hundred thousand
// nodes. Takes every element named `folderName` (roots or folders) and
// "FILE" (when files are read), wherever it stands, in document order; a
// file's name is all the text inside its element.
class ListingReader : public platform::XmlStreamReader::Handler {
 public:
  using FolderMaker = std::shared_ptr<DocumentFolder> (*)(const Attributes&);
  ListingReader(const char* folderName, FolderMaker makeFolder, bool readsFiles)
      : folderName_(folderName), makeFolder_(makeFolder), readsFiles_(readsFiles) {}

  // Reads the body; false, with no records, when it is no well-formed document.
  bool read(const std::string& body) {
    // The body as text: the listings come in GB18030.
    if (platform::XmlStreamReader::parse(platform::gb18030ToUtf8(body), *this)) return true;
    folders.clear();
    files.clear();
    return false;
  }

  void startElement(std::string_view name, const Attributes& attributes) override {
    ++depth_;
    if (name == folderName_) {
      folders.push_back(makeFolder_(attributes));
    } else if (readsFiles_ && name == "FILE") {
      files.push_back(fileFrom(attributes));
      openFiles_.push_back({files.size() - 1, depth_});
    }
  }
  void characters(std::string_view chunk) override {
    for (const OpenFile& open : openFiles_) *files[open.index]->name += chunk;
  }
  void endElement(std::string_view) override {
    if (!openFiles_.empty() && openFiles_.back().depth == depth_) openFiles_.pop_back();
    --depth_;
  }

  DocumentFolderList folders;
  DocumentFileList files;

 private:
  struct OpenFile {
    std::size_t index;
    int depth;
  };
  const char* folderName_;
  FolderMaker makeFolder_;
  bool readsFiles_;
  int depth_ = 0;
  // The files whose elements are open (a file may hold another), innermost last.
  std::vector<OpenFile> openFiles_;
};

}  // namespace

DocumentFolderList ResponseDLRI::mergeRoots(const DocumentFolderList& roots) {
  DocumentFolderList merged;
  std::map<std::string, std::size_t> slotOf;
  for (const auto& root : roots) {
    const std::string id = root->ObjID.value_or("");
    auto [it, added] = slotOf.try_emplace(id, merged.size());
    if (added) {
      merged.push_back(root);
      continue;
    }
    auto& kept = merged[it->second];
    if (DocumentRights::aceValue(root->Ace.value_or("")) >= DocumentRights::aceValue(kept->Ace.value_or("")))
      kept = root;
  }
  return merged;
}

void ResponseDLRI::unpackResolve(const KvxCommand& command) {
  documentFolderArray.clear();
  ListingReader reader("ROOT", &folderFrom, false);
  if (!reader.read(command.content)) return;
  for (auto& folder : reader.folders) {
    folder->mClassID = kRootClassID;
    folder->isRead = DocumentRights::folderIsRead(*folder->Ace);
  }
  documentFolderArray = mergeRoots(reader.folders);
}

void ResponseDLSD::unpackResolve(const KvxCommand& command) {
  documentArray.clear();
  // The "FSML" element's own ObjID and ClassID are not read: which folder a
  // listing is for follows from the request it answers.
  ListingReader reader("FOLDER", &childFolderFrom, true);
  if (!reader.read(command.content)) return;
  documentArray.reserve(reader.folders.size() + reader.files.size());
  for (auto& folder : reader.folders) documentArray.emplace_back(std::move(folder));
  for (auto& file : reader.files) documentArray.emplace_back(std::move(file));
}

}  // namespace core
