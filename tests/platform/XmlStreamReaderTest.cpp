#include <gtest/gtest.h>

#include <string>

#include "platform/WorkTally.h"
#include "platform/XmlAttributeScan.h"
#include "platform/XmlDocument.h"
#include "platform/XmlStreamReader.h"
#include "support/WorkCountedWhile.h"
#include "support/XmlNamespaceShapes.h"

using platform::XmlStreamReader;

namespace {
struct XmlEventRecorder : XmlStreamReader::Handler {
  std::string log;
  void startElement(std::string_view name, const XmlStreamReader::Attributes& attrs) override {
    log += "<" + std::string(name);
    for (const auto& [k, v] : attrs) log += " " + std::string(k) + "=" + std::string(v);
    log += ">";
  }
  void characters(std::string_view chunk) override { log += chunk; }
  void endElement(std::string_view name) override { log += "</" + std::string(name) + ">"; }
};
}  // namespace

TEST(XmlStreamReader, DeliversEventsInOrderWithEntitiesDecoded) {
  XmlEventRecorder r;
  EXPECT_TRUE(XmlStreamReader::parse(R"(<a x="1 &amp; 2"><b/>t&lt;&#x41;</a>)", r));
  EXPECT_EQ(r.log, "<a x=1 & 2><b></b>t<A</a>");
}

TEST(XmlStreamReader, StopsAtTheFirstError) {
  XmlEventRecorder r;
  EXPECT_FALSE(XmlStreamReader::parse("<a><b>one</b><c>two</a>", r));
  EXPECT_EQ(r.log.rfind("<a><b>one</b>", 0), 0u);
}

TEST(XmlStreamReader, DeclaredEntitiesAreNeverExpanded) {
  XmlEventRecorder r;
  std::string doc = R"(<!DOCTYPE a [<!ENTITY e "EXPANDED"><!ENTITY f SYSTEM "file:///etc/hostname">]><a>x&e;&f;</a>)";
  EXPECT_FALSE(XmlStreamReader::parse(doc, r));
  EXPECT_EQ(r.log.find("EXPANDED"), std::string::npos);
}

// A long text is read in pieces: every element, attribute and text comes
// whole, as in a short one.
TEST(XmlStreamReader, ReadsALongTextWhole) {
  std::string doc = "<list>", expected = "<list>";
  for (int i = 0; i < 3000; ++i) {
    const std::string n = std::to_string(i);
    doc += "<FILE ObjID=\"f" + n + "\" Date=\"2015-03-02 09:30:00\">报告 " + n + " &amp; 纪要.docx</FILE><!-- < -->";
    expected += "<FILE ObjID=f" + n + " Date=2015-03-02 09:30:00>报告 " + n + " & 纪要.docx</FILE>";
  }
  doc += "</list>";
  expected += "</list>";
  ASSERT_GT(doc.size(), 3u * 64 * 1024);
  XmlEventRecorder r;
  EXPECT_TRUE(XmlStreamReader::parse(doc, r));
  EXPECT_EQ(r.log, expected);
  // An error past the first piece still ends the reading as not well-formed.
  XmlEventRecorder broken;
  EXPECT_FALSE(XmlStreamReader::parse(doc.substr(0, doc.size() - 3), broken));
}

TEST(XmlStreamReader, RefusesEmptyAndOversizeText) {
  XmlEventRecorder r;
  EXPECT_FALSE(XmlStreamReader::parse("", r));
  EXPECT_FALSE(XmlStreamReader::parse("<a>" + std::string(platform::XmlDocument::kMaxBytes, 'x') + "</a>", r));
  EXPECT_TRUE(r.log.empty());
}

TEST(XmlStreamReader, ReadsUtf8WhateverTheDeclarationSays) {
  XmlEventRecorder r;
  EXPECT_TRUE(XmlStreamReader::parse("<?xml version=\"1.0\" encoding=\"GB2312\"?><a>中文</a>", r));
  EXPECT_EQ(r.log, "<a>中文</a>");
  platform::XmlDocument doc("<?xml version=\"1.0\" encoding=\"GB2312\"?><a>中文</a>");
  EXPECT_EQ(platform::XmlDocument::text(doc.root()), "中文");
}

