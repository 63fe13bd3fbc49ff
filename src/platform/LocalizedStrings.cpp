/*
 * Keeps one process-wide table of key to text, filled from lines of the form `"key" = "value";`,
 * and answers lookups that fall back to the key itself. The sentence builders below look a text up
 * and then place a server code, numbered values or a cause into it, or trim a trailing separator.
 * chooseLanguage empties the table before anything is loaded, so English ends up holding only the
 * English file and Chinese stays empty and shows every key. Lookups can also be recorded into a
 * set guarded by recordedMutex_; recordLookups switches this on or off and empties the set each
 * time.
 */
#include "platform/LocalizedStrings.h"

#include "platform/Files.h"

#include <string_view>

namespace platform {

// A function-local static, built on the first call; every caller shares this one instance.
LocalizedStrings& LocalizedStrings::shared() {
  static LocalizedStrings strings;
  return strings;
}

// An unreadable file returns false and leaves the table as it was; a read file is merged into it,
// because loadText never clears.
bool LocalizedStrings::load(const std::filesystem::path& file) {
  auto text = readWholeFile(file);
  if (!text) return false;
  loadText(*text);
  return true;
}

// Reads one quoted string at `i` with \" \\ \n \t escapes; false when there is none.
static bool readQuoted(const std::string& s, std::size_t& i, std::string& out) {
  // Skips ahead to the opening quote, but gives up at a line break so the key is never taken from
  // a later line.
  while (i < s.size() && s[i] != '"') {
    if (s[i] == '\n') return false;
    ++i;
  }
  if (i >= s.size()) return false;
  ++i;
  out.clear();
  while (i < s.size() && s[i] != '"') {
    // A backslash gives the character after it, with n and t turned into a line break and a tab:
    // `a\"b` reads as a"b. A backslash that is the last character is kept as it is.
    if (s[i] == '\\' && i + 1 < s.size()) {
      ++i;
      out += s[i] == 'n' ? '\n' : s[i] == 't' ? '\t' : s[i];
    } else {
      out += s[i];
    }
    ++i;
  }
  // No closing quote: nothing is read and `i` is left at the end.
  if (i >= s.size()) return false;
  ++i;
  return true;
}

// Reads the text one line at a time. A line that starts with "//" in its first column, or lacks a
// quoted key, an "=" after it or a quoted value, is skipped; anything after the value, such as the
// ";", is ignored. For example, `"Cancel" = "Abbrechen";` maps Cancel to Abbrechen.
void LocalizedStrings::loadText(const std::string& text) {
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    // Steps past the line break. On the last line without one, end equals the size and the loop
    // stops.
    start = end + 1;
    std::size_t i = 0;
    std::string key, value;
    if (line.rfind("//", 0) == 0) continue;
    if (!readQuoted(line, i, key)) continue;
    // The "=" is looked for only after the key's closing quote, so an "=" inside the key does not
    // count.
    std::size_t eq = line.find('=', i);
    if (eq == std::string::npos) continue;
    i = eq + 1;
    if (!readQuoted(line, i, value)) continue;
    // A key given twice keeps the later value.
    table_[key] = value;
  }
}

std::string LocalizedStrings::lookup(const std::string& key) const {
  // The flag is read without the lock, but the set is only changed under recordedMutex_, the same
  // lock that recordLookups and lookedUpKeys take.
  if (recording_) {
    std::lock_guard lock(recordedMutex_);
    recorded_.insert(key);
  }
  auto it = table_.find(key);
  // An empty value also falls back to the key: with `"Save" = "";` the lookup shows "Save".
  return it == table_.end() || it->second.empty() ? key : it->second;
}

// Only the first two letters count, in any case, and they must be alone or followed by "-" or "_".
// "zh", "ZH-tw" and "zh_CN" are Chinese; "zhx" and "z" are English.
std::string LocalizedStrings::languageForDesktop(const std::string& desktopLanguage) {
  const bool chinese = desktopLanguage.size() >= 2 && (desktopLanguage[0] == 'z' || desktopLanguage[0] == 'Z') &&
                       (desktopLanguage[1] == 'h' || desktopLanguage[1] == 'H') &&
                       (desktopLanguage.size() == 2 || desktopLanguage[2] == '-' || desktopLanguage[2] == '_');
  return chinese ? kChinese : kEnglish;
}

