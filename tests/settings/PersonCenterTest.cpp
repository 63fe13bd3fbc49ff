/*
 * Exercises the settings tab's person-centre screen through a fixture that opens the tab, finds
 * and taps rows by their flat index, and steps through the portrait action sheets. A fake server's
 * handlers for "UPF" uploads and "USIM" record requests decide how each avatar change ends:
 * answered at once, held back and answered by hand, refused, or answered after its time-out. After
 * opening, the fixture marks the sent log, so `sentSinceMark` sees only the commands a test itself
 * caused. `run` moves time forward, which lets timers, notices and queued uploads fire in the
 * order under test.
 */
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPointer>
#include <algorithm>
#include <filesystem>

#include "SettingsFixture.h"
#include "core/NotificationNames.h"
#include "core/UserTexts.h"
#include "data/ArchiveManager.h"
#include "data/AvatarCache.h"
#include "screens/files/AllFileDownLoadViewController.h"
#include "screens/settings/AbountUSViewController.h"
#include "screens/settings/ModifyPersoninformationViewController.h"
#include "screens/settings/ModifySignViewController.h"
#include "screens/settings/NewMessageNotifyViewController.h"
#include "screens/settings/PersonCenterViewController.h"
#include "shell/MP_ImageBrowser.h"
#include "support/qt/LargePictures.h"
#include "ui/ActionSheet.h"
#include "ui/Button.h"
#include "ui/Device.h"
#include "ui/ImagePicker.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"
#include "ui/TextArea.h"
#include "ui/UiTestSupport.h"

namespace {

namespace texts = core::texts;
using settingstest::SettingsTest;
using Kind = ui::ProgressNotice::Kind;
using Row = screens::PersonCenterViewController::Row;

class PersonCenter : public SettingsTest {
 protected:
  // Clears the chooser because the tests' choosers capture locals such as `picture` and
  // `chooserCalls`, which must not be called after the test ends.
  ~PersonCenter() override { ui::ImagePicker::setChooser({}); }

