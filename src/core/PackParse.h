#pragma once
#include <optional>
#include <string>

#include "core/KvxCommand.h"

namespace core {

// Builders of the login, list and user-details commands. Stateless: each call
// returns a new command that the caller hands to the messaging connection.
// Chat and call-control messages are built by `data::ChatPacker`, which sees
// the message records.
class PackParse {
 public:
  // The client version the login announces.
  static constexpr const char* kClientVersion = "41002";

  // "USR" "L" "ATEN" account password. The account arrives already cut
  // before any "@" and the password enciphered with `kPasswordKeyString`;
  // both go out unchanged. `bundleId` is the application's identifier; the
  // push token goes as "tokenID" when one is known.
  static KvxCommand loginPacket(const std::string& account, const std::string& encipheredPassword,
                                const std::string& bundleId, const std::optional<std::string>& deviceToken);
  // The Wi-Fi network identity sent with the login. This platform offers no
  // captive-network information, so it is always the "not found" value.
  static std::string getWifiBssid();

  // "DPU" with nothing else (nothing sends it).
  static KvxCommand loginOut();
  // "LSV": "1" asks for the organisation views, "2" for the personal roster.
  static KvxCommand deptListPacket(const std::string& viewTypes);
  // "LGV": the groups.
  static KvxCommand groupListPacket();
  // "LIM" item type, list ID cut before its first "_".
  static KvxCommand userListPacket(const std::string& listID, const std::string& itemType);
  // "USIM" account and the list of detail fields wanted.
  static KvxCommand userDeatilInfo(const std::string& account);
  // The document server's plain login "USR" "L" "NON" (nothing sends it).
  static KvxCommand loginDocumentServer(const std::string& account, const std::string& password);
};

}  // namespace core
