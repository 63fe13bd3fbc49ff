// Feeds random bytes, cut at random points, to both command readers: the
// stream reader of the text-form connections (through the dispatcher) and the
// file-form reader. Besides crashes and sanitizer reports it checks that
// where the bytes are cut never changes the commands read, with the usual
// length limits and with small ones that the inputs reach (a command over a
// limit is skipped the same way wherever the stream is cut), and that no
// reader ever holds more than its limits allow.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "core/CommandStreamCutter.h"
#include "core/KvxCommand.h"
#include "core/ResponseERR.h"
#include "core/UnpackParse.h"

namespace {

std::string describe(const core::KvxCommand& c) {
  std::string d;
  for (const auto& p : c.arrayParam) d += "[" + p + "]";
  for (const auto& [k, v] : c.dicProperty) d += "{" + k + "=" + v + "}";
  d += "<" + c.content + ">";
  return d;
}

struct Collector : core::UnpacketParserDelegate {
  std::vector<std::string>* out = nullptr;
  void handleResponse(const core::KvxCommand& c) override {
    out->push_back(describe(c));
    core::ResponseERR err;
    err.unpackResolve(c);
    (void)c.GetArg(3);
    (void)c.GetParamInt(2);
  }
};

// Small enough for inputs of a few kilobytes to go over every limit.
constexpr core::ReadLimits kSmallLimits{64, 256, 512};

std::vector<std::string> readStream(std::string_view bytes, const std::vector<std::size_t>& cuts,
                                    const core::ReadLimits& limits) {
  std::vector<std::string> out;
  core::UnpackParse dispatcher;
  Collector collector;
  collector.out = &out;
  for (const char* verb : {"MSG", "RCM", "ERR", "CCL", ""}) dispatcher.registerResponseDelegate(&collector, verb);
  core::CommandStreamCutter cutter("fuzz", core::LineCodec::Utf8, limits);
  auto sink = [&](core::KvxCommand& c) {
    if (static_cast<std::int64_t>(c.content.size()) > limits.body) std::abort();
    if (!c.arrayParam.empty() && dispatcher.receiverCount(c.arrayParam[0]) == 0) out.push_back(describe(c));
    dispatcher.parseUnpack(c);
  };
  auto feed = [&](std::string_view chunk) {
    cutter.parseDataStream(chunk, sink);
    if (cutter.heldLineBytes() > limits.line) std::abort();
  };
  std::size_t from = 0;
  for (std::size_t cut : cuts) {
    feed(bytes.substr(from, cut - from));
    from = cut;
  }
  feed(bytes.substr(from));
  dispatcher.unregisterAllResponseDelegate(&collector);
  return out;
}

// The file-server client's loop; a failed command ends the connection.
std::vector<std::string> readFileForm(std::string_view bytes, const std::vector<std::size_t>& cuts,
                                      const core::ReadLimits& limits) {
  std::vector<std::string> out;
  std::string buffer;
  std::size_t readPos = 0;
  std::optional<core::KvxCommand> cmd;
  bool failed = false;
  auto feed = [&](std::string_view chunk) {
    if (failed) return;
    buffer.append(chunk);
    for (;;) {
      if (buffer.empty() || readPos >= buffer.size()) break;
      if (!cmd) cmd.emplace();
      readPos = cmd->loadFromDataForFile(buffer, readPos, limits);
      if (cmd->loadDataFailed()) {
        out.push_back("failed");
        failed = true;
        return;
      }
      if (static_cast<std::int64_t>(cmd->content.size()) > limits.body) std::abort();
      if (cmd->loadDataIsOK()) {
        out.push_back(cmd->isDamaged() ? std::string("dropped") : describe(*cmd));
        cmd.reset();
        continue;
      }
      if (cmd->loadDataWait()) break;
    }
    // What is kept between reads: at most the start of one line.
    if (buffer.size() > limits.line + 4) std::abort();
  };
  std::size_t from = 0;
  for (std::size_t cut : cuts) {
    feed(bytes.substr(from, cut - from));
    from = cut;
  }
  feed(bytes.substr(from));
  if (cmd && !failed) out.push_back("partial:" + describe(*cmd));
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider fdp(data, size);
  std::size_t ncuts = fdp.ConsumeIntegralInRange<std::size_t>(0, 16);
  std::vector<std::size_t> raw;
  for (std::size_t i = 0; i < ncuts; ++i) raw.push_back(fdp.ConsumeIntegral<std::uint16_t>());
  std::string bytes = fdp.ConsumeRemainingBytesAsString();
  std::vector<std::size_t> cuts;
  for (std::size_t c : raw) cuts.push_back(bytes.empty() ? 0 : c % (bytes.size() + 1));
  std::sort(cuts.begin(), cuts.end());

  for (const core::ReadLimits& limits : {core::ReadLimits{}, kSmallLimits}) {
    if (readStream(bytes, {}, limits) != readStream(bytes, cuts, limits)) std::abort();

    auto whole = readFileForm(bytes, {}, limits);
    // A command still waiting for its body holds different parts of it
    // depending on the cuts; compare complete ones only.
    auto split = readFileForm(bytes, cuts, limits);
    if (!whole.empty() && whole.back().rfind("partial:", 0) == 0) whole.pop_back();
    if (!split.empty() && split.back().rfind("partial:", 0) == 0) split.pop_back();
    if (whole != split) std::abort();
  }
  return 0;
}
