#include <gtest/gtest.h>

#include <set>

#include "OptionalCells.h"
#include "data/Message.h"
#include "data/MessageBodyReader.h"
#include "platform/Files.h"
#include "platform/Text.h"
#include "platform/WorkTally.h"
#include "platform/XmlAttributeScan.h"
#include "platform/XmlDocument.h"
#include "support/TempDir.h"
#include "support/XmlNamespaceShapes.h"

using namespace data;

namespace {

using cells::field;
using cells::kNone;
using cells::show;

const char* resultName(BodyReadResult r) {
  switch (r) {
    case BodyReadResult::Read: return "Read";
    case BodyReadResult::Unreadable: return "Unreadable";
    case BodyReadResult::TooLarge: return "TooLarge";
    case BodyReadResult::BadFilePiece: return "BadFilePiece";
    case BodyReadResult::TooManyFilePieces: return "TooManyFilePieces";
  }
  return "?";
}

std::string joinMix(const std::vector<MixModel>& pieces) {
  std::string out;
  for (const auto& p : pieces) {
    if (!out.empty()) out += " || ";
    out += p.fileType.value_or("") + ":" + p.type.value_or("") + ":" + p.name.value_or("") + ":" +
           p.fileInfo.value_or("");
  }
  return out;
}

std::string joinFiles(const std::vector<MessageFilePiece>& pieces) {
  std::string out;
  for (const auto& p : pieces) {
    if (!out.empty()) out += " || ";
    if (auto t = std::get_if<std::string>(&p)) {
      out += "T:" + *t;
    } else if (auto a = std::get_if<std::shared_ptr<Attachment>>(&p)) {
      out += "A:" + show((*a)->attachmentName) + ":" + show((*a)->attachmentGuid) + ":" + show((*a)->attachmentSize) +
             ":" + show((*a)->attachmenttype);
    } else if (auto f = std::get_if<std::shared_ptr<AttachmentFolder>>(&p)) {
      out += "F:" + show((*f)->attachmentFolderName) + ":" + show((*f)->attachmentFolderSize) + ":" +
             show((*f)->attachmentFolderContent);
    }
  }
  return out;
}

Message received(const OptionalText& type, const OptionalText& body) {
  Message m;
  m.contextType = type;
  m.content = body;
  m.status = MsgStatusDone;
  return m;
}

}  // namespace

TEST(MessageBodyReader, GoldenBodies) {
  auto rows = testsupport::readTable("message_bodies.tsv");
  ASSERT_GT(rows.size(), 30u);
  for (const auto& r : rows) {
    ASSERT_EQ(r.size(), 17u) << r[0];
    SCOPED_TRACE(r[0]);
    Message m = received(field(r[1]), field(r[5]));
    m.receiver = field(r[2]);
    m.talkId = field(r[3]);
    m.msgType = std::stoull(r[4]);
    BodyReadResult result = m.parseMessageContent();
    if (r[6] != "*") {
      EXPECT_EQ(resultName(result), r[6]);
    }
    if (r[7] != "*") {
      EXPECT_EQ(m.msgType, std::stoull(r[7]));
    }
    EXPECT_EQ(m.status, std::stoull(r[8]));
    if (r[9] != "*") {
      EXPECT_EQ(show(m.content), r[9]);
    }
    EXPECT_EQ(show(m.attachmentName), r[10]);
    EXPECT_EQ(show(m.attachmentGuid), r[11]);
    EXPECT_EQ(show(m.attachmentSize), r[12]);
    EXPECT_EQ(show(m.attachmentType), r[13]);
    EXPECT_EQ(show(m.attachmentHost), r[14]);
    EXPECT_EQ(joinMix(m.mixArray), r[15]);
    EXPECT_EQ(joinFiles(m.mMessageFileArr), r[16]);
    if (m.content) {
      EXPECT_EQ(platform::checkUtf8(*m.content), platform::Utf8Status::Valid);
    }
  }
}

