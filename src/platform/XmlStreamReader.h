#pragma once
#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

// A streaming (SAX) XML reader with the same safety as XmlDocument: no
// network, no DTD loading, declared entities ignored (a reference to one
// stops the reading), the same size cap, the same bounds on attributes,
// namespaces and depth, no internal subset, and the same room for distinct
// names. Callbacks arrive in document order and stop at the first error, so
// a broken document delivers what came before the error (a name past the
// dictionary's room is one).
class XmlStreamReader {
 public:
  // An element's attributes in document order (an element has each name
  // once), seen in the parser's own text: valid during startElement only.
  class Attributes {
   public:
    using value_type = std::pair<std::string_view, std::string_view>;
    using const_iterator = std::vector<value_type>::const_iterator;
    const_iterator begin() const { return items_.begin(); }
    const_iterator end() const { return items_.end(); }
    std::size_t size() const { return items_.size(); }
    // The attribute of that name; end() when there is none.
    const_iterator find(std::string_view name) const {
      return std::find_if(items_.begin(), items_.end(), [&](const value_type& a) { return a.first == name; });
    }
    void clear() { items_.clear(); }
    void add(std::string_view name, std::string_view value) { items_.emplace_back(name, value); }

   private:
    std::vector<value_type> items_;
  };

  // Names and text are seen in the parser's own buffers, valid during the
  // call only: a body of a million elements or of megabytes of text in
  // chunks of a few hundred bytes would otherwise make a string for each.
  class Handler {
   public:
    virtual ~Handler() = default;
    virtual void startElement(std::string_view /*name*/, const Attributes& /*attributes*/) {}
    // Text in chunks; predefined entities and character references decoded.
    virtual void characters(std::string_view /*chunk*/) {}
    virtual void endElement(std::string_view /*name*/) {}
  };

  // True when the whole text was a well-formed document. A text over the
  // size cap (XmlDocument::kMaxBytes), empty, or refused by the scan of its
  // tags (xmlWithinReaderBounds) is not read at all.
  static bool parse(const std::string& text, Handler& handler);
};

}  // namespace platform
