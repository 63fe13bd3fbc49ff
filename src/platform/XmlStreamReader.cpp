#include "platform/XmlStreamReader.h"

#include <libxml/parser.h>
#include <libxml/parserInternals.h>

#include <cstring>

#include "platform/XmlDocument.h"

namespace platform {

namespace {

std::string toString(const xmlChar* s) { return s ? reinterpret_cast<const char*>(s) : ""; }

void onStart(void* ctx, const xmlChar* localname, const xmlChar* /*prefix*/, const xmlChar* /*uri*/,
             int /*nbNamespaces*/, const xmlChar** /*namespaces*/, int nbAttributes, int /*nbDefaulted*/,
             const xmlChar** attributes) {
  auto* handler = static_cast<XmlStreamReader::Handler*>(ctx);
  XmlStreamReader::Attributes attrs;
  // Five pointers per attribute: local name, prefix, URI, value start, value end.
  for (int i = 0; i < nbAttributes; ++i) {
    const xmlChar** a = attributes + i * 5;
    attrs[toString(a[0])] = std::string(reinterpret_cast<const char*>(a[3]), reinterpret_cast<const char*>(a[4]));
  }
  handler->startElement(toString(localname), attrs);
}

void onEnd(void* ctx, const xmlChar* localname, const xmlChar* /*prefix*/, const xmlChar* /*uri*/) {
  static_cast<XmlStreamReader::Handler*>(ctx)->endElement(toString(localname));
}

void onCharacters(void* ctx, const xmlChar* chars, int len) {
  if (len <= 0) return;
  static_cast<XmlStreamReader::Handler*>(ctx)->characters(
      std::string(reinterpret_cast<const char*>(chars), static_cast<std::size_t>(len)));
}

void ignoreMessage(void*, const char*, ...) {}

}  // namespace

bool XmlStreamReader::parse(const std::string& text, Handler& handler) {
  if (text.empty() || text.size() > XmlDocument::kMaxBytes) return false;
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
  // No getEntity: a reference to a declared entity is never resolved, so an
  // entity bomb ends the reading at its first reference. Only the predefined
  // entities are substituted (XML_PARSE_NOENT).
  xmlParserCtxtPtr ctxt = xmlCreatePushParserCtxt(&sax, &handler, nullptr, 0, nullptr);
  if (!ctxt) return false;
  // The text is UTF-8 whatever its declaration says (XML_PARSE_IGNORE_ENC).
  xmlCtxtUseOptions(ctxt, XML_PARSE_NONET | XML_PARSE_NOENT | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_IGNORE_ENC);
  xmlSwitchEncoding(ctxt, XML_CHAR_ENCODING_UTF8);
  xmlParseChunk(ctxt, text.data(), static_cast<int>(text.size()), 1);
  bool wellFormed = ctxt->wellFormed != 0;
  // libxml2 keeps a document of entity declarations even in SAX mode.
  if (ctxt->myDoc) xmlFreeDoc(ctxt->myDoc);
  ctxt->myDoc = nullptr;
  xmlFreeParserCtxt(ctxt);
  return wellFormed;
}

}  // namespace platform