  screens::PersonCenterViewController* personCenter() {
    // The person centre is the root of the settings stack, so `front()` still finds it while
    // sub-screens are pushed above it.
    return qobject_cast<screens::PersonCenterViewController*>(settingsStack()->viewControllers().front());
  }
  screens::PersonCenterViewController* open() {
    openSettingsTab();
    // Marking after the tab opens keeps login and opening traffic out of every later
    // `sentSinceMark`.
    markSent();
    return personCenter();
  }
  // Rows sit in several sections, so the Row value is matched against each index path's flat index
  // rather than used as a path. The 0.5 s run lets the pushed screen appear. Reaching the end
  // fails the test.
  void tapRow(Row row) {
    auto* screen = personCenter();
    for (int section = 0; section < screen->tableView()->numberOfSections(); ++section)
      for (int r = 0; r < screen->tableView()->numberOfRowsInSection(section); ++r)
        if (screen->indexOfIndexPath({section, r}) == static_cast<int>(row)) {
          screen->tableView()->tapRowAtIndexPath({section, r});
          run(0.5);
          return;
        }
    FAIL() << "no such row";
  }
  // Returns the newest visible sheet, or null when none is shown; a sheet opened from a sheet lies
  // above it.
  static ui::ActionSheet* lastSheet() {
    auto sheets = ui::ActionSheet::visibleSheets();
    return sheets.empty() ? nullptr : sheets.back();
  }
  // Picks "Replace Photo", then the source at `sourceIndex`.
  void replacePhotoFrom(int sourceIndex) {
    // Button 0 of the portrait sheet opens the source sheet. In that sheet 0 is Take Photo, so the
    // tests use 0 for the camera and 1 for the picker.
    personCenter()->editPortrait();
    ASSERT_NE(lastSheet(), nullptr);
    lastSheet()->tapButtonAtIndex(0);
    run(0.5);
    ASSERT_NE(lastSheet(), nullptr);
    EXPECT_EQ(lastSheet()->buttonTitleAtIndex(0).toStdString(), texts::kTakePhoto);
    lastSheet()->tapButtonAtIndex(sourceIndex);
    run(0.5);
  }
  // A 200 x 100 picture on disk that the picker hands over.
  QString writePicture() {
    // The picture is wider than it is tall, so a centred-square crop is visible in the result: 200
    // x 100 yields at most a 100 x 100 square.
    QImage picture(200, 100, QImage::Format_RGB32);
    picture.fill(QColor(200, 40, 40));
    const QString path = QString::fromStdString((dir.path() / "picked.png").string());
    picture.save(path);
    return path;
  }
  // The server's answer to an avatar upload: taken, or refused.
  static std::string uploadAnswer(bool accept) {
    // Acceptance is a "UPF" reply carrying "12". Refusal is an "ERR" with code 500 whose "method"
    // property names UPF, so the client can tie the error to the upload.
    core::KvxCommand reply(accept ? "UPF" : "ERR");
    if (accept) {
      reply.AppendSParam("12");
    } else {
      reply.AppendSParam("500");
      reply.SetProp("method", "UPF");
    }
    return reply.textForm(false, core::PercentEscaping::Doubled);
  }
  void answerUploads(bool accept) {
    // Every later UPF gets the same answer at once, so uploads never wait.
    server.onCommand("UPF", [this, accept](const core::KvxCommand&) { server.sendNow(uploadAnswer(accept)); });
  }
  // Answers the upload that waits, for tests that hold the answers back.
  void answerUploadNow(bool accept) {
    // The answer goes out unprompted, for tests whose UPF handler stays silent. The 0.5 s run lets
    // it be handled and lets any upload queued behind it leave.
    server.sendNow(uploadAnswer(accept));
    run(0.5);
  }
  std::shared_ptr<data::QZUser> me() { return root.myUser().myUserInfo(); }
};

// Six entries over five sections: section 0 holds flat indexes 0 and 1, and each later section
// holds one row, so {4, 0} maps to 5.
TEST_F(PersonCenter, HeaderAndRowsShowTheOwnUserAndTheEntries) {
  auto* screen = open();
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->title().toStdString(), texts::kTabSettings);
  EXPECT_EQ(screen->nameLabel()->text(), "Demo User");
  EXPECT_EQ(screen->signLabel()->text(), "Hello");
  const std::vector<std::string> items(screen->items().begin(), screen->items().end());
  EXPECT_EQ(items, (std::vector<std::string>{texts::kModifySignature, texts::kChangePassword,
                                             texts::kModifyPersonalInformation, texts::kTabSettings,
                                             texts::kDownloadedFilesRow, texts::kAboutKorvex}));
  EXPECT_EQ(screen->tableView()->numberOfSections(), 5);
  struct {
    ui::IndexPath path;
    int index;
  } indexes[] = {{{0, 0}, 0}, {{0, 1}, 1}, {{1, 0}, 2}, {{2, 0}, 3}, {{3, 0}, 4}, {{4, 0}, 5}};
  for (const auto& c : indexes) EXPECT_EQ(screen->indexOfIndexPath(c.path), c.index);
  EXPECT_FALSE(screen->avaterImageView()->image().isNull());
}

// The person centre's rows and the personal information's, drawn again on
// every appearance, are the same cells each time, not new ones.
TEST_F(PersonCenter, TheRowsOfTheSettingsScreensAreReusedAtEveryRedraw) {
  // Both tables are checked because both are redrawn on every appearance.
  auto* centre = open();
  ASSERT_NE(centre, nullptr);
  auto* personal = push(new screens::ModifyPersoninformationViewController);
  for (ui::TableView* table : {centre->tableView(), personal->tableView()}) {
    // QPointer turns null if a cell is deleted, so freed cells show up after the reloads.
    std::vector<QPointer<ui::TableViewCell>> first;
    for (ui::TableViewCell* cell : table->visibleCells()) first.emplace_back(cell);
    ASSERT_GE(first.size(), 5u);
    for (int i = 0; i < 20; ++i) table->reloadData();
    // `flush` lets deferred deletions run; without it, a freed cell would still look alive.
    flush();
    for (ui::TableViewCell* cell : table->visibleCells())
      EXPECT_NE(std::find(first.begin(), first.end(), cell), first.end()) << "a row made anew";
    for (const auto& cell : first) EXPECT_TRUE(cell) << "a row freed";
  }
}

