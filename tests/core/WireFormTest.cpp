/*
 * Tests the wire form of KvxCommand from both sides: percent escaping, writing the text form and
 * the length-prefixed file form, reading streams back at any split, the accessors for parameters
 * and properties, and small KvxBaseFun conversions. Most cases are driven by TSV tables whose
 * expected fields `parseWireFields` turns into a WireRow. Text streams are read with `cutAll`, and
 * file-form streams with FileFormReader through a small collector that keeps each finished
 * command. Written commands are read back to show that the writer and readers agree.
 */
#include <gtest/gtest.h>

#include <random>

#include "core/CommandReaders.h"
#include "core/FileFormReader.h"
#include "core/CommandStreamCutter.h"
#include "core/KvxBaseFun.h"
#include "core/KvxCommand.h"
#include "core/WireRows.h"
#include "support/TempDir.h"

using namespace core;

namespace {

// Compares all three parts a reader fills in: parameters with the verb, properties, and body.
void expectCommand(const KvxCommand& c, const WireRow& w) {
  EXPECT_EQ(c.arrayParam, w.params);
  EXPECT_EQ(c.dicProperty, w.props);
  EXPECT_EQ(c.content, w.body);
}

}  // namespace

// Each row is: kind, input, expected. For the `unescape` kind, both `replaceURLCode` and
// `URLDecode` must give the same result.
TEST(WireEscape, TableOfEscapesAndUnescapes) {
  for (const auto& r : testsupport::readTable("wire_escape.tsv")) {
    SCOPED_TRACE(r.at(0) + " [" + r.at(1) + "]");
    if (r.at(0) == "escape_doubled") {
      EXPECT_EQ(KvxBaseFun::toURLCode(r.at(1), PercentEscaping::Doubled), r.at(2));
    } else if (r.at(0) == "escape_unchanged") {
      EXPECT_EQ(KvxBaseFun::toURLCode(r.at(1), PercentEscaping::Unchanged), r.at(2));
    } else if (r.at(0) == "unescape") {
      EXPECT_EQ(KvxBaseFun::replaceURLCode(r.at(1)), r.at(2));
      EXPECT_EQ(KvxCommand::URLDecode(r.at(1)), r.at(2));
    } else ADD_FAILURE() << "unknown kind";
  }
}

TEST(WireEscape, AbsentStaysAbsent) {
  EXPECT_FALSE(KvxBaseFun::toURLCode(std::optional<std::string>{}, PercentEscaping::Doubled));
  EXPECT_FALSE(KvxBaseFun::replaceURLCode(std::optional<std::string>{}));
  // A present value is still decoded through the optional-taking overload.
  EXPECT_EQ(KvxBaseFun::replaceURLCode(std::optional<std::string>("a%20b")), "a b");
}

TEST(WireEscape, DoubledEscapingRoundTripsAnyText) {
  std::mt19937 rng(3);
  const std::string alphabet = "ab %\n\r:%%41中";
  for (int i = 0; i < 500; ++i) {
    std::string t;
    for (int n = rng() % 12; n > 0; --n) {
      std::size_t k = rng() % 9;
      // Index 8 is replaced by the whole three-byte 中, so no lone byte of it appears in the text.
      t += k == 8 ? std::string("中") : std::string(1, alphabet[k]);
    }
    // With doubled escaping, a literal `%` or `%%` in the text must come back unchanged.
    EXPECT_EQ(KvxBaseFun::replaceURLCode(KvxBaseFun::toURLCode(t, PercentEscaping::Doubled)), t) << t;
  }
}

TEST(WireWrite, TableOfTextForms) {
  for (const auto& r : testsupport::readTable("wire_write.tsv")) {
    SCOPED_TRACE(r.at(1));
    // Columns are: kind, expected text, command name, body, then the fields from column 4 on.
    WireRow w = parseWireFields(r, 4);
    KvxCommand c(r.at(2));
    c.content = r.at(3);
    c.arrayParam = w.params;
    c.dicProperty = w.props;
    c.cmdID = w.cmdID;
    bool isFile = r.at(0) == "file";
    auto percent = r.at(0) == "unchanged" ? PercentEscaping::Unchanged : PercentEscaping::Doubled;
    EXPECT_EQ(c.commandUTF8Encoding(isFile, percent), r.at(1));
    // Writing records whether the file form was asked for, on the command itself.
    EXPECT_EQ(c.isFileCMD, isFile);
  }
}

