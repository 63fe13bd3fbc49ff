// The account's data is the user's alone: what the program makes is 0700
// and 0600 under the usual umask, what an earlier version left open is
// shut once without following a link, the home folder never falls back to
// a shared folder, and the temporary files a crash left behind go while
// every other name stays.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include "platform/Files.h"
#include "support/FileModes.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using testsupport::modeOf;

void putFile(const fs::path& file, const std::string& bytes, fs::perms mode) {
  std::ofstream(file, std::ios::binary) << bytes;
  fs::permissions(file, mode);
}

void putFolder(const fs::path& folder, fs::perms mode) {
  fs::create_directories(folder);
  fs::permissions(folder, mode);
}

constexpr fs::perms kOrdinaryFolder = static_cast<fs::perms>(0755);
constexpr fs::perms kOrdinaryFile = static_cast<fs::perms>(0644);

// An environment variable set or unset for the life of the object.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) previous_ = old;
    if (value)
      ::setenv(name, value, 1);
    else
      ::unsetenv(name);
  }
  ~ScopedVariable() {
    if (previous_)
      ::setenv(name_, previous_->c_str(), 1);
    else
      ::unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> previous_;
};

std::optional<fs::path> recordedHome() { return fs::path("/home/recorded"); }
std::optional<fs::path> noRecord() { return std::nullopt; }

}  // namespace

TEST(PrivateFiles, WhatTheProgramMakesIsTheUsersAloneWhateverTheUmask) {
  testsupport::ScopedUmask umask(022);
  testsupport::TempDir dir;
  fs::permissions(dir.path(), kOrdinaryFolder);

  ASSERT_TRUE(platform::makeFolders(dir.path() / "KorvexIM" / "demo" / "File"));
  EXPECT_EQ(modeOf(dir.path() / "KorvexIM"), 0700);
  EXPECT_EQ(modeOf(dir.path() / "KorvexIM" / "demo"), 0700);
  EXPECT_EQ(modeOf(dir.path() / "KorvexIM" / "demo" / "File"), 0700);
  EXPECT_EQ(modeOf(dir.path()), 0755) << "a folder that was there stays as it was";

  const fs::path folder = dir.path() / "KorvexIM" / "demo";
  ASSERT_TRUE(platform::writeFileAtomically(folder / "UserConfig.plist", "<plist/>"));
  EXPECT_EQ(modeOf(folder / "UserConfig.plist"), 0600);
  // A file replaced whole takes the new file's mode.
  putFile(folder / "old.plist", "old", kOrdinaryFile);
  ASSERT_TRUE(platform::writeFileAtomically(folder / "old.plist", "new"));
  EXPECT_EQ(modeOf(folder / "old.plist"), 0600);

  platform::AtomicFileWriter piecewise;
  ASSERT_TRUE(piecewise.open(folder / "Document" / "minutes.txt"));
  EXPECT_EQ(modeOf(folder / "Document"), 0700);
  ASSERT_TRUE(piecewise.append("minutes"));
  ASSERT_TRUE(piecewise.commit());
  EXPECT_EQ(modeOf(folder / "Document" / "minutes.txt"), 0600);

  ASSERT_TRUE(platform::makePrivateFile(folder / "clip.m4a"));
  EXPECT_EQ(modeOf(folder / "clip.m4a"), 0600);
  putFile(folder / "kept.m4a", "kept", kOrdinaryFile);
  ASSERT_TRUE(platform::makePrivateFile(folder / "kept.m4a"));
  EXPECT_EQ(platform::readWholeFile(folder / "kept.m4a"), "kept") << "a file that is there is left as it is";
}

