// The picture dialogs (the chat's "Photo" and the avatar's "Choose from
// Photo") in the program against the fake messaging and file servers. They
// run no loop of their own, so the account can end while one is open (kicked
// off, signed out by the server, refused at a reconnect): the login screen
// then shows with no dialog left over it, and nothing is sent. Without HOME
// they open in, and the picture viewer's Save writes to, the Pictures folder
// of the user's own home (the user's record), not the file system's root.
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QPointer>
#include <QTimer>
#include <fstream>
#include <functional>

#include "ProgramFixture.h"
#include "core/PropertyKeys.h"
#include "core/UserTexts.h"
#include "core/Verbs.h"
#include "peer/FakeFileServer.h"
#include "screens/chat/ChatDetailViewController.h"
#include "screens/chatinput/DetailChatToolView.h"
#include "screens/login/LoginViewController.h"
#include "screens/messages/rows/ImageMessageCell.h"
#include "screens/settings/PersonCenterViewController.h"
#include "shell/MP_ImageBrowser.h"
#include "ui/ActionSheet.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/ImagePicker.h"
#include "ui/ImageView.h"
#include "ui/PictureFiles.h"
#include "ui/UiTestSupport.h"

namespace {

using screens::ChatDetailViewController;

enum class AccountEnding { KickedOff, SignedOutByTheServer, RefusedAtAReconnect };

class PictureDialogs : public apptest::ProgramTest {
 protected:
  PictureDialogs() { files.listen(world.network, "127.0.0.1", 6663); }

  // Zhang Wei's chat, opened from the list after his message.
  ChatDetailViewController* openChat() {
    deliver("M-1", "zhangwei");
    return openFromList("zhangwei");
  }
  // A picture the person may pick.
  std::filesystem::path writePicture() {
    const auto file = dir.path() / "holiday.png";
    std::ofstream(file, std::ios::binary) << apptest::pngBytes(40, 30, Qt::darkRed);
    return file;
  }
  // Runs `step` with the picture dialog once it shows (where it would run a
  // loop of its own, from inside it), after `open` opened it.
  void whileTheDialogShows(const std::function<void()>& open, const std::function<void(QFileDialog*)>& step) {
    bool seen = false;
    QTimer watch;
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [&] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (!dialog || !dialog->isVisible()) return;
      watch.stop();
      seen = true;
      EXPECT_EQ(dialog->objectName(), "PictureDialog");
      step(dialog);
    });
    watch.start();
    open();
    for (int turn = 0; turn < 100 && !seen; ++turn) QCoreApplication::processEvents();
    EXPECT_TRUE(seen) << "the dialog showed";
  }
  // The file dialogs shown now.
  static int dialogsShown() {
    int shown = 0;
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (qobject_cast<QFileDialog*>(widget) && widget->isVisible()) ++shown;
    return shown;
  }
  std::size_t uploads() const {
    std::size_t n = 0;
    for (const auto& c : files.received)
      if (c.GetParam(0) == core::verbs::kFupload) ++n;
    return n;
  }

  peer::FakeFileServer files;
};

class PictureDialogAtTheEnd : public PictureDialogs, public ::testing::WithParamInterface<AccountEnding> {
 protected:
  void end() {
    switch (GetParam()) {
      case AccountEnding::KickedOff:
        session.kickOff();
        run(1);
        break;
      case AccountEnding::SignedOutByTheServer:
        center.signOut();
        run(2.5);
        break;
      case AccountEnding::RefusedAtAReconnect:
        session.refuseNext("USR", "401");
        server.close();
        ASSERT_TRUE(world.loop.runUntil([&] { return session.refusals() > 0; }, platform::seconds(30)));
        run(1);
        break;
    }
    ASSERT_EQ(root.appDelegate().applicationCurrentView(), core::CurrentViewLogin);
  }
  // The account ends while the dialog shows; then, were the dialog still
  // there, the person would pick the picture in it.
  void endWhileItShows(const std::function<void()>& open, const std::filesystem::path& picture) {
    whileTheDialogShows(open, [&](QFileDialog* shown) {
      QPointer<QFileDialog> dialog = shown;
      end();
      EXPECT_FALSE(dialog) << "the dialog went with the account";
      if (dialog && dialog->isVisible()) {
        dialog->selectFile(QString::fromStdString(picture.string()));
        static_cast<QDialog*>(dialog.data())->accept();
      }
    });
    run(2);
    ASSERT_NE(window.loginViewController(), nullptr);
    EXPECT_EQ(window.mainScreen(), nullptr);
    EXPECT_EQ(dialogsShown(), 0);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  }
};

TEST_P(PictureDialogAtTheEnd, TheChatsPhotoDialogGoesAndSendsNothing) {
  logIn();
  ChatDetailViewController* chat = openChat();
  ASSERT_NE(chat, nullptr);
  const auto picture = writePicture();
  const std::size_t mark = server.received().size();
  const std::size_t uploaded = uploads();
  endWhileItShows([&] { clickPhoto(chat); }, picture);
  EXPECT_EQ(sentSince(mark, "MSG"), 0u);
  EXPECT_EQ(uploads(), uploaded);
}

