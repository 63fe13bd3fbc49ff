#include "platform/PropertyList.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cstdio>
#include <cstdlib>

#include "platform/Files.h"
#include "platform/XmlDocument.h"

namespace platform {

std::string writePlistText(const PlistDict& dict) {
  std::string out =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<plist version=\"1.0\">\n<dict>\n";
  for (const auto& [key, value] : dict) {
    out += "\t<key>" + xmlEscape(key) + "</key>\n\t";
    if (auto b = std::get_if<bool>(&value)) {
      out += *b ? "<true/>" : "<false/>";
    } else if (auto i = std::get_if<std::int64_t>(&value)) {
      out += "<integer>" + std::to_string(*i) + "</integer>";
    } else if (auto d = std::get_if<double>(&value)) {
      char buf[64];
      std::snprintf(buf, sizeof buf, "%.17g", *d);
      out += std::string("<real>") + buf + "</real>";
    } else {
      out += "<string>" + xmlEscape(std::get<std::string>(value)) + "</string>";
    }
    out += "\n";
  }
  out += "</dict>\n</plist>\n";
  return out;
}

std::optional<PlistDict> readPlistText(const std::string& text) {
  XmlDocument doc(text);
  xmlNodePtr root = doc.root();
  if (!root || std::string(reinterpret_cast<const char*>(root->name)) != "plist") return std::nullopt;
  xmlNodePtr dictNode = nullptr;
  for (xmlNodePtr n = root->children; n; n = n->next)
    if (n->type == XML_ELEMENT_NODE) {
      dictNode = n;
      break;
    }
  if (!dictNode || XmlDocument::name(dictNode) != "dict") return std::nullopt;
  PlistDict dict;
  std::optional<std::string> key;
  for (xmlNodePtr n = dictNode->children; n; n = n->next) {
    if (n->type != XML_ELEMENT_NODE) continue;
    std::string tag = XmlDocument::name(n);
    std::string content = XmlDocument::text(n);
    if (tag == "key") {
      key = content;
      continue;
    }
    if (!key) return std::nullopt;
    if (tag == "true") dict[*key] = true;
    else if (tag == "false") dict[*key] = false;
    else if (tag == "integer") dict[*key] = static_cast<std::int64_t>(std::strtoll(content.c_str(), nullptr, 10));
    else if (tag == "real") dict[*key] = std::strtod(content.c_str(), nullptr);
    else if (tag == "string") dict[*key] = content;
    else return std::nullopt;
    key.reset();
  }
  return dict;
}

bool writePlistFile(const std::filesystem::path& file, const PlistDict& dict) {
  return writeFileAtomically(file, writePlistText(dict));
}

std::optional<PlistDict> readPlistFile(const std::filesystem::path& file) {
  auto text = readWholeFile(file);
  if (!text) return std::nullopt;
  return readPlistText(*text);
}

}  // namespace platform
