// What the command readers keep of a received command stays bounded: a line
// or header block over its limit, or a body over its cap, is skipped up to
// the end of its command, which is dropped; the next command is read.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/CommandReaders.h"
#include "core/CommandStreamCutter.h"
#include "core/FileTransfers.h"
#include "core/KvxCommand.h"
#include "core/NotificationNames.h"
#include "core/FileManagerFixture.h"

using namespace core;

namespace {

// Small limits, so that the cases stay short.
constexpr ReadLimits kSmall{20, 64, 32};

std::vector<std::string> verbsOf(const std::vector<KvxCommand>& commands) {
  std::vector<std::string> verbs;
  for (const auto& c : commands) verbs.push_back(c.cmdName);
  return verbs;
}

struct LimitCase {
  const char* what;
  std::string stream;
};

// Each stream holds one command over a limit between "A" and "Z".
std::vector<LimitCase> textCases() {
  return {
      {"first line too long", "A\n\n" + std::string(22, 'x') + " 1\nCmdID:1\n\nZ\n\n"},
      {"first line too long, with its body", "A\n\n" + std::string(40, 'x') + "\nContent-Length:5\n\nbodyZZ\n\n"},
      {"header line too long", "A\n\nMSG 1\nSubject:" + std::string(30, 's') + "\n\nZ\n\n"},
      {"header block too long", "A\n\nMSG\n" + [] {
         std::string lines;
         for (int i = 0; i < 10; ++i) lines += "P" + std::to_string(i) + ":0123456789\n";
         return lines;
       }() + "Content-Length:3\n\nabcZ\n\n"},
      {"body over the cap", "A\n\nMSG 1\nContent-Length:40\n\n" + std::string(40, '\n') + "Z\n\n"},
      {"line over the limit in carriage returns", "A\n\nMSG" + std::string(20, '\r') + "\n\nZ\n\n"},
  };
}

}  // namespace

TEST(ReadLimits, TextFormCommandOverALimitIsSkippedWhereverTheStreamIsCut) {
  for (const auto& c : textCases()) {
    SCOPED_TRACE(c.what);
    auto whole = cutAll(c.stream, {}, kSmall);
    EXPECT_EQ(verbsOf(whole), (std::vector<std::string>{"A", "Z"}));
    std::vector<std::size_t> everyByte;
    for (std::size_t i = 1; i < c.stream.size(); ++i) everyByte.push_back(i);
    EXPECT_EQ(verbsOf(cutAll(c.stream, everyByte, kSmall)), (std::vector<std::string>{"A", "Z"}));
  }
}

TEST(ReadLimits, CommandsWithinTheLimitsAreRead) {
  std::string atLimits = "MSG " + std::string(16, 'p') + "\nContent-Length:32\n\n" + std::string(32, 'b');
  auto got = cutAll(atLimits, {}, kSmall);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].content, std::string(32, 'b'));
}

TEST(ReadLimits, EndlessLineHoldsAtMostTheLineLimitAndTheNextCommandIsRead) {
  CommandStreamCutter cutter;  // the real limits: 1 MiB a line
  std::vector<std::string> got;
  auto sink = [&](KvxCommand& c) { got.push_back(c.cmdName); };
  cutter.parseDataStream("CCL\n\n", sink);
  const std::string chunk(64 * 1024, 'x');
  std::size_t most = 0;
  for (int i = 0; i < 80; ++i) {  // 5 MiB without a line feed
    cutter.parseDataStream(chunk, sink);
    most = std::max(most, cutter.heldLineBytes());
  }
  EXPECT_LE(most, ReadLimits{}.line);
  cutter.parseDataStream("\nCmdID:1\n\nSCL 1\nCmdID:1\n\n", sink);
  EXPECT_EQ(got, (std::vector<std::string>{"CCL", "SCL"}));
  EXPECT_TRUE(cutter.idle());
}

