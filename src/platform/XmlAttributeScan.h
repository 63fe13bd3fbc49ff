#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace platform {

// The most attributes an element of a document the readers take may carry.
// libxml2 checks each attribute of an element against every earlier one, so
// an element of tens of thousands costs seconds before a reader sees it; no
// document of the servers or of a client comes near this.
inline constexpr std::size_t kMaxXmlAttributes = 64;

// One pass over XML text that finds its start tags as a parser does and
// counts their attributes, without building anything: names, "=" and
// quoted values are read as XML reads them (a quoted value may hold ">" and
// "="), and comments, CDATA sections, processing instructions and the
// document type declaration (its internal subset included) are skipped.
// Text that is no document is still read to its end, as a parser that goes
// on after an error would: a tag that breaks off counts what it has, and an
// attribute whose name is followed by "=" counts whatever its value.
class XmlAttributeScan {
 public:
  // A tag's count is read up to one past `countUpTo`: a reader that refuses
  // a tag of more attributes than that need not read the rest of it.
  explicit XmlAttributeScan(std::string_view text, std::size_t countUpTo = SIZE_MAX)
      : text_(text), countUpTo_(countUpTo) {}

  // The attribute count of the next start tag (or empty-element tag) in
  // document order, at most one past the count it was made to read up to;
  // none once the text holds no more.
  std::optional<std::size_t> nextStartTag();

  // Whether the document type declaration met so far has an internal
  // subset: where entities and attribute defaults are declared, which add
  // attributes and elements a scan of the text cannot see.
  bool sawInternalSubset() const { return internalSubset_; }

 private:
  void skipPast(std::string_view end);
  void skipPast(char end);
  // Where the next `c` from the scan's place stands; npos when none does.
  std::size_t find(char c) const;
  void skipDocumentType();
  std::size_t readStartTag();

  std::string_view text_;
  std::size_t countUpTo_;
  std::size_t at_ = 0;
  bool internalSubset_ = false;
};

// Whether a reader may hand the text to libxml2: no element carries more
// than kMaxXmlAttributes attributes and no document type declares an
// internal subset. Linear in the text's size.
bool xmlAttributesWithinBound(std::string_view text);

}  // namespace platform
