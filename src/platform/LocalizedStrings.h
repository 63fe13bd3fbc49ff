#pragma once
#include <atomic>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace platform {

// The program's string table: texts looked up by their key. A key with no
// entry shows the key itself.
class LocalizedStrings {
 public:
  static LocalizedStrings& shared();

  // The languages the program shows: English (the table of English texts)
  // and Chinese (the keys themselves: the texts as the system has them).
  static constexpr const char* kEnglish = "en";
  static constexpr const char* kChinese = "zh-Hans";
  // The language for a desktop language tag ("en-GB", "zh-CN", "zh_TW", "fr"):
  // Chinese for every Chinese variant, English for any other.
  static std::string languageForDesktop(const std::string& desktopLanguage);
  // Chooses the language once at start: English loads `englishTable`,
  // Chinese loads nothing. The relative dates follow the same choice.
  bool chooseLanguage(const std::string& language, const std::filesystem::path& englishTable);
  // The chosen language (English until one is chosen).
  const std::string& language() const { return language_; }

  // Reads a table of lines `"key" = "value";` (the phone's .strings form).
  bool load(const std::filesystem::path& file);
  void loadText(const std::string& text);
  void set(const std::string& key, const std::string& value) { table_[key] = value; }
  // Every key shows itself again.
  void clear() { table_.clear(); }
  std::string lookup(const std::string& key) const;
  bool hasEntry(const std::string& key) const { return table_.count(key) != 0; }
  const std::map<std::string, std::string>& entries() const { return table_; }

  // Keeps every key looked up from now on (the tests check that the English
  // table has them all).
  void recordLookups(bool record);
  std::set<std::string> lookedUpKeys() const;

 private:
  std::map<std::string, std::string> table_;
  std::string language_ = kEnglish;
  std::atomic<bool> recording_ = false;
  mutable std::mutex recordedMutex_;
  mutable std::set<std::string> recorded_;
};

inline std::string localized(const std::string& key) { return LocalizedStrings::shared().lookup(key); }

// An error sentence that names the server's code: the table's sentence for
// `key` with the code in place of its "%@". When the table's text has no
// "%@" (a Chinese desktop shows the key), the text, `separator` and the code.
std::string localizedWithCode(const std::string& key, const std::string& code, const std::string& separator = " ");

// The table's text for `key` with the values in place of its "%1", "%2"...
// (the first value for "%1"); a value's own "%" marks are left as they are.
std::string localizedWithValues(const std::string& key, const std::vector<std::string>& values);

// An error sentence and what caused it, in the form a code takes ("The
// download failed (error 23)."): the table's sentence for `key` with the
// cause in brackets before its end mark ("The download failed (The server
// closed the connection)."), the cause's own full stop dropped; the
// sentence alone when there is no cause.
std::string localizedWithCause(const std::string& key, const std::string& cause);

// The table's text for `key` directly followed by `following` (a person
// row's presence word and signature). A text may end in its own separator
// ("On · "); with nothing following, that separator and its spaces are
// dropped so no dangling mark is shown.
std::string localizedFollowedBy(const std::string& key, const std::string& following);

}  // namespace platform
