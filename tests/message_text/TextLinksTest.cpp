// The face label's link detection.
#include <gtest/gtest.h>

#include "screens/messages/text/TextLinks.h"
#include "screens/messages/text/Utf16.h"
#include "support/TempDir.h"

namespace screens {
namespace {

// Maps each link kind to the short tag used in the table's expected column, so a row can state its
// links as plain text.
std::string kindName(LinkType t) {
  switch (t) {
    case LinkType::URL: return "url";
    case LinkType::Email: return "email";
    case LinkType::PhoneNumber: return "phone";
    case LinkType::At: return "at";
    case LinkType::PoundSign: return "topic";
  }
  return "?";
}

// Each row holds a flag, a text and the expected links, joined by "|" as kind:text, or "-" for
// none. row[0] == "1" becomes detectLinks' boolean argument. The matched text is cut out by the
// link's range in UTF-16 units.
TEST(TextLinks, DetectionTable) {
  for (const auto& row : testsupport::readTable("label_links.tsv")) {
    const std::u16string text = toUtf16(row[1]);
    std::string found;
    for (const TextLink& l : detectLinks(text, row[0] == "1")) {
      if (!found.empty()) found += "|";
      found += kindName(l.type) + ":" + toUtf8(std::u16string_view(text).substr(l.range.location, l.range.length));
    }
    EXPECT_EQ(found.empty() ? "-" : found, row[2]) << row[1];
  }
}

TEST(TextLinks, LinksNeverOverlapAndComeInOrder) {
  const std::u16string text = u"wang@korvex.com http://a.com/010-12345678 @x 010-1234567";
  const auto links = detectLinks(text, true);
  // Each link must end at or before the next one starts, which also proves they come in text
  // order. The URL contains a phone-like run, yet only four links come back.
  for (std::size_t i = 1; i < links.size(); ++i) EXPECT_LE(links[i - 1].range.end(), links[i].range.location);
  ASSERT_EQ(links.size(), 4u);
  EXPECT_EQ(links[0].type, LinkType::Email);
  EXPECT_EQ(links[1].type, LinkType::URL);
  EXPECT_EQ(links[2].type, LinkType::At);
  EXPECT_EQ(links[3].type, LinkType::PhoneNumber);
}

}  // namespace
}  // namespace screens
