#include "platform/XmlAttributeScan.h"

#include <algorithm>
#include <cstring>

namespace platform {

namespace {

// XML's white space; nothing else separates a tag's names.
bool isXmlBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The characters that end a name inside a tag, looked up at once: a body of
// a million tags asks for each character of each name.
struct NameEnds {
  bool at[256] = {};
  constexpr NameEnds() {
    for (unsigned char c : {' ', '\t', '\r', '\n', '=', '>', '/', '<', '"', '\''}) at[c] = true;
  }
};
constexpr NameEnds kNameEnds;

bool endsTagName(char c) { return kNameEnds.at[static_cast<unsigned char>(c)]; }

}  // namespace

void XmlAttributeScan::skipPast(std::string_view end) {
  const std::size_t found = text_.find(end, at_);
  at_ = found == std::string_view::npos ? text_.size() : found + end.size();
}

std::size_t XmlAttributeScan::find(char c) const {
  // Markup's next character is mostly a few bytes on: looked for there
  // first, and further on by memchr.
  const std::size_t near = std::min(text_.size(), at_ + 16);
  for (std::size_t i = at_; i < near; ++i)
    if (text_[i] == c) return i;
  if (near == text_.size()) return std::string_view::npos;
  const void* found = std::memchr(text_.data() + near, c, text_.size() - near);
  return found ? static_cast<std::size_t>(static_cast<const char*>(found) - text_.data()) : std::string_view::npos;
}

void XmlAttributeScan::skipPast(char end) {
  const std::size_t found = find(end);
  at_ = found == std::string_view::npos ? text_.size() : found + 1;
}

// From just after "<!DOCTYPE" to just after its closing ">": quoted literals
// may hold ">" and "]", and in the internal subset so may comments and
// processing instructions.
void XmlAttributeScan::skipDocumentType() {
  bool inSubset = false;
  while (at_ < text_.size()) {
    const char c = text_[at_];
    if (c == '"' || c == '\'') {
      ++at_;
      skipPast(c);
    } else if (inSubset && text_.substr(at_).starts_with("<!--")) {
      at_ += 4;
      skipPast("-->");
    } else if (inSubset && text_.substr(at_).starts_with("<?")) {
      at_ += 2;
      skipPast("?>");
    } else if (!inSubset && c == '[') {
      inSubset = true;
      internalSubset_ = true;
      ++at_;
    } else if (inSubset && c == ']') {
      inSubset = false;
      ++at_;
    } else if (!inSubset && c == '>') {
      ++at_;
      return;
    } else {
      ++at_;
    }
  }
}

// From just after the "<" of a start tag to just after its end: its name,
// then attributes, each a name, "=" and a quoted value, with white space
// between. A "<" outside a value ends a tag that broke off.
bool XmlAttributeScan::readStartTag(XmlStartTag& tag) {
  const std::size_t size = text_.size();
  while (at_ < size && !endsTagName(text_[at_])) ++at_;
  while (at_ < size) {
    const char c = text_[at_];
    if (isXmlBlank(c)) {
      ++at_;
    } else if (c == '>') {
      ++at_;
      return false;
    } else if (c == '/') {
      ++at_;
      if (at_ < size && text_[at_] == '>') {
        ++at_;
        return true;
      }
    } else if (c == '<') {
      return false;
    } else if (c == '"' || c == '\'') {
      // A value with no name before it: no attribute, but its text is no markup.
      ++at_;
      skipPast(c);
    } else {
      const std::size_t nameAt = at_;
      while (at_ < size && !endsTagName(text_[at_])) ++at_;
      const std::string_view name = text_.substr(nameAt, at_ - nameAt);
      while (at_ < size && isXmlBlank(text_[at_])) ++at_;
      if (at_ < size && text_[at_] == '=') {
        ++at_;
        ++tag.attributes;
        if (name == "xmlns" || name.starts_with("xmlns:")) ++tag.namespaceDeclarations;
        while (at_ < size && isXmlBlank(text_[at_])) ++at_;
        if (at_ < size && (text_[at_] == '"' || text_[at_] == '\'')) skipPast(text_[at_++]);
        // Past the bound the tag's count no longer matters.
        if (tag.attributes > countUpTo_) return false;
      }
    }
  }
  return false;
}

void XmlAttributeScan::closeElement() {
  if (open_.empty()) return;
  inScope_ -= open_.back();
  open_.pop_back();
}

std::optional<XmlStartTag> XmlAttributeScan::nextStartTag() {
  while (at_ < text_.size()) {
    const std::size_t open = find('<');
    if (open == std::string_view::npos) break;
    const char second = open + 1 < text_.size() ? text_[open + 1] : '\0';
    const std::string_view markup = text_.substr(open);
    if (second == '/') {
      at_ = open + 2;
      skipPast('>');
      closeElement();
      continue;
    }
    if (second == '?') {
      at_ = open + 2;
      skipPast("?>");
      continue;
    }
    if (second == '!' && markup.starts_with("<!--")) {
      at_ = open + 4;
      skipPast("-->");
      continue;
    }
    if (second == '!' && markup.starts_with("<![CDATA[")) {
      at_ = open + 9;
      skipPast("]]>");
      continue;
    }
    if (second == '!' && markup.starts_with("<!DOCTYPE")) {
      at_ = open + 9;
      skipDocumentType();
      continue;
    }
    // A start tag; any other "<!" is no markup XML knows: read as a tag, as a parser tries to.
    at_ = open + 1;
    XmlStartTag tag;
    const bool closed = readStartTag(tag);
    tag.depth = open_.size() + 1;
    tag.namespacesInScope = inScope_ + tag.namespaceDeclarations;
    if (!closed) {
      open_.push_back(static_cast<std::uint32_t>(tag.namespaceDeclarations));
      inScope_ += tag.namespaceDeclarations;
    }
    return tag;
  }
  at_ = text_.size();
  return std::nullopt;
}

bool xmlWithinReaderBounds(std::string_view text) {
  XmlAttributeScan scan(text, kMaxXmlAttributes);
  while (const auto tag = scan.nextStartTag()) {
    if (tag->attributes > kMaxXmlAttributes || tag->namespacesInScope > kMaxXmlNamespacesInScope ||
        tag->depth > kMaxXmlDepth || scan.sawInternalSubset())
      return false;
  }
  return !scan.sawInternalSubset();
}

}  // namespace platform