TEST(PrivateFiles, AnEarlierVersionsFolderIsShutOnceWithoutFollowingLinks) {
  testsupport::ScopedUmask umask(022);
  testsupport::TempDir dir;
  const fs::path home = dir.path() / "share";
  const fs::path app = home / "KorvexIM";
  const fs::path account = app / "demo";
  putFolder(home, kOrdinaryFolder);
  putFolder(app, kOrdinaryFolder);
  putFolder(account / "File", kOrdinaryFolder);
  fs::permissions(account, kOrdinaryFolder);
  putFile(account / "QZIMDatabase.sqlite", "store", kOrdinaryFile);
  putFile(account / "File" / "photo.png", "png", kOrdinaryFile);
  putFile(account / "File" / "tool.sh", "#!/bin/sh", static_cast<fs::perms>(0755));
  putFile(app / "private.plist", "shut already", static_cast<fs::perms>(0600));
  // What links lead to lies outside and stays as it is.
  putFolder(dir.path() / "elsewhere", kOrdinaryFolder);
  putFile(dir.path() / "elsewhere" / "theirs.txt", "theirs", kOrdinaryFile);
  putFile(dir.path() / "outside.txt", "outside", kOrdinaryFile);
  fs::create_symlink(dir.path() / "outside.txt", account / "File" / "link.txt");
  fs::create_directory_symlink(dir.path() / "elsewhere", app / "linked");

  EXPECT_EQ(platform::narrowToOwner(app), 6u);
  EXPECT_EQ(modeOf(app), 0700);
  EXPECT_EQ(modeOf(account), 0700);
  EXPECT_EQ(modeOf(account / "File"), 0700);
  EXPECT_EQ(modeOf(account / "QZIMDatabase.sqlite"), 0600);
  EXPECT_EQ(modeOf(account / "File" / "photo.png"), 0600);
  EXPECT_EQ(modeOf(account / "File" / "tool.sh"), 0700) << "only the group's and others' rights go";
  EXPECT_EQ(modeOf(app / "private.plist"), 0600);
  EXPECT_EQ(modeOf(home), 0755) << "the data home itself never changes";
  EXPECT_EQ(modeOf(dir.path() / "outside.txt"), 0644);
  EXPECT_EQ(modeOf(dir.path() / "elsewhere"), 0755);
  EXPECT_EQ(modeOf(dir.path() / "elsewhere" / "theirs.txt"), 0644);

  // Shut, the folder is not walked again: a file opened later stays as it was set.
  fs::permissions(account / "File" / "photo.png", kOrdinaryFile);
  EXPECT_EQ(platform::narrowToOwner(app), 0u);
  EXPECT_EQ(modeOf(account / "File" / "photo.png"), 0644);

  // The program's folder that is itself a link is not the program's: nothing changes behind it.
  const fs::path linkedHome = dir.path() / "linkedHome";
  putFolder(linkedHome, kOrdinaryFolder);
  fs::create_directory_symlink(dir.path() / "elsewhere", linkedHome / "KorvexIM");
  EXPECT_EQ(platform::narrowToOwner(linkedHome / "KorvexIM"), 0u);
  EXPECT_EQ(modeOf(dir.path() / "elsewhere"), 0755);
  EXPECT_EQ(modeOf(dir.path() / "elsewhere" / "theirs.txt"), 0644);
}

TEST(PrivateFiles, WithoutHomeTheFoldersComeFromTheUsersRecordNeverFromASharedFolder) {
  ScopedVariable noHome("HOME", nullptr);
  ScopedVariable noData("XDG_DATA_HOME", nullptr);
  ScopedVariable noConfig("XDG_CONFIG_HOME", nullptr);
  EXPECT_EQ(platform::homeFolder(recordedHome), fs::path("/home/recorded"));
  EXPECT_EQ(platform::documentsRoot(recordedHome), fs::path("/home/recorded/.local/share/KorvexIM"));
  EXPECT_EQ(platform::configRoot(recordedHome), fs::path("/home/recorded/.config/KorvexIM"));
  // Neither HOME nor a record: no folder at all (the program then does not start).
  EXPECT_EQ(platform::homeFolder(noRecord), std::nullopt);
  EXPECT_TRUE(platform::documentsRoot(noRecord).empty());
  EXPECT_TRUE(platform::configRoot(noRecord).empty());
  {
    ScopedVariable data("XDG_DATA_HOME", "/srv/data");
    EXPECT_EQ(platform::documentsRoot(noRecord), fs::path("/srv/data/KorvexIM")) << "an absolute XDG folder needs no home";
  }
  // The system's own record of the user running the tests, by default.
  const std::optional<fs::path> recorded = platform::userRecordHome();
  if (recorded) {
    EXPECT_EQ(platform::documentsRoot(), *recorded / ".local/share/KorvexIM");
  } else {
    EXPECT_TRUE(platform::documentsRoot().empty());
  }
  // HOME, when set, comes first.
  ScopedVariable home("HOME", "/home/set");
  EXPECT_EQ(platform::documentsRoot(recordedHome), fs::path("/home/set/.local/share/KorvexIM"));
}