TEST(WireWrite, FileFormIsTheTextFormBehindItsBigEndianLength) {
  KvxCommand c("fupload");
  c.arrayParam = {"a b"};
  c.content = std::string(300, 'z');
  // The text form is written from a copy, because writing changes the command's own state (see
  // `isFileCMD` above) before the file form is written from `c`.
  std::string text = KvxCommand(c).commandUTF8Encoding(false, PercentEscaping::Doubled);
  std::string file = c.commandUTF8Encoding4File();
  ASSERT_EQ(file.size(), text.size() + 4);
  // The first four bytes are read as a big-endian length. For this command it must equal the text
  // form's size, 300 body bytes included.
  std::uint32_t n = (static_cast<unsigned char>(file[0]) << 24) | (static_cast<unsigned char>(file[1]) << 16) |
                    (static_cast<unsigned char>(file[2]) << 8) | static_cast<unsigned char>(file[3]);
  EXPECT_EQ(n, text.size());
  EXPECT_EQ(file.substr(4), text);
  EXPECT_NE(file.find("a%20b"), std::string::npos);  // a plain command is escaped in the file form too
}

// Each row's input must give exactly one command whether it is read whole, byte by byte, or at
// twenty random split sets of about one position in three.
TEST(WireRead, TableReadWholeByteByByteAndAtRandomSplits) {
  std::mt19937 rng(5);
  for (const auto& r : testsupport::readTable("wire_read.tsv")) {
    const std::string& input = r.at(0);
    SCOPED_TRACE(input);
    WireRow w = parseWireFields(r, 1);
    auto whole = cutAll(input, {});
    ASSERT_EQ(whole.size(), 1u);
    expectCommand(whole[0], w);
    EXPECT_TRUE(whole[0].isReceived);
    std::vector<std::size_t> every;
    for (std::size_t i = 1; i < input.size(); ++i) every.push_back(i);
    auto bytewise = cutAll(input, every);
    ASSERT_EQ(bytewise.size(), 1u);
    expectCommand(bytewise[0], w);
    for (int k = 0; k < 20; ++k) {
      std::vector<std::size_t> splits;
      for (std::size_t i = 1; i < input.size(); ++i)
        if (rng() % 3 == 0) splits.push_back(i);
      auto some = cutAll(input, splits);
      ASSERT_EQ(some.size(), 1u);
      expectCommand(some[0], w);
    }
  }
}

TEST(WireRead, WrittenCommandsReadBack) {
  KvxCommand c("MSG");
  // This covers an empty parameter, a space, a `%`, a line feed, multibyte text and a literal
  // `%41`, each of which must come back exactly as written.
  c.arrayParam = {"1", "", "a b%c\n", "中文", "x%41"};
  c.dicProperty = {{"subject", "hi there"}, {"type", "Text/Text"}};
  c.content = "body\nwith lines\r\n";
  auto cmds = cutAll(c.commandUTF8Encoding(false, PercentEscaping::Doubled), {});
  ASSERT_EQ(cmds.size(), 1u);
  std::vector<std::string> expected = {"MSG", "1", "", "a b%c\n", "中文", "x%41"};
  EXPECT_EQ(cmds[0].arrayParam, expected);
  // The property is found under the same name it was written with.
  EXPECT_EQ(cmds[0].GetProp("subject"), "hi there");
  EXPECT_EQ(cmds[0].content, c.content);
}

TEST(WireRead, UnchangedPercentDoesNotSurviveARoundTrip) {
  KvxCommand c("D");
  c.arrayParam = {"x%41"};
  auto cmds = cutAll(c.commandUTF8Encoding(false, PercentEscaping::Unchanged), {});
  ASSERT_EQ(cmds.size(), 1u);
  // Unchanged escaping writes `%41` as it stands, so the reader decodes it to `A`.
  EXPECT_EQ(cmds[0].GetParam(1), "xA");
}

// A received command keeps its verb at parameter 0, so `GetParam(1)` and `GetArg(1)` name the same
// value.
TEST(KvxCommandParams, ReceivedCommandsCountFromTheVerb) {
  auto cmds = cutAll("ERR 400\nmethod:PSW\n\n", {});
  ASSERT_EQ(cmds.size(), 1u);
  const KvxCommand& received = cmds[0];
  EXPECT_EQ(received.GetParam(0), "ERR");
  EXPECT_EQ(received.GetParam(1), "400");
  EXPECT_EQ(received.GetArg(1), "400");
  EXPECT_EQ(received.cmdName, "ERR");

  KvxCommand built("PSW");
  built.AppendSParam(std::string("old"));
  // An absent value appends nothing, which is why `-42` is argument 2 and parameter 2 is absent.
  built.AppendSParam(std::nullopt);
  built.AppendNParam(-42);
  EXPECT_EQ(built.GetParam(0), "old");
  EXPECT_EQ(built.GetArg(1), "old");
  EXPECT_EQ(built.GetArg(2), "-42");
  EXPECT_EQ(built.GetParamInt(1), -42);
  // Index -1 or an index past the end gives no value, and `GetParamInt` gives 0 there.
  EXPECT_FALSE(built.GetParam(-1));
  EXPECT_FALSE(built.GetParam(2));
  EXPECT_EQ(built.GetParamInt(9), 0);
  EXPECT_TRUE(built.RemoveParam(0));
  EXPECT_FALSE(built.RemoveParam(5));
  EXPECT_EQ(built.GetParamCount(), 1u);
}

