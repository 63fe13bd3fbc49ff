/*
 * Keeps one login password in the SecretStore under a single key, as line-separated text that also
 * names its server, port and, in the newer form, its account. Because there is only one key, each
 * successful `remember` replaces whatever record was there, for any server. `recall` decodes that
 * text and gives the password back only when `isFor` matches host, port and account. `renew`
 * writes only where `recall` finds a password, and `forget` removes the key. Every keyring call
 * answers through a callback that captures `this`, so the object must outlive its pending calls.
 */
#include "data/RememberedPassword.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "core/KvxBaseFun.h"
#include "core/PreferenceKeys.h"
#include "data/AccountKey.h"
#include "platform/Logger.h"

namespace data {

namespace {
// Server, port, password.
constexpr const char* kServerFormat = "v1";
// Server, port, account, password.
constexpr const char* kAccountFormat = "v2";

// Each byte goes through `std::tolower` as `unsigned char`, so bytes above 127 never reach it as
// negative values; "HOST" and "host" then compare equal.
std::string lowerAscii(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

bool holdsLineFeed(const std::string& text) { return text.find('\n') != std::string::npos; }
}  // namespace

std::string RememberedPassword::encode(const Record& record) {
  // Server, port and account never hold a line feed; the password comes last, whole.
  if (!record.account)
    return std::string(kServerFormat) + "\n" + record.serverIP + "\n" + record.serverPort + "\n" + record.password;
  return std::string(kAccountFormat) + "\n" + record.serverIP + "\n" + record.serverPort + "\n" + *record.account +
         "\n" + record.password;
}

// Decoding "v2\nh\n80\npw" gives nothing: "v2" needs three field lines before the password, but
// only two line feeds follow the tag. Text with no line feed, or with an unknown tag, also gives
// nothing.
std::optional<RememberedPassword::Record> RememberedPassword::decode(const std::string& secret) {
  std::size_t a = secret.find('\n');
  if (a == std::string::npos) return std::nullopt;
  const std::string format = secret.substr(0, a);
  if (format != kServerFormat && format != kAccountFormat) return std::nullopt;
  // The lines before the password.
  const int lines = format == kServerFormat ? 2 : 3;
  std::vector<std::string> fields;
  std::size_t start = a + 1;
  for (int i = 0; i < lines; ++i) {
    std::size_t end = secret.find('\n', start);
    if (end == std::string::npos) return std::nullopt;
    fields.push_back(secret.substr(start, end - start));
    start = end + 1;
  }
  // The account starts absent and the password is all the remaining text, which may be empty.
  Record record{fields[0], fields[1], std::nullopt, secret.substr(start)};
  if (format == kAccountFormat) record.account = fields[2];
  return record;
}

bool RememberedPassword::sameServer(const Record& record, const std::string& serverIP,
                                    const std::string& serverPort) {
  // A stored empty host never matches, not even an empty `serverIP`. Ports are compared by their
  // integer values rather than as text.
  if (record.serverIP.empty() || lowerAscii(record.serverIP) != lowerAscii(serverIP)) return false;
  return core::KvxBaseFun::integerValue(record.serverPort) == core::KvxBaseFun::integerValue(serverPort);
}

bool RememberedPassword::isFor(const Record& record, const std::string& serverIP, const std::string& serverPort,
                               const std::string& account) {
  if (!sameServer(record, serverIP, serverPort)) return false;
  // A record of the older form answers for any account.
  if (!record.account) return true;
  // Both sides go through `directoryKey`. An account whose key is empty never matches a record
  // that names an account.
  const std::string key = directoryKey(account);
  return !key.empty() && directoryKey(*record.account) == key;
}

void RememberedPassword::remember(const std::string& password, const std::string& serverIP,
                                  const std::string& serverPort, const std::string& account,
                                  std::function<void(bool)> done) {
  // Reads the current record and removes it only when it decodes and names this server, so a
  // record kept for another server survives. `told(false)` does not wait for that read or for the
  // removal's result.
  auto failed = [this, serverIP, serverPort](std::function<void(bool)> told) {
    // What the keyring keeps for this server is not this password: it goes,
    // so it never fills the field (or logs in) in this one's place.
    secrets_.read(core::prefkeys::kPasswordSecret, [this, serverIP, serverPort](std::optional<std::string> secret) {
      auto record = secret ? decode(*secret) : std::nullopt;
      if (!record || !sameServer(*record, serverIP, serverPort)) return;
      secrets_.remove(core::prefkeys::kPasswordSecret, [](bool removed) {
        if (!removed) LOG_WARN("remembered password: the older record for this server could not be removed");
      });
    });
    if (told) told(false);
  };
  // A line feed in the server, port or account would shift `decode`'s fields, so nothing is
  // written and the cleanup runs.
  if (holdsLineFeed(serverIP) || holdsLineFeed(serverPort) || holdsLineFeed(account)) return failed(std::move(done));
  // The account is stored as its directory key, not as typed.
  secrets_.write(core::prefkeys::kPasswordSecret, encode({serverIP, serverPort, directoryKey(account), password}),
                 [failed, done = std::move(done)](bool stored) mutable {
                   if (!stored) return failed(std::move(done));
                   if (done) done(true);
                 });
}

void RememberedPassword::recall(const std::string& serverIP, const std::string& serverPort,
                                const std::string& account, std::function<void(std::optional<std::string>)> done) {
  // `done` receives nothing when the key is missing, does not decode, or belongs to another server
  // or account.
  secrets_.read(core::prefkeys::kPasswordSecret,
                [serverIP, serverPort, account, done = std::move(done)](std::optional<std::string> secret) {
                  std::optional<std::string> password;
                  if (secret) {
                    auto record = decode(*secret);
                    if (record && isFor(*record, serverIP, serverPort, account)) password = std::move(record->password);
                  }
                  if (done) done(std::move(password));
                });
}

void RememberedPassword::renew(const std::string& password, const std::string& serverIP,
                               const std::string& serverPort, const std::string& account) {
  // When nothing is remembered for this server and account, nothing is written. Otherwise the new
  // record also names the account, so a record of the older form becomes the newer form.
  recall(serverIP, serverPort, account, [this, password, serverIP, serverPort, account](std::optional<std::string> old) {
    if (old) remember(password, serverIP, serverPort, account);
  });
}

void RememberedPassword::forget(std::function<void(bool)> done) {
  // Removes the record whichever server it names.
  secrets_.remove(core::prefkeys::kPasswordSecret, std::move(done));
}

}  // namespace data
