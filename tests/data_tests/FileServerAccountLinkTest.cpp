/*
 * Checks FileServerAccountLink against preferences, an archive under the test's data home and the
 * store. It covers which address and port the link reports, the per-account file folder it
 * creates, and how a finished download is recorded.
 */
#include <gtest/gtest.h>

#include "data/FileServerAccountLink.h"
#include "data_tests/StoreFixture.h"

using namespace data;

namespace {

class FileServerAccountLinkTest : public storetest::StoreFixture {
 protected:
  // The account name decides the folder, accounts/alice/File under the data home.
  FileServerAccountLinkTest() { users.myUserInfo()->userAccount = "alice"; }

  AppPrefsManager prefs;
  MyUserManager users;
  ArchiveManager archive{users, xdg.dataHome() / "accounts"};
  core::AppDelegate app;
  FileServerAccountLink link{prefs, archive, *dao, app};
};

TEST_F(FileServerAccountLinkTest, FileServerIsAtTheMessagingServersAddress) {
  prefs.loginServerIP = "10.1.2.3";
  prefs.fileServerIP = "10.9.9.9";  // from the login reply; not used for this connection
  prefs.fileServerPort = 7001;
  EXPECT_EQ(link.loginServerIP(), "10.1.2.3");
  EXPECT_EQ(link.fileServerPort(), 7001);
}

TEST_F(FileServerAccountLinkTest, FileFolderIsTheAccountsAndIsMade) {
  auto folder = link.absoluteFilePath();
  ASSERT_TRUE(folder);
  EXPECT_EQ(*folder, xdg.dataHome() / "accounts" / "alice" / "File");
  EXPECT_TRUE(std::filesystem::is_directory(*folder));
  // With no account there is no folder, so absoluteFilePath gives an empty result.
  users.myUserInfo()->userAccount = std::nullopt;
  EXPECT_FALSE(link.absoluteFilePath());
}

TEST_F(FileServerAccountLinkTest, CompletedDownloadIsListedAmongTheDownloadedFiles) {
  // The store is opened first because the record is written through dao.
  open();
  core::FileTransferRecord record;
  record.attachmentGuid = "G7";
  record.attachmentName = "报告.pdf";
  record.attachmentSize = "5000";
  // Marked as finished downloading, the state under which the test expects it to be listed.
  record.customInfo = {{core::transfer::kIsDownloading, core::transfer::kIsDownloadingFininsh}};
  link.addAttachmentWith(record);
  link.addAttachmentWith(record);  // fetched again: still one row
  auto all = dao->getAllDownLoadFile();
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0]->attachmentGuid, "G7");
  EXPECT_EQ(all[0]->attachmentName, "报告.pdf");
  EXPECT_EQ(all[0]->attachmentSize, "5000");
  // A .pdf name still leaves isDocFile false in the stored row.
  EXPECT_FALSE(all[0]->isDocFile);
}

}  // namespace
