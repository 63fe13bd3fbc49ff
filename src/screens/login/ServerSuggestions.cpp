/*
 * Builds the address field's suggestion list. `load` starts it over from the saved address and
 * `addDefaults` appends the built-in entries without repeats, so `load` must run before
 * `addDefaults` each time the list is rebuilt.
 */
#include "screens/login/ServerSuggestions.h"

#include <algorithm>

#include "core/UserTexts.h"
#include "data/AppPrefsManager.h"

namespace screens {

void ServerSuggestions::load(const std::optional<std::string>& lastSavedAddress) {
  items_.clear();
  if (lastSavedAddress) items_.push_back(*lastSavedAddress);
}

void ServerSuggestions::addDefaults() {
  addOnce(data::AppPrefsManager::kDefaultServerAddress);
  addOnce(kAddressStart);
}

void ServerSuggestions::addOnce(const std::string& item) {
  if (std::find(items_.begin(), items_.end(), item) == items_.end()) items_.push_back(item);
}

// Both fields are checked together first, so two empty fields give one combined message rather
// than the address message alone.
const char* emptyServerFieldsMessage(const std::string& address, const std::string& port) {
  if (address.empty() && port.empty()) return core::texts::kIPAndPortEmpty;
  if (address.empty()) return core::texts::kIPEmpty;
  if (port.empty()) return core::texts::kPortEmpty;
  return nullptr;
}

}  // namespace screens
