#pragma once
// Texts of distinct strings that libxml2 keeps, as a colleague's body or a
// server's reply may hold them: in its dictionary, every element,
// attribute and processing-instruction name, prefix and namespace URI it
// reads; in a tree that keeps its strings there, short values and blank
// runs too, and "xml:id" values in its table of IDs. Each shape is within
// the readers' other bounds (a handful of attributes an element, no more
// namespaces in scope than one element declares, two elements deep), and a
// mebibyte of it holds more than 40,000 distinct strings.
#include <cstddef>
#include <string>

namespace testsupport {

enum class XmlDictionaryShape {
  ElementNames,                  // <e0/><e1/>...
  AttributeNames,                // <e a0="" ... a7=""/><e a8="" ...
  Prefixes,                      // <e xmlns:p0="u:" ... xmlns:p7="u:"/><e xmlns:p8="u:" ...
  ProcessingInstructionTargets,  // <?t0?><?t1?>...
  NamespaceUris,                 // <e xmlns:a="u:0" ... xmlns:h="u:7"/><e xmlns:a="u:8" ...
  Ids,                           // <e xml:id="i0"/>...
  ShortValues,                   // <v a="abc">def</v>...
  BlankRuns,                     // <v/>, then a run of blanks of its own, ...
};

struct XmlDictionaryShapeName {
  XmlDictionaryShape shape;
  const char* id;    // fit for a test's name
  const char* what;  // for a person reading a table
  // Kept only by a tree (the stream reader keeps no values, blanks or IDs).
  bool treeOnly;
};

inline constexpr XmlDictionaryShapeName kXmlDictionaryShapes[] = {
    {XmlDictionaryShape::ElementNames, "ElementNames", "distinct element names", false},
    {XmlDictionaryShape::AttributeNames, "AttributeNames", "distinct attribute names, 8 an element", false},
    {XmlDictionaryShape::Prefixes, "Prefixes", "distinct prefixes, 8 declared an element", false},
    {XmlDictionaryShape::ProcessingInstructionTargets, "PiTargets", "distinct processing-instruction targets",
     false},
    {XmlDictionaryShape::NamespaceUris, "NamespaceUris", "distinct namespace URIs, 8 declared an element", false},
    {XmlDictionaryShape::Ids, "Ids", "distinct \"xml:id\" values", true},
    {XmlDictionaryShape::ShortValues, "ShortValues", "distinct values and texts of 3 bytes", true},
    {XmlDictionaryShape::BlankRuns, "BlankRuns", "distinct runs of blanks between elements", true},
};

// A name longer than any string of the shapes, for what follows a shape: a
// dictionary they filled has no room left for it, where a short name may
// still fit what is left of its last block.
inline constexpr const char* kXmlNameAfterShape = "an-element-named-after-the-shape-ended";

namespace xmldictionary {

// The i-th string of 3 letters and digits (238,328 of them).
inline std::string threeBytes(std::size_t i) {
  static const char kAlphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  constexpr std::size_t n = sizeof kAlphabet - 1;
  return {kAlphabet[i % n], kAlphabet[i / n % n], kAlphabet[i / (n * n) % n]};
}

// The i-th run of blanks: a space, then i's binary digits as space and line
// feed (the least first, so no two runs are alike). libxml2 keeps a run of
// these as it stands in the text; one with a tab it copies first, and
// keeps none.
inline std::string blankRun(std::size_t i) {
  std::string run = " ";
  for (; i > 0; i /= 2) run += " \n"[i % 2];
  return run;
}

inline std::string unit(XmlDictionaryShape shape, std::size_t i) {
  const std::string n = std::to_string(i);
  switch (shape) {
    case XmlDictionaryShape::ElementNames:
      return "<e" + n + "/>";
    case XmlDictionaryShape::AttributeNames: {
      std::string element = "<e";
      for (std::size_t k = 0; k < 8; ++k) element += " a" + std::to_string(i * 8 + k) + "=\"\"";
      return element + "/>";
    }
    case XmlDictionaryShape::Prefixes: {
      std::string element = "<e";
      for (std::size_t k = 0; k < 8; ++k) element += " xmlns:p" + std::to_string(i * 8 + k) + "=\"u:\"";
      return element + "/>";
    }
    case XmlDictionaryShape::ProcessingInstructionTargets:
      return "<?t" + n + "?>";
    case XmlDictionaryShape::NamespaceUris: {
      std::string element = "<e";
      for (std::size_t k = 0; k < 8; ++k)
        element += std::string(" xmlns:") + "abcdefgh"[k] + "=\"u:" + std::to_string(i * 8 + k) + "\"";
      return element + "/>";
    }
    case XmlDictionaryShape::Ids:
      return "<e xml:id=\"i" + n + "\"/>";
    case XmlDictionaryShape::ShortValues:
      return "<v a=\"" + threeBytes(2 * i) + "\">" + threeBytes(2 * i + 1) + "</v>";
    case XmlDictionaryShape::BlankRuns:
      return "<v/>" + blankRun(i);
  }
  return {};
}

}  // namespace xmldictionary

// `before`, then the shape's strings as many as fit, then `after`: `bytes`
// in all at most.
inline std::string xmlDictionaryShape(XmlDictionaryShape shape, const std::string& before, const std::string& after,
                                      std::size_t bytes) {
  std::string text = before;
  text.reserve(bytes);
  for (std::size_t i = 0;; ++i) {
    const std::string unit = xmldictionary::unit(shape, i);
    if (text.size() + unit.size() + after.size() > bytes) break;
    text += unit;
  }
  return text + after;
}

}  // namespace testsupport
