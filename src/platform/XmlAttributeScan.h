#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace platform {

// What libxml2 pays more than once a byte for, bounded for every document
// the readers take. No document of the servers or of a client comes near
// any of these: their elements carry a handful of attributes, they declare
// no namespace, and they nest a few elements deep.
//
// The most attributes an element may carry: libxml2 checks each attribute
// of an element against every earlier one, so an element of tens of
// thousands costs seconds before a reader sees it.
inline constexpr std::size_t kMaxXmlAttributes = 64;
// The most namespace declarations ("xmlns", "xmlns:p") that may be in scope
// at once, an element's own among them: libxml2 looks each prefix up by a
// walk of every namespace in scope, so a few dozen nested elements declaring
// dozens each make every prefixed name cost thousands of steps (a mebibyte
// took seconds through the tree). What one element declares is no more
// than what may be in scope, and checking its declarations against each
// other costs no more than its attributes do.
inline constexpr std::size_t kMaxXmlNamespacesInScope = 16;
// The most elements that may be open at once: the tree builder looks a
// namespaced name up through every element it stands in.
inline constexpr std::size_t kMaxXmlDepth = 64;
// What libxml2 keeps in a parser's dictionary: every element, attribute and
// processing-instruction name, prefix and namespace URI it reads (and, when
// a tree keeps its strings there, short values, blank runs and IDs). Its
// table stops growing at a few thousand buckets, so past some 14,000
// distinct strings each new one walks longer chains: a mebibyte of distinct
// names took a second, 8 MiB a minute. The dictionary takes another block
// for its strings (1,000, 4,000, 16,000 bytes and so on) only while the
// blocks it has hold no more than this many bytes, and refuses a string of
// this length or more: a name it refuses ends the reading as an error (a
// namespace URI it refuses is dropped with an error, and the reading goes
// on). So it holds 21,000 bytes of strings (1,024 names of up to 19 bytes,
// 5,000 of 3), and whatever the order of their lengths never five times
// this limit.
inline constexpr std::size_t kMaxXmlDictionaryBytes = 8 * 1024;
// The most strings a dictionary so bounded holds for one document: each
// takes two bytes at least (a character and its end), the empty one one.
inline constexpr std::size_t kMostXmlDictionaryStrings = 5 * kMaxXmlDictionaryBytes / 2 + 1;

// One start tag (or empty-element tag) as the scan read it.
struct XmlStartTag {
  std::size_t attributes = 0;  // namespace declarations among them
  std::size_t namespaceDeclarations = 0;
  // 1 for the root: the elements open with this one, itself included.
  std::size_t depth = 0;
  // Declared by this element and by every element open around it.
  std::size_t namespacesInScope = 0;
};

// One pass over XML text that finds its start and end tags as a parser
// does and counts what each start tag carries, without building anything:
// names, "=" and quoted values are read as XML reads them (a quoted value
// may hold ">" and "="), and comments, CDATA sections, processing
// instructions and the document type declaration (its internal subset
// included) are skipped. Text that is no document is still read to its end,
// as a parser that goes on after an error would: a tag that breaks off
// counts what it has and stays open, an attribute whose name is followed by
// "=" counts whatever its value, and an end tag closes the innermost open
// element whatever its name.
class XmlAttributeScan {
 public:
  // A tag's attributes are read up to one past `countUpTo`: a reader that
  // refuses a tag of more attributes than that need not read the rest of it
  // (its other counts then stand for the part read).
  explicit XmlAttributeScan(std::string_view text, std::size_t countUpTo = SIZE_MAX)
      : text_(text), countUpTo_(countUpTo) {}

  // The next start tag (or empty-element tag) in document order; none once
  // the text holds no more.
  std::optional<XmlStartTag> nextStartTag();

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
  // Reads a start tag's attributes; whether the tag closed itself ("/>").
  bool readStartTag(XmlStartTag& tag);
  void closeElement();

  std::string_view text_;
  std::size_t countUpTo_;
  std::size_t at_ = 0;
  bool internalSubset_ = false;
  // The namespace declarations of each open element, the innermost last.
  std::vector<std::uint32_t> open_;
  std::size_t inScope_ = 0;
};

// Whether a reader may hand the text to libxml2: no element carries more
// attributes than the bound above, no more namespaces are in scope or
// elements open at once, and no document type declares an internal subset.
// Linear in the text's size. (The dictionary's bound is libxml2's own, set
// by each reader.)
bool xmlWithinReaderBounds(std::string_view text);

}  // namespace platform
