#include "core/RtfText.h"

#include <unicode/ucnv.h>
#include <unicode/unistr.h>

#include <cctype>
#include <cstdlib>
#include <memory>
#include <set>
#include <vector>

namespace core {

namespace {

// Destinations whose text is not part of the document's plain text.
const std::set<std::string_view>& skippedDestinations() {
  // When a control word matches any of these names, the current group is marked skipped, and so
  // are all groups opened inside it.
  static const std::set<std::string_view> names = {
      "fonttbl", "colortbl", "stylesheet", "info", "pict", "header", "headerl", "headerr", "headerf",
      "footer", "footerl", "footerr", "footerf", "listtable", "listoverridetable", "rsidtbl", "generator",
      "xmlnstbl", "themedata", "colorschememapping", "latentstyles", "datastore", "fldinst", "object",
      "filetbl", "revtbl", "pgdsctbl", "footnote", "annotation", "bkmkstart", "bkmkend", "nonshppict",
      "shpinst", "userprops", "operator", "author", "title", "subject", "keywords", "comment", "doccomm"};
  return names;
}

struct GroupState {
  bool skip = false;
  int unicodeSkip = 1;  // characters to drop after \uN
};

class Reader {
 public:
  explicit Reader(std::string_view in) : in_(in) {}

  std::string run() {
    // The root state keeps `states_` from ever being empty, which `state()` and `skipping()` rely
    // on.
    states_.push_back({});
    while (pos_ < in_.size()) {
      char c = in_[pos_];
      if (c == '{') {
        ++pos_;
        flushBytes();
        pushGroup();
      } else if (c == '}') {
        ++pos_;
        flushBytes();
        popGroup();
      } else if (c == '\\') {
        ++pos_;
        controlSymbolOrWord();
      } else if (c == '\r' || c == '\n') {
        ++pos_;  // line ends in the source carry no meaning
      } else {
        // A whole character at a time: a character skipped or kept is never cut.
        const std::size_t start = pos_++;
        skipContinuationBytes();
        if (pendingSkip_ > 0) {
          --pendingSkip_;
          continue;
        }
        flushBytes();
        emit(in_.substr(start, pos_ - start));
      }
    }
    flushBytes();
    return out_;
  }

 private:
  // Groups opened beyond this depth are only counted, and their text is read under the deepest
  // tracked state. This keeps memory bounded for deeply nested input.
  static constexpr std::size_t kMaxTrackedDepth = 4096;

  // Steps over the rest of a UTF-8 character whose first byte was taken.
  void skipContinuationBytes() {
    while (pos_ < in_.size() && (static_cast<unsigned char>(in_[pos_]) & 0xC0) == 0x80) ++pos_;
  }

  GroupState& state() { return states_.back(); }
  bool skipping() const { return states_.back().skip; }

  void pushGroup() {
    if (states_.size() >= kMaxTrackedDepth) {
      ++untrackedDepth_;
      return;
    }
    states_.push_back(states_.back());
  }
  void popGroup() {
    if (untrackedDepth_ > 0) {
      --untrackedDepth_;
      return;
    }
    // An unmatched "}" leaves the root state in place. Any fallback characters still owed end with
    // their group.
    if (states_.size() > 1) states_.pop_back();
    pendingSkip_ = 0;
  }

  void emit(std::string_view text) {
    if (!skipping()) out_ += text;
  }

  void controlSymbolOrWord() {
    // A backslash at the very end of the input is ignored.
    if (pos_ >= in_.size()) return;
    char c = in_[pos_];
    if (std::isalpha(static_cast<unsigned char>(c))) {
      controlWord();
      return;
    }
    ++pos_;
    skipContinuationBytes();  // a symbol that is no ASCII character goes whole
    switch (c) {
      // `pos_ - 1` points at the escaped character itself, so the output takes "\\", "{" or "}"
      // literally.
      case '\\': case '{': case '}': literal(std::string_view(&in_[pos_ - 1], 1)); break;
      case '\'': hexByte(); break;
      // "\*" skips the whole group even when its destination name is unknown.
      case '*': state().skip = true; break;
      case '~': literal("\xC2\xA0"); break;        // no-break space
      case '_': literal("-"); break;               // no-break hyphen: no text longer than its source
      case '-': break;                             // optional hyphen
      case '\r': case '\n': literal("\n"); break;  // "\<line end>" is a paragraph
      case '\t': literal("\t"); break;
      default: break;
    }
  }

  void literal(std::string_view text) {
    if (pendingSkip_ > 0) {
      --pendingSkip_;
      return;
    }
    flushBytes();
    emit(text);
  }

  void hexByte() {
    auto hexValue = [](char h) -> int {
      if (h >= '0' && h <= '9') return h - '0';
      h = static_cast<char>(std::tolower(static_cast<unsigned char>(h)));
      if (h >= 'a' && h <= 'f') return h - 'a' + 10;
      return -1;
    };
    // A "\'" with fewer than two characters left ends the input.
    if (pos_ + 2 > in_.size()) {
      pos_ = in_.size();
      return;
    }
    int hi = hexValue(in_[pos_]), lo = hexValue(in_[pos_ + 1]);
    pos_ += 2;
    skipContinuationBytes();  // what is no hex digit goes as a whole character
    // Two characters are consumed even when they are not hex digits, and then nothing is output.
    if (hi < 0 || lo < 0) return;
    if (pendingSkip_ > 0) {
      --pendingSkip_;
      return;
    }
    // The bytes are decoded only at the next flush, so a character that spans several bytes in a
    // code page such as 936 decodes whole.
    if (!skipping()) bytes_ += static_cast<char>(hi * 16 + lo);
  }

