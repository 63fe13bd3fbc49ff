#pragma once
#include <optional>
#include <string>

namespace core {

// One entry of an attachment-information text ("name/length/modify date",
// entries joined by "|").
struct KvxAttachInfo {
  std::optional<std::string> name;
  std::optional<std::string> modifyDate;
  double length = 0;

  // The modify date arrives in the protocol's escaped form and is unescaped here.
  static KvxAttachInfo initAttachWith(const std::optional<std::string>& name, double length,
                                      const std::optional<std::string>& modifyDate);
};

}  // namespace core
