/*
 * Checks the app's preference and login state on its own, with no server. It covers defaults and
 * device-dependent flags, how login reply properties overwrite or keep server addresses, ports and
 * switches, and how server and local date texts are read and written in a chosen time zone. It
 * also covers how a login reply fills the user's own record and a directory record, and which keys
 * the remembered settings write to a property-list file. Golden tables under the test support
 * folder hold the expected values row by row.
 */
#include <gtest/gtest.h>

#include "core/PreferenceKeys.h"
#include "data/AppPrefsManager.h"
#include "data/LoginReply.h"
#include "data/MyUserManager.h"
#include "data/RememberedSettings.h"
#include "data/UserConfig.h"
#include "platform/Dates.h"
#include "platform/PropertyList.h"
#include "support/TempDir.h"

using namespace data;

namespace {

// Sets the process-wide local time zone for its lifetime and restores the previous zone on
// destruction, so each table row or test can read dates in its own zone without leaking it into
// later tests.
class LocalZone {
 public:
  explicit LocalZone(const std::string& zone) : previous_(platform::localTimeZone()) { platform::setLocalTimeZone(zone); }
  ~LocalZone() { platform::setLocalTimeZone(previous_); }

 private:
  std::string previous_;
};

// A setting as the table writes it: "<empty>" tells an empty text from none.
std::string showSetting(const OptionalText& t) { return t ? (t->empty() ? "<empty>" : *t) : "<none>"; }

// Parses a table cell of the form "key=value|key=value" into a map. For example, "a=1|b=2" gives
// {a:1, b:2}, and "-" gives an empty map. A repeated key keeps its last value.
std::map<std::string, std::string> properties(const std::string& field) {
  std::map<std::string, std::string> out;
  if (field == "-") return out;
  std::size_t start = 0;
  for (;;) {
    std::size_t bar = field.find('|', start);
    std::string pair = field.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
    std::size_t eq = pair.find('=');
    out[pair.substr(0, eq)] = pair.substr(eq + 1);
    if (bar == std::string::npos) return out;
    start = bar + 1;
  }
}

}  // namespace

TEST(AppPrefsManager, FreshStart) {
  AppPrefsManager p;
  EXPECT_EQ(p.imServerPort, 6660);
  EXPECT_EQ(p.fileServerPort, 6663);
  EXPECT_EQ(p.docServerPort, 6661);
  EXPECT_EQ(p.loginServerIP, AppPrefsManager::kDefaultServerAddress);
  EXPECT_EQ(p.fileServerIP, p.loginServerIP);
  EXPECT_EQ(p.docServerIP, p.loginServerIP);
  EXPECT_TRUE(p.isRememberPassword);
  EXPECT_FALSE(p.isAutomaticLogin);
  // A fresh instance has none of the values a login reply supplies.
  EXPECT_FALSE(p.AVAddress || p.serverFlag || p.baseace || p.domainName || p.sver || p.deviceToken);
  EXPECT_TRUE(p.isOSSix);
  EXPECT_TRUE(p.isOSSeven);
  EXPECT_TRUE(p.isDeviceOveriOS7());
  EXPECT_TRUE(p.isDeviceOveriPhone5());
  EXPECT_FALSE(p.isMessageEncipheringOn());
}

TEST(AppPrefsManager, DeviceFacts) {
  DeviceFacts old;
  old.systemVersion = "6.1.3";
  old.deviceHeight = 647;
  // A 6.x system version and a height of 647 turn off the iOS 7 and iPhone 5 flags; a height of
  // 600 also fails the iPhone 5 check.
  AppPrefsManager p(old);
  EXPECT_TRUE(p.isOSSix);
  EXPECT_FALSE(p.isOSSeven);
  EXPECT_FALSE(p.isDeviceOveriOS7());
  EXPECT_FALSE(p.isDeviceOveriPhone5());
  DeviceFacts taller;
  taller.deviceHeight = 600;
  EXPECT_FALSE(AppPrefsManager(taller).isDeviceOveriPhone5());
}

