/*
 * Holds one level of the document browser as plain data: the folder's ID, name, class and
 * inherited rights, which side it is on, and the rows it shows. The rows are filled by
 * loadTopLevel for the top level, applyRoots for a side, or applyListing for a folder, and each
 * call replaces them. select turns a tapped row into an action and settles a file's download right
 * along the way. childLevel builds the level for an opened folder, passing that folder's rights
 * and the current side down.
 */
#include "screens/documents/DocumentBrowserLevel.h"

#include "core/DocumentRights.h"
#include "platform/LocalizedStrings.h"

namespace screens {

namespace {
// applyRoots keeps a root only when its type equals this side's constant. A root with no type
// never matches.
constexpr char kPublicRootType[] = "1";
constexpr char kPersonalRootType[] = "3";
}  // namespace

DocumentBrowserLevel::DocumentBrowserLevel(std::string objID, std::string name, std::string classID,
                                           std::string parentAce, bool isPersonDoc)
    : objID_(std::move(objID)),
      name_(std::move(name)),
      classID_(std::move(classID)),
      parentAce_(std::move(parentAce)),
      isPersonDoc_(isPersonDoc) {}

void DocumentBrowserLevel::loadTopLevel(const std::string& publicName, const std::string& personalName) {
  datasource_.clear();
  // Both top-level folders are marked readable, so select always opens them and never reports them
  // as locked.
  for (const auto& [id, name] : {std::pair{kPublicDocumentsID, publicName}, {kPersonalDocumentsID, personalName}}) {
    auto folder = std::make_shared<core::DocumentFolder>();
    folder->ObjID = id;
    folder->name = name;
    folder->isRead = true;
    datasource_.emplace_back(std::move(folder));
  }
}

void DocumentBrowserLevel::applyRoots(const core::DocumentFolderList& roots) {
  // The personal side wants the personal type. Every other level, including the public side, wants
  // the public type.
  const std::string wanted = objID_ == kPersonalDocumentsID ? kPersonalRootType : kPublicRootType;
  datasource_.clear();
  for (const auto& root : roots) {
    // Null roots are skipped as well.
    if (!root || root->type.value_or("") != wanted) continue;
    // This renames the shared root object itself, so anything else holding the same pointer also
    // sees the localized name.
    if (objID_ == kPersonalDocumentsID && root->name == kMyRootName) root->name = platform::localized(kMyRootShownName);
    datasource_.emplace_back(root);
  }
}

bool DocumentBrowserLevel::applyListing(const std::string& listedFolderObjID, const core::DocumentItemList& items) {
  // A reply meant for another folder leaves the rows untouched, so a late listing cannot overwrite
  // this level.
  if (listedFolderObjID != objID_) return false;
  datasource_ = items;
  return true;
}

void DocumentBrowserLevel::settleFileRights(core::DocumentFile& file) const {
  // A rights string that is present but empty counts as no rights of its own.
  const bool ownRights = file.Ace && !file.Ace->empty();
  if (ownRights) return;
  // The inherited rights are written into the file. A second call therefore finds rights of its
  // own and returns early, keeping the first verdict. The row and a later tap see the same result.
  if (!parentAce_.empty()) {
    file.Ace = parentAce_;
    file.isDownLoad = core::DocumentRights::inheritedFileIsDownloadable(parentAce_);
  } else {
    file.isDownLoad = true;
  }
}

DocumentBrowserLevel::Selection DocumentBrowserLevel::select(int row, const std::string& ownUserName) {
  // On the two sides, the side flag comes from the level's own ID, overriding the constructor's
  // value. Deeper levels keep the flag that childLevel passed down.
  if (objID_ == kPublicDocumentsID) isPersonDoc_ = false;
  if (objID_ == kPersonalDocumentsID) isPersonDoc_ = true;
  Selection selection;
  // An out-of-range row, a null folder or a null file yields Action::Nothing with no folder or
  // file.
  if (row < 0 || row >= static_cast<int>(datasource_.size())) return selection;
  const core::DocumentItem& item = datasource_[static_cast<std::size_t>(row)];
  if (const auto* folder = std::get_if<std::shared_ptr<core::DocumentFolder>>(&item)) {
    // A folder the user may not read says so instead of doing nothing.
    if (*folder) selection = {(*folder)->isRead ? Action::OpenFolder : Action::FolderLocked, *folder, nullptr};
    return selection;
  }
  const auto& file = std::get<std::shared_ptr<core::DocumentFile>>(item);
  if (!file) return selection;
  settleFileRights(*file);
  // An empty name is nobody's: it never makes a file the own user's.
  if (isPersonDoc_ && !ownUserName.empty() && file->createName == ownUserName) file->isDownLoad = true;
  selection.file = file;
  selection.action = file->isDownLoad ? Action::OpenFile : Action::NoPermission;
  return selection;
}

// Missing folder fields become empty strings. An empty Ace makes the child's files without rights
// of their own downloadable.
DocumentBrowserLevel DocumentBrowserLevel::childLevel(const core::DocumentFolder& folder) const {
  return DocumentBrowserLevel(folder.ObjID.value_or(""), folder.name.value_or(""), folder.mClassID.value_or(""),
                              folder.Ace.value_or(""), isPersonDoc_);
}

}  // namespace screens