TEST_P(PictureDialogAtTheEnd, TheAvatarsPhotoDialogGoesAndUploadsNothing) {
  logIn();
  ui::ImagePicker::setChooser({});
  window.mainScreen()->setSelectedIndex(3);
  run(0.5);
  auto* person = qobject_cast<screens::PersonCenterViewController*>(
      window.mainScreen()->navigationControllerAt(3)->viewControllers().front());
  ASSERT_NE(person, nullptr);
  const auto picture = writePicture();
  const std::size_t mark = server.received().size();
  endWhileItShows(
      [&] {
        person->editPortrait();
        ASSERT_FALSE(ui::ActionSheet::visibleSheets().empty());
        ui::ActionSheet::visibleSheets().back()->tapButtonAtIndex(0);  // "Replace Photo"
        run(0.5);
        ASSERT_FALSE(ui::ActionSheet::visibleSheets().empty());
        ui::ActionSheet::visibleSheets().back()->tapButtonAtIndex(1);  // "Choose from Photo"
        flush();
      },
      picture);
  EXPECT_EQ(sentSince(mark, "UPF"), 0u);
}

INSTANTIATE_TEST_SUITE_P(Endings, PictureDialogAtTheEnd,
                         ::testing::Values(AccountEnding::KickedOff, AccountEnding::SignedOutByTheServer,
                                           AccountEnding::RefusedAtAReconnect),
                         [](const ::testing::TestParamInfo<AccountEnding>& info) {
                           switch (info.param) {
                             case AccountEnding::KickedOff: return "KickedOff";
                             case AccountEnding::SignedOutByTheServer: return "SignedOutByTheServer";
                             case AccountEnding::RefusedAtAReconnect: return "RefusedAtAReconnect";
                           }
                           return "";
                         });

// While the account lives, the picture picked in the chat's dialog goes out
// in that chat.
TEST_F(PictureDialogs, ThePicturePickedInTheChatsDialogIsSent) {
  logIn();
  ChatDetailViewController* chat = openChat();
  ASSERT_NE(chat, nullptr);
  const auto picture = writePicture();
  const std::size_t uploaded = uploads();
  clickPhoto(chat);
  chooseInPictureDialog(QString::fromStdString(picture.string()));
  run(3);
  EXPECT_EQ(dialogsShown(), 0);
  EXPECT_GT(uploads(), uploaded) << "the picture went to the file server";
}

// ---------------------------------------------------------------- without HOME

std::filesystem::path gRecordedHome;
std::optional<std::filesystem::path> recordedHome() { return gRecordedHome; }

// HOME unset: the program takes its home from the user's record (here one
// of the test's own).
class WithoutHome : public PictureDialogs {
 protected:
  WithoutHome() {
    gRecordedHome = dir.path() / "home" / "demo";
    std::filesystem::create_directories(gRecordedHome);
    ui::setUserRecordHome(recordedHome);
    hadHome_ = qEnvironmentVariableIsSet("HOME");
    oldHome_ = qgetenv("HOME");
    qunsetenv("HOME");
  }
  ~WithoutHome() override {
    if (hadHome_) qputenv("HOME", oldHome_);
    ui::setUserRecordHome(nullptr);
  }
  std::filesystem::path pictures() const { return gRecordedHome / "Pictures"; }
  // The folder the chat's picture dialog opens in; the dialog is cancelled.
  std::string dialogFolder(ChatDetailViewController* chat) {
    clickPhoto(chat);
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!dialog) return "no dialog";
    const std::string folder = dialog->directory().absolutePath().toStdString();
    dialog->reject();
    flush();
    return folder;
  }

 private:
  bool hadHome_ = false;
  QByteArray oldHome_;
};

TEST_F(WithoutHome, ThePictureDialogAndSaveUseTheUsersOwnHome) {
  logIn();
  // Zhang Wei's picture, downloaded and shown in his chat.
  deliverZhangWeisPicture(files, Qt::darkGreen);
  ChatDetailViewController* chat = openFromList("zhangwei");
  ASSERT_NE(chat, nullptr);
  run(2);
  EXPECT_EQ(dialogFolder(chat), gRecordedHome.string()) << "no Pictures folder yet: the home";

  // Save in the picture viewer makes the Pictures folder there.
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
  flush();
  ASSERT_NE(viewer->saveAlert(), nullptr);
  EXPECT_EQ(viewer->saveAlert()->message().toStdString(), core::texts::kSaveImageSucceeded);
  const QStringList saved = QDir(QString::fromStdString(pictures().string())).entryList(QDir::Files);
  EXPECT_EQ(saved.size(), 1);
  run(2);

  EXPECT_EQ(dialogFolder(chat), pictures().string()) << "the Pictures folder, now that it is there";
}

}  // namespace
