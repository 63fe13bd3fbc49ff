#pragma once
#include <libxml/parser.h>

#include <cstddef>

namespace platform {

// What the XML readers count into this thread's WorkTally.

// A text of `bytes` handed to libxml2 (in one piece or in several).
void countXmlText(std::size_t bytes);
void countXmlBytes(std::size_t bytes);

// An error libxml2 reported.
void countXmlError();

// One start tag libxml2 read (from a SAX2 start-element callback): the
// names it compared for it (see WorkCounts::xmlNameComparisons).
void countXmlStartTag(xmlParserCtxtPtr parser, const xmlChar* uri, int namespaces, int attributes,
                      const xmlChar** attributeFields);

// A document's reading ended (well-formed or not, before its parser is
// freed): the strings libxml2 kept for it (see WorkCounts::xmlStringsKept),
// read from its dictionary and its tree's table of IDs.
void countXmlStringsKept(xmlParserCtxtPtr parser);

}  // namespace platform
