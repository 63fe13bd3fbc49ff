#include "data/ReplyXml.h"

#include "platform/Text.h"

namespace data {

using platform::XmlDocument;

bool declaresDocumentType(std::string_view xml) {
  std::size_t at = xml.starts_with("\xEF\xBB\xBF") ? 3 : 0;
  // Only blanks, processing instructions (the XML declaration among them)
  // and comments may come before it.
  while (at < xml.size()) {
    const std::string_view rest = xml.substr(at);
    if (rest.front() == ' ' || rest.front() == '\t' || rest.front() == '\r' || rest.front() == '\n') {
      ++at;
    } else if (rest.starts_with("<?")) {
      const std::size_t end = xml.find("?>", at + 2);
      if (end == std::string_view::npos) return false;
      at = end + 2;
    } else if (rest.starts_with("<!--")) {
      const std::size_t end = xml.find("-->", at + 4);
      if (end == std::string_view::npos) return false;
      at = end + 3;
    } else {
      return rest.starts_with("<!DOCTYPE");
    }
  }
  return false;
}

std::unique_ptr<XmlDocument> readReplyXml(std::string_view body) {
  if (body.empty() || body.size() > XmlDocument::kMaxBytes) return nullptr;
  if (platform::checkUtf8(body) != platform::Utf8Status::Valid) return nullptr;
  // Refused before parsing: the declarations are never read.
  if (declaresDocumentType(body)) return nullptr;
  auto doc = std::make_unique<XmlDocument>(std::string(body), "UTF-8");
  xmlNodePtr root = doc->root();
  if (!root) return nullptr;
  // Entity references would be expanded when attributes are read: refuse any
  // document type, which is where entities are declared.
  if (root->doc && (root->doc->intSubset || root->doc->extSubset)) return nullptr;
  return doc;
}

namespace {
void collectElements(xmlNodePtr node, const char* name, std::vector<xmlNodePtr>& out, int depth) {
  // libxml2 refuses documents nested deeper than this already; the bound keeps the walk safe regardless.
  if (depth > 1024) return;
  for (; node; node = node->next) {
    if (node->type != XML_ELEMENT_NODE) continue;
    if (XmlDocument::name(node) == name) out.push_back(node);
    collectElements(node->children, name, out, depth + 1);
  }
}
}  // namespace

std::vector<xmlNodePtr> elementsNamed(xmlNodePtr root, const char* name) {
  std::vector<xmlNodePtr> out;
  if (root) collectElements(root, name, out, 0);
  return out;
}

OptionalText attributeIfPresent(xmlNodePtr node, const char* name) {
  if (!XmlDocument::hasAttribute(node, name)) return std::nullopt;
  return XmlDocument::attribute(node, name);
}

}  // namespace data
