/*
 * Tests a light scan of XML text and the bounds check built on it. scan walks the text with
 * XmlAttributeScan and collects, for each start tag, its attribute count, namespace declarations,
 * depth and namespaces in scope. It also records whether an internal document-type subset was
 * seen. The cases check that markup inside comments, CDATA, processing instructions, quoted values
 * and the document type is not counted, and that broken or unterminated markup still yields
 * counts. They also check that xmlWithinReaderBounds refuses text past the attribute, namespace or
 * depth limits and accepts text exactly at them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/XmlAttributeScan.h"
#include "support/XmlNamespaceShapes.h"

using platform::kMaxXmlAttributes;
using platform::kMaxXmlDepth;
using platform::kMaxXmlNamespacesInScope;
using platform::XmlAttributeScan;
using platform::xmlWithinReaderBounds;

namespace {

// What the scan reports for one text: perStartTag holds each start tag's attribute count in
// document order, and namespaces holds a matching triple per tag.
struct Counted {
  std::vector<std::size_t> perStartTag;
  // Per start tag: declarations, depth, namespaces in scope.
  std::vector<std::vector<std::size_t>> namespaces;
  bool internalSubset = false;
};

// Pulls start tags until nextStartTag returns empty, then reads sawInternalSubset, so the flag
// covers the whole text, including anything after the last tag.
Counted scan(const std::string& text) {
  Counted out;
  XmlAttributeScan scanner(text);
  while (const auto tag = scanner.nextStartTag()) {
    out.perStartTag.push_back(tag->attributes);
    out.namespaces.push_back({tag->namespaceDeclarations, tag->depth, tag->namespacesInScope});
  }
  out.internalSubset = scanner.sawInternalSubset();
  return out;
}

// An element named `name` with `count` distinct attributes.
std::string elementWith(std::size_t count, const std::string& name = "a") {
  std::string tag = "<" + name;
  // Names a0, a1, … are distinct, so no attribute repeats; for count 2 and the default name the
  // result is <a a0="0" a1="1"/>.
  for (std::size_t i = 0; i < count; ++i) tag += " a" + std::to_string(i) + "=\"" + std::to_string(i) + "\"";
  return tag + "/>";
}

}  // namespace

// Each case lists the attribute counts the scan should report, one per start tag in order. End
// tags add no entry even with junk in them. A tag cut off by another '<' still counts what it had,
// so "tag broken off by another" gives {1, 2}.
TEST(XmlAttributeScan, CountsEachStartTagsAttributesAsXmlReadsThem) {
  struct Case {
    const char* what;
    std::string text;
    std::vector<std::size_t> counts;
    bool internalSubset = false;
  } cases[] = {
      {"empty element and end tags", "<a><b/></a>", {0, 0}},
      {"both quotes", R"(<a x="1" y='2'>t</a>)", {2}},
      {"white space around =", "<a x = \"1\"\n\ty\r\n=\n'2'/>", {2}},
      {"> and = inside quoted values", R"(<a n="a=b>c.txt" m='x"y>'><b k="<"/></a>)", {2, 1}},
      {"> in text", "<a>x > y &gt; z</a>", {0}},
      {"comment", R"(<a><!-- <b x="1" y="2"> --><c/></a>)", {0, 0}},
      {"comment with a lone dash", R"(<a><!-- - <b x="1"> -- --><c/></a>)", {0, 0}},
      {"CDATA", R"(<a><![CDATA[<b x="1" y="2"> ]] > ]]><c z="1"/></a>)", {0, 1}},
      {"XML declaration and processing instructions",
       R"(<?xml version="1.0" encoding="UTF-8"?><?p <b x="1"> ?><a/><?q y="2"?>)", {0}},
      {"document type, external only",
       R"(<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://x/PropertyList-1.0.dtd"><plist version="1.0"/>)",
       {1}},
      {"document type with an internal subset",
       R"(<!DOCTYPE a [<!ENTITY e "<b x='1' y='2'>]>"><!ATTLIST a x CDATA ']>'><!-- ]> " --><?p ]> ' ?>]><a y="1"/>)",
       {1},
       true},
      {"end tag with junk", R"(<a></a x="1" y="2">)", {0}},
      {"tag broken off by another", R"(<a x="1"<b y="2" z="3">)", {1, 2}},
      {"attribute without value", R"(<a x y="1">)", {1}},
      {"unquoted value", R"(<a x=1 y="2">)", {2}},
      {"value with no name", R"(<a "x=1" y="2">)", {1}},
      {"unterminated value", R"(<a x="1" y="2)", {2}},
      {"unterminated tag", R"(<a x="1")", {1}},
      {"unterminated comment", R"(<a/><!-- <b x="1">)", {0}},
      {"unterminated CDATA", R"(<a><![CDATA[<b x="1">)", {0}},
      {"unterminated document type", R"(<!DOCTYPE a [ <!ENTITY e "<b x='1'>)", {}, true},
      {"no markup", "just words", {}},
      {"empty", "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Counted counted = scan(c.text);
    EXPECT_EQ(counted.perStartTag, c.counts);
    EXPECT_EQ(counted.internalSubset, c.internalSubset);
  }
}

TEST(XmlAttributeScan, TheBoundsRefuseMoreAttributesOrAnInternalSubset) {
  // The at-bound and over-bound texts are built from 64 and 65 attributes, so they only test the
  // edge while the constant is 64.
  ASSERT_EQ(kMaxXmlAttributes, 64u);
  const std::string atBound = elementWith(64, "b");
  const std::string overBound = elementWith(65, "b");
  // The scanner itself counts all 65, so the refusals below come from xmlWithinReaderBounds
  // comparing counts with the bound.
  ASSERT_EQ(scan(overBound).perStartTag, std::vector<std::size_t>{65});
  struct Case {
    const char* what;
    std::string text;
    bool within;
  } cases[] = {
      {"64 attributes", "<a>" + atBound + "</a>", true},
      {"65 attributes", "<a>" + overBound + "</a>", false},
      {"65 after many plain elements", "<a>" + std::string(1000, ' ') + "<c/><c/>" + overBound + "</a>", false},
      {"65 in a comment", "<a><!--" + overBound + "--></a>", true},
      {"65 in CDATA", "<a><![CDATA[" + overBound + "]]></a>", true},
      {"65 in a processing instruction", "<a><?p " + overBound + "?></a>", true},
      {"65 in a quoted value", "<a v='" + overBound + "'/>", true},
      {"65 in a tag that breaks off", "<a>" + overBound.substr(0, overBound.size() - 2), false},
      {"an internal subset", "<!DOCTYPE a [<!ENTITY e 'x'>]><a/>", false},
      {"an external document type", "<!DOCTYPE a SYSTEM \"a.dtd\"><a/>", true},
      {"not XML", "<<<>>> \"' =", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(xmlWithinReaderBounds(c.text), c.within);
  }
}

// Namespace declarations and depth are read as a parser nests its elements:
// an empty-element tag opens nothing, an end tag closes the innermost
// element, and what an element declares is in scope until it closes.
TEST(XmlAttributeScan, FollowsDepthAndTheNamespacesInScope) {
  const Counted counted = scan(
      R"(<a xmlns="urn:a" xmlns:p='urn:p' p:x="1"><b/><c xmlns:q="urn:q" xmlns:r="urn:r"><d xmlns="">t</d></c>)"
      R"(<!-- <e xmlns:s="urn:s"> --><e xmlns:s="urn:s"/></a><f/>)");
  // xmlns attributes count as attributes too, so a reports 3 and c reports 2.
  EXPECT_EQ(counted.perStartTag, (std::vector<std::size_t>{3, 0, 2, 1, 1, 0}));
  // Each triple is declarations, depth, namespaces in scope. Traced: a declares 2 at depth 1 (2 in
  // scope), and b adds none at depth 2. c declares 2 more (4), and d one more at depth 3 (5). The
  // e inside the comment is skipped. The real e sits at depth 2 after c closed, so 2 + 1 = 3. f
  // follows a's end at depth 1 with 0 in scope.
  const std::vector<std::vector<std::size_t>> expected = {
      {2, 1, 2}, {0, 2, 2}, {2, 2, 4}, {1, 3, 5}, {1, 2, 3}, {0, 1, 0}};
  EXPECT_EQ(counted.namespaces, expected);
  // "xmlnsx" and "p:xmlns" declare nothing.
  EXPECT_EQ(scan(R"(<a xmlnsx="1" p:xmlns="2" xmlns:="3"/>)").namespaces[0][0], 1u);
}

// The namespace shape libxml2 pays most for (dozens of nested elements
// declaring dozens of prefixes each, then elements of prefixed attributes)
// is refused by whichever bound it passes first; at every bound the text is
// taken. An element's own declarations are in scope: one element may
// declare as many as may be in scope, and no more.
TEST(XmlAttributeScan, TheBoundsRefuseNamespacesInScopeAndDepthBeyondThem) {
  ASSERT_EQ(kMaxXmlNamespacesInScope, 16u);
  ASSERT_EQ(kMaxXmlDepth, 64u);
  // One element of 64 prefixed attributes whose prefixes cycle by i % 16, so attribute 17 is
  // p1:a17 and exactly 16 distinct prefixes are used.
  std::string prefixed = "<s";
  for (std::size_t i = 0; i < kMaxXmlAttributes; ++i)
    prefixed += " p" + std::to_string(i % kMaxXmlNamespacesInScope) + ":a" + std::to_string(i) + "=\"\"";
  prefixed += "/>";
  // The namespace bound is tested on both sides: 2 levels of 8 declarations make 16 in scope, and
  // 17 levels of 1 make 17. The 60-deep shape stays under the depth bound, but its 64 declarations
  // per element pass the namespace bound.
  struct Case {
    const char* what;
    std::string text;
    bool within;
  } cases[] = {
      {"the shape: 250 deep, 64 declarations each", testsupport::xmlNestedDeclaring(250, 64, prefixed + prefixed), false},
      {"the shape within the depth: 60 deep, 64 declarations each",
       testsupport::xmlNestedDeclaring(60, 64, prefixed + prefixed), false},
      {"16 declarations on one element", testsupport::xmlNestedDeclaring(1, 16, prefixed), true},
      {"17 declarations on one element", testsupport::xmlNestedDeclaring(1, 17, ""), false},
      {"16 in scope", testsupport::xmlNestedDeclaring(2, 8, prefixed), true},
      {"17 in scope, nested", testsupport::xmlNestedDeclaring(17, 1, ""), false},
      {"16 in scope, then closed and declared again", testsupport::xmlNestedDeclaring(2, 8, "") + testsupport::xmlNestedDeclaring(2, 8, ""), true},
      {"64 deep", testsupport::xmlNestedDeclaring(64, 0, ""), true},
      {"65 deep", testsupport::xmlNestedDeclaring(65, 0, ""), false},
      {"63 deep, then empty-element tags side by side", testsupport::xmlNestedDeclaring(63, 0, "<b/><b/><b/>"), true},
      {"65 deep in a comment", "<a><!--" + testsupport::xmlNestedDeclaring(65, 9, "") + "--></a>", true},
      {"65 deep, never closed", testsupport::xmlNestedDeclaring(65, 0, "").substr(0, 65 * 3), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(xmlWithinReaderBounds(c.text), c.within);
  }
}
