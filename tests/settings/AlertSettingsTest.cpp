/*
 * Tests for the new-message alert settings screen and the About screen, driven through the
 * SettingsTest fixture's simulated app. The AlertSettings fixture opens the alert screen over the
 * settings tab, flips its switches by tag, and reads the outcome from the logged-in user's config,
 * the preferences store and the fixture's record of played sounds and vibrations. Switch lookup
 * maps the departments-first tag to section 1 and any other tag to a row of section 0, the
 * two-section table the first test checks. The About tests swap the link opener for a recorder and
 * check which links would open.
 */
#include <QUrl>
#include <filesystem>

#include "SettingsFixture.h"
#include "core/UserTexts.h"
#include "data/ArchiveManager.h"
#include "data/MultimediaManager.h"
#include "screens/settings/AbountUSViewController.h"
#include "screens/settings/NewMessageNotifyViewController.h"
#include "ui/Label.h"
#include "ui/LinkOpener.h"
#include "ui/Switch.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"
#include "ui/UiTestSupport.h"

namespace {

namespace texts = core::texts;
using settingstest::SettingsTest;
using AlertsScreen = screens::NewMessageNotifyViewController;

class AlertSettings : public SettingsTest {
 protected:
  AlertsScreen* openSettings() {
    openSettingsTab();
    return push(new AlertsScreen(world.preferences));
  }
  // The departments-first tag alone maps to row 0 of section 1; any other tag is used directly as
  // a row of section 0, so tag 1 gives {0, 1}.
  static ui::Switch* switchOf(AlertsScreen* screen, int tag) {
    return screen->switchAt(tag == AlertsScreen::DepartmentsFirstTag ? ui::IndexPath{1, 0} : ui::IndexPath{0, tag});
  }
  // Taps the control as a person would, then runs the event loop briefly so the screen's handler
  // can save the config and play any sound before the caller checks. ASSERT_NE leaves only this
  // helper, not the calling test.
  void flip(AlertsScreen* screen, int tag) {
    ui::Switch* control = switchOf(screen, tag);
    ASSERT_NE(control, nullptr);
    uitest::tap(control);
    run(0.1);
  }
  // Dereferences the current user's config, so a user must be logged in; after logInAs it reads
  // the new account's values.
  const data::UserConfig& config() { return *root.myUser().userConfig(); }
  // Logs in by handing the app delegate an open-URL request with the account, the password and the
  // local server address, then runs two seconds for the login round trip.
  void logInAs(const std::string& account, const std::string& password) {
    root.appDelegate().applicationOpenURL("korvexim://account=" + account + "&password=" + password +
                                          "&ip=127.0.0.1&port=6660");
    run(2);
  }
  void logOut() {
    root.logout();
    run(2.5);
  }
  // Counts only entries equal to the new-message sound's name plus ".mp3 x0", so other sounds in
  // the list never add to it and the vibration and earphone flips below leave the count unchanged.
  int newMessageSounds() const {
    int n = 0;
    for (const auto& p : sounds.played) n += p == std::string(data::MultimediaManager::kNewMessageSound) + ".mp3 x0";
    return n;
  }
};

TEST_F(AlertSettings, RowsShowTheConfigurationAndTheirTexts) {
  auto* screen = openSettings();
  EXPECT_EQ(screen->title().toStdString(), texts::kSettingsTitle);
  ui::TableView* table = screen->tableView();
  ASSERT_EQ(table->numberOfSections(), 2);
  EXPECT_EQ(table->numberOfRowsInSection(0), 3);
  EXPECT_EQ(table->numberOfRowsInSection(1), 1);
  const char* titles[] = {texts::kVoicePrompt, texts::kVibratingAlert, texts::kEarphoneMode, texts::kDepartmentsFirst};
  const bool on[] = {true, true, false, false};  // a new account's defaults
  for (int tag = 0; tag < 4; ++tag) {
    ui::Switch* control = switchOf(screen, tag);
    ASSERT_NE(control, nullptr) << tag;
    EXPECT_EQ(control->isOn(), on[tag]) << tag;
    EXPECT_EQ(control->accessibleName().toStdString(), titles[tag]);
  }
  // Only the departments-first row carries a detail text under its title.
  EXPECT_EQ(table->cellForRowAtIndexPath({1, 0})->detailTextLabel()->text().toStdString(),
            texts::kDepartmentsFirstDetail);
}

TEST_F(AlertSettings, TurningTheSoundOrVibrationOnPlaysItOnceAndOffPlaysNothing) {
  auto* screen = openSettings();
  sounds.played.clear();
  // played was cleared just above, so any count here comes from the flips alone.
  flip(screen, AlertsScreen::SoundTag);  // off
  EXPECT_FALSE(config().beepOnNewMsg);
  EXPECT_EQ(newMessageSounds(), 0);
  flip(screen, AlertsScreen::SoundTag);  // on
  EXPECT_TRUE(config().beepOnNewMsg);
  EXPECT_EQ(newMessageSounds(), 1);
  // A second off/on pair adds exactly one more play, taking the count from 1 to 2.
  flip(screen, AlertsScreen::SoundTag);
  flip(screen, AlertsScreen::SoundTag);
  EXPECT_EQ(newMessageSounds(), 2);

  // Vibrations are not cleared like played, so the test keeps the count from before and checks
  // against it.
  const int vibrations = sounds.vibrations;
  flip(screen, AlertsScreen::VibrationTag);  // off
  EXPECT_EQ(sounds.vibrations, vibrations);
  flip(screen, AlertsScreen::VibrationTag);  // on
  EXPECT_EQ(sounds.vibrations, vibrations + 1);
  // Earphone mode on neither plays a sound nor vibrates, so both counts stay as they were.
  flip(screen, AlertsScreen::EarphoneTag);
  EXPECT_TRUE(config().earphoneMode);
  EXPECT_EQ(newMessageSounds(), 2);
  EXPECT_EQ(sounds.vibrations, vibrations + 1);
}

TEST_F(AlertSettings, SettingsSurviveALoginOfTheSameAccountAndStayWithIt) {
  session.addAccount({"Other", "pa55", "1002", "Other%20User"});
  auto* screen = openSettings();
  flip(screen, AlertsScreen::SoundTag);             // off
  flip(screen, AlertsScreen::EarphoneTag);          // on
  flip(screen, AlertsScreen::DepartmentsFirstTag);  // on
  // The departments-first switch is written to the machine-wide preferences under "orgSetting",
  // not to the account's config, which is why it is still on for the other account below.
  EXPECT_EQ(world.preferences.string("orgSetting").value_or(""), "1");
  logOut();
  logInAs("Other", "pa55");
  // Another account starts from the defaults; the display switch is the machine's.
  EXPECT_TRUE(config().beepOnNewMsg);
  EXPECT_FALSE(config().earphoneMode);
  window.mainScreen()->setSelectedIndex(3);
  run(0.5);
  auto* other = push(new AlertsScreen(world.preferences));
  EXPECT_TRUE(switchOf(other, AlertsScreen::SoundTag)->isOn());
  EXPECT_FALSE(switchOf(other, AlertsScreen::EarphoneTag)->isOn());
  EXPECT_TRUE(switchOf(other, AlertsScreen::DepartmentsFirstTag)->isOn());
  logOut();
  // Logging back in with the fixture's own account brings back the values it saved: sound off,
  // vibration still at its default of on, earphone on.
  logIn();
  EXPECT_FALSE(config().beepOnNewMsg);
  EXPECT_TRUE(config().vibrateOnNewMsg);
  EXPECT_TRUE(config().earphoneMode);
}

TEST_F(AlertSettings, AFailedArchiveWriteIsReportedAndTheSwitchGoesBack) {
  auto* screen = openSettings();
  // A folder where the archive goes: it cannot be written.
  const auto file = root.archive().userConfigFile();
  ASSERT_TRUE(file.has_value());
  std::filesystem::remove(*file);
  std::filesystem::create_directories(*file / "blocked");
  sounds.played.clear();
  // The failed save leaves the config at its old value, turns the switch back off and shows an
  // error notice.
  flip(screen, AlertsScreen::EarphoneTag);
  EXPECT_FALSE(config().earphoneMode);
  EXPECT_FALSE(switchOf(screen, AlertsScreen::EarphoneTag)->isOn());
  EXPECT_TRUE(noticeIs(ui::ProgressNotice::Kind::Error));
  EXPECT_EQ(noticeText(), texts::kSettingNotSaved);
  // The sound switch likewise reverts, and since the change was not kept no new-message sound
  // plays.
  flip(screen, AlertsScreen::SoundTag);  // off, not kept
  EXPECT_TRUE(config().beepOnNewMsg);
  EXPECT_TRUE(switchOf(screen, AlertsScreen::SoundTag)->isOn());
  EXPECT_EQ(newMessageSounds(), 0);
}

using About = SettingsTest;

TEST_F(About, ShowsTheVersionAndOpensTheMakersPageInTheBrowser) {
  std::vector<QUrl> opened;
  // The recorder captures the local vector by reference.
  ui::setLinkOpener([&](const QUrl& url) { opened.push_back(url); });
  openSettingsTab();
  auto* about = push(new screens::AbountUSViewController);
  EXPECT_EQ(about->title().toStdString(), texts::kAbout);
  EXPECT_EQ(about->versionLab()->text(), "Version: 4.1.17");
  EXPECT_EQ(about->messageLabel()->text().toStdString(), core::product::kMakerWebAddress);
  about->faceLabelDidSelectLink(*about->messageLabel(), about->messageLabel()->text(), screens::LinkType::URL);
  // Restores the default opener before any ASSERT can end the test early, so the recorder never
  // outlives the vector it writes to.
  ui::setLinkOpener({});
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], QUrl(core::product::kMakerWebAddress));
}

TEST(AboutLinks, OnlyWebAddressesOverHttpOrHttpsOpen) {
  using screens::LinkType;
  struct {
    const char* link;
    LinkType type;
    const char* opens;  // nullptr: nothing opens
  } cases[] = {
      {"https://www.korvex.example", LinkType::URL, "https://www.korvex.example"},
      {"http://korvex.example/about", LinkType::URL, "http://korvex.example/about"},
      {"www.korvex.example", LinkType::URL, "http://www.korvex.example"},
      {"ftp://korvex.example", LinkType::URL, nullptr},
      {"file:///etc/passwd", LinkType::URL, nullptr},
      {"javascript:alert(1)", LinkType::URL, nullptr},
      {"someone@korvex.example", LinkType::Email, nullptr},
      {"13800138000", LinkType::PhoneNumber, nullptr},
  };
  for (const auto& c : cases) {
    QUrl url;
    // The result says whether the link opens; url is checked only for cases expected to open.
    const bool opens = screens::AbountUSViewController::opensLink(c.link, c.type, &url);
    EXPECT_EQ(opens, c.opens != nullptr) << c.link;
    if (c.opens) {
      EXPECT_EQ(url, QUrl(c.opens)) << c.link;
    }
  }
}

}  // namespace
