#include <gtest/gtest.h>

#include <set>

#include "OptionalCells.h"
#include "data/Message.h"
#include "platform/Files.h"
#include "platform/Text.h"
#include "platform/XmlDocument.h"
#include "support/TempDir.h"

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
  Message m = received("Text/Vkf", "<VKF><Text>a</Text><at>x;X</at><Text>b</Text></VKF>");
  m.parseMessageContent();
  auto first = m.mixArray;
  m.parseMessageContent();
  EXPECT_EQ(m.mixArray, first);
  EXPECT_EQ(m.mMessageFileArr.size(), 2u);
  EXPECT_EQ(m.mixArray.size(), 3u);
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

TEST(MessageBodyReader, MutatedBodiesGiveValidResults) {
  // Byte flips, cuts and splices of the golden bodies: every result is a
  // known kind with valid UTF-8 text, and nothing crashes.
  std::vector<std::string> bodies;
  for (const auto& r : testsupport::readTable("message_bodies.tsv"))
    if (r[1] == "Text/Vkf") bodies.push_back(r[5]);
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
