#include "data/RememberedPassword.h"

#include <algorithm>
#include <cctype>

#include "core/KvxBaseFun.h"
#include "core/PreferenceKeys.h"

namespace data {

namespace {
constexpr const char* kFormat = "v1";

std::string lowerAscii(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}
}  // namespace

std::string RememberedPassword::encode(const Record& record) {
  // Server and port never hold a line feed; the password comes last, whole.
  return std::string(kFormat) + "\n" + record.serverIP + "\n" + record.serverPort + "\n" + record.password;
}

std::optional<RememberedPassword::Record> RememberedPassword::decode(const std::string& secret) {
  std::size_t a = secret.find('\n');
  if (a == std::string::npos || secret.compare(0, a, kFormat) != 0) return std::nullopt;
  std::size_t b = secret.find('\n', a + 1);
  if (b == std::string::npos) return std::nullopt;
  std::size_t c = secret.find('\n', b + 1);
  if (c == std::string::npos) return std::nullopt;
  return Record{secret.substr(a + 1, b - a - 1), secret.substr(b + 1, c - b - 1), secret.substr(c + 1)};
}

bool RememberedPassword::sameServer(const Record& record, const std::string& serverIP,
                                    const std::string& serverPort) {
  if (record.serverIP.empty() || lowerAscii(record.serverIP) != lowerAscii(serverIP)) return false;
  return core::KvxBaseFun::integerValue(record.serverPort) == core::KvxBaseFun::integerValue(serverPort);
}

void RememberedPassword::remember(const std::string& password, const std::string& serverIP,
                                  const std::string& serverPort, std::function<void(bool)> done) {
  if (serverIP.find('\n') != std::string::npos || serverPort.find('\n') != std::string::npos) {
    if (done) done(false);
    return;
  }
  secrets_.write(core::prefkeys::kPasswordSecret, encode({serverIP, serverPort, password}), std::move(done));
}

void RememberedPassword::recall(const std::string& serverIP, const std::string& serverPort,
                                std::function<void(std::optional<std::string>)> done) {
  secrets_.read(core::prefkeys::kPasswordSecret,
                [serverIP, serverPort, done = std::move(done)](std::optional<std::string> secret) {
                  std::optional<std::string> password;
                  if (secret) {
                    auto record = decode(*secret);
                    if (record && sameServer(*record, serverIP, serverPort)) password = std::move(record->password);
                  }
                  if (done) done(std::move(password));
                });
}

void RememberedPassword::forget(std::function<void(bool)> done) {
  secrets_.remove(core::prefkeys::kPasswordSecret, std::move(done));
}

}  // namespace data
