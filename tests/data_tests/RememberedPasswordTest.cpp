#include <gtest/gtest.h>

#include "core/PreferenceKeys.h"
#include "data/RememberedPassword.h"

using data::RememberedPassword;

namespace {
std::optional<std::string> recall(RememberedPassword& r, const std::string& host, const std::string& port,
                                  const std::string& account = "demo") {
  std::optional<std::string> got = "<not called>";
  r.recall(host, port, account, [&](std::optional<std::string> p) { got = std::move(p); });
  return got;
}
}  // namespace

TEST(RememberedPasswordTest, GivenBackOnlyForTheServerAndAccountItWasRememberedFor) {
  platform::MemorySecretStore secrets;
  RememberedPassword remembered(secrets);
  bool stored = false;
  remembered.remember("pa\nss word", "IM.Corp.Example", "6660", "Demo", [&](bool ok) { stored = ok; });
  EXPECT_TRUE(stored);
  EXPECT_EQ(recall(remembered, "im.corp.example", "6660"), "pa\nss word");  // host letter case aside
  EXPECT_EQ(recall(remembered, "im.corp.example", "06660"), "pa\nss word");  // the same port number
  EXPECT_EQ(recall(remembered, "im.corp.example", "6660", "DEMO@corp.example"), "pa\nss word");
  EXPECT_EQ(recall(remembered, "evil.example", "6660"), std::nullopt);
  EXPECT_EQ(recall(remembered, "im.corp.example", "6661"), std::nullopt);
  EXPECT_EQ(recall(remembered, "", "6660"), std::nullopt);
  EXPECT_EQ(recall(remembered, "im.corp.example", "6660", "other"), std::nullopt);
  EXPECT_EQ(recall(remembered, "im.corp.example", "6660", ""), std::nullopt);
  // Kept under the one secret key, never as the password alone.
  ASSERT_EQ(secrets.secrets.count(core::prefkeys::kPasswordSecret), 1u);
  EXPECT_NE(secrets.secrets[core::prefkeys::kPasswordSecret], "pa\nss word");
  remembered.forget();
  EXPECT_EQ(recall(remembered, "im.corp.example", "6660"), std::nullopt);
}

// A record written before accounts were kept still serves: it is the
// password of the account the preferences name (the only one asked for);
// once written again it names its account.
TEST(RememberedPasswordTest, ARecordOfTheOlderFormStillServes) {
  platform::MemorySecretStore secrets;
  secrets.secrets[core::prefkeys::kPasswordSecret] = "v1\nim.corp.example\n6660\nold\npassword";
  RememberedPassword remembered(secrets);
  EXPECT_EQ(recall(remembered, "im.corp.example", "6660"), "old\npassword");
  EXPECT_EQ(recall(remembered, "elsewhere.example", "6660"), std::nullopt);
  auto record = RememberedPassword::decode(secrets.secrets[core::prefkeys::kPasswordSecret]);
  ASSERT_TRUE(record);
  EXPECT_FALSE(record->account);
  EXPECT_EQ(RememberedPassword::encode(*record), secrets.secrets[core::prefkeys::kPasswordSecret]);
  remembered.renew("new", "im.corp.example", "6660", "demo");
  EXPECT_EQ(recall(remembered, "im.corp.example", "6660"), "new");
  EXPECT_EQ(recall(remembered, "im.corp.example", "6660", "other"), std::nullopt);
  record = RememberedPassword::decode(secrets.secrets[core::prefkeys::kPasswordSecret]);
  ASSERT_TRUE(record);
  EXPECT_EQ(record->account, "demo");
  // Renewing for an account nothing is remembered for writes nothing.
  remembered.renew("newer", "im.corp.example", "6660", "other");
  EXPECT_EQ(recall(remembered, "im.corp.example", "6660"), "new");
}

TEST(RememberedPasswordTest, UnreadableOrMissingSecretsGiveNothing) {
  platform::MemorySecretStore secrets;
  RememberedPassword remembered(secrets);
  EXPECT_EQ(recall(remembered, "h", "1"), std::nullopt);
  secrets.secrets[core::prefkeys::kPasswordSecret] = "plain-old-password";  // no server bound to it
  EXPECT_EQ(recall(remembered, "h", "1"), std::nullopt);
  EXPECT_FALSE(RememberedPassword::decode("v1\nhost\n"));
  EXPECT_FALSE(RememberedPassword::decode("v2\nhost\n1\npw"));
  EXPECT_FALSE(RememberedPassword::decode("v3\nhost\n1\ndemo\npw"));
  auto record = RememberedPassword::decode(RememberedPassword::encode({"h", "1", "demo", ""}));
  ASSERT_TRUE(record);
  EXPECT_EQ(record->account, "demo");
  EXPECT_EQ(record->password, "");
}

TEST(RememberedPasswordTest, NoKeyringRemembersNothing) {
  platform::MemorySecretStore secrets;
  secrets.available = false;
  RememberedPassword remembered(secrets);
  bool stored = true;
  remembered.remember("pw", "h", "1", "demo", [&](bool ok) { stored = ok; });
  EXPECT_FALSE(stored);
  EXPECT_EQ(recall(remembered, "h", "1"), std::nullopt);
  // A server or account text with a line break could not be told apart from the password.
  secrets.available = true;
  remembered.remember("pw", "h\nx", "1", "demo", [&](bool ok) { stored = ok; });
  EXPECT_FALSE(stored);
  remembered.remember("pw", "h", "1", "de\nmo", [&](bool ok) { stored = ok; });
  EXPECT_FALSE(stored);
  EXPECT_TRUE(secrets.secrets.empty());
}

// A keyring that refuses the new password loses the record it kept for that
// server, so an older password (another account's) never fills in for it.
TEST(RememberedPasswordTest, AFailedWriteRemovesTheRecordForThatServer) {
  for (const bool olderForm : {false, true}) {
    SCOPED_TRACE(olderForm ? "a record of the older form" : "another account's record");
    platform::MemorySecretStore secrets;
    RememberedPassword remembered(secrets);
    if (olderForm) secrets.secrets[core::prefkeys::kPasswordSecret] = "v1\nh\n1\nalices";
    else remembered.remember("alices", "h", "1", "alice");
    secrets.refuseWrites = true;
    bool stored = true;
    remembered.remember("bobs", "h", "1", "bob", [&](bool ok) { stored = ok; });
    EXPECT_FALSE(stored);
    EXPECT_EQ(recall(remembered, "h", "1", "bob"), std::nullopt);
    EXPECT_EQ(recall(remembered, "h", "1", "alice"), std::nullopt);
    EXPECT_TRUE(secrets.secrets.empty());
  }
  // Another server's record stays: it never fills in for this server.
  platform::MemorySecretStore secrets;
  RememberedPassword remembered(secrets);
  remembered.remember("elsewhere", "other", "1", "alice");
  secrets.refuseWrites = true;
  remembered.remember("bobs", "h", "1", "bob");
  EXPECT_EQ(recall(remembered, "other", "1", "alice"), "elsewhere");
}
