#pragma once
#include <libxml/tree.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/RecordTypes.h"
#include "platform/XmlDocument.h"

namespace data {

// Reading the XML bodies of server replies. Bodies are untrusted: a body
// that is not UTF-8, is too large, declares a document type (the servers
// never send one; entity tricks need one) or does not parse gives no
// document.
std::unique_ptr<platform::XmlDocument> readReplyXml(std::string_view body);

// Whether the text's prolog (before its first element) declares a document
// type, the one place entities can be declared. Read without parsing, in
// one pass, whether the rest is well-formed or not.
bool declaresDocumentType(std::string_view xml);

// The XPath "//<name>": every element of that name, the root included, in document order.
std::vector<xmlNodePtr> elementsNamed(xmlNodePtr root, const char* name);

// The attribute's value; absent when the element lacks it.
OptionalText attributeIfPresent(xmlNodePtr node, const char* name);

}  // namespace data
