#pragma once
#include <string_view>
#include <vector>

#include "screens/messages/text/TextRange.h"

namespace screens {

// The kinds of link a face label reports to its delegate.
enum class LinkType { URL = 0, Email = 1, PhoneNumber = 2, At = 3, PoundSign = 4 };

struct TextLink {
  LinkType type = LinkType::URL;
  TextRange range;
  bool operator==(const TextLink&) const = default;
};

// The links of a text, left to right and never overlapping: web addresses,
// e-mail addresses and phone numbers, and with `mentionsAndTopics` "@" names
// and "#" topics. Where two would overlap, the one that starts first wins,
// and at the same start the kind listed first.
std::vector<TextLink> detectLinks(std::u16string_view text, bool mentionsAndTopics);

}  // namespace screens