bool LocalizedStrings::chooseLanguage(const std::string& language, const std::filesystem::path& englishTable) {
  // Any language other than kChinese becomes English: "fr" gives "en". Chinese returns true
  // without loading anything; English returns whether its table could be read.
  table_.clear();
  language_ = language == kChinese ? kChinese : kEnglish;
  return language_ == kChinese || load(englishTable);
}

// Both switching on and switching off empty the recorded set.
void LocalizedStrings::recordLookups(bool record) {
  std::lock_guard lock(recordedMutex_);
  recording_ = record;
  recorded_.clear();
}

// Returns a copy made under the lock, so the caller never shares the set.
std::set<std::string> LocalizedStrings::lookedUpKeys() const {
  std::lock_guard lock(recordedMutex_);
  return recorded_;
}

// Only the first "%@" is replaced. For example, "Server error %@." with code 500 gives "Server
// error 500.". A text with no mark gives "key 500", joined by the default separator " ".
std::string localizedWithCode(const std::string& key, const std::string& code, const std::string& separator) {
  std::string text = localized(key);
  const std::size_t at = text.find("%@");
  if (at == std::string::npos) return text + separator + code;
  return text.replace(at, 2, code);
}

// The marks are one digit, %1 to %9, which index values 0 to 8, so "%10" is read as %1 followed by
// "0". A mark with no value, such as %3 when there are two values, is copied as it stands. Values
// are appended and never scanned again. For example, "Sent %1 of %2" with {"3","5"} gives "Sent 3
// of 5".
std::string localizedWithValues(const std::string& key, const std::vector<std::string>& values) {
  const std::string text = localized(key);
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool mark = text[i] == '%' && i + 1 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9';
    const std::size_t index = mark ? static_cast<std::size_t>(text[i + 1] - '1') : values.size();
    if (index < values.size()) {
      out += values[index];
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

namespace {

// The marks a sentence ends in, which go after a cause in brackets.
constexpr std::string_view kSentenceEnds[] = {".", "!", "?", "\u3002", "\uFF01", "\uFF1F"};

// The sentence's own end mark, if it ends in one.
std::string_view sentenceEnd(std::string_view text) {
  // The first mark in array order that matches wins. The text must be longer than the mark, so a
  // lone "." has no end. The full-width marks are compared by their UTF-8 bytes.
  for (std::string_view mark : kSentenceEnds)
    if (text.size() > mark.size() && text.substr(text.size() - mark.size()) == mark) return mark;
  return {};
}

}  // namespace

// Trailing spaces, tabs and line breaks are cut from the cause, then a final "." or "。" is dropped
// while "!" and "?" are kept. For example, "The download failed." with the cause "Timed out.\n"
// gives "The download failed (Timed out).". A text with no end mark gets " (cause)" appended. A
// cause that ends up empty leaves the text alone.
std::string localizedWithCause(const std::string& key, const std::string& cause) {
  std::string text = localized(key);
  std::string_view reason = cause;
  while (!reason.empty() && (reason.back() == ' ' || reason.back() == '\n' || reason.back() == '\t'))
    reason.remove_suffix(1);
  // A cause that is a sentence of its own gives up its full stop to the one sentence.
  if (const std::string_view end = sentenceEnd(reason); end == "." || end == "\u3002") reason.remove_suffix(end.size());
  if (reason.empty()) return text;
  const std::string_view end = sentenceEnd(text);
  text.resize(text.size() - end.size());
  return text + " (" + std::string(reason) + ")" + std::string(end);
}

namespace {

// The marks a table text may end in to stand apart from what follows it.
constexpr std::string_view kTrailingSeparators[] = {"\u00B7", "\u2022", "\u2013", "\u2014", ":", "-", "|", ",", "/"};

bool endsInSpace(const std::string& t) { return !t.empty() && (t.back() == ' ' || t.back() == '\t'); }

}  // namespace

// A non-empty `following` is simply appended, and the separator stays. Otherwise spaces are
// trimmed, at most one separator is cut (the first match in array order), and spaces are trimmed
// again: "On · " becomes "On". A text that is only the mark, such as "·", is kept, because the
// text must be longer than the mark.
std::string localizedFollowedBy(const std::string& key, const std::string& following) {
  std::string text = localized(key);
  if (!following.empty()) return text + following;
  while (endsInSpace(text)) text.pop_back();
  for (std::string_view mark : kTrailingSeparators) {
    if (text.size() > mark.size() && std::string_view(text).substr(text.size() - mark.size()) == mark) {
      text.resize(text.size() - mark.size());
      break;
    }
  }
  while (endsInSpace(text)) text.pop_back();
  return text;
}

}  // namespace platform
