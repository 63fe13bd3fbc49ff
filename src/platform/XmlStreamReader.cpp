#include "platform/XmlStreamReader.h"

#include <libxml/parser.h>
#include <libxml/parserInternals.h>

#include <cstring>

#include "platform/XmlAttributeScan.h"
#include "platform/XmlDocument.h"
#include "platform/XmlWorkCount.h"

namespace platform {

namespace {

std::string_view nameOf(const xmlChar* name) {
  return name ? std::string_view(reinterpret_cast<const char*>(name)) : std::string_view();
}

// The handler, and the attribute list every element reuses (ten thousand
// elements of a listing would otherwise allocate their attributes anew).
struct Reading {
  XmlStreamReader::Handler& handler;
  XmlStreamReader::Attributes attributes;
  xmlParserCtxtPtr parser = nullptr;
};

void onStart(void* ctx, const xmlChar* localname, const xmlChar* /*prefix*/, const xmlChar* uri, int nbNamespaces,
             const xmlChar** /*namespaces*/, int nbAttributes, int /*nbDefaulted*/, const xmlChar** attributes) {
  auto* reading = static_cast<Reading*>(ctx);
  countXmlStartTag(reading->parser, uri, nbNamespaces, nbAttributes, attributes);
  reading->attributes.clear();
  // Five pointers per attribute: local name, prefix, URI, value start, value end.
  for (int i = 0; i < nbAttributes; ++i) {
    const xmlChar** a = attributes + i * 5;
    const auto* name = reinterpret_cast<const char*>(a[0]);
    const auto* value = reinterpret_cast<const char*>(a[3]);
    reading->attributes.add(name ? std::string_view(name) : std::string_view(),
                            std::string_view(value, static_cast<std::size_t>(reinterpret_cast<const char*>(a[4]) - value)));
  }
  reading->handler.startElement(nameOf(localname), reading->attributes);
}

void onEnd(void* ctx, const xmlChar* localname, const xmlChar* /*prefix*/, const xmlChar* /*uri*/) {
  auto* reading = static_cast<Reading*>(ctx);
  reading->handler.endElement(nameOf(localname));
}

void onCharacters(void* ctx, const xmlChar* chars, int len) {
  if (len <= 0) return;
  static_cast<Reading*>(ctx)->handler.characters(
      std::string_view(reinterpret_cast<const char*>(chars), static_cast<std::size_t>(len)));
}

void ignoreMessage(void*, const char*, ...) {}

// The first error that makes the text no document ends the reading at once:
// the parser would otherwise go on to the end, only to report each later
// error (an attribute of thousands of undeclared references costs one
// formatted message each).
void stopAtFatalError(void* ctx, xmlErrorPtr error) {
  countXmlError();
  auto* reading = static_cast<Reading*>(ctx);
  if (!error || error->level != XML_ERR_FATAL || !reading->parser) return;
  reading->parser->wellFormed = 0;
  xmlStopParser(reading->parser);
}

}  // namespace

bool XmlStreamReader::parse(const std::string& text, Handler& handler) {
  if (text.empty() || text.size() > XmlDocument::kMaxBytes) return false;
  if (!xmlWithinReaderBounds(text)) return false;
  prepareXmlReaders();
  xmlSAXHandler sax;
  std::memset(&sax, 0, sizeof sax);
  sax.initialized = XML_SAX2_MAGIC;
  sax.startElementNs = onStart;
  sax.endElementNs = onEnd;
  sax.characters = onCharacters;
  sax.cdataBlock = onCharacters;
  sax.ignorableWhitespace = onCharacters;
  sax.warning = ignoreMessage;
  sax.error = ignoreMessage;
  sax.serror = stopAtFatalError;
  // No getEntity: a reference to a declared entity is never resolved, so an
  // entity bomb ends the reading at its first reference. Only the predefined
  // entities are substituted (XML_PARSE_NOENT).
  Reading reading{handler, {}};
  xmlParserCtxtPtr ctxt = xmlCreatePushParserCtxt(&sax, &reading, nullptr, 0, nullptr);
  if (!ctxt) return false;
  reading.parser = ctxt;
  // The text is UTF-8 whatever its declaration says (XML_PARSE_IGNORE_ENC).
  xmlCtxtUseOptions(ctxt, XML_PARSE_NONET | XML_PARSE_NOENT | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_IGNORE_ENC);
  xmlSwitchEncoding(ctxt, XML_CHAR_ENCODING_UTF8);
  // Distinct names past the dictionary's room end the reading: see
  // kMaxXmlDictionaryBytes.
  xmlDictSetLimit(ctxt->dict, kMaxXmlDictionaryBytes);
  // Fed in pieces cut before a '<' (never inside a character or a name): the
  // parser's buffer then holds a piece at a time instead of a copy of the
  // whole text, which for a listing of megabytes costs more than its reading.
  // A CDATA section that runs past a piece takes the rest at once: libxml2
  // reads one that spans pieces a few hundred bytes per piece, looking for
  // its end from its start again each time (8 MiB of one took a quarter of
  // a second).
  constexpr std::size_t kPiece = 64 * 1024;
  countXmlText(0);
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.size();
    if (text.size() - at > kPiece && ctxt->instate != XML_PARSER_CDATA_SECTION) {
      const std::size_t cut = text.find('<', at + kPiece);
      if (cut != std::string::npos) end = cut;
    }
    const bool last = end == text.size();
    countXmlBytes(end - at);
    if (xmlParseChunk(ctxt, text.data() + at, static_cast<int>(end - at), last ? 1 : 0) != 0) break;
    at = end;
  }
  const bool wellFormed = ctxt->wellFormed != 0;
  countXmlStringsKept(ctxt);
  // libxml2 keeps a document of entity declarations even in SAX mode.
  if (ctxt->myDoc) xmlFreeDoc(ctxt->myDoc);
  ctxt->myDoc = nullptr;
  xmlFreeParserCtxt(ctxt);
  return wellFormed;
}

}  // namespace platform
