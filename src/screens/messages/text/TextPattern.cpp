/*
 * Wraps ICU regular expressions: a pattern compiled once at construction, and a process-wide cache
 * keyed by source and flags. Each query makes its own time-limited matcher over the UTF-16 text
 * without copying it. After construction the compiled pattern is only read.
 */
#include "screens/messages/text/TextPattern.h"

#include <unicode/regex.h>

#include <map>
#include <mutex>

namespace screens {

namespace {

// A read-only UnicodeString that points at the caller's units instead of copying them, so the text
// must outlive it and any matcher over it.
icu::UnicodeString alias(std::u16string_view text) {
  return icu::UnicodeString(false, text.data(), static_cast<int32_t>(text.size()));
}

// A runaway pattern on hostile input stops here instead of hanging the
// main thread; a stopped search ends the list of matches.
constexpr int32_t kTimeLimit = 200;  // ICU's match-engine steps, each on the order of a millisecond

}  // namespace

TextPattern::TextPattern(std::u16string_view pattern, unsigned flags) : source_(pattern) {
  uint32_t icuFlags = 0;
  if (flags & CaseInsensitive) icuFlags |= UREGEX_CASE_INSENSITIVE;
  if (flags & DotAll) icuFlags |= UREGEX_DOTALL;
  UErrorCode status = U_ZERO_ERROR;
  UParseError parseError;
  // Compiled from source_, which is the earlier member and so outlives pattern_. On a compile
  // error pattern_ stays null and every query reports no match.
  std::unique_ptr<icu::RegexPattern> compiled(icu::RegexPattern::compile(alias(source_), icuFlags, parseError, status));
  if (U_SUCCESS(status)) pattern_ = std::move(compiled);
}

TextPattern::~TextPattern() = default;

const TextPattern& TextPattern::shared(std::u16string_view pattern, unsigned flags) {
  static std::mutex mutex;
  // Entries are never removed, so a reference returned here stays valid for the whole process. A
  // pattern that fails to compile is cached as well.
  static std::map<std::pair<std::u16string, unsigned>, std::unique_ptr<TextPattern>> compiled;
  // The lock covers only the lookup and the insertion; matching through the returned pattern takes
  // no lock.
  std::lock_guard lock(mutex);
  auto key = std::make_pair(std::u16string(pattern), flags);
  auto it = compiled.find(key);
  if (it == compiled.end()) it = compiled.emplace(key, std::make_unique<TextPattern>(pattern, flags)).first;
  return *it->second;
}

std::unique_ptr<icu::RegexMatcher> TextPattern::matcherFor(const icu::UnicodeString& input) const {
  if (!pattern_) return nullptr;
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::RegexMatcher> matcher(pattern_->matcher(input, status));
  if (U_FAILURE(status)) return nullptr;
  matcher->setTimeLimit(kTimeLimit, status);
  return matcher;
}

std::vector<std::vector<TextRange>> TextPattern::matchesWithGroups(std::u16string_view text) const {
  std::vector<std::vector<TextRange>> out;
  const icu::UnicodeString input = alias(text);
  const auto matcher = matcherFor(input);
  if (!matcher) return out;
  UErrorCode status = U_ZERO_ERROR;
  const int32_t groups = matcher->groupCount();
  while (matcher->find(status) && U_SUCCESS(status)) {
    std::vector<TextRange> match;
    match.reserve(static_cast<std::size_t>(groups) + 1);
    for (int32_t g = 0; g <= groups; ++g) {
      const int32_t start = matcher->start(g, status);
      const int32_t end = matcher->end(g, status);
      // ICU gives -1 as the start of a group that took no part: (a)|(b) on "b" gives {0,1},
      // {-1,0}, {0,1}.
      match.push_back(start < 0 ? TextRange{-1, 0} : TextRange{start, end - start});
    }
    out.push_back(std::move(match));
  }
  return out;
}

std::vector<TextRange> TextPattern::matches(std::u16string_view text) const {
  std::vector<TextRange> out;
  const icu::UnicodeString input = alias(text);
  const auto matcher = matcherFor(input);
  if (!matcher) return out;
  UErrorCode status = U_ZERO_ERROR;
  while (matcher->find(status) && U_SUCCESS(status)) {
    const int32_t start = matcher->start(status);
    out.push_back(TextRange{start, matcher->end(status) - start});
  }
  return out;
}

bool TextPattern::matchesWhole(std::u16string_view text) const {
  const icu::UnicodeString input = alias(text);
  const auto matcher = matcherFor(input);
  if (!matcher) return false;
  UErrorCode status = U_ZERO_ERROR;
  const bool whole = matcher->matches(status);
  return U_SUCCESS(status) && whole;
}

}  // namespace screens
