/*
 * Maps a send type to the wire "msgtype" text by a fixed table; only these five send types have
 * one, and AV goes out as call control.
 */
#include "data/MessageCodes.h"

namespace data {

std::optional<std::string> wireTypeForSendType(std::uint64_t sendType) {
  switch (sendType) {
    case MsgSendTypeSingle: return MsgWireTypeSingle;
    case MsgSendTypeGroup: return MsgWireTypeGroup;
    case MsgSendTypeTempGroup: return MsgWireTypeTempGroup;
    case MsgSendTypeGroupControl: return MsgWireTypeGroupControl;
    case MsgSendTypeAV: return MsgWireTypeCallControl;
    default: return std::nullopt;
  }
}

}  // namespace data
