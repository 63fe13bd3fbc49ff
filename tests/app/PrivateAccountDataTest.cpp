// The account's data is the person's alone: in the program against the fake
// servers, under the usual umask, every folder and file it makes is 0700 and
// 0600 while a picture saved to the Pictures folder keeps the ordinary mode;
// folders an earlier version left open are shut after one start; the
// temporary files a crash left behind go at start (from the folders whose
// locks the program holds) and at login while a person's file of a similar
// name stays; and without a home folder, or with a relative one, the
// program says why it cannot start.
#include <QDir>
#include <QPointer>
#include <cstdlib>
#include <fstream>

#include "ProgramFixture.h"
#include "app/ProgramFolders.h"
#include "peer/FakeFileServer.h"
#include "platform/Files.h"
#include "screens/chat/ChatDetailViewController.h"
#include "screens/messages/rows/ImageMessageCell.h"
#include "shell/MP_ImageBrowser.h"
#include "support/FileModes.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/UiTestSupport.h"

namespace {

namespace fs = std::filesystem;
using testsupport::modeOf;

constexpr const char* kStaleName = ".kvx-0123456789abcdef.tmp";
// Names a person may give a file, near the program's own.
const std::vector<std::string> kPersonsNames = {".kvx-0123456789abcdef.tmp.txt", "kvx-0123456789abcdef.tmp",
                                                ".kvx-minutes.tmp", "minutes.tmp"};

void putOldFile(const fs::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary) << bytes;
  fs::permissions(file, static_cast<fs::perms>(0644));
}

void putOldFolder(const fs::path& folder) {
  fs::create_directories(folder);
  fs::permissions(folder, static_cast<fs::perms>(0755));
}

// Set before the program is built: everything it makes comes under it.
struct UsualUmask {
  testsupport::ScopedUmask umask{022};
};

class PrivateAccountData : private UsualUmask, public apptest::ProgramTest {
 protected:
  PrivateAccountData() {
    files.listen(world.network, "127.0.0.1", 6663);
    // Saved pictures go to a Pictures folder of the test's own.
    std::ofstream(home.configHome() / "user-dirs.dirs") << "XDG_PICTURES_DIR=\"" << picturesFolder().string() << "\"\n";
  }

  fs::path picturesFolder() const { return dir.path() / "Pictures"; }
  fs::path accountFolder() { return *root.archive().absoluteDataPath(); }

  // Zhang Wei's picture, downloaded by its row in his chat.
  screens::ChatDetailViewController* receivePicture() {
    deliverZhangWeisPicture(files, Qt::darkCyan);
    screens::ChatDetailViewController* chat = openFromList("zhangwei");
    run(2);
    return chat;
  }

  peer::FakeFileServer files;
};

TEST_F(PrivateAccountData, WhatTheProgramWritesIsTheUsersAloneAndASavedPictureIsNot) {
  const int dataHomeMode = modeOf(home.dataHome());
  logIn();
  screens::ChatDetailViewController* chat = receivePicture();
  ASSERT_NE(chat, nullptr);
  const fs::path account = accountFolder();
  for (const fs::path& folder : {platform::documentsRoot(), account, account / "Document", account / "Avatar",
                                 account / "File"})
    EXPECT_EQ(modeOf(folder), 0700) << folder;
  EXPECT_EQ(modeOf(account / "QZIMDatabase.sqlite"), 0600);
  EXPECT_EQ(modeOf(account / "QZIMDatabase.sqlite-wal"), 0600);
  std::size_t received = 0;
  for (const auto& entry : fs::directory_iterator(account / "File")) {
    EXPECT_EQ(modeOf(entry.path()), 0600) << entry.path();
    ++received;
  }
  EXPECT_GT(received, 0u) << "the picture was downloaded";
  ASSERT_TRUE(fs::exists(dir.path() / "preferences.plist"));
  EXPECT_EQ(modeOf(dir.path() / "preferences.plist"), 0600);
  EXPECT_EQ(modeOf(home.dataHome()), dataHomeMode) << "the data home itself is left as it was";

  // Saved for the person, outside the program's folders: the ordinary mode.
  auto index = chat->model().messageArray().indexOfMessageID("P-1");
  ASSERT_TRUE(index);
  auto* row = qobject_cast<screens::ImageMessageCell*>(chat->tableView()->cellForRowAtIndexPath({0, int(*index)}));
  ASSERT_NE(row, nullptr);
  uitest::tap(row->messageImageView());
  run(0.5);
  QPointer<shell::MP_ImageBrowser> viewer = window.findChild<shell::MP_ImageBrowser*>("ChatImageBrowser");
  ASSERT_TRUE(viewer);
  uitest::tap(viewer->saveButton());
  run(0);
  const QStringList saved = QDir(QString::fromStdString(picturesFolder().string())).entryList(QDir::Files);
  ASSERT_EQ(saved.size(), 1);
  EXPECT_EQ(modeOf(picturesFolder() / saved.front().toStdString()), 0644);
  run(2);
}

