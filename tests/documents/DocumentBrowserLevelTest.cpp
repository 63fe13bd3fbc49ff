// The document browser's decisions without widgets: the rights of files,
// the roots each side shows, listings of other folders and what a tap does.
#include <gtest/gtest.h>

#include "screens/documents/DocumentBrowserLevel.h"

namespace {

using screens::DocumentBrowserLevel;
using Action = DocumentBrowserLevel::Action;

// Builds a listed file whose name is its ID plus ".pdf". Each test varies the Ace, the listing's
// downloadable flag and the creator, which defaults to one fixed name.
std::shared_ptr<core::DocumentFile> makeFile(const std::string& objID, std::optional<std::string> ace = {},
                                             bool listedDownloadable = false, const std::string& creator = "Bob") {
  auto file = std::make_shared<core::DocumentFile>();
  file->ObjID = objID;
  file->name = objID + ".pdf";
  file->Ace = std::move(ace);
  file->isDownLoad = listedDownloadable;
  file->createName = creator;
  return file;
}

// Builds a folder with class ID "102" and Ace "33"; the child-level test expects these two to be
// handed down.
std::shared_ptr<core::DocumentFolder> makeFolder(const std::string& objID, const std::string& type,
                                                 const std::string& name, bool readable = true) {
  auto folder = std::make_shared<core::DocumentFolder>();
  folder->ObjID = objID;
  folder->type = type;
  folder->name = name;
  folder->isRead = readable;
  folder->mClassID = "102";
  folder->Ace = "33";
  return folder;
}

// A level for folder "0110" under class "101"; only the parent's Ace and the side change between
// tests.
DocumentBrowserLevel folderLevel(const std::string& parentAce, bool personal = false) {
  return DocumentBrowserLevel("0110", "Policies", "101", parentAce, personal);
}

TEST(DocumentBrowserLevelTest, FileWithoutRightsInheritsTheFolders) {
  struct Case {
    std::string folderAce;
    bool downloadable;
  };
  // At least 16 and odd; the leading digits count; an empty folder code
  // with an empty file code lets it through.
  const Case cases[] = {{"17", true}, {"17x", true}, {"33", true}, {"15", false}, {"16", false},
                        {"-17", false}, {"abc", false}, {"", true}};
  for (const auto& c : cases) {
    // An absent and an empty file Ace both count as no rights of its own, so each folder code is
    // tried with both.
    for (const std::optional<std::string>& fileAce : {std::optional<std::string>(), std::optional<std::string>("")}) {
      auto file = makeFile("f");
      file->Ace = fileAce;
      folderLevel(c.folderAce).settleFileRights(*file);
      EXPECT_EQ(file->isDownLoad, c.downloadable) << "folder Ace \"" << c.folderAce << "\"";
      // Even a refusing folder code is copied into the file, so the file always ends with the
      // folder's code.
      EXPECT_EQ(file->Ace.value_or(""), c.folderAce) << "the file takes the folder's code";
    }
  }
}

TEST(DocumentBrowserLevelTest, FileWithRightsOfItsOwnKeepsTheListingsVerdict) {
  // Each file's own code disagrees with its folder's, and its listed flag already matches that
  // code. Settling must leave both the flag and the code as they were.
  auto refused = makeFile("a", "16", false);
  auto allowed = makeFile("b", "17", true);
  folderLevel("17").settleFileRights(*refused);
  folderLevel("16").settleFileRights(*allowed);
  EXPECT_FALSE(refused->isDownLoad);
  EXPECT_EQ(refused->Ace, "16");
  EXPECT_TRUE(allowed->isDownLoad);
}

TEST(DocumentBrowserLevelTest, OwnFilesOpenOnThePersonalSideOnly) {
  for (bool personal : {true, false}) {
    DocumentBrowserLevel level = folderLevel("16", personal);
    // applyListing accepts this listing because it names the level's own folder "0110"; a listing
    // for another folder is refused in a later test.
    ASSERT_TRUE(level.applyListing("0110", {makeFile("mine", "16", false, "Demo User"),
                                            makeFile("theirs", "16", false, "Bob")}));
    // Row 0's creator is the name passed to select, so it opens on the personal side only. Another
    // creator's file is refused on both sides.
    EXPECT_EQ(level.select(0, "Demo User").action, personal ? Action::OpenFile : Action::NoPermission);
    EXPECT_EQ(level.select(1, "Demo User").action, Action::NoPermission);
  }
}

// An empty name is nobody's: an own user without a name owns no file, not
// even one whose creator has no name either.
TEST(DocumentBrowserLevelTest, AnEmptyOwnNameOwnsNothing) {
  DocumentBrowserLevel level = folderLevel("16", true);
  auto unnamed = makeFile("unnamed", "16", false, "");
  auto noCreator = makeFile("noCreator", "16", false);
  // Resetting makes the creator absent, a different case from the first file's empty name.
  noCreator->createName.reset();
  ASSERT_TRUE(level.applyListing("0110", {unnamed, noCreator, makeFile("bobs", "16", false, "Bob")}));
  for (int row = 0; row < 3; ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(level.select(row, "").action, Action::NoPermission);
  }
  EXPECT_FALSE(unnamed->isDownLoad);
  // The same row opens once a matching non-empty name is passed, so the refusals above come from
  // the empty name alone.
  EXPECT_EQ(level.select(2, "Bob").action, Action::OpenFile);
}

TEST(DocumentBrowserLevelTest, EachSideShowsItsRootTypeInTheOrderReceived) {
  // Type "1" roots appear on the public side and type "3" on the personal side; type "2" appears
  // on neither.
  const core::DocumentFolderList roots = {makeFolder("a", "3", "Mine"), makeFolder("b", "1", "Handbooks"),
                                          makeFolder("c", "2", "Other"), makeFolder("d", "1", "Forms"),
                                          makeFolder("e", "3", "MyRoot")};
  DocumentBrowserLevel publicSide(screens::kPublicDocumentsID, "Public Document", "", "", false);
  DocumentBrowserLevel personalSide(screens::kPersonalDocumentsID, "Personal Documents", "", "", false);
  publicSide.applyRoots(roots);
  personalSide.applyRoots(roots);
  auto names = [](const DocumentBrowserLevel& level) {
    std::vector<std::string> out;
    for (const auto& item : level.datasource())
      out.push_back(std::get<std::shared_ptr<core::DocumentFolder>>(item)->name.value_or(""));
    return out;
  };
  EXPECT_EQ(names(publicSide), (std::vector<std::string>{"Handbooks", "Forms"}));
  // Arrival order is kept. Of the two type "3" roots, the second is listed under the side's title
  // rather than its own name.
  EXPECT_EQ(names(personalSide), (std::vector<std::string>{"Mine", "Personal Documents"}));
}

TEST(DocumentBrowserLevelTest, ListingOfAnotherFolderChangesNothing) {
  DocumentBrowserLevel level = folderLevel("17");
  ASSERT_TRUE(level.applyListing("0110", {makeFile("kept")}));
  // A listing for "0999" is refused and the earlier row stays, so a late answer cannot replace the
  // shown folder.
  EXPECT_FALSE(level.applyListing("0999", {makeFile("late1"), makeFile("late2")}));
  ASSERT_EQ(level.datasource().size(), 1u);
  EXPECT_EQ(std::get<std::shared_ptr<core::DocumentFile>>(level.datasource()[0])->ObjID, "kept");
}

TEST(DocumentBrowserLevelTest, TopLevelAndTapsOnFolders) {
  DocumentBrowserLevel top(screens::kDocumentTopLevelID, "", "", "", false);
  // The two rows are built from the titles passed in, without any listing; the first opens the
  // folder "0001".
  top.loadTopLevel("Public Document", "Personal Documents");
  ASSERT_EQ(top.datasource().size(), 2u);
  const auto first = top.select(0, "me");
  ASSERT_EQ(first.action, Action::OpenFolder);
  EXPECT_EQ(first.folder->ObjID, "0001");

  // A root level tells its side to the levels below it.
  DocumentBrowserLevel personal(screens::kPersonalDocumentsID, "Personal Documents", "", "", false);
  personal.applyRoots({makeFolder("r", "3", "Projects"), makeFolder("x", "3", "Locked", false)});
  const auto opened = personal.select(0, "me");
  ASSERT_EQ(opened.action, Action::OpenFolder);
  // childLevel copies the opened folder's ID, class ID and Ace into the new level and passes the
  // personal side down.
  DocumentBrowserLevel child = personal.childLevel(*opened.folder);
  EXPECT_EQ(child.documentObjID(), "r");
  EXPECT_EQ(child.documentClassID(), "102");
  EXPECT_EQ(child.documentParentAce(), "33");
  EXPECT_TRUE(child.isPersonDoc());
  // An unreadable folder (isRead false) gives FolderLocked, and row 7, past the end, gives
  // Nothing.
  EXPECT_EQ(personal.select(1, "me").action, Action::FolderLocked);
  EXPECT_EQ(personal.select(7, "me").action, Action::Nothing);
}

}  // namespace
