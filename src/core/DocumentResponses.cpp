#include "core/DocumentResponses.h"

#include <libxml/tree.h>

#include <map>
#include <memory>
#include <optional>

#include "core/DocumentRights.h"
#include "platform/Dates.h"
#include "platform/Text.h"
#include "platform/XmlDocument.h"

namespace core {

namespace {

constexpr char kRootClassID[] = "102";

using platform::XmlDocument;

// The body as text: the listings come in GB18030.
std::unique_ptr<XmlDocument> parseListing(const std::string& body) {
  auto doc = std::make_unique<XmlDocument>(platform::gb18030ToUtf8(body), "UTF-8");
  if (!doc->ok()) doc.reset();
  return doc;
}

void collect(xmlNodePtr node, const char* name, std::vector<xmlNodePtr>& out) {
  for (xmlNodePtr n = node; n; n = n->next) {
    if (n->type != XML_ELEMENT_NODE) continue;
    if (XmlDocument::name(n) == name) out.push_back(n);
    collect(n->children, name, out);
  }
}

// Every element of that name in the document, in document order ("//NAME").
std::vector<xmlNodePtr> elementsNamed(const XmlDocument& doc, const char* name) {
  std::vector<xmlNodePtr> out;
  collect(doc.root(), name, out);
  return out;
}

std::string attr(xmlNodePtr node, const char* name) { return XmlDocument::attribute(node, name); }

std::optional<platform::UnixTime> dateAttr(xmlNodePtr node, const char* name) {
  std::string text = attr(node, name);
  if (text.empty()) return std::nullopt;
  return platform::parseLocal(text, platform::kDateTimePattern);
}

// The attributes a root and a folder element share.
std::shared_ptr<DocumentFolder> folderFrom(xmlNodePtr node) {
  auto folder = std::make_shared<DocumentFolder>();
  folder->ObjID = attr(node, "ObjID");
  folder->type = attr(node, "Type");
  folder->style = attr(node, "Style");
  folder->name = attr(node, "Name");
  folder->Ace = attr(node, "Ace");
  folder->DispName = attr(node, "DispName");
  folder->rootSize = attr(node, "RootSize");
  folder->usedSize = attr(node, "UsedSize");
  return folder;
}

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
  auto doc = parseListing(command.content);
  if (!doc) return;
  DocumentFolderList roots;
  for (xmlNodePtr node : elementsNamed(*doc, "ROOT")) {
    auto folder = folderFrom(node);
    folder->mClassID = kRootClassID;
    folder->isRead = DocumentRights::folderIsRead(*folder->Ace);
    roots.push_back(std::move(folder));
  }
  documentFolderArray = mergeRoots(roots);
}

void ResponseDLSD::unpackResolve(const KvxCommand& command) {
  documentArray.clear();
  // The "FSML" element's own ObjID and ClassID are not read: which folder a
  // listing is for follows from the request it answers.
  auto doc = parseListing(command.content);
  if (!doc) return;
  for (xmlNodePtr node : elementsNamed(*doc, "FOLDER")) {
    auto folder = folderFrom(node);
    folder->mClassID = attr(node, "ClassID");
    folder->createName = attr(node, "CreatorName");
    folder->createDate = dateAttr(node, "CreateDate");
    documentArray.emplace_back(std::move(folder));
  }
  for (xmlNodePtr node : elementsNamed(*doc, "FILE")) {
    auto file = std::make_shared<DocumentFile>();
    file->ObjID = attr(node, "ObjID");
    file->style = attr(node, "Style");
    file->createName = attr(node, "CreatorName");
    file->createDate = dateAttr(node, "CreateDate");
    file->modifyDate = dateAttr(node, "ModifyDate");
    file->fileSize = attr(node, "FileSize");
    file->version = attr(node, "Ver");
    file->userData = attr(node, "UserData");
    file->name = XmlDocument::text(node);
    file->Ace = attr(node, "Ace");
    if (!file->Ace->empty()) file->isDownLoad = DocumentRights::fileIsDownloadable(*file->Ace);
    documentArray.emplace_back(std::move(file));
  }
}

}  // namespace core
