// The tag scan the XML readers run before libxml2, on any text: what it
// finds of each start tag must be what libxml2 itself reads wherever libxml2
// reads the text as a document, in every respect the readers' bounds
// depend on, or the bounds would not hold. libxml2 reads the text twice
// with the stream reader's options: through its SAX1 start tags, which give
// an element's attributes as written (namespace declarations among them),
// whose count and declarations the scan must match exactly; and through the
// SAX2 start tags the readers use, where the element's depth must be the
// scan's, and its attributes, its declarations and the namespaces in scope
// (which leave out what libxml2 drops or finds declared already) at most
// the scan's. A declaration read in a document type means the scan saw an
// internal subset. The stream reader itself must refuse, delivering nothing
// and handing libxml2 nothing, exactly the texts the bounds refuse; read the
// others as libxml2 does; and count, for any text it takes, names compared
// linear in its bytes.
#include <libxml/parser.h>
#include <libxml/parserInternals.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/WorkTally.h"
#include "platform/XmlAttributeScan.h"
#include "platform/XmlDocument.h"
#include "platform/XmlStreamReader.h"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

struct Tag {
  std::size_t attributes = 0;
  std::size_t declarations = 0;
  std::size_t depth = 0;
  std::size_t inScope = 0;
};

struct Reading {
  xmlParserCtxtPtr parser = nullptr;
  std::vector<Tag> tags;
  bool declared = false;  // a declaration of the document type's internal subset
  bool wellFormed = false;
};

bool declaresNamespace(std::string_view name) { return name == "xmlns" || name.starts_with("xmlns:"); }

void onStartSax1(void* ctx, const xmlChar* /*name*/, const xmlChar** attributes) {
  Tag tag;
  for (const xmlChar** a = attributes; a && *a; a += 2) {
    ++tag.attributes;
    if (declaresNamespace(reinterpret_cast<const char*>(*a))) ++tag.declarations;
  }
  static_cast<Reading*>(ctx)->tags.push_back(tag);
}

void onStartSax2(void* ctx, const xmlChar*, const xmlChar*, const xmlChar*, int nbNamespaces, const xmlChar**,
                 int nbAttributes, int nbDefaulted, const xmlChar**) {
  auto* reading = static_cast<Reading*>(ctx);
  Tag tag;
  // Defaulted attributes come from the document type's declarations, not the tag.
  tag.attributes = static_cast<std::size_t>(nbNamespaces + nbAttributes - nbDefaulted);
  tag.declarations = static_cast<std::size_t>(nbNamespaces);
  // The element is pushed once its start callback returns.
  tag.depth = static_cast<std::size_t>(reading->parser->nameNr) + 1;
  tag.inScope = static_cast<std::size_t>(reading->parser->nsNr / 2);
  reading->tags.push_back(tag);
}

void onEntity(void* ctx, const xmlChar*, int, const xmlChar*, const xmlChar*, xmlChar*) {
  static_cast<Reading*>(ctx)->declared = true;
}
void onElementDeclared(void* ctx, const xmlChar*, int, xmlElementContentPtr) {
  static_cast<Reading*>(ctx)->declared = true;
}
void onAttributeDeclared(void* ctx, const xmlChar*, const xmlChar*, int, int, const xmlChar*, xmlEnumerationPtr tree) {
  if (tree) xmlFreeEnumeration(tree);
  static_cast<Reading*>(ctx)->declared = true;
}
void onNotation(void* ctx, const xmlChar*, const xmlChar*, const xmlChar*) {
  static_cast<Reading*>(ctx)->declared = true;
}

void ignoreMessage(void*, const char*, ...) {}