TEST(ReadLimits, RoutedBodyBypassesTheCapAndTheCommand) {
  CommandStreamCutter cutter("test", LineCodec::Utf8, ReadLimits{32, 128, 32});
  std::string written;
  std::vector<KvxCommand> got;
  cutter.setBodyRouter([&](const KvxCommand& header) -> CommandStreamCutter::BodyWriter {
    if (header.cmdName != "DDNF") return {};
    EXPECT_EQ(header.m_nBodySize, 100);
    return [&](std::string_view piece) { written.append(piece); };
  });
  std::string body;
  for (int i = 0; i < 100; ++i) body += static_cast<char>('a' + i % 26);
  std::string stream = "DDNF 16\nfilename:a.pdf\nContent-Length:100\n\n" + body + "MSG\nContent-Length:3\n\nxyz";
  for (std::size_t i = 0; i < stream.size(); i += 7)
    cutter.parseDataStream(std::string_view(stream).substr(i, 7), [&](KvxCommand& c) { got.push_back(c); });
  EXPECT_EQ(written, body);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].cmdName, "DDNF");
  EXPECT_TRUE(got[0].content.empty());
  EXPECT_EQ(got[0].GetProp("filename"), "a.pdf");
  EXPECT_EQ(got[1].content, "xyz");  // not routed: read as usual
}

namespace {

std::string frame(const std::string& text) {
  auto n = static_cast<std::uint32_t>(text.size());
  std::string out{static_cast<char>(n >> 24), static_cast<char>(n >> 16), static_cast<char>(n >> 8),
                  static_cast<char>(n)};
  return out + text;
}

// The file client's transfer state with its own read loop, on the test
// thread; replies it takes are seen in its records and its notices.
struct FileReplies {
  explicit FileReplies(ReadLimits limits = {})
      : transfers(notifications, context, [](std::function<void()> task) { task(); }, limits) {
    token = notifications.observe(notifications::kNoticationFileInfoGetData,
                                  [this](const platform::Notification& n) { infos.push_back(*platform::objectAs<std::string>(n)); });
  }
  platform::NotificationCenter notifications;
  filetest::RecordingContext context;
  FileTransfers transfers;
  platform::ObserverToken token;
  std::vector<std::string> infos;  // guids of the "finfo" replies taken
};

}  // namespace

// Each stream holds one "finfo" of the guid H over a limit between the
// replies for A and Z: H is never taken, Z is, however the bytes arrive.
TEST(ReadLimits, FileFormReplyOverALimitIsSkippedWhereverTheStreamIsCut) {
  std::string headerBlock;
  for (int i = 0; i < 10; ++i) headerBlock += "p" + std::to_string(i) + ":0123456789\n";
  const std::vector<LimitCase> cases = {
      {"first line too long", frame("finfo " + std::string(30, 'f') + "\nfguid:H\n\n")},
      {"header line too long", frame("finfo\nfguid:H\nfname:" + std::string(30, 'g') + "\n\n")},
      {"header block too long", frame("finfo\nfguid:H\n" + headerBlock + "\n")},
      {"body over the cap", frame("finfo\nfguid:H\ncontent-length:40\n\n" + std::string(40, '\n'))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string stream = frame("finfo\nfguid:A\n\n") + c.stream + frame("finfo\nfguid:Z\n\n");
    for (bool byteByByte : {false, true}) {
      SCOPED_TRACE(byteByByte ? "byte by byte" : "whole");
      FileReplies replies(kSmall);
      std::size_t largest = 0;
      if (byteByByte) {
        for (char ch : stream) {
          EXPECT_TRUE(replies.transfers.received(std::string_view(&ch, 1)));
          largest = std::max(largest, replies.transfers.bufferedBytes());
        }
      } else {
        EXPECT_TRUE(replies.transfers.received(stream));
      }
      EXPECT_EQ(replies.infos, (std::vector<std::string>{"A", "Z"}));
      EXPECT_EQ(replies.transfers.attDict().count("H"), 0u);
      EXPECT_EQ(replies.transfers.bufferedBytes(), 0u);
      if (byteByByte) {
        EXPECT_LE(largest, kSmall.line + 5);
      }
    }
  }
}

TEST(ReadLimits, FileFormEndlessLineKeepsTheBufferBounded) {
  FileReplies replies;  // the real limits: 1 MiB a line
  auto& transfers = replies.transfers;
  EXPECT_TRUE(transfers.received(std::string("\0\0\0\x10", 4) + "finfo"));
  const std::string chunk(64 * 1024, 'x');
  for (int i = 0; i < 40; ++i) {
    EXPECT_TRUE(transfers.received(chunk));
    EXPECT_LE(transfers.bufferedBytes(), ReadLimits{}.line + 4);
  }
  EXPECT_TRUE(transfers.received("\nfguid:H\n\n"));
  EXPECT_TRUE(transfers.received(frame("finfo\nfguid:Z\n\n")));
  EXPECT_EQ(replies.infos, std::vector<std::string>{"Z"});
}
