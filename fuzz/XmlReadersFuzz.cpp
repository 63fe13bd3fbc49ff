// Both XML readers on any text, as it is and after distinct names that fill
// libxml2's dictionary to just short of the readers' bound (so that the
// text's own names, values and blank runs meet the bound however short the
// text is): libxml2 never keeps more strings for a document than the
// readers allow (WorkCounts::xmlStringsKept, read from libxml2 itself), and
// the reading ends whatever it meets there; a text the scan refuses
// reaches neither.
#include <libxml/parser.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/WorkTally.h"
#include "platform/XmlAttributeScan.h"
#include "platform/XmlDocument.h"
#include "platform/XmlStreamReader.h"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

void ignoreMessage(void*, const char*, ...) {}

struct Events : platform::XmlStreamReader::Handler {
  std::size_t count = 0;
  void startElement(std::string_view, const platform::XmlStreamReader::Attributes&) override { ++count; }
  void characters(std::string_view) override { ++count; }
  void endElement(std::string_view) override { ++count; }
};

std::string distinctNames(std::size_t count) {
  std::string names;
  for (std::size_t i = 0; i < count; ++i) names += "<f" + std::to_string(10000 + i) + "/>";
  return names;
}

// The most distinct names the tree reader takes inside "<r>": the
// dictionary is then full to its last few bytes.
const std::string& fillingNames() {
  static const std::string names = [] {
    // Read with `low` names, refused with `high`.
    std::size_t low = 1, high = 20000;
    while (high - low > 1) {
      const std::size_t middle = (low + high) / 2;
      (platform::XmlDocument("<r>" + distinctNames(middle) + "</r>").ok() ? low : high) = middle;
    }
    return distinctNames(low);
  }();
  return names;
}

// Both readers on the text: what libxml2 kept for each document.
void readBoth(const std::string& text) {
  const platform::WorkCounts before = platform::workTally();
  const bool tree = platform::XmlDocument(text).ok();
  const platform::WorkCounts afterTree = platform::workTally();
  check(afterTree.xmlStringsKept - before.xmlStringsKept <= platform::kMostXmlDictionaryStrings);
  Events events;
  const bool stream = platform::XmlStreamReader::parse(text, events);
  check(platform::workTally().xmlStringsKept - afterTree.xmlStringsKept <= platform::kMostXmlDictionaryStrings);
  // Refused by the scan: refused by both before libxml2 reads a byte.
  if (!platform::xmlWithinReaderBounds(text)) check(!tree && !stream && events.count == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  xmlSetGenericErrorFunc(nullptr, ignoreMessage);
  const std::string text(reinterpret_cast<const char*>(data), size);
  readBoth(text);
  // Inside the root, after the names that fill the dictionary; a text that
  // closes the root early is read on as a broken document is.
  const std::string filled = "<r>" + fillingNames() + text + "</r>";
  readBoth(filled);
  return 0;
}