TEST_F(PrivateAccountData, AnEarlierVersionsFoldersAreShutAfterOneStart) {
  const fs::path data = platform::documentsRoot();
  const fs::path config = platform::configRoot();
  const int dataHomeMode = modeOf(home.dataHome());
  putOldFolder(data / "Demo" / "File");
  fs::permissions(data / "Demo", static_cast<fs::perms>(0755));
  fs::permissions(data, static_cast<fs::perms>(0755));
  putOldFile(data / "Demo" / "QZIMDatabase.sqlite", "");
  putOldFile(data / "Demo" / "File" / "photo.png", "png");
  putOldFolder(config);
  putOldFile(config / "preferences.plist", "<plist/>");

  const app::ProgramFolderLocks locks;
  app::tidyProgramFolders(world.pool, locks);
  run(0);
  for (const fs::path& folder : {data, data / "Demo", data / "Demo" / "File", config})
    EXPECT_EQ(modeOf(folder), 0700) << folder;
  for (const fs::path& file : {data / "Demo" / "QZIMDatabase.sqlite", data / "Demo" / "File" / "photo.png",
                               config / "preferences.plist"})
    EXPECT_EQ(modeOf(file), 0600) << file;
  EXPECT_EQ(modeOf(home.dataHome()), dataHomeMode);
}

// The data and configuration folders each have a lock of their own, which
// the program holds for its whole run: what is left in a folder goes only
// with its lock held, since the program that holds it may be writing there
// (and two programs on different data folders may share one configuration
// folder).
TEST_F(PrivateAccountData, StaleTemporaryFilesOfTheProgramsFoldersGoOnlyWithTheFoldersLock) {
  const fs::path data = platform::documentsRoot();
  const fs::path config = platform::configRoot();
  const auto plant = [&] {
    for (const fs::path& folder : {data, config}) {
      ASSERT_TRUE(platform::makeFolders(folder));
      putOldFile(folder / kStaleName, "half a write");
      for (const std::string& name : kPersonsNames) putOldFile(folder / name, name);
    }
  };
  plant();
  {
    // Another program holds both: its files may be live, and nothing goes.
    const app::FolderLock othersData(data), othersConfig(config);
    ASSERT_TRUE(othersData.held() && othersConfig.held());
    const app::ProgramFolderLocks locks;
    EXPECT_FALSE(locks.holdsData());
    EXPECT_FALSE(locks.holdsConfig());
    app::tidyProgramFolders(world.pool, locks);
    run(0);
    EXPECT_TRUE(fs::exists(data / kStaleName));
    EXPECT_TRUE(fs::exists(config / kStaleName));
  }
  {
    // A program on another data folder holds the shared configuration folder.
    const app::FolderLock othersConfig(config);
    const app::ProgramFolderLocks locks;
    EXPECT_TRUE(locks.holdsData());
    EXPECT_FALSE(locks.holdsConfig());
    app::tidyProgramFolders(world.pool, locks);
    run(0);
    EXPECT_FALSE(fs::exists(data / kStaleName));
    EXPECT_TRUE(fs::exists(config / kStaleName));
  }
  plant();
  {
    // Held by this program alone: what a crash left goes, a person's file stays.
    const app::ProgramFolderLocks locks;
    ASSERT_TRUE(locks.holdsData() && locks.holdsConfig());
    const app::ProgramFolderLocks later;
    EXPECT_FALSE(later.holdsData() || later.holdsConfig()) << "a second taker in the same process";
    app::tidyProgramFolders(world.pool, locks);
    run(0);
    for (const fs::path& folder : {data, config}) {
      EXPECT_FALSE(fs::exists(folder / kStaleName)) << folder;
      for (const std::string& name : kPersonsNames)
        EXPECT_EQ(platform::readWholeFile(folder / name), name) << folder / name;
    }
  }
  // Let go with the program: the next one takes both.
  const app::ProgramFolderLocks next;
  EXPECT_TRUE(next.holdsData() && next.holdsConfig());
}

