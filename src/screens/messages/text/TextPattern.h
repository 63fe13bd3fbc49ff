#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "screens/messages/text/TextRange.h"

#include <unicode/uversion.h>

U_NAMESPACE_BEGIN
class RegexMatcher;
class RegexPattern;
class UnicodeString;
U_NAMESPACE_END

namespace screens {

// A regular expression in ICU syntax, compiled once. Matching is safe from
// any thread (each call makes its own matcher). A pattern that does not
// compile matches nothing.
class TextPattern {
 public:
  enum Flags : unsigned { None = 0, CaseInsensitive = 1, DotAll = 2 };

  explicit TextPattern(std::u16string_view pattern, unsigned flags = None);
  ~TextPattern();
  TextPattern(const TextPattern&) = delete;
  TextPattern& operator=(const TextPattern&) = delete;

  // One compiled pattern per source and flags for the whole process (the
  // labels name their face pattern as text).
  static const TextPattern& shared(std::u16string_view pattern, unsigned flags = None);

  bool isValid() const { return pattern_ != nullptr; }
  const std::u16string& source() const { return source_; }

  // Every match, left to right, without overlap (an empty match moves on by one).
  std::vector<TextRange> matches(std::u16string_view text) const;
  // The same with each match's capture groups: element 0 is the whole
  // match, then one range per group ({-1, 0} for a group that took no part).
  std::vector<std::vector<TextRange>> matchesWithGroups(std::u16string_view text) const;
  // Whether the whole text matches.
  bool matchesWhole(std::u16string_view text) const;

 private:
  // A matcher over `input` (which must outlive it) that gives up on a
  // runaway search instead of hanging; none for a pattern that did not compile.
  std::unique_ptr<icu::RegexMatcher> matcherFor(const icu::UnicodeString& input) const;

  std::u16string source_;
  std::unique_ptr<icu::RegexPattern> pattern_;
};

}  // namespace screens
