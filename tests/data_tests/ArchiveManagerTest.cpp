/*
 * Tests ArchiveManager, which derives per-account folder paths under a documents root from the
 * account name held by a MyUserManager, and creates them with prepareAccountFolders. Each account
 * folder records the server it was prepared for, so the same account name signing in to another
 * server gets a separate "<account>..<server>" folder. The user settings are backed up to and
 * restored from a UserConfig.plist in the current folder. The fixture shares one MyUserManager
 * with the archive, so changing the account name is all it takes for every path to follow.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "core/SharedInstance.h"
#include "data/ArchiveManager.h"
#include "platform/Files.h"
#include "support/TempDir.h"

using namespace data;
namespace fs = std::filesystem;

namespace {

// The server the accounts sign in to, unless a test names another.
constexpr const char* kServer = "im.example";

// Each test gets a fresh temporary documents root, a user manager with no account, and an archive
// bound to both.
class ArchiveManagerTest : public ::testing::Test {
 protected:
  testsupport::TempDir root;
  MyUserManager users;
  // Members are built in declaration order, so root and users exist before the archive takes them.
  ArchiveManager archive{users, root.path()};

  // Only the account name changes; no archive call is needed for the paths to follow it.
  void loginAs(const std::string& account) { users.myUserInfo()->userAccount = account; }
};

}  // namespace

TEST_F(ArchiveManagerTest, PathsFollowTheCurrentAccount) {
  // With no account name there is no data path, so the optional is empty.
  EXPECT_FALSE(archive.absoluteDataPath());  // before login
  loginAs("alice");
  EXPECT_EQ(archive.absoluteDocumentPath(), root.path());
  EXPECT_EQ(archive.absoluteDataPath(), root.path() / "alice");
  EXPECT_EQ(archive.absoluteDocPath(), root.path() / "alice" / "Document");
  EXPECT_EQ(archive.absoluteAvatarPath(), root.path() / "alice" / "Avatar");
  EXPECT_EQ(archive.absoluteFilePath(), root.path() / "alice" / "File");
  EXPECT_EQ(archive.absoluteDataPathForAccount("bob"), root.path() / "bob");
  // The folder name is the account as given; case is not folded.
  EXPECT_EQ(archive.absoluteDataPathForAccount("Bob"), root.path() / "Bob");  // unchanged case
  loginAs("carol");
  EXPECT_EQ(archive.absoluteFilePath(), root.path() / "carol" / "File");
  // The path accessors only compute paths; folders appear only through prepareAccountFolders.
  EXPECT_FALSE(fs::exists(root.path() / "carol"));  // paths make no folders
}

TEST_F(ArchiveManagerTest, DocumentsRootComesFromXdgDataHome) {
  testsupport::ScopedXdgHome home;
  // Built without a root, the archive takes platform::documentsRoot(), which this test expects to
  // sit directly in the data home that ScopedXdgHome reports.
  ArchiveManager platformRoot(users);
  EXPECT_EQ(platformRoot.absoluteDocumentPath(), platform::documentsRoot());
  EXPECT_EQ(platformRoot.absoluteDocumentPath().parent_path(), home.dataHome());
}

TEST_F(ArchiveManagerTest, AccountFolderNames) {
  // Each row holds a name and "1" if it is usable; the same verdict must hold for the static
  // check, the data path, prepareAccountFolders and backupUserConfig.
  for (const auto& r : testsupport::readTable("account_folder_names.tsv")) {
    ASSERT_EQ(r.size(), 2u);
    bool usable = r[1] == "1";
    EXPECT_EQ(ArchiveManager::isUsableAccountFolderName(r[0]), usable) << r[0];
    loginAs(r[0]);
    EXPECT_EQ(archive.absoluteDataPath().has_value(), usable) << r[0];
    AccountFoldersResult result = archive.prepareAccountFolders(kServer);
    EXPECT_EQ(static_cast<bool>(result), usable) << r[0];
    if (!usable) {
      EXPECT_EQ(result.error, AccountFolderError::UnusableName);
      EXPECT_FALSE(result.message.empty());
      EXPECT_FALSE(archive.backupUserConfig());
    }
  }
  // A name of 256 characters is refused whatever its letters.
  EXPECT_FALSE(ArchiveManager::isUsableAccountFolderName(std::string(256, 'a')));
  // Nothing was made outside the documents root.
  EXPECT_FALSE(fs::exists(root.path().parent_path() / "evil"));
}

TEST_F(ArchiveManagerTest, PrepareMakesTheFourFolders) {
  loginAs("alice");
  ASSERT_TRUE(archive.prepareAccountFolders(kServer));
  // Together with the account folder itself, these three make four folders.
  for (const char* sub : {"Document", "Avatar", "File"}) EXPECT_TRUE(fs::is_directory(root.path() / "alice" / sub));
  // A second call on existing folders still succeeds.
  EXPECT_TRUE(archive.prepareAccountFolders(kServer));  // again: already there
}

TEST_F(ArchiveManagerTest, PrepareReportsAFolderThatCannotBeMade) {
  loginAs("alice");
  // A plain file takes the account folder's place.
  std::ofstream(root.path() / "alice") << "a file in the folder's place";
  // The account path exists (as a file), so it passes; its subfolders cannot be made.
  AccountFoldersResult result = archive.prepareAccountFolders(kServer);
  // The failure is CannotCreate, not UnusableName, because the name itself is acceptable.
  EXPECT_EQ(result.error, AccountFolderError::CannotCreate);
}

TEST_F(ArchiveManagerTest, AnAccountNameOnAnotherServerHasAFolderOfItsOwn) {
  loginAs("alice");
  ASSERT_TRUE(archive.prepareAccountFolders("im.example"));
  EXPECT_EQ(archive.absoluteDataPath(), root.path() / "alice");
  // The first prepare writes the server into the folder, and recordedServer reads it back.
  EXPECT_EQ(ArchiveManager::recordedServer(root.path() / "alice"), "im.example");
  // Letter case and the port are no part of the server.
  ASSERT_TRUE(archive.prepareAccountFolders("IM.Example"));
  // A server differing only in case maps to the same folder.
  EXPECT_EQ(archive.absoluteDataPath(), root.path() / "alice");

  ASSERT_TRUE(archive.prepareAccountFolders("test.example"));
  // Another server gets "<account>..<server>", a name the usable-name check refuses, so no account
  // name of its own maps onto it.
  const fs::path other = root.path() / "alice..test.example";
  EXPECT_FALSE(ArchiveManager::isUsableAccountFolderName(other.filename().string()));
  EXPECT_EQ(archive.absoluteDataPath(), other);
  EXPECT_EQ(archive.absoluteFilePath(), other / "File");
  EXPECT_EQ(archive.absoluteAvatarPath(), other / "Avatar");
  for (const char* sub : {"Document", "Avatar", "File"}) EXPECT_TRUE(fs::is_directory(other / sub));
  EXPECT_EQ(ArchiveManager::recordedServer(other), "test.example");
  users.userConfig()->earphoneMode = true;
  // The backup goes to the folder of the server of the moment, not to the plain one.
  ASSERT_TRUE(archive.backupUserConfig());
  EXPECT_TRUE(fs::exists(other / "UserConfig.plist"));
  EXPECT_FALSE(fs::exists(root.path() / "alice" / "UserConfig.plist"));

  // Back on the first server, and bob's first server is his plain folder.
  ASSERT_TRUE(archive.prepareAccountFolders("im.example"));
  EXPECT_EQ(archive.absoluteDocPath(), root.path() / "alice" / "Document");
  // Restore fails: nothing was ever backed up in alice's plain folder for this server.
  EXPECT_FALSE(archive.restoreUserConfig());
  loginAs("bob");
  EXPECT_EQ(archive.absoluteDataPath(), root.path() / "bob");
  ASSERT_TRUE(archive.prepareAccountFolders("test.example"));
  // Bob has no folder yet, so his first server, even though it differs from alice's, takes the
  // plain folder.
  EXPECT_EQ(archive.absoluteDataPath(), root.path() / "bob");
  // This fixture made five prepareAccountFolders calls, each counted once.
  EXPECT_EQ(archive.folderChoices(), 5u);
}

TEST_F(ArchiveManagerTest, AFolderFromBeforeIsTakenByTheFirstLoginWhateverItsServer) {
  loginAs("alice");
  // Written by a version that recorded no server.
  ASSERT_TRUE(fs::create_directories(root.path() / "alice" / "File"));
  std::ofstream(root.path() / "alice" / "File" / "G1_report.pdf") << "kept";
  // A folder without a server record, as written before records existed.
  ASSERT_FALSE(ArchiveManager::recordedServer(root.path() / "alice"));

  ASSERT_TRUE(archive.prepareAccountFolders("test.example"));
  EXPECT_EQ(archive.absoluteDataPath(), root.path() / "alice");
  // The first login adopts the unrecorded folder for its server and keeps its files.
  EXPECT_EQ(ArchiveManager::recordedServer(root.path() / "alice"), "test.example");
  EXPECT_TRUE(fs::exists(root.path() / "alice" / "File" / "G1_report.pdf"));
  ASSERT_TRUE(archive.prepareAccountFolders("im.example"));
  // After that, the other server gets the suffixed folder.
  EXPECT_EQ(archive.absoluteDataPath(), root.path() / "alice..im.example");

  // A record this program did not write is no server's: the folder is not taken.
  loginAs("carol");
  ASSERT_TRUE(fs::create_directories(root.path() / "carol"));
  std::ofstream(root.path() / "carol" / ArchiveManager::kServerRecordFileName) << std::string(2000, 'x');
  ASSERT_TRUE(archive.prepareAccountFolders("im.example"));
  // An unreadable record does not count as any server's, so carol gets a suffixed folder instead
  // of the plain one.
  EXPECT_EQ(archive.absoluteDataPath(), root.path() / "carol..im.example");
}

TEST_F(ArchiveManagerTest, MakeSurePathExists) {
  EXPECT_TRUE(ArchiveManager::makeSurePathExists(root.path() / "a" / "b" / "c"));
  EXPECT_TRUE(fs::is_directory(root.path() / "a" / "b" / "c"));
  std::ofstream(root.path() / "f") << "x";
  EXPECT_TRUE(ArchiveManager::makeSurePathExists(root.path() / "f"));  // anything existing counts
  // Nothing can be made beneath a regular file.
  EXPECT_FALSE(ArchiveManager::makeSurePathExists(root.path() / "f" / "sub"));
}

TEST_F(ArchiveManagerTest, ConfigurationRoundTrip) {
  loginAs("alice");
  ASSERT_TRUE(archive.prepareAccountFolders(kServer));
  auto config = users.userConfig();
  config->beepOnNewMsg = false;
  config->vibrateOnNewMsg = true;
  config->earphoneMode = true;
  config->orgSetting = true;
  ASSERT_TRUE(archive.backupUserConfig());
  EXPECT_TRUE(fs::exists(root.path() / "alice" / "UserConfig.plist"));

  // Fresh defaults replace the config, so the check below proves that the values came from the
  // file.
  users.setUserConfig(std::make_shared<UserConfig>());
  ASSERT_TRUE(archive.restoreUserConfig());
  UserConfig expected;
  expected.beepOnNewMsg = false;
  expected.vibrateOnNewMsg = true;
  expected.earphoneMode = true;
  expected.orgSetting = false;  // never archived
  EXPECT_EQ(*users.userConfig(), expected);
}

TEST_F(ArchiveManagerTest, MissingKeysReadAsOff) {
  loginAs("alice");
  ASSERT_TRUE(archive.prepareAccountFolders(kServer));
  // An archive that holds only one key; the others are missing.
  ASSERT_TRUE(platform::writePlistFile(root.path() / "alice" / "UserConfig.plist", {{"vibrateim", true}}));
  ASSERT_TRUE(archive.restoreUserConfig());
  // A missing key reads as false, not as the constructor's default of true.
  EXPECT_FALSE(users.userConfig()->beepOnNewMsg);
  EXPECT_TRUE(users.userConfig()->vibrateOnNewMsg);
  EXPECT_FALSE(users.userConfig()->earphoneMode);
}

TEST_F(ArchiveManagerTest, FailedRestoreResetsToDefaults) {
  // Alice turned everything around; then bob logs in for the first time.
  loginAs("alice");
  ASSERT_TRUE(archive.prepareAccountFolders(kServer));
  users.userConfig()->beepOnNewMsg = false;
  users.userConfig()->vibrateOnNewMsg = false;
  users.userConfig()->earphoneMode = true;
  ASSERT_TRUE(archive.backupUserConfig());

  loginAs("bob");
  ASSERT_TRUE(archive.prepareAccountFolders(kServer));
  // Bob has no archive; the failed restore resets to defaults instead of keeping alice's values
  // still in memory.
  EXPECT_FALSE(archive.restoreUserConfig());
  EXPECT_EQ(*users.userConfig(), UserConfig());

  // A damaged archive resets too.
  users.userConfig()->earphoneMode = true;
  // A truncated plist also fails to restore.
  std::ofstream(root.path() / "bob" / "UserConfig.plist") << "<plist><dict><key>beepim</key>";
  EXPECT_FALSE(archive.restoreUserConfig());
  EXPECT_EQ(*users.userConfig(), UserConfig());

  // Alice's own archive is still hers.
  loginAs("alice");
  // Alice's plain folder still holds the backup made before bob logged in.
  ASSERT_TRUE(archive.restoreUserConfig());
  EXPECT_TRUE(users.userConfig()->earphoneMode);
  EXPECT_FALSE(users.userConfig()->beepOnNewMsg);
}

TEST(UserConfigRecord, Defaults) {
  UserConfig c;
  EXPECT_TRUE(c.beepOnNewMsg);
  EXPECT_TRUE(c.vibrateOnNewMsg);
  EXPECT_FALSE(c.earphoneMode);
  EXPECT_FALSE(c.orgSetting);
  auto archive = c.encode();
  // encode writes three keys; orgSetting is left out, so it never survives a round trip.
  EXPECT_EQ(archive.size(), 3u);
  EXPECT_EQ(archive.count("orgSetting"), 0u);
  UserConfig decoded = UserConfig::decode({});
  // Decoding an empty archive gives all false, unlike the constructor's defaults.
  EXPECT_FALSE(decoded.beepOnNewMsg || decoded.vibrateOnNewMsg || decoded.earphoneMode);
}

TEST(SharedManagers, AccessorsReachTheRegisteredInstances) {
  testsupport::TempDir root;
  MyUserManager users;
  ArchiveManager archive(users, root.path());
  // After both instances are registered, sharedManager() returns them, and the data path follows
  // an account name set through the shared user manager.
  core::SharedInstance<MyUserManager>::Registration usersRegistration(&users);
  core::SharedInstance<ArchiveManager>::Registration archiveRegistration(&archive);
  EXPECT_EQ(&MyUserManager::sharedManager(), &users);
  EXPECT_EQ(&ArchiveManager::sharedManager(), &archive);
  MyUserManager::sharedManager().myUserInfo()->userAccount = "dave";
  EXPECT_EQ(ArchiveManager::sharedManager().absoluteDataPath(), root.path() / "dave");
}