TEST_F(PersonCenter, RowsOpenTheirScreensAndTheDownloadedFilesInBrowsingMode) {
  open();
  tapRow(Row::Settings);
  EXPECT_NE(qobject_cast<screens::NewMessageNotifyViewController*>(topScreen()), nullptr);
  // The notification settings screen hides the tab bar while it is pushed.
  EXPECT_TRUE(topScreen()->hidesBottomBarWhenPushed());
  settingsStack()->popViewController(false);
  run(0.5);
  tapRow(Row::About);
  EXPECT_NE(qobject_cast<screens::AbountUSViewController*>(topScreen()), nullptr);
  settingsStack()->popViewController(false);
  run(0.5);
  tapRow(Row::DownloadedFiles);
  auto* downloaded = qobject_cast<screens::AllFileDownLoadViewController*>(topScreen());
  ASSERT_NE(downloaded, nullptr);
  // Opened from the person centre, the downloaded files screen browses only: it is not in chat
  // mode and has no finish-pick button.
  EXPECT_FALSE(downloaded->isChatVC());
  EXPECT_EQ(downloaded->finishPickButton(), nullptr);
}

TEST_F(PersonCenter, ReturningFromTheSignatureEditorShowsTheNewSignature) {
  open();
  tapRow(Row::ModifySignature);
  auto* editor = qobject_cast<screens::ModifySignViewController*>(topScreen());
  ASSERT_NE(editor, nullptr);
  // The text is cleared and then typed through the first responder, so the change takes the normal
  // input path.
  editor->mTextView()->setText("");
  editor->mTextView()->becomeFirstResponder();
  editor->mTextView()->insertText("Out of office");
  uitest::tap(editor->finishPickButton());
  // 1.5 s covers the save and the pop back to the person centre.
  run(1.5);
  EXPECT_EQ(topScreen(), personCenter());
  EXPECT_EQ(personCenter()->signLabel()->text(), "Out of office");
}

TEST_F(PersonCenter, LogoutShowsQuitingForTwoSecondsThenTheLoginScreenWithoutAutomaticLogin) {
  platform::Preferences& prefs = world.preferences;
  // Remember-password and automatic login are switched on, so the test proves that logging out
  // overrides them.
  prefs.setString("isRememberPassword", "1");
  prefs.setString("isAutomaticLogin", "1");
  auto* screen = open();
  QPointer<shell::MainTabViewController> main = window.mainScreen();
  uitest::tap(screen->logoutButton());
  ASSERT_NE(ui::ProgressNotice::current(), nullptr);
  EXPECT_EQ(noticeText(), texts::kQuiting);
  EXPECT_TRUE(ui::ProgressNotice::current()->blocksTouches());
  // All of these hold right after the tap, while the notice still shows.
  EXPECT_EQ(root.appDelegate().userStatus(), core::UserStatusOffline);
  EXPECT_FALSE(root.networkHandler().isConnected());
  EXPECT_TRUE(root.usersManager().usersDict().empty());
  EXPECT_TRUE(root.conversationManager().conversationDict().empty());
  // At 1.9 s the notice remains and the main screen still exists.
  run(1.9);
  EXPECT_EQ(noticeText(), texts::kQuiting);
  EXPECT_TRUE(main);
  run(0.1);  // 2.0 s: the notice goes, the login screen is 0.1 s away
  EXPECT_EQ(noticeText(), "");
  EXPECT_EQ(window.loginViewController(), nullptr);
  // At 2.1 s the login screen exists and the main screen has been destroyed, which nulls the
  // QPointer.
  run(0.1);
  ASSERT_NE(window.loginViewController(), nullptr);
  EXPECT_TRUE(window.loginViewController()->controller().isLogout());
  EXPECT_TRUE(root.connectionManager().isLoginOut());
  EXPECT_FALSE(root.fileManager().isConnected());
  EXPECT_FALSE(root.documentManager().isConnected());
  EXPECT_FALSE(main);
  // No automatic login follows.
  const int logins = session.logins();
  run(15);
  EXPECT_EQ(session.logins(), logins);
  EXPECT_TRUE(sentSinceMark("USR").empty());
}

TEST_F(PersonCenter, TheServersSignOutLogsOutBeforeTheSettingsTabWasEverShown) {
  // Only logging in happens here, so the settings tab has never been shown.
  logIn();
  ASSERT_NE(window.mainScreen(), nullptr);
  center.signOut();
  run(0.5);
  EXPECT_EQ(noticeText(), texts::kQuiting);
  EXPECT_EQ(root.appDelegate().userStatus(), core::UserStatusOffline);
  // 0.5 + 1.7 = 2.2 s after the sign-out, past the 2.1 s the login screen needs.
  run(1.7);
  ASSERT_NE(window.loginViewController(), nullptr);
  EXPECT_TRUE(window.loginViewController()->controller().isLogout());
  EXPECT_EQ(window.mainScreen(), nullptr);
}

