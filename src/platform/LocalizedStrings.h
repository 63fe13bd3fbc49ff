#pragma once
#include <filesystem>
#include <map>
#include <string>

namespace platform {

// The program's string table: texts looked up by their English key. A key
// with no entry shows the key itself.
class LocalizedStrings {
 public:
  static LocalizedStrings& shared();

  // Reads a table of lines `"key" = "value";` (the phone's .strings form).
  bool load(const std::filesystem::path& file);
  void loadText(const std::string& text);
  void set(const std::string& key, const std::string& value) { table_[key] = value; }
  // Every key shows itself again.
  void clear() { table_.clear(); }
  std::string lookup(const std::string& key) const;

 private:
  std::map<std::string, std::string> table_;
};

inline std::string localized(const std::string& key) { return LocalizedStrings::shared().lookup(key); }

}  // namespace platform
