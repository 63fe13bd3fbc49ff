/*
 * Holds the client's in-memory preferences, turns the login reply's properties into server
 * settings, and converts dates to and from the store's text forms. The constructor reads the
 * device facts once. applyLoginReply then lays each reply over the values held; when the reply
 * comes from a different server than the one before, it first puts back the defaults for the call
 * address and ports. The flag readers turn decimal flag texts into clamped 32-bit numbers and test
 * single bits. The static date helpers call the platform's local and GMT formatters with two fixed
 * patterns.
 */
#include "data/AppPrefsManager.h"

#include <climits>
#include <cstdlib>

#include "core/KvxBaseFun.h"
#include "core/ServerAddress.h"
#include "core/SharedInstance.h"
#include "platform/Logger.h"

namespace data {

namespace {

std::int64_t leadingInteger(std::string_view text) { return core::KvxBaseFun::integerValue(text); }

float versionNumber(const std::string& version) { return std::strtof(version.c_str(), nullptr); }

}  // namespace

AppPrefsManager::AppPrefsManager(DeviceFacts device) : systemVersion_(device.systemVersion) {
  // strtof reads the leading number, so "7.1" gives 7.1 and sets both flags, and a version without
  // leading digits reads as 0 and sets neither.
  isOSSix = versionNumber(systemVersion_) >= 6.0f;
  isOSSeven = versionNumber(systemVersion_) >= 7.0f;
  screenScale = device.screenScale;
  hasCamera = device.hasCamera;
  deviceWidth = device.deviceWidth;
  deviceHeight = device.deviceHeight;
  canDial_ = device.canDial;
}

AppPrefsManager& AppPrefsManager::sharedManager() { return core::SharedInstance<AppPrefsManager>::require(); }

bool AppPrefsManager::isDeviceOveriPhone5() const { return deviceHeight == 548; }

bool AppPrefsManager::isDeviceOveriOS7() const { return std::strtod(systemVersion_.c_str(), nullptr) >= 7.0; }

void AppPrefsManager::applyLoginReply(const std::map<std::string, std::string>& properties) {
  auto get = [&](const char* key) -> OptionalText {
    auto it = properties.find(key);
    return it == properties.end() ? OptionalText() : OptionalText(it->second);
  };
  // Another server's call server and ports are not this one's.
  const std::string server = loginServerIP.value_or("");
  // This applies only from the second reply on: before the first reply replyServer_ is empty, so
  // the first reply builds on whatever is already set.
  if (replyServer_ && !core::serveraddress::sameServer(*replyServer_, server)) {
    AVAddress.reset();
    fileServerPort = kDefaultFilePort;
    docServerPort = kDefaultDocPort;
  }
  replyServer_ = server;
  if (auto av = get("av_address")) AVAddress = "ws://" + *av;
  // Unlike the call address above, these three are set to nothing when the reply lacks them.
  serverFlag = get("serverflag");
  domainName = get("domainname");
  sver = get("sver");
  // A port outside 1 to 65535 counts as absent: the one held stays.
  auto takePort = [&](const char* key, std::int64_t& port) {
    auto text = get(key);
    // A missing value, or a text whose leading integer is 0 (no digits, or "0"), leaves the port
    // as it is and logs nothing.
    if (!text || leadingInteger(*text) == 0) return;
    // Non-zero values outside the range, such as 70000 or -5, fall through to the warning and also
    // keep the port.
    if (auto valid = core::serveraddress::portInRange(leadingInteger(*text))) {
      port = *valid;
      return;
    }
    LOG_WARN("login reply: \"" << key << "\" \"" << *text << "\" is no port; keeping " << port);
  };
  takePort("fileserverport", fileServerPort);
  takePort("adsport", docServerPort);
  if (auto addr = get("fileserveraddr")) fileServerIP = addr;
  if (auto addr = get("adsserver")) docServerIP = addr;
  baseace = get("baseace");
}

std::int32_t AppPrefsManager::flagValue(const OptionalText& text) {
  if (!text) return 0;
  std::int64_t v = leadingInteger(*text);
  // The value is saturated before masking: "5000000000" becomes INT32_MAX, and that value has
  // every flag bit tested here set.
  return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : static_cast<std::int32_t>(v);
}

bool AppPrefsManager::isMessageEncipheringOn() const { return flagValue(serverFlag) & kServerFlagEncipherMessages; }

bool AppPrefsManager::isPasswordChangeForbidden() const {
  return flagValue(serverFlag) & (kServerFlagNoPasswordChange | kServerFlagNoPasswordChange2);
}

bool AppPrefsManager::isGroupCreationForbidden() const { return flagValue(baseace) & kBaseaceNoGroupCreation; }

OptionalText AppPrefsManager::messageStringFromDate(const OptionalDate& date) {
  if (!date) return std::nullopt;
  return platform::formatLocal(*date, kMessageDatePattern);
}

OptionalDate AppPrefsManager::messageDateFromString(const OptionalText& text) {
  if (!text) return std::nullopt;
  // The full pattern is tried first, so a text with seconds never loses them to the shorter form.
  if (auto t = platform::parseLocal(*text, kMessageDatePattern)) return t;
  // Rows written by older versions may lack the seconds.
  return platform::parseLocal(*text, kCustomDatePattern);
}

OptionalText AppPrefsManager::customStringFromDate(const OptionalDate& date) {
  if (!date) return std::nullopt;
  return platform::formatLocal(*date, kCustomDatePattern);
}

OptionalDate AppPrefsManager::customDateFromString(const OptionalText& text) {
  if (!text) return std::nullopt;
  return platform::parseLocal(*text, kCustomDatePattern);
}

OptionalDate AppPrefsManager::parseServerTimeToLocal(const OptionalText& text) {
  if (!text) return std::nullopt;
  return platform::parseGmt(*text, kMessageDatePattern);
}

}  // namespace data