TEST(MessageBodyReader, RunningTwiceGivesTheSamePieces) {
  // The store reads mixed messages again when it loads them.
  Message m = received("Text/Vkf", "<VKF><Text>a</Text><at>x;X</at><Text>b</Text><File>f;G</File></VKF>");
  m.parseMessageContent();
  auto first = m.mixArray;
  m.parseMessageContent();
  EXPECT_EQ(m.mixArray, first);
  EXPECT_EQ(m.mMessageFileArr.size(), 2u);
  EXPECT_EQ(m.mixArray.size(), 2u);
}

// Texts and mentions next to each other are one piece, as the row shows
// them; a file between them parts them. The texts of the "Text" elements
// are kept the same way, one per run.
TEST(MessageBodyReader, NeighbouringTextAndMentionPiecesAreOne) {
  Message m = received("Text/Vkf",
                       R"(<VKF><Font name="f" size="13" clr="0" flags="0" /><Text>a </Text><at>x;Xu</at><Text> b</Text>)"
                       R"(<File name="f.pdf" size="3" fshost="h" filetype="0" type="1">f.pdf;G1</File>)"
                       R"(<at>y</at><Text>c</Text><at>z;Zoe</at></VKF>)");
  EXPECT_EQ(m.parseMessageContent(), BodyReadResult::Read);
  EXPECT_EQ(m.msgType, MsgTypeMixed);
  EXPECT_EQ(joinMix(m.mixArray), "1024:1::a @Xu b || 0:1:f.pdf:f.pdf;G1 || 1024:1::@yc@Zoe");
  EXPECT_EQ(joinFiles(m.mMessageFileArr), "T:a  b || T:c || A:G1_f.pdf:G1:3:3");

  // A million tiny pieces (6 MB) are one piece.
  std::string tiny = "<VKF>";
  for (int i = 0; i < 500000; ++i) tiny += "<Text/><at/>";
  Message many = received("Text/Vkf", tiny + "</VKF>");
  EXPECT_EQ(many.parseMessageContent(), BodyReadResult::Read);
  EXPECT_EQ(many.msgType, MsgTypeMixed);
  ASSERT_EQ(many.mixArray.size(), 1u);
  EXPECT_EQ(many.mixArray[0].fileInfo, std::string(500000, '@'));
  EXPECT_EQ(joinFiles(many.mMessageFileArr), "T:");
}

namespace {

// A mixed body of a text and a mention, `files` file pieces (f0.jpg ...),
// and a closing text.
std::string bodyWithFiles(std::size_t files) {
  std::string body = R"(<VKF><Font name="f" size="13" clr="0" flags="0" /><Text>see </Text><at>u;Ann</at>)";
  for (std::size_t i = 0; i < files; ++i) {
    const std::string n = std::to_string(i);
    body += R"(<File name="f)" + n + R"(.jpg" size="1" fshost="h" filetype="262144" type="1">f)" + n + ".jpg;G" + n +
            "</File>";
  }
  return body + "<Text> end</Text></VKF>";
}

}  // namespace

// A mixed body keeps up to the bound of file pieces; one with more is read
// as the text it holds (texts, mentions and file names, in order), never as
// its markup, as one with a file piece it cannot read is.
TEST(MessageBodyReader, AMixedBodyOverTheFileBoundReadsAsItsText) {
  const std::size_t bound = MessageBodyReader::kMaxFilePieces;
  Message kept = received("Text/Vkf", bodyWithFiles(bound));
  EXPECT_EQ(kept.parseMessageContent(), BodyReadResult::Read);
  EXPECT_EQ(kept.msgType, MsgTypeMixed);
  EXPECT_EQ(kept.status, MsgStatusNew);
  ASSERT_EQ(kept.mixArray.size(), bound + 2);
  EXPECT_EQ(kept.mixArray.front().fileInfo, "see @Ann");
  EXPECT_EQ(kept.mixArray[bound].fileInfo, "f199.jpg;G199");
  EXPECT_EQ(kept.mMessageFileArr.size(), bound + 2);

  std::string shown = "see @Ann";
  for (std::size_t i = 0; i <= bound; ++i) shown += "f" + std::to_string(i) + ".jpg";
  shown += " end";
  Message over = received("Text/Vkf", bodyWithFiles(bound + 1));
  EXPECT_EQ(over.parseMessageContent(), BodyReadResult::TooManyFilePieces);
  EXPECT_EQ(over.msgType, MsgTypeText);
  EXPECT_EQ(over.status, MsgStatusDone);
  EXPECT_EQ(over.content, shown);
  EXPECT_TRUE(over.mixArray.empty());
  EXPECT_TRUE(over.mMessageFileArr.empty());
  EXPECT_FALSE(over.attachmentGuid);
}