TEST(KvxCommandProps, NamesAreLowerCasedAndAbsentValuesIgnored) {
  KvxCommand c;
  // Names are stored lower-cased, so lookups by any case find them. An absent value adds no
  // property, which leaves a count of 2.
  c.SetProp("Subject", std::optional<std::string>("Hi"));
  c.SetProp("Gone", std::optional<std::string>());
  c.SetProp("Count", std::int64_t{12});
  EXPECT_EQ(c.GetProp("SUBJECT"), "Hi");
  EXPECT_FALSE(c.GetProp("gone"));
  EXPECT_EQ(c.GetPropInt("count"), 12);
  EXPECT_EQ(c.GetPropInt("missing"), 0);
  EXPECT_EQ(c.GetPropCount(), 2u);
  EXPECT_TRUE(c.GetPropName(1));
  EXPECT_FALSE(c.GetPropName(2));
  EXPECT_FALSE(c.GetPropData(2));
  c.SetMethod("MSG");
  // The text is split at spaces, and each piece is then unescaped, so `a%20b` becomes the single
  // parameter `a b`.
  c.SetParam("a%20b c");
  EXPECT_EQ(c.arrayParam, (std::vector<std::string>{"MSG", "a b", "c"}));
  // Properties are written in name order as `name:value` lines.
  EXPECT_EQ(c.toString(), "MSG MSG a%20b c\ncount:12\nsubject:Hi\n");
}

TEST(WireRead, BadContentLengthDropsTheCommandAndTheStreamGoesOn) {
  // Lengths whose end cannot be known; a number over the cap is another case (ReadLimitsTest).
  for (std::string bad : {"-5", "abc", "99999999999999999999", "12x", "- 3"}) {
    SCOPED_TRACE(bad);
    std::string stream = "MSG 1\nContent-Length:" + bad + "\n\nCCL\nCmdID:1\n\n";
    auto cmds = cutAll(stream, {});
    ASSERT_EQ(cmds.size(), 1u);
    EXPECT_EQ(cmds[0].cmdName, "CCL");
  }
  // Spaces around the number are accepted. With no body bytes yet, nothing is emitted.
  auto ok = cutAll("X\nContent-Length: 67108864 \n\n", {});
  EXPECT_TRUE(ok.empty());  // 64 MiB exactly is allowed: it waits for its body
}

TEST(WireRead, BodyStopsAtItsLengthAndNoLengthMeansNoBody) {
  // `B` starts right after the two body bytes, with no separator. `C` has no length and so no
  // body.
  auto cmds = cutAll("A\nContent-Length:2\n\nxyB\n\nC 1\n\n", {});
  ASSERT_EQ(cmds.size(), 3u);
  EXPECT_EQ(cmds[0].content, "xy");
  EXPECT_EQ(cmds[1].cmdName, "B");
  EXPECT_EQ(cmds[2].arrayParam, (std::vector<std::string>{"C", "1"}));
}

namespace {

// The file client's read loop, collecting what it hands on.
struct FileFormCommands {
  FileFormReader reader;
  std::vector<KvxCommand> done;
  // Returns what the reader returns for the chunk. Finished commands are moved into `done`.
  bool feed(std::string_view bytes) {
    return reader.received(bytes, [this](KvxCommand& c) { done.push_back(std::move(c)); });
  }
};

}  // namespace

TEST(WireFileForm, TableReadWholeAndByteByByte) {
  for (const auto& r : testsupport::readTable("wire_file_form.tsv")) {
    const std::string& input = r.at(0);
    SCOPED_TRACE(input);
    WireRow w = parseWireFields(r, 1);
    FileFormCommands whole;
    whole.feed(input);
    ASSERT_EQ(whole.done.size(), 1u);
    expectCommand(whole.done[0], w);
    EXPECT_TRUE(whole.done[0].isFileCMD);
    // `buffer()` must hold exactly the bytes after the single command, as listed in the row.
    EXPECT_EQ(whole.reader.buffer(), w.rest);

    FileFormCommands bytewise;
    // Feeds one byte at a time, with a new view each call, so the reader must keep its own partial
    // state.
    for (char c : input) bytewise.feed(std::string_view(&c, 1));
    ASSERT_EQ(bytewise.done.size(), 1u);
    expectCommand(bytewise.done[0], w);
    EXPECT_EQ(bytewise.reader.buffer(), w.rest);
  }
}

