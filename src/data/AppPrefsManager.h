#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "data/RecordTypes.h"

namespace data {

// Facts about the device the client runs on. The desktop window stands in
// for a four-inch phone on system 7.
struct DeviceFacts {
  std::string systemVersion = "7.0";
  double screenScale = 2.0;
  bool hasCamera = false;
  bool canDial = false;
  double deviceWidth = 320;   // the application frame, in points
  double deviceHeight = 548;  // a 568-point screen less its 20-point status bar
};

// The in-memory preferences: server addresses and ports, the login
// switches, what the login reply hands over, the push token, device facts,
// and the date forms the client writes and reads. Nothing here is saved;
// the remembered login values live in the phone's preferences
// (RememberedSettings) and never include the password.
class AppPrefsManager {
 public:
  static constexpr const char* kDefaultServerAddress = "127.0.0.1";
  static constexpr std::int64_t kDefaultImPort = 6660;
  static constexpr std::int64_t kDefaultFilePort = 6663;
  static constexpr std::int64_t kDefaultDocPort = 6661;

  explicit AppPrefsManager(DeviceFacts device = {});
  static AppPrefsManager& sharedManager();

  OptionalText loginServerIP = std::string(kDefaultServerAddress);
  std::int64_t imServerPort = kDefaultImPort;
  OptionalText fileServerIP = std::string(kDefaultServerAddress);
  std::int64_t fileServerPort = kDefaultFilePort;
  OptionalText docServerIP = std::string(kDefaultServerAddress);
  std::int64_t docServerPort = kDefaultDocPort;
  bool isRememberPassword = true;
  bool isAutomaticLogin = false;
  OptionalText domainName;
  OptionalText serverFlag;  // decimal bits, see the flag readers below
  OptionalText baseace;     // decimal rights bits
  OptionalText sver;
  OptionalText AVAddress;   // "ws://" + the call server's address
  OptionalText deviceToken; // 64 lower-case hex digits
  bool isBeingMultiLogin = false;
  bool isOSSix = false;
  bool isOSSeven = false;
  double screenScale = 0;
  bool hasCamera = false;
  double deviceWidth = 0;
  double deviceHeight = 0;
  OptionalText deviceID, UUID, mediaIMUploadServerUrl, updateIPAUrl;  // nothing sets or reads them
  std::int32_t unreadMsgCnt = 0;
  bool hasShowMultiLoginAlert = false;
  std::vector<std::string> allAccountsList;

  bool canDial() const { return canDial_; }
  // True exactly for a 548-point-high application frame (a four-inch screen).
  bool isDeviceOveriPhone5() const;
  // The system version, read afresh, is at least 7.
  bool isDeviceOveriOS7() const;

  // Applies the login reply's properties, in the system's order: the call
  // server address (kept when absent), server flags, domain name and server
  // version (none when absent), the file and document ports (kept unless
  // non-zero), their addresses (kept when absent) and the rights bits. What
  // is kept is kept from a reply of the same server (`loginServerIP`, by
  // `serverKey`): the reply of another server starts from the defaults.
  void applyLoginReply(const std::map<std::string, std::string>& properties);

  // The flag texts read as signed 32-bit decimal numbers (leading digits; no
  // digits read as 0) and masked.
  static std::int32_t flagValue(const OptionalText& text);
  bool isMessageEncipheringOn() const;     // serverFlag bit 0x4000
  bool isPasswordChangeForbidden() const;  // serverFlag bit 0x400 or 0x1000000
  bool isGroupCreationForbidden() const;   // baseace bit 0x20000000

  // Dates as the store keeps them: "yyyy-MM-dd HH:mm:ss" in local time,
  // always with seconds. Reading also takes the older minute form.
  static OptionalText messageStringFromDate(const OptionalDate& date);
  static OptionalDate messageDateFromString(const OptionalText& text);
  // "yyyy-MM-dd HH:mm" in local time.
  static OptionalText customStringFromDate(const OptionalDate& date);
  static OptionalDate customDateFromString(const OptionalText& text);
  // A server time, "yyyy-MM-dd HH:mm:ss" in GMT; nothing when it does not match.
  static OptionalDate parseServerTimeToLocal(const OptionalText& text);

 private:
  std::string systemVersion_;
  bool canDial_ = false;
  // The server whose login reply the values kept came from; none before the first.
  OptionalText replyServer_;
};

inline constexpr std::int32_t kServerFlagEncipherMessages = 0x4000;
inline constexpr std::int32_t kServerFlagNoPasswordChange = 0x400;
inline constexpr std::int32_t kServerFlagNoPasswordChange2 = 0x1000000;
inline constexpr std::int32_t kBaseaceNoGroupCreation = 0x20000000;

inline constexpr const char* kMessageDatePattern = "yyyy-MM-dd HH:mm:ss";
inline constexpr const char* kCustomDatePattern = "yyyy-MM-dd HH:mm";

}  // namespace data
