// What libxml2 keeps of a document's distinct strings, in its dictionary
// and a tree's table of IDs, read by both readers at each document's end
// (WorkCounts::xmlStringsKept): never more than the readers' bound, whatever
// the shape, while a document of a rich vocabulary and one of thousands of
// short distinct values are read whole.
#include <gtest/gtest.h>

#include <string>

#include "platform/WorkTally.h"
#include "platform/XmlAttributeScan.h"
#include "platform/XmlDocument.h"
#include "platform/XmlStreamReader.h"
#include "support/WorkCountedWhile.h"
#include "support/XmlDictionaryShapes.h"

using platform::XmlDocument;
using platform::XmlStreamReader;
using testsupport::XmlDictionaryShape;

namespace {

constexpr std::size_t kMiB = 1024 * 1024;
// The text that closes each document, after its shape: a new name, which a
// dictionary filled by values would refuse.
const std::string kLastWords = std::string("<") + testsupport::kXmlNameAfterShape + ">read whole</" +
                               testsupport::kXmlNameAfterShape + "></r>";

struct Elements : XmlStreamReader::Handler {
  std::size_t started = 0;
  std::string lastText;
  void startElement(std::string_view, const XmlStreamReader::Attributes&) override { ++started; }
  void characters(std::string_view chunk) override { lastText = chunk; }
};


}  // namespace

// A mebibyte of each shape: the names are refused once the dictionary's
// room is taken (the document ends there as broken), the values, blank runs
// and IDs a tree would keep stay out of it and the document is read whole;
// libxml2 kept no more than the bound either way.
TEST(XmlDictionaryBound, NoShapeMakesLibxml2KeepMoreStringsThanTheBound) {
  for (const auto& shape : testsupport::kXmlDictionaryShapes) {
    SCOPED_TRACE(shape.id);
    const std::string text = testsupport::xmlDictionaryShape(shape.shape, "<r>", kLastWords, kMiB);
    ASSERT_TRUE(platform::xmlWithinReaderBounds(text));

    bool treeRead = false;
    std::string treeText;
    const platform::WorkCounts tree = testsupport::workCountedWhile([&] {
      XmlDocument doc(text);
      treeRead = doc.ok();
      treeText = XmlDocument::text(doc.root());
    });
    EXPECT_EQ(tree.xmlTexts, 1u);
    EXPECT_LE(tree.xmlStringsKept, platform::kMostXmlDictionaryStrings) << "strings the tree reader kept";
    EXPECT_EQ(treeRead, shape.treeOnly);
    if (shape.treeOnly) {
      EXPECT_TRUE(treeText.ends_with("read whole"));
      // Only the document's few names were kept.
      EXPECT_LE(tree.xmlStringsKept, 16u);
    }

    Elements events;
    bool streamRead = false;
    const platform::WorkCounts stream = testsupport::workCountedWhile([&] { streamRead = XmlStreamReader::parse(text, events); });
    EXPECT_EQ(stream.xmlTexts, 1u);
    EXPECT_LE(stream.xmlStringsKept, platform::kMostXmlDictionaryStrings) << "strings the stream reader kept";
    EXPECT_EQ(streamRead, shape.treeOnly);
    if (shape.treeOnly) {
      EXPECT_EQ(events.lastText, "read whole");
    }
  }
}

// Past any vocabulary the program reads (an XHTML body uses some 300 names):
// 1,024 distinct names of 16 bytes, as elements and as attributes, are read
// whole by both readers.
TEST(XmlDictionaryBound, ADocumentOf1024DistinctNamesIsReadWhole) {
  std::string text = "<r>";
  for (int i = 0; i < 1024; ++i) {
    std::string name = "name-" + std::to_string(100000000 + i) + "xx";
    ASSERT_EQ(name.size(), 16u);
    text += i % 2 ? "<" + name + "/>" : "<e " + name + "=\"v\"/>";
  }
  text += "<p>read whole</p></r>";
  const XmlDocument doc(text);
  ASSERT_TRUE(doc.ok());
  EXPECT_EQ(XmlDocument::elementChildren(doc.root()).size(), 1025u);
  Elements events;
  EXPECT_TRUE(XmlStreamReader::parse(text, events));
  EXPECT_EQ(events.started, 1026u);
}

// The count is the dictionary's own: each distinct name adds one, a name
// met again adds none, and a text the scan refuses adds nothing.
TEST(XmlDictionaryBound, TheTallyReadsWhatLibxml2Kept) {
  auto keptBy = [](const std::string& text) {
    return testsupport::workCountedWhile([&] {
             XmlDocument doc(text);
             Elements events;
             XmlStreamReader::parse(text, events);
           })
        .xmlStringsKept;
  };
  const auto oneName = keptBy("<r><a/><a/><a/></r>");
  EXPECT_GT(oneName, 0u);
  EXPECT_EQ(keptBy("<r><a/><b/><c/></r>"), oneName + 2 * 2);
  EXPECT_EQ(keptBy("<r><a x=\"1\" y=\"2\"/><?t?></r>"), oneName + 2 * 3);
  std::string overAttributes = "<r><a";
  for (std::size_t i = 0; i <= platform::kMaxXmlAttributes; ++i) overAttributes += " a" + std::to_string(i) + "=\"\"";
  EXPECT_EQ(keptBy(overAttributes + "/></r>"), 0u);
}
