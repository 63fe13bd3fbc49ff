// The messaging connection's receive path: received bytes cut into commands
// and dispatched to a receiver, on a realistic mix of heartbeats, list
// records and chat messages with 200-character Chinese bodies, read in 4 KiB
// chunks as the socket delivers them. The baseline only splits the same
// bytes at line feeds with memchr.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/CommandStreamCutter.h"
#include "core/UnpackParse.h"

namespace {

// Counts each dispatched command and its content bytes; the command count is what proves no
// command was lost between cutting and dispatch.
struct Counter : core::UnpacketParserDelegate {
  std::size_t commands = 0;
  std::size_t bytes = 0;
  void handleResponse(const core::KvxCommand& c) override {
    ++commands;
    bytes += c.content.size();
  }
};

struct Mix {
  std::string bytes;
  std::size_t commands = 0;
};

Mix makeMix() {
  Mix mix;
  std::string body;
  const char* han = "你我他她们的是在有和人这中大为上个国不以会";
  // Each of the 20 Han characters takes 3 bytes in UTF-8, so i % 20 cycles through them and the
  // body ends up 200 characters, 600 bytes.
  for (int i = 0; i < 200; ++i) body.append(han + 3 * (i % 20), 3);
  // Whole rounds are appended until the stream reaches 4 MiB (4,194,304 bytes), so the last round
  // may overshoot it.
  for (int round = 0; mix.bytes.size() < (4u << 20); ++round) {
    // Two heartbeats.
    mix.bytes += "SCL\nCmdID:1\n\n";
    mix.bytes += "CCL 3\nCmdID:1\n\n";
    // Five directory records.
    for (int k = 0; k < 5; ++k) {
      std::string id = std::to_string(100000 + round * 5 + k);
      mix.bytes += "LSV 0 " + id + " 1 " + id +
                   "\nCmdID:1\nname:张三" + std::to_string(k) +
                   "\nunit:研发部%20第二组\nmobile:13800138000\nemail:user" + id +
                   "@example.com\nsign:今天天气很好%0A明天见\nstatus:3\n\n";
    }
    // Three chat messages.
    for (int k = 0; k < 3; ++k) {
      // Content-Length carries body.size(), 600, and the body follows the blank line with no
      // trailing line feed.
      mix.bytes += "MSG 1 alice bob\nCmdID:1\nmsgid:6F9619FF8B86D011B42D00C04FC964FF\ntype:Text/Text"
                   "\nsendtime:2024-05-01%2012:30:45\nsubject:\nContent-Length:" +
                   std::to_string(body.size()) + "\n\n" + body;
    }
    // 2 heartbeats + 5 records + 3 messages = 10 commands per round.
    mix.commands += 10;
  }
  return mix;
}

const Mix& mix() {
  // Built once on first use and shared by both benchmarks, so building the 4 MiB stream is never
  // timed.
  static const Mix m = makeMix();
  return m;
}

constexpr std::size_t kChunk = 4096;

void BM_ReceivePath(benchmark::State& state) {
  const Mix& m = mix();
  core::UnpackParse dispatcher;
  Counter counter;
  for (const char* verb : {"SCL", "CCL", "LSV", "MSG"}) dispatcher.registerResponseDelegate(&counter, verb);
  for (auto _ : state) {
    // A fresh cutter each pass, so no partial command left from one pass runs into the next.
    core::CommandStreamCutter cutter;
    // Chunks of 4096 bytes cut commands at arbitrary points; substr clamps the final chunk to what
    // remains.
    for (std::size_t at = 0; at < m.bytes.size(); at += kChunk)
      cutter.parseDataStream(std::string_view(m.bytes).substr(at, kChunk),
                             [&](core::KvxCommand& c) { dispatcher.parseUnpack(c); });
  }
  // The counter accumulates over all iterations, so the expected total is commands per pass times
  // iterations.
  if (counter.commands != m.commands * state.iterations()) state.SkipWithError("commands lost");
  state.SetBytesProcessed(static_cast<std::int64_t>(m.bytes.size() * state.iterations()));
  state.SetItemsProcessed(static_cast<std::int64_t>(m.commands * state.iterations()));
  // Removes the counter's registrations before the counter goes out of scope.
  dispatcher.unregisterAllResponseDelegate(&counter);
}
BENCHMARK(BM_ReceivePath)->Unit(benchmark::kMillisecond);

void BM_BaselineMemchrLines(benchmark::State& state) {
  const Mix& m = mix();
  std::size_t lines = 0;
  for (auto _ : state) {
    for (std::size_t at = 0; at < m.bytes.size(); at += kChunk) {
      std::string_view chunk = std::string_view(m.bytes).substr(at, kChunk);
      const char* p = chunk.data();
      const char* end = p + chunk.size();
      // Line feeds are only counted, never joined across chunk boundaries, which is the minimum
      // work any splitter must do.
      while (const void* lf = std::memchr(p, '\n', static_cast<std::size_t>(end - p))) {
        ++lines;
        p = static_cast<const char*>(lf) + 1;
      }
    }
    // Keeps the count observable so the scan is not optimised away.
    benchmark::DoNotOptimize(lines);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(m.bytes.size() * state.iterations()));
  // Items are reported as commands, not lines, so its rate compares directly with the receive
  // path.
  state.SetItemsProcessed(static_cast<std::int64_t>(m.commands * state.iterations()));
}
BENCHMARK(BM_BaselineMemchrLines)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
