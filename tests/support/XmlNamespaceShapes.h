#pragma once
// The namespace shape libxml2 pays most for, as a colleague's body or a
// server's reply may hold it: elements nested 60 deep, each declaring 64
// prefixes of its own, then, inside the deepest, elements of 64 prefixed
// attributes each up to the size asked for. Every prefix is looked up
// through the 3,840 in scope; no element holds more attributes than the
// readers take, none stands deeper than they take, no document type is
// declared, and its distinct strings (prefixes of three letters, one
// namespace URI) fit libxml2's dictionary as the readers bound it: only the
// bound on the namespaces in scope refuses it.
#include <cstddef>
#include <string>

namespace testsupport {

// The i-th prefix of three letters.
inline std::string xmlShortPrefix(int i) {
  static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
  constexpr int n = sizeof kLetters - 1;
  return {kLetters[i % n], kLetters[i / n % n], kLetters[i / (n * n) % n]};
}

inline std::string xmlNamespaceShape(const std::string& before, const std::string& after, std::size_t bytes) {
  constexpr int kDepth = 60;
  constexpr int kDeclared = 64;
  std::string open = before, close = after;
  int prefixes = 0;
  for (int depth = 0; depth < kDepth; ++depth) {
    open += "<n";
    for (int i = 0; i < kDeclared; ++i, ++prefixes) open += " xmlns:" + xmlShortPrefix(prefixes) + "=\"urn:n\"";
    open += ">";
    close.insert(0, "</n>");
  }
  // The first prefixes declared, which a lookup from the innermost finds last.
  std::string element = "<s";
  for (int i = 0; i < kDeclared; ++i) element += " " + xmlShortPrefix(i) + ":a" + std::to_string(i) + "=\"\"";
  element += "/>";
  while (open.size() + element.size() + close.size() <= bytes) open += element;
  return open + close;
}

// `depth` elements, each declaring `declarations` prefixes of its own, around
// `inner`: the shapes at and just past each of the readers' bounds.
inline std::string xmlNestedDeclaring(std::size_t depth, std::size_t declarations, const std::string& inner) {
  std::string open, close;
  std::size_t prefix = 0;
  for (std::size_t d = 0; d < depth; ++d) {
    open += "<e";
    for (std::size_t i = 0; i < declarations; ++i, ++prefix)
      open += " xmlns:p" + std::to_string(prefix) + "=\"urn:" + std::to_string(prefix) + "\"";
    open += ">";
    close += "</e>";
  }
  return open + inner + close;
}

}  // namespace testsupport
