#pragma once
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>

#include "platform/PropertyList.h"

namespace platform {

// The phone's user defaults: text, integer and boolean values by key, kept in
// one file under the configuration folder. Secrets never go here (SecretStore).
class Preferences {
 public:
  // `file` defaults to configRoot()/preferences.plist.
  explicit Preferences(std::filesystem::path file = {});

  // Values read across types as the phone reads them: an integer or a boolean
  // as text ("1"/"0" for booleans), a text as a boolean by its first
  // significant character ("1", "Y", "t"...), a missing key as the fallback.
  std::optional<std::string> string(const std::string& key) const;
  std::int64_t integer(const std::string& key, std::int64_t fallback = 0) const;
  bool boolean(const std::string& key, bool fallback = false) const;
  bool contains(const std::string& key) const;

  void setString(const std::string& key, const std::string& value);
  void setInteger(const std::string& key, std::int64_t value);
  void setBoolean(const std::string& key, bool value);
  void remove(const std::string& key);

  // Writes the file now; setters also write, so this is for callers that
  // want to know it succeeded.
  bool synchronize();
  const std::filesystem::path& file() const { return file_; }

 private:
  void set(const std::string& key, PlistValue value);
  std::filesystem::path file_;
  mutable std::mutex mutex_;
  PlistDict values_;
};

}  // namespace platform
