/*
 * Saves a picture of each settings screen in the logged-in program. Each screen is pushed on the
 * settings tab, photographed with saveScreenshot and popped before the next, so every picture
 * shows one screen over the person centre. A failed save is an EXPECT, so it fails the test but
 * the later pictures are still taken.
 */
#include "SettingsFixture.h"
#include "screens/settings/AbountUSViewController.h"
#include "screens/settings/ModifyPasswordViewController.h"
#include "screens/settings/ModifyPersoninformationViewController.h"
#include "screens/settings/ModifySignViewController.h"
#include "screens/settings/MoreWorkInforationViewController.h"
#include "screens/settings/NewMessageNotifyViewController.h"

namespace {

using SettingsShots = settingstest::SettingsTest;

// Pictures of the settings tab's screens in the program, logged in to the
// fake server, for a person to look at (build/debug/screenshots/app/).
TEST_F(SettingsShots, PersonCentreAlertSettingsAboutAndTheSignatureEditor) {
  openSettingsTab();
  EXPECT_TRUE(apptest::saveScreenshot(window, "settings_person_centre"));
  push(new screens::NewMessageNotifyViewController(world.preferences));
  EXPECT_TRUE(apptest::saveScreenshot(window, "settings_alerts"));
  settingsStack()->popViewController(false);
  push(new screens::AbountUSViewController);
  EXPECT_TRUE(apptest::saveScreenshot(window, "settings_about"));
  settingsStack()->popViewController(false);
  push(new screens::ModifySignViewController(world.notifications));
  EXPECT_TRUE(apptest::saveScreenshot(window, "settings_modify_signature"));
  settingsStack()->popViewController(false);
  // The four-argument constructor gives the form saved as the group rename picture, after the
  // plain signature editor above.
  push(new screens::ModifySignViewController("Sales", "77", true, world.notifications));
  EXPECT_TRUE(apptest::saveScreenshot(window, "settings_rename_group"));
  settingsStack()->popViewController(false);
  push(new screens::ModifyPasswordViewController(root.rememberedPassword(), world.preferences));
  EXPECT_TRUE(apptest::saveScreenshot(window, "settings_change_password"));
  settingsStack()->popViewController(false);
  push(new screens::ModifyPersoninformationViewController);
  EXPECT_TRUE(apptest::saveScreenshot(window, "settings_personal_information"));
  settingsStack()->popViewController(false);
  // The last screen is not popped, since nothing follows it.
  push(new screens::MoreWorkInforationViewController);
  EXPECT_TRUE(apptest::saveScreenshot(window, "settings_work_information"));
}

}  // namespace
