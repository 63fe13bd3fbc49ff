// The attribute scan the XML readers run before libxml2, on any text: its
// count for each start tag must be libxml2's own wherever libxml2 reads the
// text as a document, or the bound it enforces would not hold. libxml2 reads
// the text twice with the stream reader's options: through its SAX1 start
// tags, which give an element's attributes as written (namespace
// declarations among them), which the scan must match exactly; and through
// the SAX2 start tags the readers use, which leave out namespace
// declarations libxml2 drops, so the scan's count is at least theirs. The
// stream reader itself must refuse, delivering nothing, exactly the texts
// the bound refuses, and read the others as libxml2 does.
#include <libxml/parser.h>
#include <libxml/parserInternals.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/XmlAttributeScan.h"
#include "platform/XmlDocument.h"
#include "platform/XmlStreamReader.h"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

struct Counts {
  std::vector<std::size_t> perElement;
  bool wellFormed = false;
};

void onStartSax1(void* ctx, const xmlChar* /*name*/, const xmlChar** attributes) {
  std::size_t count = 0;
  for (const xmlChar** a = attributes; a && *a; a += 2) ++count;
  static_cast<Counts*>(ctx)->perElement.push_back(count);
}

void onStartSax2(void* ctx, const xmlChar*, const xmlChar*, const xmlChar*, int nbNamespaces, const xmlChar**,
                 int nbAttributes, int nbDefaulted, const xmlChar**) {
  // Defaulted attributes come from the document type's declarations, not the tag.
  static_cast<Counts*>(ctx)->perElement.push_back(
      static_cast<std::size_t>(nbNamespaces + nbAttributes - nbDefaulted));
}

void ignoreMessage(void*, const char*, ...) {}

// libxml2 on the text with the stream reader's options, fed at once.
Counts libxmlCounts(const std::string& text, bool sax2) {
  Counts counts;
  xmlSAXHandler sax;
  std::memset(&sax, 0, sizeof sax);
  if (sax2) {
    sax.initialized = XML_SAX2_MAGIC;
    sax.startElementNs = onStartSax2;
  } else {
    sax.startElement = onStartSax1;
  }
  sax.warning = ignoreMessage;
  sax.error = ignoreMessage;
  xmlParserCtxtPtr ctxt = xmlCreatePushParserCtxt(&sax, &counts, nullptr, 0, nullptr);
  if (!ctxt) return counts;
  xmlCtxtUseOptions(ctxt, XML_PARSE_NONET | XML_PARSE_NOENT | XML_PARSE_NOERROR | XML_PARSE_NOWARNING |
                              XML_PARSE_IGNORE_ENC | (sax2 ? 0 : XML_PARSE_SAX1));
  xmlSwitchEncoding(ctxt, XML_CHAR_ENCODING_UTF8);
  xmlParseChunk(ctxt, text.data(), static_cast<int>(text.size()), 1);
  counts.wellFormed = ctxt->wellFormed != 0;
  if (ctxt->myDoc) xmlFreeDoc(ctxt->myDoc);
  ctxt->myDoc = nullptr;
  xmlFreeParserCtxt(ctxt);
  return counts;
}

struct Events : platform::XmlStreamReader::Handler {
  std::size_t count = 0;
  void startElement(std::string_view, const platform::XmlStreamReader::Attributes&) override { ++count; }
  void characters(std::string_view) override { ++count; }
  void endElement(std::string_view) override { ++count; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  xmlSetGenericErrorFunc(nullptr, ignoreMessage);
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<std::size_t> scanned;
  platform::XmlAttributeScan scan(text);
  while (const auto count = scan.nextStartTag()) scanned.push_back(*count);

  const Counts asWritten = libxmlCounts(text, false);
  if (asWritten.wellFormed) check(asWritten.perElement == scanned);
  const Counts asRead = libxmlCounts(text, true);
  if (asRead.wellFormed) {
    check(asRead.perElement.size() == scanned.size());
    for (std::size_t i = 0; i < scanned.size(); ++i) check(asRead.perElement[i] <= scanned[i]);
  }

  const bool within = platform::xmlAttributesWithinBound(text);
  Events events;
  const bool read = platform::XmlStreamReader::parse(text, events);
  if (!within) {
    check(!read && events.count == 0);
    check(!platform::XmlDocument(text).ok());
  } else if (!text.empty()) {
    check(read == asRead.wellFormed);
  }
  return 0;
}