namespace {

// Distinct attributes, each with a value holding ">" and "=".
std::string attributeFlood(std::size_t count) {
  std::string out;
  for (std::size_t i = 0; i < count; ++i) out += " a" + std::to_string(i) + "=\"b>c=" + std::to_string(i) + "\"";
  return out;
}

}  // namespace

// An element of more attributes than the XML readers take: the body is
// kept as the text it is, as one with a document type is, whatever its type
// and wherever the element stands.
TEST(MessageBodyReader, AnAttributeFloodIsShownAsTheTextItIs) {
  const std::size_t over = platform::kMaxXmlAttributes + 1;
  struct Case {
    const char* what;
    const char* type;
    std::string body;
  } cases[] = {
      {"in a text piece", "Text/Vkf", "<VKF><Text>hi</Text><Text" + attributeFlood(over) + ">x</Text></VKF>"},
      {"in a file piece", "Text/Vkf",
       R"(<VKF><File name="p.jpg" filetype="262144" type="1")" + attributeFlood(over) + ">p.jpg;G1</File></VKF>"},
      {"tens of thousands in a text piece", "Text/Vkf",
       "<VKF><Text>hi</Text><Text" + attributeFlood(60000) + ">x</Text></VKF>"},
      {"in a body of another type", "Text/Xml", "<a><b" + attributeFlood(over) + "/>x</a>"},
      {"tens of thousands in a body of no type", "", "<a" + attributeFlood(60000) + ">x</a>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Message m = received(*c.type ? OptionalText(c.type) : std::nullopt, c.body);
    EXPECT_EQ(m.parseMessageContent(), BodyReadResult::Unreadable);
    EXPECT_EQ(m.msgType, MsgTypeText);
    EXPECT_EQ(m.status, MsgStatusDone);
    EXPECT_EQ(m.content, c.body);
    EXPECT_FALSE(m.attachmentName);
    EXPECT_TRUE(m.mixArray.empty());
    EXPECT_TRUE(m.mMessageFileArr.empty());
  }
  // At the bound the element reads as ever.
  Message atBound = received("Text/Xml", "<a><b" + attributeFlood(over - 1) + "/>x</a>");
  EXPECT_EQ(atBound.parseMessageContent(), BodyReadResult::Read);
  EXPECT_EQ(atBound.content, "x");
}

// A body of the namespace shape libxml2 pays most for (a mebibyte of it
// costs it seconds) is kept as the text it is, whatever its type, and
// libxml2 never reads it.
TEST(MessageBodyReader, TheNamespaceShapeIsShownAsTheTextItIs) {
  constexpr std::size_t kMiB = 1024 * 1024;
  struct Case {
    const char* type;
    std::string body;
  } cases[] = {
      {"Text/Vkf",
       testsupport::xmlNamespaceShape(R"(<VKF><Font name="f" size="13" clr="0" flags="0" /><Text>hi</Text>)", "</VKF>",
                                      kMiB)},
      {"Text/Xml", testsupport::xmlNamespaceShape("<a>x", "</a>", kMiB)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    Message m = received(c.type, c.body);
    const platform::WorkCounts before = platform::workTally();
    EXPECT_EQ(m.parseMessageContent(), BodyReadResult::Unreadable);
    EXPECT_EQ((platform::workTally() - before).xmlBytesParsed, 0u);
    EXPECT_EQ(m.msgType, MsgTypeText);
    EXPECT_EQ(m.content, c.body);
    EXPECT_TRUE(m.mixArray.empty());
    EXPECT_TRUE(m.mMessageFileArr.empty());
  }
}

// The largest bodies read (8 MiB) of the shapes that cost most keep what a
// row shows and no more (bench/MessageBodyBench.cpp measures their time).
TEST(MessageBodyReader, EightMiBHostileBodiesKeepWhatARowShows) {
  constexpr std::size_t kLargest = 8 * 1024 * 1024 - 64;
  auto repeated = [](const std::string& unit, std::size_t bytes) {
    std::string out;
    while (out.size() + unit.size() <= bytes) out += unit;
    return out;
  };
  const std::string files = repeated("<File>a;b</File>", kLargest - 20);
  Message fileFlood = received("Text/Vkf", "<VKF>" + files + "</VKF>");
  EXPECT_EQ(fileFlood.parseMessageContent(), BodyReadResult::TooManyFilePieces);
  EXPECT_EQ(fileFlood.msgType, MsgTypeText);
  EXPECT_EQ(fileFlood.content, std::string(files.size() / 16, 'a'));
  EXPECT_TRUE(fileFlood.mixArray.empty());
  EXPECT_TRUE(fileFlood.mMessageFileArr.empty());

  const std::string inside = repeated("<a>", kLargest - 60);
  Message cdata = received("Text/Vkf", "<VKF><Text><![CDATA[" + inside + "]]></Text></VKF>");
  EXPECT_EQ(cdata.parseMessageContent(), BodyReadResult::Read);
  EXPECT_EQ(cdata.msgType, MsgTypeText);
  EXPECT_EQ(cdata.content, inside);

  Message instruction = received("Text/Vkf", "<VKF><Text>hi</Text><?p " + inside + "?></VKF>");
  EXPECT_EQ(instruction.parseMessageContent(), BodyReadResult::Read);
  EXPECT_EQ(instruction.msgType, MsgTypeText);
  EXPECT_EQ(instruction.content, "hi");

  std::string attributes;
  for (std::size_t i = 0; attributes.size() < kLargest - 40; ++i) attributes += " a" + std::to_string(i) + "=\"\"";
  const std::string floodBody = "<VKF><Text>hi</Text><Text" + attributes + ">x</Text></VKF>";
  ASSERT_LE(floodBody.size(), platform::XmlDocument::kMaxBytes);
  for (const char* type : {"Text/Vkf", "Text/Xml"}) {
    SCOPED_TRACE(type);
    Message m = received(type, floodBody);
    EXPECT_EQ(m.parseMessageContent(), BodyReadResult::Unreadable);
    EXPECT_EQ(m.msgType, MsgTypeText);
    EXPECT_EQ(m.content->size(), floodBody.size());
    EXPECT_TRUE(m.mixArray.empty());
  }
}

// The body reaches the reader as the UTF-8 it was decoded to, whatever its
// declaration names: both passes (the document behind the pieces' texts and
// files, the stream behind the mixed pieces) read it so, unknown names too.
TEST(MessageBodyReader, BothPassesReadTheTextAsUtf8WhateverItsDeclarationNames) {
  const std::string pieces =
      "<VKF><Font name=\"宋体\" size=\"13\" clr=\"0\" flags=\"0\" /><Text>你好 a &amp; b</Text>"
      "<File name=\"报告.pdf\" size=\"12\" fshost=\"FileServer_Default\" filetype=\"0\" type=\"1\">"
      "报告.pdf;G1</File></VKF>";
  Message plain = received("Text/Vkf", pieces);
  ASSERT_EQ(plain.parseMessageContent(), BodyReadResult::Read);
  ASSERT_EQ(plain.msgType, MsgTypeMixed);
  ASSERT_EQ(plain.mixArray.size(), 2u);
  ASSERT_EQ(plain.mMessageFileArr.size(), 2u);
  for (const char* encoding : {"UTF-8", "GB2312", "GB18030", "UTF-16", "x-no-such-encoding"}) {
    SCOPED_TRACE(encoding);
    Message m = received("Text/Vkf", std::string("<?xml version=\"1.0\" encoding=\"") + encoding + "\"?>" + pieces);
    EXPECT_EQ(m.parseMessageContent(), BodyReadResult::Read);
    EXPECT_EQ(m.msgType, MsgTypeMixed);
    EXPECT_EQ(joinMix(m.mixArray), joinMix(plain.mixArray));
    EXPECT_EQ(joinFiles(m.mMessageFileArr), joinFiles(plain.mMessageFileArr));
    // A single text piece goes through the document alone.
    Message text = received("Text/Vkf", std::string("<?xml version=\"1.0\" encoding=\"") + encoding +
                                            "\"?><VKF><Text>你好</Text></VKF>");
    text.parseMessageContent();
    EXPECT_EQ(text.msgType, MsgTypeText);
    EXPECT_EQ(show(text.content), "你好");
  }
}

TEST(MessageBodyReader, AbsentBodyStaysAbsent) {
  for (const char* type : {"Text/Vkf", "Text/Text", "Text/Rtf", "UTF-8", "Text/Html", "Other"}) {
    Message m = received(type, std::nullopt);
    m.parseMessageContent();
    EXPECT_FALSE(m.content.has_value()) << type;
  }
}

TEST(MessageBodyReader, HugeBodiesAreNotParsed) {
  std::string big = "<VKF><Text>" + std::string(10 * 1024 * 1024, 'x') + "</Text></VKF>";
  for (const char* type : {"Text/Vkf", "Text/Xml"}) {
    Message m = received(type, big);
    EXPECT_EQ(m.parseMessageContent(), BodyReadResult::TooLarge) << type;
    EXPECT_EQ(m.msgType, MsgTypeText);
    EXPECT_EQ(m.content->size(), big.size());  // the raw text is kept
    EXPECT_TRUE(m.mixArray.empty());
  }
}

TEST(MessageBodyReader, EntityBombNeitherExpandsNorHangs) {
  std::string bomb = R"(<?xml version="1.0"?><!DOCTYPE VKF [<!ENTITY a "aaaaaaaaaa">)";
  std::string prev = "a";
  for (char c = 'b'; c <= 'k'; ++c) {
    bomb += std::string("<!ENTITY ") + c + " \"";
    for (int i = 0; i < 10; ++i) bomb += "&" + prev + ";";
    bomb += "\">";
    prev = std::string(1, c);
  }
  bomb += "]><VKF><Text>&k;</Text><Text>y&k;</Text></VKF>";
  for (const char* type : {"Text/Vkf", "Text/Xml"}) {
    Message m = received(type, bomb);
    m.parseMessageContent();
    ASSERT_TRUE(m.content.has_value());
    EXPECT_LT(m.content->size(), bomb.size() + 16) << type;
    for (const auto& piece : m.mixArray) EXPECT_LT(piece.fileInfo.value_or("").size(), 100u);
  }
}

namespace {

const char* const kHostileFont = R"(<Font name="宋体" size="13" clr="0" flags="1" />)";

// `count` references to an entity of `size` characters, declared in the
// body's document type: what a hostile sender puts in text and attributes.
struct EntityFlood {
  std::size_t size;
  std::size_t count;
  std::string declaration() const {
    return R"(<?xml version="1.0"?><!DOCTYPE VKF [<!ENTITY w ")" + std::string(size, 'W') + R"(">]>)";
  }
  std::string references() const {
    std::string refs;
    for (std::size_t i = 0; i < count; ++i) refs += "&w;";
    return refs;
  }
};

// Hostile bodies, each with a document type: the references in a text
// piece, in a file's name, in a mixed message's folder and picture attributes.
std::vector<std::pair<std::string, std::string>> entityFloodBodies(EntityFlood flood) {
  const std::string refs = flood.references();
  const std::string head = flood.declaration() + "<VKF>" + kHostileFont;
  return {
      {"entity in text", head + "<Text>x" + refs + "</Text></VKF>"},
      {"entity in the file name",
       head + R"(<File name=")" + refs + R"(.jpg" size="5" fshost="h" filetype="262144" type="1">p.jpg;G1</File></VKF>)"},
      {"entity in a mixed message's folder and picture",
       head + R"(<Text>see</Text><File name=")" + refs + R"(" size=")" + refs +
           R"(" fshost="h" filetype="0" type="2">docs;a.txt/3</File><File name=")" + refs + R"(.jpg" size="7" fshost=")" +
           refs + R"(" filetype="262144" type="1">p.jpg;G2</File></VKF>)"},
  };
}

// Every text the reader set is at most as long as the body it came in.
void expectNoFieldLongerThanTheBody(const Message& m, std::size_t bodySize, const std::string& what) {
  auto fits = [&](const OptionalText& text, const char* field) {
    EXPECT_LE(text.value_or("").size(), bodySize) << what << ": " << field;
  };
  fits(m.content, "content");
  fits(m.attachmentName, "attachmentName");
  fits(m.attachmentGuid, "attachmentGuid");
  fits(m.attachmentSize, "attachmentSize");
  fits(m.attachmentType, "attachmentType");
  fits(m.attachmentHost, "attachmentHost");
  for (const auto& piece : m.mixArray)
    for (const auto* field : {&piece.name, &piece.size, &piece.type, &piece.fileType, &piece.fshost, &piece.fileInfo})
      fits(*field, "piece");
  for (const auto& p : m.mMessageFileArr) {
    if (auto t = std::get_if<std::string>(&p)) fits(*t, "text");
    if (auto a = std::get_if<std::shared_ptr<Attachment>>(&p)) {
      fits((*a)->attachmentName, "attachment name");
      fits((*a)->attachmentSize, "attachment size");
    }
    if (auto f = std::get_if<std::shared_ptr<AttachmentFolder>>(&p)) {
      fits((*f)->attachmentFolderName, "folder name");
      fits((*f)->attachmentFolderSize, "folder size");
      fits((*f)->attachmentFolderContent, "folder content");
    }
  }
}

}  // namespace

// A body that declares a document type is no document: whatever its entities
// would make of its text and attributes, it is shown as the text it is, as a
// body that does not parse is (the size of a colleague's: 100 KB used 1,500
// times in a file's name).
TEST(MessageBodyReader, ABodyWithADocumentTypeIsShownAsItsText) {
  for (const auto& [what, body] : entityFloodBodies({100 * 1024, 1500})) {
    for (const char* type : {"Text/Vkf", "Text/Xml"}) {
      Message m = received(type, body);
      m.receiver = "bob";
      EXPECT_EQ(m.parseMessageContent(), BodyReadResult::Unreadable) << what;
      EXPECT_EQ(m.msgType, MsgTypeText) << what;
      EXPECT_EQ(m.status, MsgStatusDone) << what;
      EXPECT_EQ(m.content, body) << what;
      EXPECT_FALSE(m.attachmentName) << what;
      EXPECT_TRUE(m.mixArray.empty()) << what;
      EXPECT_TRUE(m.mMessageFileArr.empty()) << what;
    }
  }
  // Comments and the XML declaration before it change nothing; one inside the text is text.
  const std::string commented = "\xEF\xBB\xBF <?xml version=\"1.0\"?><!-- a --><!DOCTYPE VKF><VKF><Text>hi</Text></VKF>";
  Message m = received("Text/Vkf", commented);
  EXPECT_EQ(m.parseMessageContent(), BodyReadResult::Unreadable);
  EXPECT_EQ(m.content, commented);
  Message inText = received("Text/Vkf", "<VKF><Text>&lt;!DOCTYPE VKF&gt;</Text></VKF>");
  EXPECT_EQ(inText.parseMessageContent(), BodyReadResult::Read);
  EXPECT_EQ(inText.content, "<!DOCTYPE VKF>");
}

// Predefined entities and character references read as ever; pieces nested
// in pieces are read once, so their texts add up to no more than the body.
TEST(MessageBodyReader, ReferencesAreReadAndNestedPiecesCountOnce) {
  Message file = received("Text/Vkf", std::string("<VKF>") + kHostileFont +
                                          R"(<File name="a&amp;b&#x4E2D;.jpg" size="&#55;" fshost="h" filetype="262144" )"
                                          R"(type="1">a&amp;b&#x4E2D;.jpg;G&#49;</File></VKF>)");
  EXPECT_EQ(file.parseMessageContent(), BodyReadResult::Read);
  EXPECT_EQ(file.msgType, MsgTypeImage);
  EXPECT_EQ(file.attachmentName, "G1_a&b中.jpg");
  EXPECT_EQ(file.attachmentSize, "7");
  EXPECT_EQ(file.content, "a&b中.jpg;G1");

  // As deep as the readers take (the root and the file piece around them).
  const int deepest = static_cast<int>(platform::kMaxXmlDepth) - 2;
  auto nestedIn = [](int depth) {
    std::string nested = "<VKF>";
    for (int d = 0; d < depth; ++d) nested += "<Text>";
    nested += std::string(100 * 1024, 'n') + "<File name=\"f\" type=\"1\">f;G3</File>";
    for (int d = 0; d < depth; ++d) nested += "</Text>";
    return nested + "<at>a;A</at></VKF>";
  };
  const std::string nested = nestedIn(deepest);
  Message m = received("Text/Vkf", nested);
  EXPECT_EQ(m.parseMessageContent(), BodyReadResult::Read);
  EXPECT_EQ(m.msgType, MsgTypeMixed);
  std::size_t texts = 0;
  for (const auto& piece : m.mMessageFileArr)
    if (auto t = std::get_if<std::string>(&piece)) texts += t->size();
  EXPECT_LE(texts, nested.size());
  expectNoFieldLongerThanTheBody(m, nested.size(), "nested");
  // One deeper is past what the readers take: shown as the text it is.
  const std::string deeper = nestedIn(deepest + 1);
  Message past = received("Text/Vkf", deeper);
  EXPECT_EQ(past.parseMessageContent(), BodyReadResult::Unreadable);
  EXPECT_EQ(past.msgType, MsgTypeText);
  EXPECT_EQ(past.content, deeper);
}

// Hostile bodies of up to 1 MiB (entities declared or not, pieces nested
// deep, a name of dots) each cost libxml2 at most one pass over their bytes:
// a body with a document type is not handed to it at all, one of undeclared
// references is read to its first (the reading stops at the first error
// that makes it no document), and the names compared stay a few per byte;
// no field read is longer than the body (bench/MessageBodyBench.cpp
// measures their times and those of large plain bodies).
TEST(MessageBodyReader, BodiesUpToOneMiBCostOnePassAtMost) {
  constexpr std::size_t kMiB = 1024 * 1024;
  struct Body {
    std::string what;
    std::string text;
    bool handedToLibxml2;
  };
  std::vector<Body> bodies;
  for (auto& [what, body] : entityFloodBodies({100 * 1024, 1500})) bodies.push_back({what, body, false});
  for (auto& [what, body] : entityFloodBodies({kMiB - 4 * 3 * 15000 - 2048, 15000})) {
    // The same references, the document type left out: entities never declared.
    bodies.push_back({"1 MiB, " + what, body, false});
    bodies.push_back({"1 MiB undeclared, " + what, body.substr(body.find("]>") + 2), true});
  }
  auto nested = [&](int depth) {
    std::string text = "<VKF>";
    for (int d = 0; d < depth; ++d) text += "<Text>";
    text += std::string(kMiB - 4096, 'n') + R"(<File name="f" type="1">f;G</File>)";
    for (int d = 0; d < depth; ++d) text += "</Text>";
    return text + "</VKF>";
  };
  bodies.push_back({"1 MiB nested 60 deep", nested(60), true});
  bodies.push_back({"1 MiB nested 200 deep", nested(200), false});
  bodies.push_back({"1 MiB name of dots",
                    std::string("<VKF>") + kHostileFont + R"(<File name=")" + std::string(kMiB - 300, '.') +
                        R"(" filetype="262144" type="1">p.jpg;G1</File></VKF>)",
                    true});
  for (const auto& body : bodies) {
    SCOPED_TRACE(body.what);
    ASSERT_LE(body.text.size(), kMiB);
    Message m = received("Text/Vkf", body.text);
    m.receiver = "bob";
    const platform::WorkCounts before = platform::workTally();
    m.parseMessageContent();
    const platform::WorkCounts read = platform::workTally() - before;
    EXPECT_EQ(read.xmlTexts, body.handedToLibxml2 ? 1u : 0u);
    EXPECT_LE(read.xmlBytesParsed, body.text.size());
    EXPECT_LE(read.xmlNameComparisons, 32 * body.text.size());
    // The first error that makes the body no document, and what libxml2 says as it stops.
    EXPECT_LE(read.xmlErrors, 2u);
    expectNoFieldLongerThanTheBody(m, body.text.size(), body.what);
  }
}

