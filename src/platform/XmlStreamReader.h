#pragma once
#include <map>
#include <string>

namespace platform {

// A streaming (SAX) XML reader with the same safety as XmlDocument: no
// network, no DTD loading, declared entities ignored (a reference to one
// stops the reading), and the same size cap. Callbacks arrive in document
// order and stop at the first error, so a broken document delivers what came
// before the error.
class XmlStreamReader {
 public:
  using Attributes = std::map<std::string, std::string>;

  class Handler {
   public:
    virtual ~Handler() = default;
    virtual void startElement(const std::string& /*name*/, const Attributes& /*attributes*/) {}
    // Text in chunks; predefined entities and character references decoded.
    virtual void characters(const std::string& /*chunk*/) {}
    virtual void endElement(const std::string& /*name*/) {}
  };

  // True when the whole text was a well-formed document. A text over the
  // size cap (XmlDocument::kMaxBytes) or empty is not read at all.
  static bool parse(const std::string& text, Handler& handler);
};

}  // namespace platform
