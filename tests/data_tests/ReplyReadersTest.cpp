/*
 * Reads server replies through the same stream cutter and dispatcher the client uses. It then
 * flattens what each reply class made of them into a map of field names to shown values. A
 * parameterized test checks those maps against golden rows of a table file, with one instance per
 * reply class. The other tests feed hostile, over-bound, namespace-shaped and randomly mutated XML
 * bodies to the readers. Each reader must then give an empty or partial result: what comes from
 * the command line or its properties stays, while nothing is read from the body.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "OptionalCells.h"
#include "ReceivedCommand.h"
#include "data/ResponseLBD.h"
#include "data/ResponseLGV.h"
#include "data/ResponseRBD.h"
#include "data/ReplyXml.h"
#include "data/ResponseUSIM.h"
#include "platform/Text.h"
#include "platform/WorkTally.h"
#include "platform/XmlAttributeScan.h"
#include "support/TempDir.h"
#include "support/XmlNamespaceShapes.h"

using namespace data;

namespace {

using Fields = std::map<std::string, std::string>;

using cells::show;
std::string show(const OptionalDate& d) { return d ? std::to_string(*d) : "<none>"; }
// Booleans show as 1 or 0, as isRead does in the expected map below.
std::string show(bool b) { return b ? "1" : "0"; }

void announcementFields(const Announcement& a, const std::string& prefix, Fields& out) {
  out[prefix + "annID"] = show(a.annID);
  out[prefix + "subject"] = show(a.subject);
  out[prefix + "createDate"] = show(a.createDate);
  out[prefix + "isRead"] = show(a.isRead);
  out[prefix + "createAccount"] = show(a.createAccount);
  out[prefix + "createName"] = show(a.createName);
  out[prefix + "content"] = show(a.content);
  out[prefix + "attachInfo"] = show(a.attachInfo);
  std::string files;
  for (const auto& f : a.attachments) {
    if (!files.empty()) files += " || ";
    files += show(f->attachmentName) + ":" + show(f->attachmentSize) + ":" + show(f->attachmentGuid);
  }
  out[prefix + "attachments"] = files;
}

Fields readLGV(const core::KvxCommand& c) {
  ResponseLGV r;
  r.unpackResolve(c);
  Fields f{{"group", r.group ? "yes" : "<none>"}};
  if (r.group) {
    f["orgID"] = show(r.group->orgID);
    f["orgName"] = show(r.group->orgName);
    f["orgType"] = show(r.group->orgType);
    f["parentID"] = show(r.group->parentID);
    f["ownerID"] = show(r.group->ownerID);
  }
  return f;
}

// Keys are numbered by position ("0." for the first announcement), so the rows check order as well
// as content; count is always present, even at zero.
Fields readLBD(const core::KvxCommand& c) {
  ResponseLBD r;
  r.unpackResolve(c);
  Fields f{{"count", std::to_string(r.annArray.size())}};
  for (std::size_t i = 0; i < r.annArray.size(); ++i) announcementFields(*r.annArray[i], std::to_string(i) + ".", f);
  return f;
}

// A reply with no announcement gives an empty map, so any expected field in its row fails.
Fields readRBD(const core::KvxCommand& c) {
  ResponseRBD r;
  r.unpackResolve(c);
  Fields f;
  if (r.ann) announcementFields(*r.ann, "", f);
  return f;
}

// sex is a plain number and is shown as digits, not through show.
Fields readUSIM(const core::KvxCommand& c) {
  ResponseUSIM r;
  r.unpackResolve(c);
  Fields f{{"user", r.user ? "yes" : "<none>"}};
  if (!r.user) return f;
  const QZUser& u = *r.user;
  f["userAccount"] = show(u.userAccount);
  f["userID"] = show(u.userID);
  f["userName"] = show(u.userName);
  f["deptInfo"] = show(u.deptInfo);
  f["email"] = show(u.email);
  f["jobInfo"] = show(u.jobInfo);
  f["mobilePhone"] = show(u.mobilePhone);
  f["officePhone"] = show(u.officePhone);
  f["avatarName"] = show(u.avatarName);
  f["birthDay"] = show(u.birthDay);
  f["sex"] = std::to_string(u.sex);
  return f;
}

// Maps the class name in a row's second column to its reader; any row naming a class not listed
// here fails the test.
const std::map<std::string, std::function<Fields(const core::KvxCommand&)>> kReaders = {
    {"ResponseLGV", readLGV}, {"ResponseLBD", readLBD}, {"ResponseRBD", readRBD}, {"ResponseUSIM", readUSIM}};

// Rebuilds the wire text from a row: the head and a newline when there is no body. Otherwise it is
// the head, a Content-Length of the body's byte count and a blank line before the body, so a
// 5-byte body adds Content-Length:5.
std::string wire(const std::string& head, const std::string& body) {
  if (body.empty()) return head + "\n";
  return head + "Content-Length:" + std::to_string(body.size()) + "\n\n" + body;
}

}  // namespace

// One instance per reply class, each named after its class.
class ReplyVectors : public ::testing::TestWithParam<std::string> {};

// A row needs at least a name, class, head, body and one expected cell. Rows of other classes are
// skipped only after their class is checked. Each expected cell is split at its first '=', so
// values may hold '='. Each class needs at least four rows.
TEST_P(ReplyVectors, ReadsTheGoldenFields) {
  const auto& read = kReaders.at(GetParam());
  int n = 0;
  for (const auto& r : testsupport::readTable("reply_readers.tsv")) {
    ASSERT_GE(r.size(), 5u) << r[0];
    ASSERT_TRUE(kReaders.count(r[1])) << r[1];
    if (r[1] != GetParam()) continue;
    SCOPED_TRACE(r[0]);
    Fields got = read(receivedThroughDispatcher(wire(r[2], r[3])));
    for (std::size_t i = 4; i < r.size(); ++i) {
      auto eq = r[i].find('=');
      ASSERT_NE(eq, std::string::npos) << r[i];
      std::string key = r[i].substr(0, eq);
      ASSERT_TRUE(got.count(key)) << "no field " << key;
      EXPECT_EQ(got[key], r[i].substr(eq + 1)) << key;
    }
    ++n;
  }
  EXPECT_GE(n, 4);
}

INSTANTIATE_TEST_SUITE_P(EveryReplyClass, ReplyVectors,
                         ::testing::Values("ResponseLGV", "ResponseLBD", "ResponseRBD", "ResponseUSIM"),
                         [](const auto& info) { return info.param; });

namespace {

// Nested entities that expand to 10^10 characters if substituted.
std::string entityBomb(const std::string& use) {
  // Entity a holds ten characters, and each of b to k holds ten uses of the one before, so each
  // level multiplies the expansion by ten.
  std::string dtd = R"(<?xml version="1.0"?><!DOCTYPE Items [<!ENTITY a "aaaaaaaaaa">)";
  std::string prev = "a";
  for (char c = 'b'; c <= 'k'; ++c) {
    dtd += std::string("<!ENTITY ") + c + " \"";
    for (int i = 0; i < 10; ++i) dtd += "&" + prev + ";";
    dtd += "\">";
    prev = std::string(1, c);
  }
  return dtd + "]>" + use;
}

// Bodies every reader must survive with an empty result. They include entity expansion, external
// entities and document types, 2000 uses of a 100000-character entity, and 100000 unclosed Item
// tags. There are also 20000 attributes on one item, a body over 9 MiB, malformed UTF-8, a
// truncated element and embedded NUL bytes.
std::vector<std::pair<std::string, std::string>> hostileBodies() {
  std::string wide(100000, 'w');
  std::string quadratic = R"(<!DOCTYPE Items [<!ENTITY w ")" + wide + R"(">]><Items><Item ID="1" Subject=")";
  for (int i = 0; i < 2000; ++i) quadratic += "&w;";
  quadratic += R"("/></Items>)";
  std::string deep;
  for (int i = 0; i < 100000; ++i) deep += "<Item>";
  // Distinct attributes on the one item that would read well without them.
  std::string flood = R"(<Items><Item ID="1" Name="USERID" Subject="s")";
  // Each attribute value holds '>' inside its quotes, so the tag's end is found only by honouring
  // the quotes.
  for (int i = 0; i < 20000; ++i) flood += " a" + std::to_string(i) + "=\"x>y\"";
  flood += ">1</Item></Items>";
  std::string huge = "<Items>";
  while (huge.size() <= 9u * 1024 * 1024) huge += R"(<Item ID="1" Name="USERID">x</Item>)";
  huge += "</Items>";
  return {
      {"entity bomb in text", entityBomb(R"(<Items><Item ID="1" Name="USERID">&k;</Item></Items>)")},
      {"entity bomb in attributes", entityBomb(R"(<Items><Item ID="&k;" Subject="&k;" Name="&k;"/></Items>)")},
      {"external entity", R"(<!DOCTYPE Items [<!ENTITY x SYSTEM "file:///etc/passwd">]><Items><Item ID="&x;" Name="USERID">&x;</Item></Items>)"},
      {"external document type", R"(<!DOCTYPE Items SYSTEM "http://127.0.0.1:9/x.dtd"><Items><Item ID="1" Name="USERID">1</Item></Items>)"},
      {"quadratic blowup", quadratic},
      {"deep nesting", deep},
      {"attribute flood", flood},
      {"huge body", huge},
      {"bad utf-8", "<Items><Item ID=\"\xff\xfe\" Name=\"USERID\">\xc3</Item></Items>"},
      {"truncated", R"(<Items><Item ID="1" Name="USERID">1</It)"},
      {"nul bytes", std::string("<Items><Item ID=\"1\0\" Name=\"USERID\">1\0</Item></Items>", 51)},
  };
}

// Cuts a body-less command from the first line through the dispatcher, then sets the body
// directly. Hostile bodies thus reach the reader without the cutter's Content-Length framing.
core::KvxCommand withBody(const char* firstLine, const std::string& body) {
  core::KvxCommand c = receivedThroughDispatcher(std::string(firstLine) + "\n\n");
  c.content = body;
  return c;
}

}  // namespace

// For each hostile body, the list reply holds no announcement. The single reply still gives one,
// but every field except its ID is absent or empty. The user reply keeps bob from the command line
// as its account and reads no user ID.
TEST(ReplyReaders, HostileBodiesGiveAnEmptyResult) {
  for (const auto& [name, body] : hostileBodies()) {
    SCOPED_TRACE(name);
    ResponseLBD list;
    list.unpackResolve(withBody("LBD", body));
    EXPECT_TRUE(list.annArray.empty());

    core::KvxCommand rbd = withBody("RBD", body);
    // The ID comes from this boardid property on the command, so annID is 5 whatever the body
    // holds.
    rbd.dicProperty["boardid"] = "5";
    ResponseRBD one;
    one.unpackResolve(rbd);
    ASSERT_TRUE(one.ann);
    Fields f;
    announcementFields(*one.ann, "", f);
    EXPECT_EQ(f, (Fields{{"annID", "5"}, {"subject", "<none>"}, {"createDate", "<none>"}, {"isRead", "0"},
                         {"createAccount", "<none>"}, {"createName", "<none>"}, {"content", "<none>"},
                         {"attachInfo", "<none>"}, {"attachments", ""}}));

    ResponseUSIM details;
    details.unpackResolve(withBody("USIM bob", body));
    ASSERT_TRUE(details.user);
    EXPECT_EQ(details.user->userAccount, "bob");
    EXPECT_FALSE(details.user->userID);
  }
}

// The hostile body is escaped into an announcement item's text, which is read as the
// announcement's own document. The outer reply reads well, so subject s stays, while content,
// attachments and attachInfo stay empty.
TEST(ReplyReaders, HostileAnnouncementDocumentGivesNoContent) {
  for (const auto& [name, inner] : hostileBodies()) {
    if (inner.size() > 1024 * 1024) continue;  // the outer document would be refused already
    SCOPED_TRACE(name);
    std::string escaped;
    // Only < and & are escaped, enough for the inner text to stand as character data of the outer
    // item.
    for (char c : inner) escaped += c == '<' ? std::string("&lt;") : c == '&' ? std::string("&amp;") : std::string(1, c);
    core::KvxCommand rbd = withBody("RBD", R"(<Items><Item Subject="s">)" + escaped + "</Item></Items>");
    ResponseRBD one;
    one.unpackResolve(rbd);
    ASSERT_TRUE(one.ann);
    if (name == std::string("bad utf-8") || name == std::string("nul bytes")) continue;  // the outer one fails too
    EXPECT_EQ(one.ann->subject, "s");
    EXPECT_FALSE(one.ann->content);
    EXPECT_TRUE(one.ann->attachments.empty());
    EXPECT_EQ(one.ann->attachInfo, "");
  }
}

// An element of more attributes than the XML readers take makes the reply
// unreadable, wherever it stands: one over the bound is as unreadable as
// tens of thousands (which libxml2 would take seconds to check).
TEST(ReplyReaders, AnElementOverTheAttributeBoundIsAnUnreadableReply) {
  // Builds count attributes named n0 upward, each with a distinct name and value.
  auto attributes = [](std::size_t count) {
    std::string out;
    for (std::size_t i = 0; i < count; ++i) out += " n" + std::to_string(i) + "=\"" + std::to_string(i) + "\"";
    return out;
  };
  const std::size_t bound = platform::kMaxXmlAttributes;
  // The item already has ID and Name, so bound-2 more attributes bring it exactly to the bound and
  // bound-1 to one over.
  const std::string atBound = R"(<Items><Item ID="1" Name="USERID")" + attributes(bound - 2) + ">7</Item></Items>";
  const std::string overBound = R"(<Items><Item ID="1" Name="USERID")" + attributes(bound - 1) + ">7</Item></Items>";
  // readReplyXml gives a document at the bound and none above it. The user reply then keeps the
  // account, but reads user ID 7 only from the body within the bound.
  EXPECT_TRUE(readReplyXml(atBound));
  EXPECT_FALSE(readReplyXml(overBound));
  ResponseUSIM read, refused;
  read.unpackResolve(withBody("USIM bob", atBound));
  refused.unpackResolve(withBody("USIM bob", overBound));
  ASSERT_TRUE(read.user && refused.user);
  EXPECT_EQ(read.user->userID, "7");
  EXPECT_FALSE(refused.user->userID);

  // In an announcement's own document, inside its reply: no content, no files.
  for (const auto& [count, content] : {std::pair<std::size_t, const char*>{bound, "hello"}, {bound + 1, nullptr}}) {
    SCOPED_TRACE(count);
    const std::string inner = "&lt;Doc&gt;&lt;Text" + attributes(count) +
                              "&gt;hello&lt;/Text&gt;&lt;File name=\"f\"&gt;f;G1&lt;/File&gt;&lt;/Doc&gt;";
    ResponseRBD one;
    one.unpackResolve(withBody("RBD", R"(<Items><Item Subject="s">)" + inner + "</Item></Items>"));
    ASSERT_TRUE(one.ann);
    EXPECT_EQ(one.ann->subject, "s");
    EXPECT_EQ(one.ann->content, content ? data::OptionalText(content) : std::nullopt);
    EXPECT_EQ(one.ann->attachments.size(), content ? 1u : 0u);
  }
}

// A reply of the namespace shape libxml2 pays most for is an unreadable
// reply, read by no one: the list of "LBD" is empty, the details of "USIM"
// give only the account, and libxml2 is handed none of it.
TEST(ReplyReaders, TheNamespaceShapeIsAnUnreadableReply) {
  // The work tally is taken before both reads and compared after. A zero difference in
  // xmlBytesParsed shows that no byte of either body reached the XML parser.
  const std::string listed =
      testsupport::xmlNamespaceShape(R"(<Items><Item ID="1" Subject="s" CreateDate="2026-11-30 09:00:00"/>)",
                                     "</Items>", 1024 * 1024);
  const std::string details =
      testsupport::xmlNamespaceShape(R"(<Items><Item Name="USERID">7</Item>)", "</Items>", 1024 * 1024);
  const platform::WorkCounts before = platform::workTally();
  ResponseLBD list;
  list.unpackResolve(withBody("LBD", listed));
  ResponseUSIM user;
  user.unpackResolve(withBody("USIM bob", details));
  EXPECT_EQ((platform::workTally() - before).xmlBytesParsed, 0u);
  EXPECT_TRUE(list.annArray.empty());
  ASSERT_TRUE(user.user);
  EXPECT_EQ(user.user->userAccount, "bob");
  EXPECT_FALSE(user.user->userID);
}

TEST(ReplyReaders, MutatedRepliesNeverFail) {
  // Byte flips, cuts and splices of the golden reply bodies: every reader
  // returns, and every text it reads is valid UTF-8.
  std::vector<std::string> bodies;
  // Only golden rows with a body supply bodies; an empty list would make next() % bodies.size()
  // divide by zero.
  for (const auto& r : testsupport::readTable("reply_readers.tsv"))
    if (!r[3].empty()) bodies.push_back(r[3]);
  // A fixed seed and a linear congruential step (unsigned overflow gives the modulo 2^32) make
  // every run mutate alike, so any failure can be replayed.
  std::uint32_t seed = 777;
  auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
  // The specials include NUL, 0xff and a lone 0xc3 lead byte, to break markup and UTF-8 alike.
  // Subtracting one from sizeof leaves out only the literal's terminator and keeps the NUL written
  // inside.
  const char specials[] = "<>/&;\"'=!#[]\x00\xff\xc3";
  auto valid = [](const Fields& f) {
    for (const auto& [k, v] : f) EXPECT_EQ(platform::checkUtf8(v), platform::Utf8Status::Valid) << k;
  };
  for (int i = 0; i < 1500; ++i) {
    std::string body = bodies[next() % bodies.size()];
    // One to four edits, each replacing a byte with a special, erasing up to seven bytes (erase
    // clamps at the end) or inserting up to 39 bytes of another body. The loop stops once the body
    // is empty, since at is taken modulo its size.
    int edits = 1 + next() % 4;
    for (int e = 0; e < edits && !body.empty(); ++e) {
      std::size_t at = next() % body.size();
      switch (next() % 3) {
        case 0: body[at] = specials[next() % (sizeof specials - 1)]; break;
        case 1: body.erase(at, next() % 8); break;
        case 2: body.insert(at, bodies[next() % bodies.size()].substr(0, next() % 40)); break;
      }
    }
    // Each mutated body is read as LBD, RBD and USIM, and every field each reader gives must be
    // valid UTF-8.
    valid(readLBD(withBody("LBD", body)));
    valid(readRBD(withBody("RBD", body)));
    valid(readUSIM(withBody("USIM bob", body)));
  }
}
