/*
 * Converts a flat dictionary of booleans, integers, reals and text to XML property-list text and
 * back, and reads or writes it as a file. Writing emits the entries in the dictionary's iteration
 * order with escaped keys and text. Reading accepts only a plist root whose first element child is
 * a dict of alternating key and value elements; any other tag, an unpaired key or an unparsable
 * number rejects the whole document rather than yielding part of it.
 */
#include "platform/PropertyList.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cctype>
#include <charconv>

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
      // to_chars: the shortest text that reads back exactly, whatever the
      // C locale says about the decimal separator.
      char buf[64];
      auto end = std::to_chars(buf, buf + sizeof buf, *d).ptr;
      out += "<real>" + std::string(buf, end) + "</real>";
    } else {
      // Whatever is not a boolean, integer or real is written as text.
      out += "<string>" + xmlEscape(std::get<std::string>(value)) + "</string>";
    }
    out += "\n";
  }
  out += "</dict>\n</plist>\n";
  return out;
}

// The whole text as a number (surrounding whitespace allowed), locale-free.
template <typename T>
static std::optional<T> parseNumber(const std::string& text) {
  const char* begin = text.data();
  const char* end = begin + text.size();
  while (begin < end && std::isspace(static_cast<unsigned char>(*begin))) ++begin;
  while (end > begin && std::isspace(static_cast<unsigned char>(end[-1]))) --end;
  if (begin < end && *begin == '+') ++begin;
  T value{};
  auto [ptr, ec] = std::from_chars(begin, end, value);
  if (ec != std::errc() || ptr != end || begin == end) return std::nullopt;
  return value;
}

std::optional<PlistDict> readPlistText(const std::string& text) {
  XmlDocument doc(text);
  xmlNodePtr root = doc.root();
  if (!root || std::string(reinterpret_cast<const char*>(root->name)) != "plist") return std::nullopt;
  xmlNodePtr dictNode = nullptr;
  // Takes the first element child, skipping whitespace and comment nodes between the tags.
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
    // Gathered for every element, though true and false ignore it.
    std::string content = XmlDocument::text(n);
    if (tag == "key") {
      // Two keys in a row reject the document.
      if (key) return std::nullopt;  // a key without its value
      key = content;
      continue;
    }
    if (!key) return std::nullopt;
    // A key that repeats keeps its last value, since each assignment overwrites.
    if (tag == "true") dict[*key] = true;
    else if (tag == "false") dict[*key] = false;
    else if (tag == "integer") {
      auto value = parseNumber<std::int64_t>(content);
      if (!value) return std::nullopt;
      dict[*key] = *value;
    } else if (tag == "real") {
      auto value = parseNumber<double>(content);
      if (!value) return std::nullopt;
      dict[*key] = *value;
    }
    else if (tag == "string") dict[*key] = content;
    else return std::nullopt;
    key.reset();
  }
  // A final key with no value after it rejects the document.
  if (key) return std::nullopt;
  return dict;
}

bool writePlistFile(const std::filesystem::path& file, const PlistDict& dict) {
  return writeFileAtomically(file, writePlistText(dict));
}

std::optional<PlistDict> readPlistFile(const std::filesystem::path& file) {
  // An unreadable file and a malformed one both give nothing, so callers cannot tell them apart.
  auto text = readWholeFile(file);
  if (!text) return std::nullopt;
  return readPlistText(*text);
}

}  // namespace platform