TEST_F(PersonCenter, ReplacingTheAvatarUploadsAJpegUnderTheNewNamesAndShowsItAtOnce) {
  answerUploads(true);
  auto* screen = open();
  const QString picture = writePicture();
  int chooserCalls = 0;
  // Counts the calls so the camera path can be shown to skip the chooser.
  ui::ImagePicker::setChooser([&](QWidget*) {
    ++chooserCalls;
    return picture;
  });
  // There is no camera on the desktop: nothing happens.
  replacePhotoFrom(0);
  EXPECT_EQ(chooserCalls, 0);
  EXPECT_TRUE(sentSinceMark("UPF").empty());

  replacePhotoFrom(1);
  EXPECT_EQ(chooserCalls, 1);
  // The edited picture is the centred square, shown at once; the avatar
  // cache then holds it at the size screens draw avatars.
  const QSize shown = screen->avaterImageView()->image().bitmap().size();
  EXPECT_EQ(shown.width(), shown.height());
  EXPECT_LE(shown.width(), 100);
  EXPECT_GE(shown.width(), static_cast<int>(data::AvatarCache::kAvatarSide));
  const std::string avatarName = me()->avatarName.value_or("");
  // `rfind` from position 0 returns 0 only when the name starts with the prefix.
  ASSERT_EQ(avatarName.rfind("KvxWeb://Faces/{", 0), 0u) << avatarName;
  const std::string serverName = avatarName.substr(15);
  // "{" 32 hex digits "_1-" 14 digits "}.jpg"
  ASSERT_EQ(serverName.size(), 1 + 32 + 3 + 14 + 5) << serverName;
  // Index 33 is the "{" plus the 32 hex digits.
  EXPECT_EQ(serverName.substr(33, 3), "_1-");
  run(0.5);
  const auto sent = sentSinceMark("UPF");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].GetParam(1).value_or(""), "12");
  // The upload carries the server name under a backslash-separated "Faces" folder.
  EXPECT_EQ(sent[0].GetProp("FilePath").value_or(""), "Faces\\" + serverName);
  EXPECT_EQ(sent[0].GetProp("platform").value_or(""), "4");
  // AttachPath names the local JPEG written in the archive's directory, which must exist.
  const std::filesystem::path local = sent[0].GetProp("AttachPath").value_or("");
  EXPECT_EQ(local.parent_path(), *root.archive().absoluteFilePath());
  EXPECT_TRUE(std::filesystem::exists(local));
  // A different UUID from the server name's.
  EXPECT_NE(local.filename().string().substr(0, 32), serverName.substr(1, 32));
  ASSERT_GE(sent[0].content.size(), 2u);
  // 0xFF 0xD8 is the JPEG start-of-image marker, so the uploaded content is JPEG.
  EXPECT_EQ(static_cast<unsigned char>(sent[0].content[0]), 0xFF);
  EXPECT_EQ(static_cast<unsigned char>(sent[0].content[1]), 0xD8);
  // The avatar cache finds the picture under the new name: other views show it too.
  EXPECT_TRUE(std::filesystem::exists(*root.archive().absoluteAvatarPath() / ("demo_" + serverName)));
  EXPECT_EQ(me()->avatarName.value_or(""), avatarName);
}

TEST_F(PersonCenter, ARefusedUploadPutsThePreviousAvatarBack) {
  answerUploads(false);
  auto* screen = open();
  // A known earlier name lets the refusal's restore be checked.
  me()->avatarName = "KvxWeb://Faces/old.jpg";
  const QString picture = writePicture();
  ui::ImagePicker::setChooser([&](QWidget*) { return picture; });
  replacePhotoFrom(1);
  run(0.5);
  ASSERT_EQ(sentSinceMark("UPF").size(), 1u);
  EXPECT_EQ(me()->avatarName.value_or(""), "KvxWeb://Faces/old.jpg");
  EXPECT_TRUE(noticeIs(Kind::Error));
  EXPECT_EQ(noticeText(), texts::kAvatarNotReplaced);
  // The 100 x 100 crop would show if the preview had not been put back.
  EXPECT_NE(screen->avaterImageView()->image().bitmap().size(), QSize(100, 100));
}