TEST(WireFileForm, WrittenFileFormReadsBackInSequence) {
  std::string stream;
  for (int i = 0; i < 3; ++i) {
    KvxCommand c("fdata");
    c.isFileCMD = true;
    c.arrayParam = {std::to_string(i), "name with space"};
    c.dicProperty = {{"content-length", "0"}};
    // Bodies are 100, 101 and 102 bytes of `a`, `b` and `c`, and properties are cleared, so the
    // writer's own Content-Length is what remains.
    c.content = std::string(100 + i, static_cast<char>('a' + i));
    c.dicProperty.clear();
    std::string f = c.commandUTF8Encoding4File();
    // The writer says "Content-Length"; the file server's replies use the lower-case name.
    auto pos = f.find("Content-Length");
    // 14 is the length of `Content-Length`, replaced in place so the length prefix stays correct.
    f.replace(pos, 14, "content-length");
    stream += f;
  }
  FileFormCommands d;
  std::mt19937 rng(9);
  for (std::size_t i = 0; i < stream.size();) {
    // Chunks are 1 to 40 bytes, so command boundaries fall at random places within chunks.
    std::size_t n = 1 + rng() % 40;
    d.feed(std::string_view(stream).substr(i, n));
    i += n;
  }
  ASSERT_EQ(d.done.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    // The parameter written as `name with space` reads back as three words.
    EXPECT_EQ(d.done[i].arrayParam, (std::vector<std::string>{"fdata", std::to_string(i), "name", "with", "space"}));
    EXPECT_EQ(d.done[i].content, std::string(100 + i, static_cast<char>('a' + i)));
  }
}

TEST(WireFileForm, BadContentLengthFailsAndDiscardsTheBuffer) {
  for (std::string bad : {"-1", "abc", "99999999999999999999"}) {
    FileFormCommands d;
    // The four-byte prefix is the big-endian length 16. A bad length fails the call, delivers
    // nothing and empties the buffer.
    EXPECT_FALSE(d.feed(std::string("\0\0\0\x10", 4) + "fget\ncontent-length:" + bad + "\n\nrest of stream")) << bad;
    EXPECT_TRUE(d.done.empty());
    EXPECT_TRUE(d.reader.buffer().empty());
    // The rest of that connection's bytes are ignored.
    EXPECT_FALSE(d.feed(std::string("\0\0\0\x0b", 4) + "fok\nfguid:Z\n\n"));
    EXPECT_TRUE(d.done.empty());
  }
}

TEST(KvxBaseFun, SmallConversions) {
  // The `%20` between date and time is accepted as a separator. Text that is not a date gives no
  // value.
  EXPECT_EQ(KvxBaseFun::parseServerTimeToLocal(std::string("2024-05-01%2012:30:45")), 1714566645);
  EXPECT_FALSE(KvxBaseFun::parseServerTimeToLocal(std::nullopt));
  EXPECT_FALSE(KvxBaseFun::parseServerTimeToLocal(std::string("yesterday")));
  // Only codes 3, 5, 6 and 7 among those tried count as online.
  for (int code : {3, 5, 6, 7}) EXPECT_TRUE(KvxBaseFun::userIsOnline(code)) << code;
  for (int code : {0, 1, 2, 4, 8, -3}) EXPECT_FALSE(KvxBaseFun::userIsOnline(code)) << code;
  // Leading spaces and a sign are accepted, parsing stops at the first non-digit, no digits gives
  // 0, and overflow saturates at INT64_MAX.
  EXPECT_EQ(KvxBaseFun::integerValue("  -42abc"), -42);
  EXPECT_EQ(KvxBaseFun::integerValue("+7"), 7);
  EXPECT_EQ(KvxBaseFun::integerValue("x1"), 0);
  EXPECT_EQ(KvxBaseFun::integerValue("99999999999999999999999"), INT64_MAX);
}

TEST(KvxBaseFun, AesUsesASixteenByteKeyAndFailsOnDamagedInput) {
  // Only the first 16 key bytes are used, since decrypting with them alone recovers the text. The
  // 11-byte text fills a single 16-byte block.
  auto enc = KvxBaseFun::AES256EncryptWithKey("secret text", "0123456789abcdefIGNORED");
  ASSERT_TRUE(enc);
  EXPECT_EQ(enc->size(), 16u);
  EXPECT_EQ(KvxBaseFun::AES256DecryptWithKey(*enc, "0123456789abcdef"), "secret text");
  auto shortKey = KvxBaseFun::AES256EncryptWithKey("x", "k");
  // A one-byte key decrypts the same as that byte followed by zero bytes. Input whose length is
  // not a multiple of 16 fails.
  EXPECT_EQ(KvxBaseFun::AES256DecryptWithKey(*shortKey, std::string("k\0\0", 3)), "x");
  EXPECT_FALSE(KvxBaseFun::AES256DecryptWithKey("not a multiple of 16", "k"));
}
