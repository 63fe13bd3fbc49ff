/*
 * Checks that CommandStreamCutter yields the same commands however a byte stream is split into
 * chunks, and with CRLF as well as LF header lines. A sample stream covers multibyte text, percent
 * escapes, bodies holding line feeds, an empty body and back-to-back commands. `cut` feeds the
 * bytes chunk by chunk to one cutter, `describe` turns each command into a comparable string, and
 * `crlf` turns the sample's header lines into CRLF while leaving bodies byte for byte. Further
 * tests cover invalid UTF-8 and what `reset` drops.
 */
#include <gtest/gtest.h>

#include <random>

#include "core/CommandStreamCutter.h"

using namespace core;

namespace {

// A stream with the awkward parts: Chinese text in parameters, headers and
// bodies, a body holding line feeds, a zero-length body, a command without a
// body followed at once by the next.
std::string sampleStream() {
  std::string s;
  s += "CCL\nCmdID:1\n\n";
  // Content-Length 13 counts bytes, not characters: 你好 takes 6 bytes, the two line feeds 2 and
  // `world` 5.
  s += "MSG 1 张三%20李四 x\nCmdID:1\nSubject:会议%0A纪要\nContent-Length:13\n\n你好\n\nworld";
  s += "LSV 0 1\nCmdID:1\nContent-Length:0\n\n";
  s += "NTE NMSG 42\nCmdID:1\n\n";
  s += "RCM\nCmdID:1\nContent-Length:6\n\n\r\n\r\n\r\n";
  return s;
}

std::string crlf(const std::string& s) {
  // Header lines only: bodies are taken byte for byte.
  std::string out;
  std::size_t i = 0;
  while (i < s.size()) {
    std::size_t lf = s.find('\n', i);
    if (lf == std::string::npos) {
      out += s.substr(i);
      break;
    }
    std::string line = s.substr(i, lf - i);
    out += line + "\r\n";
    i = lf + 1;
    if (line.empty()) {
      // End of headers: copy the body of the command just ended, if any.
      std::size_t start = out.rfind("Content-Length:");
      std::size_t prevEnd = out.size();
      if (start != std::string::npos && out.find("\r\n\r\n", start) + 4 == prevEnd) {
        // Offset 15 skips `Content-Length:`. `stoul` stops at the `\r` after the digits.
        std::size_t n = std::stoul(out.substr(start + 15));
        out += s.substr(i, n);
        i += n;
      }
    }
  }
  return out;
}

// Parameters go in brackets and properties in braces (in the map's order), then the body in angle
// brackets, so two commands compare equal as strings exactly when all three parts match.
std::string describe(const KvxCommand& c) {
  std::string d;
  for (const auto& p : c.arrayParam) d += "[" + p + "]";
  for (const auto& [k, v] : c.dicProperty) d += "{" + k + "=" + v + "}";
  d += "<" + c.content + ">";
  return d;
}

// `splits` must be ascending offsets inside `bytes`. Each chunk runs from the previous split to
// the next one, and the tail after the last split is fed at the end.
std::vector<std::string> cut(const std::string& bytes, const std::vector<std::size_t>& splits) {
  CommandStreamCutter cutter;
  std::vector<std::string> out;
  std::size_t from = 0;
  auto sink = [&](KvxCommand& c) { out.push_back(describe(c)); };
  for (std::size_t s : splits) {
    cutter.parseDataStream(std::string_view(bytes).substr(from, s - from), sink);
    from = s;
  }
  cutter.parseDataStream(std::string_view(bytes).substr(from), sink);
  // After the whole stream, no partial command may remain buffered.
  EXPECT_TRUE(cutter.idle());
  return out;
}

}  // namespace

