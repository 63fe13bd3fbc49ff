#pragma once
#include <optional>
#include <string>
#include <vector>

namespace screens {

// The server settings screen's suggestions for the address field: the
// address last saved there (read at load, kept even when empty), then the
// built-in default address and the start of the company's addresses
// ("101."), each added at every appearance unless the list holds it.
class ServerSuggestions {
 public:
  static constexpr const char* kAddressStart = "101.";

  void load(const std::optional<std::string>& lastSavedAddress);
  void addDefaults();
  const std::vector<std::string>& items() const { return items_; }

 private:
  void addOnce(const std::string& item);
  std::vector<std::string> items_;
};

// The save button's alert message (a string-table key) when a field is
// empty, else null.
const char* emptyServerFieldsMessage(const std::string& address, const std::string& port);

}  // namespace screens
