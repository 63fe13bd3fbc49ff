// A second program on the same data folder, whatever its single-instance
// check found, that logs in to the account another program has open: the
// first one's store holds the account's folders, so the second one's login
// fails at the store and every temporary file the first may be writing in
// them stays (its own process never wrote them, so nothing tells them from
// what a crash left). Both programs run here on one simulated world, the
// second one's login going to the same host on another port.
#include <fstream>

#include "ProgramFixture.h"
#include "platform/Files.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kLiveName = ".kvx-0123456789abcdef.tmp";

// The second program: its own composition root and window on the same
// world, data folder and configuration folder.
struct SecondProgram {
  explicit SecondProgram(platform::sim::SimWorld& world) : root(world.platform()), window(root) {
    window.makeKeyAndVisible();
    root.launch(core::DesktopServices{window, desktop, window, desktop});
  }
  testsupport::FakeDesktop desktop;
  app::ClientRoot root;
  app::DesktopWindow window;
};

class AccountFoldersHeld : public apptest::ProgramTest {
 protected:
  AccountFoldersHeld() {
    other.listenOn(world.network, "127.0.0.1", 6661);
    otherSession.addAccount({"Demo", "s3cret", "1001", "Demo%20User"});
  }

  peer::FakeMessagingServer other;
  peer::FakeMessagingSession otherSession{other};
};

TEST_F(AccountFoldersHeld, ASecondProgramOnTheOpenAccountTakesNoneOfItsTemporaryFiles) {
  logIn();
  ASSERT_EQ(root.appDelegate().userStatus(), core::UserStatusOnline);
  const fs::path account = *root.archive().absoluteDataPath();
  // What the first program is writing: a temporary file in each folder.
  const std::vector<fs::path> folders = {account, account / "Document", account / "Avatar", account / "File"};
  for (const fs::path& folder : folders) std::ofstream(folder / kLiveName, std::ios::binary) << "half a write";

  SecondProgram second(world);
  second.root.appDelegate().applicationOpenURL("korvexim://account=Demo&password=s3cret&ip=127.0.0.1&port=6661");
  run(3);
  ASSERT_EQ(otherSession.logins(), 1) << "the server let the second program in";
  ASSERT_EQ(*second.root.archive().absoluteDataPath(), account) << "the same account's folder";
  EXPECT_FALSE(second.root.dao().isOpen());
  EXPECT_EQ(second.root.appDelegate().userStatus(), core::UserStatusOffline);
  EXPECT_EQ(second.window.mainScreen(), nullptr);
  run(1);
  for (const fs::path& folder : folders)
    EXPECT_EQ(platform::readWholeFile(folder / kLiveName), "half a write") << folder;
  // The first program goes on with its store.
  EXPECT_TRUE(root.dao().isOpen());
  EXPECT_EQ(root.appDelegate().userStatus(), core::UserStatusOnline);
}

}  // namespace