TEST_F(PrivateAccountData, StaleTemporaryFilesOfAnAccountGoAtItsLogin) {
  logIn();
  const fs::path account = accountFolder();
  root.logout();
  run(3);
  // What a crash left: a document's temporary file with its content, in
  // each of the account's folders.
  const std::vector<fs::path> folders = {account, account / "Document", account / "Avatar", account / "File"};
  for (const fs::path& folder : folders) {
    putOldFile(folder / kStaleName, "half a document");
    for (const std::string& name : kPersonsNames) putOldFile(folder / name, name);
  }

  logIn();
  ASSERT_EQ(root.appDelegate().userStatus(), core::UserStatusOnline);
  ASSERT_EQ(accountFolder(), account);
  for (const fs::path& folder : folders) {
    EXPECT_FALSE(fs::exists(folder / kStaleName)) << folder;
    for (const std::string& name : kPersonsNames)
      EXPECT_EQ(platform::readWholeFile(folder / name), name) << folder / name;
  }
}

// An environment variable set or unset for the life of the object.
class ScopedEnvironment {
 public:
  ScopedEnvironment(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) previous_ = old;
    if (value)
      ::setenv(name, value, 1);
    else
      ::unsetenv(name);
  }
  ~ScopedEnvironment() {
    if (previous_)
      ::setenv(name_, previous_->c_str(), 1);
    else
      ::unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> previous_;
};

std::optional<fs::path> noUserRecord() { return std::nullopt; }
std::optional<fs::path> aUserRecord() { return fs::path("/home/recorded"); }

TEST(ProgramStart, WithoutAHomeFolderTheProgramSaysWhyItCannotStart) {
  ScopedEnvironment noHome("HOME", nullptr);
  ScopedEnvironment noData("XDG_DATA_HOME", nullptr);
  ScopedEnvironment noConfig("XDG_CONFIG_HOME", nullptr);
  const std::optional<std::string> reason = app::missingHomeReason(noUserRecord);
  ASSERT_TRUE(reason);
  EXPECT_NE(reason->find("HOME is not set"), std::string::npos) << *reason;
  EXPECT_EQ(app::missingHomeReason(aUserRecord), std::nullopt) << "the user's record gives the home";
  ScopedEnvironment data("XDG_DATA_HOME", "/srv/data");
  EXPECT_TRUE(app::missingHomeReason(noUserRecord)) << "the configuration still has nowhere to go";
  ScopedEnvironment config("XDG_CONFIG_HOME", "/srv/config");
  EXPECT_EQ(app::missingHomeReason(noUserRecord), std::nullopt);
}

TEST(ProgramStart, ARelativeHomeIsNoHomeFolder) {
  ScopedEnvironment relativeHome("HOME", "home/me");
  ScopedEnvironment noData("XDG_DATA_HOME", nullptr);
  ScopedEnvironment noConfig("XDG_CONFIG_HOME", nullptr);
  const std::optional<std::string> reason = app::missingHomeReason(noUserRecord);
  ASSERT_TRUE(reason) << "the data would go under the working folder";
  EXPECT_NE(reason->find("not absolute"), std::string::npos) << *reason;
  EXPECT_EQ(app::missingHomeReason(aUserRecord), std::nullopt) << "the user's record gives the home";
}

}  // namespace