// A second change made while the first upload awaits its answer waits for
// it: when the server refuses both, the avatar is the one before either,
// not the first change's picture the server never took.
TEST_F(PersonCenter, ASecondAvatarChangeWaitsForTheFirstsAnswer) {
  // The handler swallows uploads so each answer can be timed by hand.
  server.onCommand("UPF", [](const core::KvxCommand&) {});  // answered by hand below
  auto* screen = open();
  me()->avatarName = "KvxWeb://Faces/old.jpg";
  // `replaceAvatar` skips the sheets and the picker; the name changes before any answer arrives.
  screen->replaceAvatar(QImage(60, 60, QImage::Format_RGB32));
  run(0.5);
  const std::string first = me()->avatarName.value_or("");
  ASSERT_NE(first, "KvxWeb://Faces/old.jpg");
  screen->replaceAvatar(QImage(70, 70, QImage::Format_RGB32));
  run(1);
  // Only the first upload has left, and the name is still the first change's.
  EXPECT_EQ(sentSinceMark("UPF").size(), 1u) << "the second upload waits";
  EXPECT_EQ(me()->avatarName.value_or(""), first);

  answerUploadNow(false);
  // The first is undone; the second leaves now, over the name before it.
  EXPECT_EQ(sentSinceMark("UPF").size(), 2u);
  // The second upload left under a new name of its own.
  const std::string second = me()->avatarName.value_or("");
  EXPECT_NE(second, first);
  EXPECT_NE(second, "KvxWeb://Faces/old.jpg");
  answerUploadNow(false);
  // Both refused: the name before either change comes back.
  EXPECT_EQ(me()->avatarName.value_or(""), "KvxWeb://Faces/old.jpg");
  EXPECT_EQ(noticeText(), texts::kAvatarNotReplaced);
}

// The first upload's answer comes after its time-out, while a second change
// waits: the answer is the first's own (the server took that picture, so
// the own record is asked for again), and only then does the second leave,
// taking its own answer.
TEST_F(PersonCenter, AnUploadAnsweredAfterItsTimeOutIsItsOwnAndTheOwnRecordIsAskedAgain) {
  server.onCommand("UPF", [](const core::KvxCommand&) {});  // answered by hand below
  std::string serverPicture = "KvxWeb://Faces/old.jpg";
  // `serverPicture` is captured by reference, so the test can later change what the server's
  // record reports.
  server.onCommand("USIM", [this, &serverPicture](const core::KvxCommand& c) {
    core::KvxCommand reply("USIM");
    reply.AppendSParam(c.GetParam(1).value_or(""));
    reply.content = "<Info><Item Name=\"PIC\">" + serverPicture + "</Item></Info>";
    server.sendNow(reply.textForm(false, core::PercentEscaping::Doubled));
  });
  auto* screen = open();
  me()->avatarName = "KvxWeb://Faces/old.jpg";
  screen->replaceAvatar(QImage(60, 60, QImage::Format_RGB32));
  run(0.5);
  const std::string first = me()->avatarName.value_or("");
  screen->replaceAvatar(QImage(70, 70, QImage::Format_RGB32));
  // 20 s runs past the first upload's time-out, which undoes the first change, while the second
  // stays queued.
  run(20);
  // Timed out: the first is undone; the second still waits for its answer.
  EXPECT_EQ(me()->avatarName.value_or(""), "KvxWeb://Faces/old.jpg");
  EXPECT_EQ(sentSinceMark("UPF").size(), 1u);
  EXPECT_TRUE(sentSinceMark("USIM").empty());

  // The server's record now names the first picture, the one the late acceptance took.
  serverPicture = first;
  answerUploadNow(true);
  const auto asked = sentSinceMark("USIM");
  ASSERT_EQ(asked.size(), 1u);
  // The record asked for is the own account's.
  EXPECT_EQ(asked[0].GetParam(1).value_or(""), "demo");
  const auto uploads = sentSinceMark("UPF");
  ASSERT_EQ(uploads.size(), 2u) << "the second leaves after the first's answer";
  // The own record, asked for after the late answer, names what the server holds.
  EXPECT_EQ(me()->avatarName.value_or(""), first);
  // Strips the 6 characters of "Faces\" from FilePath and rebuilds the full avatar name of the
  // second upload.
  const std::string second = "KvxWeb://Faces/" + uploads[1].GetProp("FilePath").value_or("").substr(6);
  EXPECT_NE(second, first);

  run(2);  // the first's time-out notice has gone
  answerUploadNow(true);
  EXPECT_EQ(me()->avatarName.value_or(""), second) << "the second's own answer";
  EXPECT_NE(noticeText(), texts::kAvatarNotReplaced);
  // 30 more seconds send no further upload or record request and leave the name unchanged.
  run(30);
  EXPECT_EQ(sentSinceMark("UPF").size(), 2u);
  EXPECT_EQ(sentSinceMark("USIM").size(), 1u);
  EXPECT_EQ(me()->avatarName.value_or(""), second);
}

