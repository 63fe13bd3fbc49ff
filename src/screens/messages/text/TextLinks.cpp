/*
 * Finds the links of a text by running five compiled patterns, each only after a quick test of the
 * text allows it. The hits are then sorted by start and kind, and a left-to-right run without
 * overlap is kept. The patterns are function statics, compiled on the first call and shared by
 * every later one.
 */
#include "screens/messages/text/TextLinks.h"

#include <algorithm>

#include "screens/messages/text/MessagePatterns.h"
#include "screens/messages/text/TextPattern.h"

namespace screens {

namespace {

struct Detector {
  LinkType type;
  const TextPattern& pattern;
  // A cheap look at the text that rules the pattern out.
  bool (*worthTrying)(std::u16string_view);
};

bool hasWebStart(std::u16string_view t) { return t.find(u"://") != t.npos || t.find(u"www.") != t.npos; }
bool hasAt(std::u16string_view t) { return t.find(u'@') != t.npos; }
bool hasTwoHashes(std::u16string_view t) {
  const auto first = t.find(u'#');
  return first != t.npos && t.find(u'#', first + 1) != t.npos;
}
// The seven digits need not stand in a row: "12-34 56 7" passes once its seventh digit is counted.
bool hasSevenDigits(std::u16string_view t) {
  int digits = 0;
  for (char16_t c : t)
    if (c >= u'0' && c <= u'9' && ++digits >= 7) return true;
  return false;
}

}  // namespace

std::vector<TextLink> detectLinks(std::u16string_view text, bool mentionsAndTopics) {
  static const TextPattern web(patterns::kLabelWebAddress);
  static const TextPattern email(patterns::kEmail);
  static const TextPattern phone(patterns::kLabelPhoneNumber);
  static const TextPattern mention(patterns::kLabelMention);
  static const TextPattern topic(patterns::kLabelTopic);
  const Detector detectors[] = {
      {LinkType::URL, web, hasWebStart},          {LinkType::Email, email, hasAt},
      {LinkType::PhoneNumber, phone, hasSevenDigits}, {LinkType::At, mention, hasAt},
      {LinkType::PoundSign, topic, hasTwoHashes},
  };
  std::vector<TextLink> found;
  for (const Detector& d : detectors) {
    // Mentions and topics are skipped unless asked for; the other three kinds are always tried.
    if ((d.type == LinkType::At || d.type == LinkType::PoundSign) && !mentionsAndTopics) continue;
    if (!d.worthTrying(text)) continue;
    for (const TextRange& r : d.pattern.matches(text)) {
      // Empty matches are dropped, so no zero-length link reaches the list.
      if (r.length > 0) found.push_back({d.type, r});
    }
  }
  std::stable_sort(found.begin(), found.end(), [](const TextLink& a, const TextLink& b) {
    if (a.range.location != b.range.location) return a.range.location < b.range.location;
    return static_cast<int>(a.type) < static_cast<int>(b.type);
  });
  std::vector<TextLink> links;
  // A link is kept only when it starts at or after the end of the last kept one. A URL at {5,10}
  // ends at 15, so a phone number at {8,7} is dropped and one at {15,7} is kept.
  for (const TextLink& l : found) {
    if (links.empty() || links.back().range.end() <= l.range.location) links.push_back(l);
  }
  return links;
}

}  // namespace screens
