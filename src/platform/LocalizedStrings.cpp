#include "platform/LocalizedStrings.h"

#include "platform/Files.h"

namespace platform {

LocalizedStrings& LocalizedStrings::shared() {
  static LocalizedStrings strings;
  return strings;
}

bool LocalizedStrings::load(const std::filesystem::path& file) {
  auto text = readWholeFile(file);
  if (!text) return false;
  loadText(*text);
  return true;
}

// Reads one quoted string at `i` with \" \\ \n \t escapes; false when there is none.
static bool readQuoted(const std::string& s, std::size_t& i, std::string& out) {
  while (i < s.size() && s[i] != '"') {
    if (s[i] == '\n') return false;
    ++i;
  }
  if (i >= s.size()) return false;
  ++i;
  out.clear();
  while (i < s.size() && s[i] != '"') {
    if (s[i] == '\\' && i + 1 < s.size()) {
      ++i;
      out += s[i] == 'n' ? '\n' : s[i] == 't' ? '\t' : s[i];
    } else {
      out += s[i];
    }
    ++i;
  }
  if (i >= s.size()) return false;
  ++i;
  return true;
}

void LocalizedStrings::loadText(const std::string& text) {
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    start = end + 1;
    std::size_t i = 0;
    std::string key, value;
    if (line.rfind("//", 0) == 0) continue;
    if (!readQuoted(line, i, key)) continue;
    std::size_t eq = line.find('=', i);
    if (eq == std::string::npos) continue;
    i = eq + 1;
    if (!readQuoted(line, i, value)) continue;
    table_[key] = value;
  }
}

std::string LocalizedStrings::lookup(const std::string& key) const {
  auto it = table_.find(key);
  return it == table_.end() || it->second.empty() ? key : it->second;
}

}  // namespace platform
