#pragma once
#include <memory>
#include <string>

#include "core/DocumentItem.h"

namespace screens {

// The folders of the document browser that the server does not list: the
// top level and its two sides.
inline constexpr char kDocumentTopLevelID[] = "0";
inline constexpr char kPublicDocumentsID[] = "0001";
inline constexpr char kPersonalDocumentsID[] = "0002";
// A personal root of this name is shown as "Personal Documents".
inline constexpr char kMyRootName[] = "MyRoot";
inline constexpr char kMyRootShownName[] = "Personal Documents";

// What one level of the document browser shows and decides, without
// widgets: its folder, its rows in the order received, the rights of its
// files and what a tap on a row does.
class DocumentBrowserLevel {
 public:
  DocumentBrowserLevel(std::string objID, std::string name, std::string classID, std::string parentAce,
                       bool isPersonDoc);

  const std::string& documentObjID() const { return objID_; }
  const std::string& documentObjName() const { return name_; }
  const std::string& documentClassID() const { return classID_; }
  const std::string& documentParentAce() const { return parentAce_; }
  bool isPersonDoc() const { return isPersonDoc_; }
  const core::DocumentItemList& datasource() const { return datasource_; }

  bool isTopLevel() const { return objID_ == kDocumentTopLevelID; }
  // The public or the personal side: its rows are the server's roots.
  bool isRootLevel() const { return objID_ == kPublicDocumentsID || objID_ == kPersonalDocumentsID; }

  // The top level's two folders, readable, without class or rights.
  void loadTopLevel(const std::string& publicName, const std::string& personalName);
  // A root listing: the roots of this side's type ("1" public, "3"
  // personal) in the order received; a personal "MyRoot" is renamed.
  void applyRoots(const core::DocumentFolderList& roots);
  // A folder listing; false (nothing changes) when it lists another folder.
  bool applyListing(const std::string& listedFolderObjID, const core::DocumentItemList& items);

  // Settles a file's right to be downloaded before its row shows: a file
  // without rights of its own takes this folder's (downloadable when they
  // are at least 16 and odd), or is downloadable when the folder has none
  // either; a file with rights of its own keeps the listing's verdict.
  void settleFileRights(core::DocumentFile& file) const;

  // What a tap on a row does.
  enum class Action { Nothing, OpenFolder, FolderLocked, OpenFile, NoPermission };
  struct Selection {
    Action action = Action::Nothing;
    std::shared_ptr<core::DocumentFolder> folder;
    std::shared_ptr<core::DocumentFile> file;
  };
  // On the personal side a file created by the own user (by display name,
  // never an empty one) may always be downloaded.
  Selection select(int row, const std::string& ownUserName);
  // The level a readable folder of this one opens.
  DocumentBrowserLevel childLevel(const core::DocumentFolder& folder) const;

 private:
  std::string objID_, name_, classID_, parentAce_;
  bool isPersonDoc_;
  core::DocumentItemList datasource_;
};

}  // namespace screens