TEST(StreamCutter, WholeByteByByteAndRandomSplitsCutAlike) {
  const std::string s = sampleStream();
  auto whole = cut(s, {});
  ASSERT_EQ(whole.size(), 5u);
  // Header names come out lower-cased, and `%20` in a parameter and `%0A` in a header value are
  // decoded.
  EXPECT_EQ(whole[1], "[MSG][1][张三 李四][x]{cmdid=1}{content-length=13}{subject=会议\n纪要}<你好\n\nworld>");
  EXPECT_EQ(whole[4], "[RCM]{cmdid=1}{content-length=6}<\r\n\r\n\r\n>");

  std::vector<std::size_t> every;
  // A split before every byte past the first feeds the stream one byte at a time.
  for (std::size_t i = 1; i < s.size(); ++i) every.push_back(i);
  EXPECT_EQ(cut(s, every), whole);

  // Every single split point: inside UTF-8 sequences, the Content-Length
  // line, the empty line and the bodies.
  for (std::size_t i = 1; i < s.size(); ++i) EXPECT_EQ(cut(s, {i}), whole) << "split at " << i;

  // A fixed seed keeps the random splits repeatable. About one position in seven becomes a split.
  std::mt19937 rng(1);
  for (int round = 0; round < 200; ++round) {
    std::vector<std::size_t> splits;
    for (std::size_t i = 1; i < s.size(); ++i)
      if (rng() % 7 == 0) splits.push_back(i);
    EXPECT_EQ(cut(s, splits), whole);
  }
}

TEST(StreamCutter, CrLfReadsLikeLf) {
  const std::string s = sampleStream();
  const std::string t = crlf(s);
  // Guards that the conversion changed something, so the comparison is not a sample compared with
  // itself.
  ASSERT_NE(s, t);
  auto expected = cut(s, {});
  EXPECT_EQ(cut(t, {}), expected);
  std::vector<std::size_t> every;
  for (std::size_t i = 1; i < t.size(); ++i) every.push_back(i);
  EXPECT_EQ(cut(t, every), expected);
}

TEST(StreamCutter, InvalidUtf8LineDoesNotStopTheStream) {
  // The last command's parameter is a 3-byte sequence cut off after two bytes by the line end.
  std::string s = "MSG \xff\xfe\nK:\xc0\xaf\n\nCCL\n\nMSG \xe4\xbd\n\n";
  auto cmds = cut(s, {});
  ASSERT_EQ(cmds.size(), 3u);
  // Each invalid byte becomes its own U+FFFD (EF BF BD), and the next command is still read.
  EXPECT_EQ(cmds[0], "[MSG][\xef\xbf\xbd\xef\xbf\xbd]{k=\xef\xbf\xbd\xef\xbf\xbd}<>");
  EXPECT_EQ(cmds[1], "[CCL]<>");
  EXPECT_EQ(cmds[2], "[MSG][\xef\xbf\xbd\xef\xbf\xbd]<>");  // a cut-off character at a line end
}

TEST(StreamCutter, ResetForgetsThePartialCommand) {
  CommandStreamCutter cutter;
  std::vector<std::string> got;
  auto sink = [&](KvxCommand& c) { got.push_back(describe(c)); };
  // Content-Length is 5 but only 2 body bytes arrive, so the cutter is left mid-body.
  cutter.parseDataStream("MSG 1\nContent-Length:5\n\nab", sink);
  EXPECT_FALSE(cutter.idle());
  cutter.reset();
  EXPECT_TRUE(cutter.idle());
  cutter.parseDataStream("CCL\n\n", sink);
  EXPECT_EQ(got, (std::vector<std::string>{"[CCL]<>"}));
}

TEST(StreamCutter, ResetInsideTheSinkDropsTheRestOfTheChunk) {
  CommandStreamCutter cutter;
  int n = 0;
  // Three complete commands arrive in one chunk, but the reset made during the first callback
  // stops the rest of the chunk from being delivered.
  cutter.parseDataStream("A\n\nB\n\nC\n\n", [&](KvxCommand&) {
    ++n;
    cutter.reset();
  });
  EXPECT_EQ(n, 1);
}
