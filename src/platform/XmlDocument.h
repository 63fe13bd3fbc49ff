#pragma once
#include <libxml/tree.h>

#include <cstddef>
#include <string>
#include <vector>

namespace platform {

// A parsed XML document, read safely: no network, no DTD loading, no entity
// substitution, a size cap, and nothing past the bounds on attributes,
// namespaces and depth nor internal subset (xmlWithinReaderBounds), nor
// more distinct names than libxml2's dictionary is given room for
// (kMaxXmlDictionaryBytes). A document that does not parse, or is refused,
// has no root; one refused by the scan never reaches libxml2.
class XmlDocument {
 public:
  static constexpr std::size_t kMaxBytes = 8 * 1024 * 1024;

  explicit XmlDocument(const std::string& text, const char* encoding = "UTF-8");
  ~XmlDocument();
  XmlDocument(const XmlDocument&) = delete;
  XmlDocument& operator=(const XmlDocument&) = delete;

  bool ok() const { return doc_ != nullptr; }
  xmlNodePtr root() const;

  // Helpers on nodes of any document.
  static std::string name(xmlNodePtr node);
  // The concatenated text of the node and its descendants.
  static std::string text(xmlNodePtr node);
  // The attribute's value, or empty text when absent.
  static std::string attribute(xmlNodePtr node, const char* name);
  static bool hasAttribute(xmlNodePtr node, const char* name);
  static std::vector<xmlNodePtr> elementChildren(xmlNodePtr node);
  // First element child with that name, or null.
  static xmlNodePtr child(xmlNodePtr node, const char* name);

 private:
  xmlDocPtr doc_ = nullptr;
};

// Escapes text for an XML element or attribute value.
std::string xmlEscape(const std::string& text);

// Sets libxml2's globals up once, whichever thread reads first: the readers
// run on the main thread, the store's queue and the pool, and libxml2 2.9
// sets itself up without a lock.
void prepareXmlReaders();

}  // namespace platform
