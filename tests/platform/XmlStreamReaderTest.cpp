#include <gtest/gtest.h>

#include "platform/XmlDocument.h"
#include "platform/XmlStreamReader.h"

using platform::XmlStreamReader;

namespace {
struct XmlEventRecorder : XmlStreamReader::Handler {
  std::string log;
  void startElement(const std::string& name, const XmlStreamReader::Attributes& attrs) override {
    log += "<" + name;
    for (const auto& [k, v] : attrs) log += " " + std::string(k) + "=" + std::string(v);
    log += ">";
  }
  void characters(const std::string& chunk) override { log += chunk; }
  void endElement(const std::string& name) override { log += "</" + name + ">"; }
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