// A relative HOME names a folder under wherever the program was started:
// it counts as no HOME at all.
TEST(PrivateFiles, ARelativeHomeIsRefusedLikeAMissingOne) {
  ScopedVariable noData("XDG_DATA_HOME", nullptr);
  ScopedVariable noConfig("XDG_CONFIG_HOME", nullptr);
  for (const char* relative : {"home/me", ".", "./me", "~"}) {
    SCOPED_TRACE(relative);
    ScopedVariable home("HOME", relative);
    EXPECT_EQ(platform::homeFolder(recordedHome), fs::path("/home/recorded"));
    EXPECT_EQ(platform::documentsRoot(recordedHome), fs::path("/home/recorded/.local/share/KorvexIM"));
    EXPECT_EQ(platform::configRoot(recordedHome), fs::path("/home/recorded/.config/KorvexIM"));
    EXPECT_EQ(platform::homeFolder(noRecord), std::nullopt);
    EXPECT_TRUE(platform::documentsRoot(noRecord).empty());
    EXPECT_TRUE(platform::configRoot(noRecord).empty());
  }
}

TEST(PrivateFiles, StaleTemporaryFilesGoAndEveryOtherNameStays) {
  testsupport::TempDir dir;
  const fs::path folder = dir.path() / "Document";
  fs::create_directories(folder / "below");
  const std::string stale = ".kvx-0123456789abcdef.tmp";
  putFile(folder / stale, "half a document", kOrdinaryFile);
  putFile(folder / "below" / stale, "not in the folder itself", kOrdinaryFile);
  fs::create_directory(folder / ".kvx-fedcba9876543210.tmp");  // a folder, not a file the program wrote
  const std::vector<std::string> persons = {".kvx-notes.tmp",           "kvx-0123456789abcdef.tmp",
                                            ".kvx-0123456789ABCDEF.tmp", ".kvx-0123456789abcdef.tmp.bak",
                                            ".kvx-0123456789abcde.tmp",  "report.tmp"};
  for (const std::string& name : persons) putFile(folder / name, name, kOrdinaryFile);
  // A cut download's part, however its guid reads, is what the download
  // resumes from: it is no temporary file.
  const std::vector<std::string> parts = {".PIC-1.part", ".kvx-0123456789abcdef.part",
                                          ".kvx-0123456789abcdef.tmp.part"};
  for (const std::string& name : parts) putFile(folder / name, name, kOrdinaryFile);
  // A writer of this process that is still at work keeps its temporary
  // file, however the folder was spelled to it.
  platform::AtomicFileWriter working;
  ASSERT_TRUE(working.open(folder / "below" / ".." / "minutes.txt"));
  ASSERT_TRUE(working.append("minutes"));
  int ownNames = 0;
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.is_regular_file() && platform::isOwnTemporaryName(entry.path().filename().native())) ++ownNames;
  ASSERT_EQ(ownNames, 2) << "the stale file and the working writer's";

  EXPECT_EQ(platform::removeStaleTemporaryFiles(folder), 1u);
  EXPECT_FALSE(fs::exists(folder / stale));
  for (const std::string& name : persons) EXPECT_EQ(platform::readWholeFile(folder / name), name) << name;
  for (const std::string& name : parts) EXPECT_EQ(platform::readWholeFile(folder / name), name) << name;
  EXPECT_TRUE(fs::exists(folder / "below" / stale));
  EXPECT_TRUE(fs::is_directory(folder / ".kvx-fedcba9876543210.tmp"));
  ASSERT_TRUE(working.commit());
  EXPECT_EQ(platform::readWholeFile(folder / "minutes.txt"), "minutes");
  EXPECT_EQ(platform::removeStaleTemporaryFiles(folder), 0u);
  EXPECT_EQ(platform::removeStaleTemporaryFiles(dir.path() / "missing"), 0u);
}