  void controlWord() {
    std::size_t start = pos_;
    while (pos_ < in_.size() && std::isalpha(static_cast<unsigned char>(in_[pos_])) && pos_ - start < 32) ++pos_;
    std::string_view word = in_.substr(start, pos_ - start);
    bool hasParam = false;
    long param = 0;
    std::size_t numStart = pos_;
    if (pos_ < in_.size() && (in_[pos_] == '-' || std::isdigit(static_cast<unsigned char>(in_[pos_])))) {
      ++pos_;
      while (pos_ < in_.size() && std::isdigit(static_cast<unsigned char>(in_[pos_])) && pos_ - numStart < 11) ++pos_;
      std::string digits(in_.substr(numStart, pos_ - numStart));
      // A lone "-" with no digits is consumed but gives the word no parameter.
      if (digits != "-") {
        hasParam = true;
        param = std::strtol(digits.c_str(), nullptr, 10);
      }
    }
    if (pos_ < in_.size() && in_[pos_] == ' ') ++pos_;  // the delimiting blank belongs to the word

    if (skippedDestinations().count(word)) {
      state().skip = true;
      return;
    }
    if (word == "par" || word == "line" || word == "sect" || word == "page") return literal("\n");
    if (word == "tab") return literal("\t");
    if (word == "emdash") return literal("\xE2\x80\x94");
    if (word == "endash") return literal("\xE2\x80\x93");
    if (word == "bullet") return literal("\xE2\x80\xA2");
    if (word == "lquote") return literal("\xE2\x80\x98");
    if (word == "rquote") return literal("\xE2\x80\x99");
    if (word == "ldblquote") return literal("\xE2\x80\x9C");
    if (word == "rdblquote") return literal("\xE2\x80\x9D");
    if (word == "ansicpg" && hasParam) {
      // Bytes collected so far are decoded in the old code page before the new one applies.
      flushBytes();
      codePage_ = static_cast<int>(param);
      return;
    }
    if (word == "uc" && hasParam) {
      state().unicodeSkip = param < 0 ? 0 : static_cast<int>(std::min(param, 16L));
      return;
    }
    if (word == "u" && hasParam) {
      flushBytes();
      // RTF writes code units above 32767 as negatives, so -4064 becomes 61472.
      long cp = param < 0 ? param + 65536 : param;
      unicodeChar(static_cast<char32_t>(cp));
      // The count is set after the character is written, so only the text that follows is skipped.
      pendingSkip_ = state().unicodeSkip;
      return;
    }
  }

  void unicodeChar(char32_t cp) {
    // Surrogate pairs arrive as two \u words.
    if (cp >= 0xD800 && cp <= 0xDBFF) {
      highSurrogate_ = cp;
      return;
    }
    if (cp >= 0xDC00 && cp <= 0xDFFF) {
      // A low surrogate with no high surrogate before it is dropped.
      if (!highSurrogate_) return;
      cp = 0x10000 + ((highSurrogate_ - 0xD800) << 10) + (cp - 0xDC00);
    }
    highSurrogate_ = 0;
    // Code point zero and values above the Unicode range are never written.
    if (cp == 0 || cp > 0x10FFFF) return;
    std::string utf8;
    icu::UnicodeString(static_cast<UChar32>(cp)).toUTF8String(utf8);
    emit(utf8);
  }

  // Decodes the collected "\'hh" bytes in the ANSI code page.
  void flushBytes() {
    if (bytes_.empty()) return;
    // Code pages 936 and 54936 are read as GB18030 and 65001 as UTF-8. Any other value N becomes
    // the converter name "windows-N".
    std::string name = codePage_ == 936 || codePage_ == 54936 ? "GB18030"
                       : codePage_ == 65001                    ? "UTF-8"
                                                               : "windows-" + std::to_string(codePage_);
    UErrorCode status = U_ZERO_ERROR;
    UConverter* conv = ucnv_open(name.c_str(), &status);
    if (U_FAILURE(status)) {
      status = U_ZERO_ERROR;
      // Falls back to windows-1252 when ICU knows no converter of that name.
      conv = ucnv_open("windows-1252", &status);
    }
    std::string utf8;
    // If no converter opens, the collected bytes are dropped.
    if (U_SUCCESS(status)) {
      icu::UnicodeString u(bytes_.data(), static_cast<int32_t>(bytes_.size()), conv, status);
      ucnv_close(conv);
      u.toUTF8String(utf8);
    }
    bytes_.clear();
    out_ += utf8;  // bytes were only collected while not skipping
  }

  std::string_view in_;
  std::size_t pos_ = 0;
  std::vector<GroupState> states_;
  std::size_t untrackedDepth_ = 0;
  int pendingSkip_ = 0;
  int codePage_ = 1252;
  char32_t highSurrogate_ = 0;
  std::string bytes_;
  std::string out_;
};

}  // namespace

std::optional<std::string> rtfToPlainText(std::string_view rtf) {
  std::size_t i = 0;
  while (i < rtf.size() && std::isspace(static_cast<unsigned char>(rtf[i]))) ++i;
  if (rtf.substr(i, 5) != "{\\rtf") return std::nullopt;
  // `Reader` only views the input, which stays alive because the run finishes within this call.
  return Reader(rtf.substr(i)).run();
}

}  // namespace core
