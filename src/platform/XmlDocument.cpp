#include "platform/XmlDocument.h"

#include <libxml/SAX2.h>
#include <libxml/encoding.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>

#include "platform/XmlAttributeScan.h"
#include "platform/XmlWorkCount.h"

namespace platform {

namespace {

// The first error that makes the text no document ends the reading: the
// document is dropped then anyway, and libxml2 would otherwise go on reading
// past the error, where no scan of the text can follow it.
void stopBuildingAtFatalError(void* ctx, xmlErrorPtr error) {
  countXmlError();
  auto* parser = static_cast<xmlParserCtxtPtr>(ctx);
  if (!error || error->level != XML_ERR_FATAL || !parser) return;
  parser->wellFormed = 0;
  xmlStopParser(parser);
}

// The tree builder's own start, its work counted.
void buildElement(void* ctx, const xmlChar* localname, const xmlChar* prefix, const xmlChar* uri, int nbNamespaces,
                  const xmlChar** namespaces, int nbAttributes, int nbDefaulted, const xmlChar** attributes) {
  countXmlStartTag(static_cast<xmlParserCtxtPtr>(ctx), uri, nbNamespaces, nbAttributes, attributes);
  xmlSAX2StartElementNs(ctx, localname, prefix, uri, nbNamespaces, namespaces, nbAttributes, nbDefaulted, attributes);
}

}  // namespace

void prepareXmlReaders() {
  static const bool prepared = [] {
    xmlInitParser();
    return true;
  }();
  (void)prepared;
}

XmlDocument::XmlDocument(const std::string& text, const char* encoding) {
  if (text.empty() || text.size() > kMaxBytes) return;
  prepareXmlReaders();
  // An element of thousands of attributes, or thousands of namespaces in
  // scope, cost libxml2 seconds before any of them is read, and an internal
  // subset declares what a scan cannot count: such a text is refused unread.
  if (!xmlWithinReaderBounds(text)) return;
  // XML_PARSE_NONET: no network; no XML_PARSE_NOENT and no XML_PARSE_DTDLOAD:
  // entities stay references and no external DTD is read. XML_PARSE_NOERROR
  // keeps libxml2 from printing on stderr for every bad body. The text was
  // decoded before it got here: it is read in the given encoding whatever its
  // declaration names (XML_PARSE_IGNORE_ENC), as the stream reader reads it.
  // XML_PARSE_NODICT: the tree copies its names, values and texts rather
  // than keep short values and blank runs in the parser's dictionary, whose
  // room (kMaxXmlDictionaryBytes) is then the names' alone: a listing of
  // thousands of short distinct values is read whole.
  const int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_NOCDATA |
                      XML_PARSE_IGNORE_ENC | XML_PARSE_NODICT;
  xmlParserCtxtPtr parser = xmlCreateMemoryParserCtxt(text.data(), static_cast<int>(text.size()));
  if (!parser) return;
  // The tree builder's context is its own user data, so the error handler gets the parser.
  parser->sax->serror = stopBuildingAtFatalError;
  parser->sax->startElementNs = buildElement;
  xmlCtxtUseOptions(parser, options);
  if (xmlCharEncodingHandlerPtr handler = xmlFindCharEncodingHandler(encoding)) xmlSwitchToEncoding(parser, handler);
  // Set once the options are: distinct names past the dictionary's room end
  // the reading (see kMaxXmlDictionaryBytes), and no "xml:id" is registered
  // (nothing here looks an element up by its ID, and the table of IDs stops
  // growing at a few thousand buckets as the dictionary does).
  xmlDictSetLimit(parser->dict, kMaxXmlDictionaryBytes);
  parser->loadsubset |= XML_SKIP_IDS;
  countXmlText(text.size());
  xmlParseDocument(parser);
  countXmlStringsKept(parser);
  if (parser->wellFormed) doc_ = parser->myDoc;
  else if (parser->myDoc) xmlFreeDoc(parser->myDoc);
  parser->myDoc = nullptr;
  xmlFreeParserCtxt(parser);
}

XmlDocument::~XmlDocument() {
  if (doc_) xmlFreeDoc(doc_);
}

xmlNodePtr XmlDocument::root() const { return doc_ ? xmlDocGetRootElement(doc_) : nullptr; }

std::string XmlDocument::name(xmlNodePtr node) {
  return node && node->name ? reinterpret_cast<const char*>(node->name) : "";
}

static void appendText(xmlNodePtr node, std::string& out) {
  for (xmlNodePtr n = node->children; n; n = n->next) {
    if (n->type == XML_TEXT_NODE || n->type == XML_CDATA_SECTION_NODE) {
      if (n->content) out += reinterpret_cast<const char*>(n->content);
    } else if (n->type == XML_ELEMENT_NODE) {
      appendText(n, out);
    }
    // Entity references are deliberately not expanded.
  }
}

std::string XmlDocument::text(xmlNodePtr node) {
  std::string out;
  if (node) appendText(node, out);
  return out;
}

std::string XmlDocument::attribute(xmlNodePtr node, const char* attr) {
  if (!node) return {};
  xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(attr));
  if (!value) return {};
  std::string out(reinterpret_cast<const char*>(value));
  xmlFree(value);
  return out;
}

bool XmlDocument::hasAttribute(xmlNodePtr node, const char* attr) {
  return node && xmlHasProp(node, reinterpret_cast<const xmlChar*>(attr)) != nullptr;
}

std::vector<xmlNodePtr> XmlDocument::elementChildren(xmlNodePtr node) {
  std::vector<xmlNodePtr> out;
  if (!node) return out;
  for (xmlNodePtr n = node->children; n; n = n->next)
    if (n->type == XML_ELEMENT_NODE) out.push_back(n);
  return out;
}

xmlNodePtr XmlDocument::child(xmlNodePtr node, const char* childName) {
  if (!node) return nullptr;
  for (xmlNodePtr n = node->children; n; n = n->next)
    if (n->type == XML_ELEMENT_NODE && name(n) == childName) return n;
  return nullptr;
}

std::string xmlEscape(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      case '\r': out += "&#13;"; break;  // a raw CR would be read back as LF
      default: out += c;
    }
  }
  return out;
}

}  // namespace platform
