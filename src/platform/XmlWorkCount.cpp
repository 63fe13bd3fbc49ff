#include "platform/XmlWorkCount.h"

#include <libxml/hash.h>

#include <algorithm>
#include <cstdint>

#include "platform/WorkTally.h"

namespace platform {

void countXmlText(std::size_t bytes) {
  WorkCounts& tally = workTally();
  ++tally.xmlTexts;
  tally.xmlBytesParsed += bytes;
}

void countXmlBytes(std::size_t bytes) { workTally().xmlBytesParsed += bytes; }

void countXmlError() { ++workTally().xmlErrors; }

void countXmlStartTag(xmlParserCtxtPtr parser, const xmlChar* uri, int namespaces, int attributes,
                      const xmlChar** attributeFields) {
  // Each declaration and attribute is checked against the earlier ones of
  // its element.
  const auto written = static_cast<std::uint64_t>(namespaces + attributes);
  std::uint64_t compared = written * (written - (written > 0 ? 1 : 0)) / 2;
  // A namespaced name is looked up through the namespaces in scope (the
  // parser's) and through the elements it stands in (the tree builder's).
  const std::uint64_t lookup = parser ? static_cast<std::uint64_t>(parser->nsNr / 2 + parser->nameNr + 1) : 0;
  std::uint64_t namespaced = uri ? 1 : 0;
  // Five fields per attribute: local name, prefix, URI, value start, value end.
  for (int i = 0; attributeFields && i < attributes; ++i)
    if (attributeFields[i * 5 + 1]) ++namespaced;
  compared += namespaced * lookup;
  workTally().xmlNameComparisons += compared;
}

void countXmlStringsKept(xmlParserCtxtPtr parser) {
  if (!parser) return;
  std::uint64_t kept = 0;
  if (parser->dict) kept += static_cast<std::uint64_t>(std::max(0, xmlDictSize(parser->dict)));
  if (parser->myDoc && parser->myDoc->ids)
    kept += static_cast<std::uint64_t>(std::max(0, xmlHashSize(static_cast<xmlHashTablePtr>(parser->myDoc->ids))));
  workTally().xmlStringsKept += kept;
}

}  // namespace platform