TEST(AppPrefsManager, LoginReplyGolden) {
  auto rows = testsupport::readTable("login_reply.tsv");
  ASSERT_GT(rows.size(), 5u);
  for (const auto& r : rows) {
    ASSERT_EQ(r.size(), 14u) << r[0];
    SCOPED_TRACE(r[0]);
    AppPrefsManager p;
    // Every field first holds a "prev" value, so each row's expected columns show which properties
    // its reply overwrites, clears or leaves as they were.
    p.applyLoginReply({{"av_address", "prev:8080"}, {"serverflag", "1"}, {"domainname", "prev"}, {"sver", "1"},
                       {"fileserverport", "7001"}, {"adsport", "7002"}, {"fileserveraddr", "prev-file"},
                       {"adsserver", "prev-doc"}, {"baseace", "1"}});
    p.applyLoginReply(properties(r[1]));
    EXPECT_EQ(showSetting(p.AVAddress), r[2]);
    EXPECT_EQ(showSetting(p.serverFlag), r[3]);
    EXPECT_EQ(showSetting(p.domainName), r[4]);
    EXPECT_EQ(showSetting(p.sver), r[5]);
    EXPECT_EQ(std::to_string(p.fileServerPort), r[6]);
    EXPECT_EQ(std::to_string(p.docServerPort), r[7]);
    EXPECT_EQ(showSetting(p.fileServerIP), r[8]);
    EXPECT_EQ(showSetting(p.docServerIP), r[9]);
    EXPECT_EQ(showSetting(p.baseace), r[10]);
    // Columns 11 to 13 hold "1" for a switch that is on; any other text means off.
    EXPECT_EQ(p.isMessageEncipheringOn(), r[11] == "1");
    EXPECT_EQ(p.isPasswordChangeForbidden(), r[12] == "1");
    EXPECT_EQ(p.isGroupCreationForbidden(), r[13] == "1");
    // The login reply never touches the messaging server's address and port.
    EXPECT_EQ(p.imServerPort, 6660);
    EXPECT_EQ(p.loginServerIP, AppPrefsManager::kDefaultServerAddress);
  }
}

TEST(AppPrefsManager, WhatALoginReplyLeavesAsItWasIsKeptOnlyFromItsOwnServer) {
  AppPrefsManager p;
  p.loginServerIP = "im.example";
  p.applyLoginReply({{"av_address", "calls.im.example:8080"}, {"fileserverport", "7001"}, {"adsport", "7002"}});
  // The same server (letter case aside, any port) keeps them when a reply is silent.
  p.loginServerIP = "IM.example";
  p.imServerPort = 7660;
  p.applyLoginReply({});
  EXPECT_EQ(p.AVAddress, "ws://calls.im.example:8080");
  EXPECT_EQ(p.fileServerPort, 7001);
  EXPECT_EQ(p.docServerPort, 7002);
  // Another server starts from the defaults.
  p.loginServerIP = "test.example";
  // On another server, a file port of "0" leaves the default in place.
  p.applyLoginReply({{"fileserverport", "0"}});
  EXPECT_FALSE(p.AVAddress);
  EXPECT_EQ(p.fileServerPort, AppPrefsManager::kDefaultFilePort);
  EXPECT_EQ(p.docServerPort, AppPrefsManager::kDefaultDocPort);
  p.applyLoginReply({{"adsport", "7102"}});
  p.loginServerIP = "im.example";
  // Returning to the first server does not bring back its earlier document port 7002: only the
  // file port from this reply is set, and the document port is the default.
  p.applyLoginReply({{"fileserverport", "7001"}});
  EXPECT_EQ(p.fileServerPort, 7001);
  EXPECT_EQ(p.docServerPort, AppPrefsManager::kDefaultDocPort) << "test.example's document port";
}

TEST(AppPrefsManager, FlagValues) {
  // Leading spaces are skipped and trailing text is ignored. Text starting with a non-digit gives
  // 0, and values beyond 32 bits clamp to INT32_MAX or INT32_MIN.
  EXPECT_EQ(AppPrefsManager::flagValue(std::nullopt), 0);
  EXPECT_EQ(AppPrefsManager::flagValue(""), 0);
  EXPECT_EQ(AppPrefsManager::flagValue("x12"), 0);
  EXPECT_EQ(AppPrefsManager::flagValue(" 12x"), 12);
  EXPECT_EQ(AppPrefsManager::flagValue("-3"), -3);
  EXPECT_EQ(AppPrefsManager::flagValue("99999999999"), INT32_MAX);
  EXPECT_EQ(AppPrefsManager::flagValue("-99999999999"), INT32_MIN);
}