namespace {
// A document whose one inner element carries `count` distinct attributes.
std::string documentWithAttributes(std::size_t count) {
  std::string doc = "<a><b";
  for (std::size_t i = 0; i < count; ++i) doc += " n" + std::to_string(i) + "=\"v>" + std::to_string(i) + "\"";
  return doc + ">t</b></a>";
}
}  // namespace

// Both readers take an element of as many attributes as the bound allows,
// and refuse one more, or an internal subset, before libxml2 reads a byte:
// the stream delivers nothing, the document has no root.
TEST(XmlStreamReader, BothReadersRefuseAnElementOverTheAttributeBound) {
  const std::size_t bound = platform::kMaxXmlAttributes;
  XmlEventRecorder atBound;
  EXPECT_TRUE(XmlStreamReader::parse(documentWithAttributes(bound), atBound));
  EXPECT_NE(atBound.log.find(" n63=v>63>t</b>"), std::string::npos);
  EXPECT_TRUE(platform::XmlDocument(documentWithAttributes(bound)).ok());

  for (const std::string& refused : {documentWithAttributes(bound + 1), documentWithAttributes(90000),
                                     std::string("<!DOCTYPE a [<!ATTLIST a x CDATA 'v'>]><a/>")}) {
    XmlEventRecorder r;
    EXPECT_FALSE(XmlStreamReader::parse(refused, r));
    EXPECT_TRUE(r.log.empty());
    EXPECT_FALSE(platform::XmlDocument(refused).ok());
  }
}


// The namespace shapes libxml2 pays for most (a mebibyte of them costs it
// seconds), and each bound they pass, are refused by both readers before
// libxml2 is handed a byte; within the bounds both read, and the names
// libxml2 compared stay a few per byte.
TEST(XmlStreamReader, BothReadersRefuseTheNamespaceShapesBeforeLibxml2ReadsThem) {
  std::string prefixed = "<s";
  for (int i = 0; i < 64; ++i) prefixed += " p" + std::to_string(i % 16) + ":a" + std::to_string(i) + "=\"\"";
  prefixed += "/>";
  std::string manyPrefixed;
  for (int i = 0; i < 1000; ++i) manyPrefixed += prefixed;
  for (const std::string& refused :
       {testsupport::xmlNamespaceShape("<a>", "</a>", 1024 * 1024), testsupport::xmlNestedDeclaring(1, 17, prefixed),
        testsupport::xmlNestedDeclaring(17, 1, prefixed), testsupport::xmlNestedDeclaring(65, 0, "<b/>")}) {
    XmlEventRecorder r;
    const platform::WorkCounts counted = testsupport::workCountedWhile([&] {
      EXPECT_FALSE(XmlStreamReader::parse(refused, r));
      EXPECT_FALSE(platform::XmlDocument(refused).ok());
    });
    EXPECT_TRUE(r.log.empty());
    EXPECT_EQ(counted.xmlTexts, 0u);
    EXPECT_EQ(counted.xmlBytesParsed, 0u);
  }
  const std::string within = testsupport::xmlNestedDeclaring(2, 8, testsupport::xmlNestedDeclaring(61, 0, manyPrefixed));
  XmlEventRecorder r;
  const platform::WorkCounts counted = testsupport::workCountedWhile([&] {
    EXPECT_TRUE(XmlStreamReader::parse(within, r));
    EXPECT_TRUE(platform::XmlDocument(within).ok());
  });
  EXPECT_EQ(counted.xmlTexts, 2u);
  EXPECT_EQ(counted.xmlBytesParsed, 2 * within.size());
  EXPECT_GT(counted.xmlNameComparisons, 0u);
  EXPECT_LE(counted.xmlNameComparisons, 32 * counted.xmlBytesParsed);
}

// A CDATA section that spans the pieces the text is fed in arrives whole.
TEST(XmlStreamReader, ALongCdataSectionArrivesWhole) {
  std::string inside;
  for (int i = 0; i < 100000; ++i) inside += "<a>";
  XmlEventRecorder r;
  EXPECT_TRUE(XmlStreamReader::parse("<x><y/><![CDATA[" + inside + "]]><z/></x>", r));
  EXPECT_EQ(r.log, "<x><y></y>" + inside + "<z></z></x>");
}
