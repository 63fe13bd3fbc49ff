/*
 * Checks that the document account link takes the document server and own user ID from the
 * preferences and the current user. It also checks that the link makes the account's Document
 * folder under the archive root and records downloaded documents as document-file attachment rows
 * in the store. The fixture sets the current account to "alice" and builds the link on the same
 * preferences, user manager, archive and store that the tests change. Tests that write rows call
 * open() first.
 */
#include <gtest/gtest.h>

#include "data/DocumentAccountLink.h"
#include "data_tests/StoreFixture.h"

using namespace data;

namespace {

class DocumentAccountLinkTest : public storetest::StoreFixture {
 protected:
  // The account set here decides the folder name below the archive root.
  DocumentAccountLinkTest() { users.myUserInfo()->userAccount = "alice"; }

  AppPrefsManager prefs;
  MyUserManager users;
  ArchiveManager archive{users, xdg.dataHome() / "accounts"};
  DocumentAccountLink link{prefs, users, archive, *dao};
};

TEST_F(DocumentAccountLinkTest, ServerAndOwnUserComeFromThePreferencesAndTheCurrentUser) {
  prefs.docServerIP = "10.1.2.3";
  prefs.docServerPort = 9100;
  users.myUserInfo()->userID = "1001";
  EXPECT_EQ(link.docServerIP(), "10.1.2.3");
  EXPECT_EQ(link.docServerPort(), 9100);
  EXPECT_EQ(link.ownUserID(), "1001");
}

TEST_F(DocumentAccountLinkTest, DocumentFolderIsTheAccountsAndIsMade) {
  auto folder = link.absoluteDocPath();
  ASSERT_TRUE(folder);
  EXPECT_EQ(*folder, xdg.dataHome() / "accounts" / "alice" / "Document");
  EXPECT_TRUE(std::filesystem::is_directory(*folder));
  // With no current account, no path is given, rather than a folder.
  users.myUserInfo()->userAccount = std::nullopt;
  EXPECT_FALSE(link.absoluteDocPath());
}

TEST_F(DocumentAccountLinkTest, DownloadedDocumentIsListedAmongTheDownloadedFiles) {
  open();
  core::DownloadedDocument document;
  document.objID = "0300";
  document.name = "报告.pdf";
  document.size = "2048";
  document.createName = "Bob";
  // Both dates are expected back exactly as given.
  document.createDate = 1425259800;
  document.modifyDate = 1425459909;
  link.addDownloadedDocument(document);
  link.addDownloadedDocument(document);  // fetched again: still one row
  auto all = dao->getAllDownLoadFile();
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0]->attachmentGuid, "0300");
  EXPECT_EQ(all[0]->attachmentName, "报告.pdf");
  EXPECT_EQ(all[0]->attachmentSize, "2048");
  EXPECT_TRUE(all[0]->isDocFile);
  EXPECT_EQ(all[0]->attachmentCreater, "Bob");
  EXPECT_EQ(all[0]->attachmentCreateDate, 1425259800);
  EXPECT_EQ(all[0]->attachmentModifyDate, 1425459909);
}

// A second document with the same file name takes over the first one's row, while a file-server
// attachment of that name stays. Re-adding the same objID under a new name updates that row in
// place.
TEST_F(DocumentAccountLinkTest, DocumentWrittenUnderAnotherDocumentsNameTakesOverTheRow) {
  open();
  Attachment sent;  // a file-server file of the same name stays listed
  sent.attachmentGuid = "G1";
  sent.attachmentName = "ab.pdf";
  ASSERT_TRUE(dao->addAttachmentWith(sent));
  core::DownloadedDocument first;
  first.objID = "0301";
  first.name = "ab.pdf";  // "a b.pdf" on the server
  core::DownloadedDocument second;
  second.objID = "0302";
  second.name = "ab.pdf";
  link.addDownloadedDocument(first);
  link.addDownloadedDocument(second);
  EXPECT_FALSE(dao->getAttachmentWithID("0301"));
  ASSERT_TRUE(dao->getAttachmentWithID("0302"));
  EXPECT_TRUE(dao->getAttachmentWithID("G1"));
  // Fetched again under a new name: one row, the new name.
  second.name = "ab2.pdf";
  link.addDownloadedDocument(second);
  EXPECT_EQ(dao->getAttachmentWithID("0302")->attachmentName, "ab2.pdf");
  // 0301 is gone, so the two downloaded rows are what remains after the rename.
  EXPECT_EQ(dao->getAllDownLoadFile().size(), 2u);
}

}  // namespace