TEST(AppPrefsManager, ServerTimesGolden) {
  for (const auto& r : testsupport::readTable("server_dates.tsv")) {
    ASSERT_EQ(r.size(), 3u);
    LocalZone zone(r[0]);
    auto t = AppPrefsManager::parseServerTimeToLocal(r[1]);
    if (r[2] == "<none>") {
      EXPECT_FALSE(t.has_value()) << r[0] << " " << r[1];
      continue;
    }
    ASSERT_TRUE(t.has_value()) << r[0] << " " << r[1];
    EXPECT_EQ(AppPrefsManager::messageStringFromDate(t), r[2]) << r[0] << " " << r[1];
  }
  EXPECT_FALSE(AppPrefsManager::parseServerTimeToLocal(std::nullopt));
}

TEST(AppPrefsManager, ServerTimeIsAnAbsoluteInstant) {
  // 08:00 GMT is 16:00 at UTC+8, whatever the local zone.
  LocalZone zone("America/New_York");
  auto t = AppPrefsManager::parseServerTimeToLocal("2015-03-01 08:00:00");
  ASSERT_TRUE(t);
  // Adding eight hours to the parsed instant and formatting it in GMT must give the server's wall
  // clock. The result does not depend on the New York zone set above.
  EXPECT_EQ(platform::formatGmt(*t + 8 * 3600, "yyyy-MM-dd HH:mm"), "2015-03-01 16:00");
}

TEST(AppPrefsManager, DateFormsAreFixedPerUse) {
  LocalZone zone("Asia/Shanghai");
  const Date t = 1425196805;  // 2015-03-01 16:00:05 in Shanghai
  // Whatever is asked first, message dates keep their seconds and custom ones never have them.
  EXPECT_EQ(AppPrefsManager::customStringFromDate(t), "2015-03-01 16:00");
  EXPECT_EQ(AppPrefsManager::messageStringFromDate(t), "2015-03-01 16:00:05");
  EXPECT_EQ(AppPrefsManager::customStringFromDate(t), "2015-03-01 16:00");
  EXPECT_FALSE(AppPrefsManager::messageStringFromDate(std::nullopt));

  EXPECT_EQ(AppPrefsManager::messageDateFromString("2015-03-01 16:00:05"), t);
  // A text without seconds is still read, as the start of its minute, 5 seconds before t.
  EXPECT_EQ(AppPrefsManager::messageDateFromString("2015-03-01 16:00"), t - 5);  // older rows
  EXPECT_FALSE(AppPrefsManager::messageDateFromString("yesterday"));
  EXPECT_FALSE(AppPrefsManager::messageDateFromString(std::nullopt));
  EXPECT_EQ(AppPrefsManager::customDateFromString("2015-03-01 16:00"), t - 5);
  // The custom form rejects a text with seconds.
  EXPECT_FALSE(AppPrefsManager::customDateFromString("2015-03-01 16:00:05"));
}

TEST(AppPrefsManager, MessageDatesRoundTripAcrossDst) {
  LocalZone zone("America/New_York");
  // The four instants sit on both sides of the spring and autumn clock changes in New York.
  for (Date t : {Date(1425797999), Date(1425798000), Date(1446355800), Date(1446359400)}) {
    auto text = AppPrefsManager::messageStringFromDate(t);
    ASSERT_TRUE(text);
    auto back = AppPrefsManager::messageDateFromString(text);
    ASSERT_TRUE(back) << *text;
    // The repeated hour in November reads back as one of its two instants.
    EXPECT_TRUE(*back == t || *back == t - 3600 || *back == t + 3600) << *text;
    // Even when the instant read back is an hour off, it formats to the same text.
    EXPECT_EQ(AppPrefsManager::messageStringFromDate(back), text);
  }
}