// libxml2 on the text with the stream reader's options, fed at once.
Reading libxmlReading(const std::string& text, bool sax2) {
  Reading reading;
  xmlSAXHandler sax;
  std::memset(&sax, 0, sizeof sax);
  if (sax2) {
    sax.initialized = XML_SAX2_MAGIC;
    sax.startElementNs = onStartSax2;
  } else {
    sax.startElement = onStartSax1;
  }
  sax.entityDecl = onEntity;
  sax.elementDecl = onElementDeclared;
  sax.attributeDecl = onAttributeDeclared;
  sax.notationDecl = onNotation;
  sax.warning = ignoreMessage;
  sax.error = ignoreMessage;
  xmlParserCtxtPtr ctxt = xmlCreatePushParserCtxt(&sax, &reading, nullptr, 0, nullptr);
  if (!ctxt) return reading;
  reading.parser = ctxt;
  xmlCtxtUseOptions(ctxt, XML_PARSE_NONET | XML_PARSE_NOENT | XML_PARSE_NOERROR | XML_PARSE_NOWARNING |
                              XML_PARSE_IGNORE_ENC | (sax2 ? 0 : XML_PARSE_SAX1));
  xmlSwitchEncoding(ctxt, XML_CHAR_ENCODING_UTF8);
  xmlParseChunk(ctxt, text.data(), static_cast<int>(text.size()), 1);
  reading.wellFormed = ctxt->wellFormed != 0;
  if (ctxt->myDoc) xmlFreeDoc(ctxt->myDoc);
  ctxt->myDoc = nullptr;
  xmlFreeParserCtxt(ctxt);
  reading.parser = nullptr;
  return reading;
}

struct Events : platform::XmlStreamReader::Handler {
  std::size_t count = 0;
  void startElement(std::string_view, const platform::XmlStreamReader::Attributes&) override { ++count; }
  void characters(std::string_view) override { ++count; }
  void endElement(std::string_view) override { ++count; }
};

// The most names compared per byte of a text within the bounds: an element
// "<a/>" under a default namespace, 64 elements deep with 16 namespaces in
// scope, looks its name up through 80 of them in 4 bytes.
constexpr std::uint64_t kNameComparisonsPerByte = 32;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  xmlSetGenericErrorFunc(nullptr, ignoreMessage);
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<platform::XmlStartTag> scanned;
  platform::XmlAttributeScan scan(text);
  while (const auto tag = scan.nextStartTag()) scanned.push_back(*tag);

  const Reading asWritten = libxmlReading(text, false);
  if (asWritten.wellFormed) {
    check(asWritten.tags.size() == scanned.size());
    for (std::size_t i = 0; i < scanned.size(); ++i) {
      check(asWritten.tags[i].attributes == scanned[i].attributes);
      check(asWritten.tags[i].declarations == scanned[i].namespaceDeclarations);
    }
  }
  const Reading asRead = libxmlReading(text, true);
  if (asRead.wellFormed) {
    check(asRead.tags.size() == scanned.size());
    for (std::size_t i = 0; i < scanned.size(); ++i) {
      check(asRead.tags[i].attributes <= scanned[i].attributes);
      check(asRead.tags[i].declarations <= scanned[i].namespaceDeclarations);
      check(asRead.tags[i].depth == scanned[i].depth);
      check(asRead.tags[i].inScope <= scanned[i].namespacesInScope);
    }
  }
  // Whether well-formed or not, what libxml2 declared came from a subset the scan saw.
  if (asWritten.declared || asRead.declared) check(scan.sawInternalSubset());

  const bool within = platform::xmlWithinReaderBounds(text);
  Events events;
  const platform::WorkCounts before = platform::workTally();
  const bool read = platform::XmlStreamReader::parse(text, events);
  const platform::WorkCounts counted = platform::workTally() - before;
  if (!within) {
    check(!read && events.count == 0);
    check(counted.xmlTexts == 0 && counted.xmlBytesParsed == 0);
    check(!platform::XmlDocument(text).ok());
    check((platform::workTally() - before).xmlTexts == 0);
  } else if (!text.empty()) {
    check(read == asRead.wellFormed);
    check(counted.xmlBytesParsed <= text.size());
    check(counted.xmlNameComparisons <= kNameComparisonsPerByte * text.size());
  }
  return 0;
}