TEST(MessageBodyReader, MutatedBodiesGiveValidResults) {
  // Byte flips, cuts and splices of the golden bodies and of hostile ones:
  // every result is a known kind with valid UTF-8 text, no field is longer
  // than the body, and nothing crashes.
  std::vector<std::string> bodies;
  for (const auto& r : testsupport::readTable("message_bodies.tsv"))
    if (r[1] == "Text/Vkf") bodies.push_back(r[5]);
  for (const auto& [what, body] : entityFloodBodies({64, 24})) bodies.push_back(body);
  std::uint32_t seed = 12345;
  auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
  const char specials[] = "<>/&;\"'=|@\x00\xff\xc3";
  for (int i = 0; i < 3000; ++i) {
    std::string body = bodies[next() % bodies.size()];
    int edits = 1 + next() % 4;
    for (int e = 0; e < edits && !body.empty(); ++e) {
      std::size_t at = next() % body.size();
      switch (next() % 3) {
        case 0: body[at] = specials[next() % (sizeof specials - 1)]; break;
        case 1: body.erase(at, next() % 8); break;
        case 2: body.insert(at, bodies[next() % bodies.size()].substr(0, next() % 40)); break;
      }
    }
    Message m = received("Text/Vkf", body);
    m.receiver = "a|b";
    m.parseMessageContent();
    static const std::set<std::uint64_t> kinds = {MsgTypeText, MsgTypeSound, MsgTypeFile, MsgTypeImage,
                                                  MsgTypeFolder, MsgTypeMixed};
    EXPECT_TRUE(kinds.count(m.msgType)) << body;
    // The body as it reaches the reader: invalid UTF-8 repaired.
    expectNoFieldLongerThanTheBody(m, platform::sanitizeUtf8(body).size(), body);
    ASSERT_TRUE(m.content.has_value());
    EXPECT_EQ(platform::checkUtf8(*m.content), platform::Utf8Status::Valid);
    if (m.attachmentName) {
      EXPECT_TRUE(platform::isSafeFileName(*m.attachmentName)) << *m.attachmentName;
      EXPECT_EQ(m.attachmentName->find(".."), std::string::npos) << *m.attachmentName;
    }
    for (const auto& p : m.mMessageFileArr) {
      if (auto a = std::get_if<std::shared_ptr<Attachment>>(&p)) {
        EXPECT_TRUE(platform::isSafeFileName((*a)->attachmentName.value_or("x")));
      }
    }
  }
}
