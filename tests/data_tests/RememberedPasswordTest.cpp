#include <gtest/gtest.h>

#include "core/PreferenceKeys.h"
#include "data/RememberedPassword.h"

using data::RememberedPassword;

namespace {
std::optional<std::string> recall(RememberedPassword& r, const std::string& host, const std::string& port) {
  std::optional<std::string> got = "<not called>";
  r.recall(host, port, [&](std::optional<std::string> p) { got = std::move(p); });
  return got;
}
}  // namespace

TEST(RememberedPasswordTest, GivenBackOnlyForTheServerItWasRememberedFor) {
  platform::MemorySecretStore secrets;
  RememberedPassword remembered(secrets);
  bool stored = false;
  remembered.remember("pa\nss word", "IM.Corp.Example", "6660", [&](bool ok) { stored = ok; });
  EXPECT_TRUE(stored);
  EXPECT_EQ(recall(remembered, "im.corp.example", "6660"), "pa\nss word");  // host letter case aside
  EXPECT_EQ(recall(remembered, "im.corp.example", "06660"), "pa\nss word");  // the same port number
  EXPECT_EQ(recall(remembered, "evil.example", "6660"), std::nullopt);
  EXPECT_EQ(recall(remembered, "im.corp.example", "6661"), std::nullopt);
  EXPECT_EQ(recall(remembered, "", "6660"), std::nullopt);
  // Kept under the one secret key, never as the password alone.
  ASSERT_EQ(secrets.secrets.count(core::prefkeys::kPasswordSecret), 1u);
  EXPECT_NE(secrets.secrets[core::prefkeys::kPasswordSecret], "pa\nss word");
  remembered.forget();
  EXPECT_EQ(recall(remembered, "im.corp.example", "6660"), std::nullopt);
}

TEST(RememberedPasswordTest, UnreadableOrMissingSecretsGiveNothing) {
  platform::MemorySecretStore secrets;
  RememberedPassword remembered(secrets);
  EXPECT_EQ(recall(remembered, "h", "1"), std::nullopt);
  secrets.secrets[core::prefkeys::kPasswordSecret] = "plain-old-password";  // no server bound to it
  EXPECT_EQ(recall(remembered, "h", "1"), std::nullopt);
  EXPECT_FALSE(RememberedPassword::decode("v1\nhost\n"));
  EXPECT_FALSE(RememberedPassword::decode("v2\nhost\n1\npw"));
  auto record = RememberedPassword::decode(RememberedPassword::encode({"h", "1", ""}));
  ASSERT_TRUE(record);
  EXPECT_EQ(record->password, "");
}

TEST(RememberedPasswordTest, NoKeyringRemembersNothing) {
  platform::MemorySecretStore secrets;
  secrets.available = false;
  RememberedPassword remembered(secrets);
  bool stored = true;
  remembered.remember("pw", "h", "1", [&](bool ok) { stored = ok; });
  EXPECT_FALSE(stored);
  EXPECT_EQ(recall(remembered, "h", "1"), std::nullopt);
  // A server text with a line break could not be told apart from the password.
  secrets.available = true;
  remembered.remember("pw", "h\nx", "1", [&](bool ok) { stored = ok; });
  EXPECT_FALSE(stored);
  EXPECT_TRUE(secrets.secrets.empty());
}
