/*
 * Keeps every value in memory under one mutex, loaded once when constructed; each setter or remove
 * rewrites the whole file through synchronize. The readers convert between the stored types
 * instead of failing on a mismatch. An unreadable file starts the store empty, and the next write
 * replaces it with what memory holds.
 */
#include "platform/Preferences.h"

#include <cctype>

#include "platform/Files.h"
#include "platform/Logger.h"

namespace platform {

Preferences::Preferences(std::filesystem::path file)
    : file_(file.empty() ? configRoot() / "preferences.plist" : std::move(file)) {
  // A missing file is the normal first run and logs nothing; only a present but unparsable file
  // warns.
  if (std::filesystem::exists(file_)) {
    if (auto dict = readPlistFile(file_)) values_ = std::move(*dict);
    else LOG_WARN("preferences file is unreadable, starting empty: " << file_.string());
  }
}

// A stored text read as a boolean the way the phone reads one: leading
// blanks, a sign and zeros skipped, then "Y", "y", "T", "t" or a digit 1-9.
static bool textIsTrue(const std::string& text) {
  // Example: " -007" skips the blank, the sign and both zeros, reaches '7' and gives true; "000"
  // runs out and gives false; "no" gives false.
  std::size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  while (i < text.size() && text[i] == '0') ++i;
  if (i >= text.size()) return false;
  char c = text[i];
  return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
}

std::optional<std::string> Preferences::string(const std::string& key) const {
  std::lock_guard lock(mutex_);
  auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  if (auto s = std::get_if<std::string>(&it->second)) return *s;
  if (auto i = std::get_if<std::int64_t>(&it->second)) return std::to_string(*i);
  if (auto b = std::get_if<bool>(&it->second)) return std::string(*b ? "1" : "0");
  // A stored real gives no text at all, only the other three types convert.
  return std::nullopt;
}

std::int64_t Preferences::integer(const std::string& key, std::int64_t fallback) const {
  std::lock_guard lock(mutex_);
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  if (auto i = std::get_if<std::int64_t>(&it->second)) return *i;
  if (auto b = std::get_if<bool>(&it->second)) return *b ? 1 : 0;
  // Truncates toward zero: 2.9 gives 2, -2.9 gives -2.
  if (auto d = std::get_if<double>(&it->second)) return static_cast<std::int64_t>(*d);
  if (auto s = std::get_if<std::string>(&it->second)) {
    try {
      // stoll takes a leading number and ignores the rest, so "42abc" gives 42; "abc" or an
      // out-of-range number throws and yields the fallback.
      return std::stoll(*s);
    } catch (...) {
      return fallback;
    }
  }
  return fallback;
}

bool Preferences::boolean(const std::string& key, bool fallback) const {
  std::lock_guard lock(mutex_);
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  if (auto b = std::get_if<bool>(&it->second)) return *b;
  if (auto i = std::get_if<std::int64_t>(&it->second)) return *i != 0;
  if (auto s = std::get_if<std::string>(&it->second)) return textIsTrue(*s);
  if (auto d = std::get_if<double>(&it->second)) return *d != 0.0;
  return fallback;
}

bool Preferences::contains(const std::string& key) const {
  std::lock_guard lock(mutex_);
  return values_.count(key) != 0;
}

void Preferences::setString(const std::string& key, const std::string& value) { set(key, value); }
void Preferences::setInteger(const std::string& key, std::int64_t value) { set(key, value); }
void Preferences::setBoolean(const std::string& key, bool value) { set(key, value); }

void Preferences::remove(const std::string& key) {
  {
    std::lock_guard lock(mutex_);
    values_.erase(key);
  }
  synchronize();
}

void Preferences::set(const std::string& key, PlistValue value) {
  {
    std::lock_guard lock(mutex_);
    // Replaces any earlier value of whatever type under this key.
    values_[key] = std::move(value);
  }
  // Called after the lock is released; synchronize takes it again only to copy the values, so the
  // file write never holds the mutex.
  synchronize();
}

bool Preferences::synchronize() {
  PlistDict copy;
  {
    std::lock_guard lock(mutex_);
    copy = values_;
  }
  // A failed write leaves the new value in memory; setters ignore this result, so only the warning
  // records it.
  if (!writePlistFile(file_, copy)) {
    LOG_WARN("could not write preferences to " << file_.string());
    return false;
  }
  return true;
}

}  // namespace platform