TEST(LoginReplyMapping, OwnUserAndDirectoryRecord) {
  LoginReply reply;
  reply.userServerId = "1001";
  reply.account = "Li%20Lei@Corp";
  reply.name = "Li%20Lei";
  reply.itemIndex = "7";
  reply.properties = {{"note", "hello"}};

  // The directory record appends "_1" to the server id and keeps the account and name
  // percent-encoded. Its signature comes from the "note" property, and it is marked online with
  // status 1.
  QZUser listed = reply.directoryUser();
  EXPECT_EQ(listed.userID, "1001_1");
  EXPECT_EQ(listed.userAccount, "Li%20Lei@Corp");
  EXPECT_EQ(listed.userName, "Li%20Lei");
  EXPECT_EQ(listed.signature, "hello");
  EXPECT_EQ(listed.itemIndex, "7");
  EXPECT_EQ(listed.userOnlineStatus, 1u);
  EXPECT_FALSE(listed.enterpriseParentID);

  MyUserManager users;
  auto me = users.myUserInfo();
  // The record is filled in place, with percent escapes decoded and the account lowercased.
  users.applyLoginReply(reply);
  EXPECT_EQ(users.myUserInfo(), me);  // the same record, filled in place
  EXPECT_EQ(me->userAccount, "li lei@corp");
  EXPECT_EQ(me->userID, "1001");
  EXPECT_EQ(me->userName, "Li Lei");
  EXPECT_EQ(me->signature, "hello");

  // The login screen's password and the directory's details, then a login
  // again of the same account (a reconnect): the record stays filled, and
  // the login reply's own fields are taken anew.
  me->password = "secret";
  me->email = "li@corp.example";
  me->avatarName = "KvxWeb://Faces/li.png";
  me->sex = 1;
  // This account differs only in letter case, so it counts as the same account: the fields the
  // reply does not carry are kept.
  reply.account = "LI%20LEI@corp";
  reply.name = "Li%20Lei%20Jr";
  reply.properties = {};
  users.applyLoginReply(reply);
  EXPECT_EQ(me->userAccount, "li lei@corp");
  EXPECT_EQ(me->userName, "Li Lei Jr");
  // The reply has no "note" property this time, so the signature is cleared.
  EXPECT_FALSE(me->signature);
  EXPECT_EQ(me->password, "secret");
  EXPECT_EQ(me->email, "li@corp.example");
  EXPECT_EQ(me->avatarName, "KvxWeb://Faces/li.png");
  EXPECT_EQ(me->sex, 1);

  // Another account keeps nothing of the previous one.
  me->email = "li@corp.example";
  LoginReply bare;
  // Lowercasing also applies to non-ASCII letters, so "ÄBC" becomes "äbc".
  bare.account = "ÄBC";
  users.applyLoginReply(bare);
  EXPECT_EQ(me->userAccount, "äbc");
  EXPECT_FALSE(me->signature);
  EXPECT_FALSE(me->userName);
  EXPECT_FALSE(me->password);
  EXPECT_FALSE(me->email);
  EXPECT_FALSE(me->userID);
}

TEST(RememberedSettings, SwitchesAndValuesByTheirKeys) {
  testsupport::TempDir dir;
  platform::Preferences prefs(dir.path() / "prefs.plist");
  RememberedSettings s(prefs);
  // With no stored values, remember-password reads on, while automatic login and the org setting
  // read off.
  EXPECT_TRUE(s.isRememberPassword());
  EXPECT_FALSE(s.isAutomaticLogin());
  EXPECT_FALSE(s.orgSetting());
  s.setAccount("alice");
  s.setServerIP("10.0.0.1");
  s.setServerPort("6660");
  s.setIsRememberPassword(false);
  s.setIsAutomaticLogin(true);
  s.setOrgSetting(true);
  s.setDeviceToken(std::string(64, 'a'));
  // Each setter writes its own key in the preferences, and switches are stored as the texts "0"
  // and "1".
  EXPECT_EQ(prefs.string("korvexIMAccount"), "alice");
  EXPECT_EQ(prefs.string("korvexIMIP"), "10.0.0.1");
  EXPECT_EQ(prefs.string("korvexIMPort"), "6660");
  EXPECT_EQ(prefs.string("isRememberPassword"), "0");
  EXPECT_EQ(prefs.string("isAutomaticLogin"), "1");
  EXPECT_EQ(prefs.string("orgSetting"), "1");

  // A stored "7" still loads as the org setting being on.
  prefs.setString("orgSetting", "7");
  UserConfig config;
  s.loadOrgSetting(config);
  EXPECT_TRUE(config.orgSetting);

  // Nothing here writes a password into the preferences file.
  auto file = platform::readPlistFile(dir.path() / "prefs.plist");
  ASSERT_TRUE(file);
  // The file on disk must hold no entry under the password secret key.
  EXPECT_EQ(file->count(core::prefkeys::kPasswordSecret), 0u);
}