TEST_F(PersonCenter, WhileOfflineTheAvatarIsNotReplaced) {
  auto* screen = open();
  const auto before = me()->avatarName;
  // The disconnect comes before the mark, so its traffic is not counted.
  root.connectionManager().disconnectFromServer();
  markSent();
  screen->replaceAvatar(QImage(50, 50, QImage::Format_RGB32));
  run(0.5);
  EXPECT_TRUE(noticeIs(Kind::Error));
  EXPECT_EQ(noticeText(), texts::kAvatarNeedsConnection);
  EXPECT_EQ(me()->avatarName, before);
  EXPECT_TRUE(sentSinceMark("UPF").empty());
}

TEST_F(PersonCenter, ViewBigPhotoShowsTheAvatarOverTheWindowFromItsFileAtTheScreensSize) {
  auto* screen = open();
  screen->editPortrait();
  ASSERT_NE(lastSheet(), nullptr);
  // Button 1 of the portrait sheet is View Big Photo.
  EXPECT_EQ(lastSheet()->buttonTitleAtIndex(1).toStdString(), texts::kViewBigPhoto);
  lastSheet()->tapButtonAtIndex(1);
  run(0.5);
  auto browsers = window.findChildren<shell::MP_ImageBrowser*>();
  ASSERT_EQ(browsers.size(), 1);
  EXPECT_TRUE(browsers.front()->isVisible());
  // The first browser is dismissed so that the second search finds exactly one.
  browsers.front()->dismiss();
  run(1);

  // With the avatar's file at hand, the big photo is that file at the
  // screen's size, not the small copy the avatar cache keeps.
  me()->avatarName = "KvxWeb://Faces/portrait.jpg";
  // The local file is named by the account, an underscore, and the part of the avatar name after
  // "Faces/".
  const auto file = *root.archive().absoluteAvatarPath() / (me()->userAccount.value_or("") + "_portrait.jpg");
  std::filesystem::create_directories(file.parent_path());
  QFile out(QString::fromStdString(file.string()));
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  // 2400 x 2400 exceeds the screen, so the browser has to scale it down.
  out.write(testsupport::largePicture("jpeg", {2400, 2400}));
  out.close();
  screen->editPortrait();
  lastSheet()->tapButtonAtIndex(1);
  run(0.5);
  browsers = window.findChildren<shell::MP_ImageBrowser*>();
  ASSERT_EQ(browsers.size(), 1);
  const ui::Image big = browsers.front()->pageAt(0)->loadedImage();
  // The expected side is the screen's shorter side times the pixel ratio clamped to 1–4. For
  // example, a shorter side of 300 at ratio 2 gives 600 x 600.
  const int side = std::min(ui::Device::kScreenWidth, ui::Device::kScreenHeight);
  EXPECT_EQ(big.bitmap().size(), QSize(side, side) * std::clamp(window.devicePixelRatioF(), 1.0, 4.0));
}

TEST_F(PersonCenter, OnlyTheOwnAccountsAvatarNoticeReloadsTheHeader) {
  auto* screen = open();
  // A 7 x 7 marker shows whether the header was reloaded.
  QImage marker(7, 7, QImage::Format_RGB32);
  marker.fill(Qt::green);
  screen->avaterImageView()->setImage(ui::Image(marker));
  using Users = std::map<std::string, std::shared_ptr<data::QZUser>>;
  world.notifications.post(core::notifications::kDownloadAvatarNotification, Users{{"lina", nullptr}});
  EXPECT_EQ(screen->avaterImageView()->image().bitmap().size(), QSize(7, 7));
  // Only the own account "demo" in the notice's map replaces the header image.
  world.notifications.post(core::notifications::kDownloadAvatarNotification, Users{{"demo", nullptr}});
  EXPECT_NE(screen->avaterImageView()->image().bitmap().size(), QSize(7, 7));
}

}  // namespace
