// The stream cutter with GB18030 lines (the document server's connection).
#include <gtest/gtest.h>

#include "core/CommandStreamCutter.h"
#include "platform/Text.h"

using namespace core;

namespace {

// Feeds the stream in exactly two pieces split at "at", which must not exceed the stream's size.
// Both pieces go to the same cutter, so it must carry any partial line across the split.
std::vector<KvxCommand> cut(CommandStreamCutter& cutter, const std::string& bytes, std::size_t at) {
  std::vector<KvxCommand> out;
  auto sink = [&](KvxCommand& c) { out.push_back(std::move(c)); };
  cutter.parseDataStream(std::string_view(bytes).substr(0, at), sink);
  cutter.parseDataStream(std::string_view(bytes).substr(at), sink);
  return out;
}

TEST(CommandStreamCutterCodec, Gb18030LinesCutAnywhereDecodeTheSame) {
  const std::string head = platform::utf8ToGb18030("DLSD 名称 😀\r\nCmdID:1\nfilename:报告%20一.txt\nContent-Length:4\n\n");
  // The four body bytes follow a Content-Length of 4 and are kept as raw GB18030, never decoded.
  const std::string bytes = head + "\xb1\xa8\xb8\xe6";  // the body stays as received
  // Every split point is tried, including those inside multi-byte GB18030 characters, with a fresh
  // cutter each time so no state leaks between runs.
  for (std::size_t at = 0; at <= bytes.size(); ++at) {
    CommandStreamCutter cutter("document", LineCodec::Gb18030);
    auto commands = cut(cutter, bytes, at);
    ASSERT_EQ(commands.size(), 1u) << "cut at " << at;
    EXPECT_EQ(commands[0].arrayParam, (std::vector<std::string>{"DLSD", "名称", "😀"})) << "cut at " << at;
    // The %20 in the property is unescaped to a space, and the name is read back as UTF-8.
    EXPECT_EQ(commands[0].GetProp("filename"), "报告 一.txt") << "cut at " << at;
    EXPECT_EQ(commands[0].content, "\xb1\xa8\xb8\xe6");
  }
}

TEST(CommandStreamCutterCodec, BadGb18030BytesReadAsReplacementCharacters) {
  CommandStreamCutter cutter("document", LineCodec::Gb18030);
  // The lone 0x81 byte is an incomplete GB18030 sequence. Splitting at 4 puts it in the second
  // piece.
  auto commands = cut(cutter, std::string("X a\x81\n\n"), 4);
  ASSERT_EQ(commands.size(), 1u);
  ASSERT_EQ(commands[0].arrayParam.size(), 2u);
  // The UTF-8 bytes of the replacement character U+FFFD stand in for the bad byte.
  EXPECT_NE(commands[0].arrayParam[1].find("\xef\xbf\xbd"), std::string::npos);
}

TEST(CommandStreamCutterCodec, ResetForgetsAPartialLine) {
  CommandStreamCutter cutter("document", LineCodec::Gb18030);
  std::vector<KvxCommand> out;
  auto sink = [&](KvxCommand& c) { out.push_back(std::move(c)); };
  cutter.parseDataStream("DLRI\nCmd", sink);
  // Without the reset, the held "Cmd" would join the next data and spoil its first header line.
  cutter.reset();
  EXPECT_TRUE(cutter.idle());
  cutter.parseDataStream("DUSE\nroles:R\n\n", sink);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].cmdName, "DUSE");
  EXPECT_EQ(out[0].GetProp("roles"), "R");
}

}  // namespace
