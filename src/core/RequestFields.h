#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/KvxCommand.h"
#include "core/PropertyKeys.h"

namespace core {

// Helpers shared by the request builders.

// The fields of a directory user that the group and contact requests carry;
// the managers fill it from their user records.
struct WireUser {
  std::optional<std::string> userID;       // typed ID, "1234_1"
  std::optional<std::string> userAccount;
  std::optional<std::string> userName;
};

// A built command: the verb apart, the parameters after it in order.
inline KvxCommand makeCommand(const char* verb, std::vector<std::string> params = {}) {
  KvxCommand cmd(verb);
  cmd.arrayParam = std::move(params);
  return cmd;
}

// Stores a property under its name as spelled (the server reads the names as
// sent); an absent value writes nothing.
inline void putProp(KvxCommand& cmd, const char* name, const std::optional<std::string>& value) {
  if (value) cmd.dicProperty[name] = *value;
}

// Stores a property only when the value is present and not empty: values
// taken from records (accounts, names) that the record lacks.
inline void putPropIfFilled(KvxCommand& cmd, const char* name, const std::optional<std::string>& value) {
  if (value && !value->empty()) cmd.dicProperty[name] = *value;
}

// "platform" "4": this client's kind, carried by nearly every request.
inline void putPlatform(KvxCommand& cmd) { cmd.dicProperty[props::kPlatform] = props::kPlatformThisClient; }

// The text before the first "_" (the whole text without one): a typed ID
// ("1234_1", "55_4") as the server knows it.
inline std::string beforeUnderscore(std::string_view typedID) {
  return std::string(typedID.substr(0, typedID.find('_')));
}

// A user's ID on the wire. A record without an ID gives the empty text, so the
// parameters after it keep their places.
inline std::string wireUserID(const std::optional<std::string>& typedID) {
  return typedID ? beforeUnderscore(*typedID) : std::string();
}

}  // namespace core
