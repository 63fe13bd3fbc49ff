#pragma once
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/CommandStreamCutter.h"
#include "core/KvxCommand.h"

// The text-form stream cut at the given offsets; the commands it yields.
inline std::vector<core::KvxCommand> cutAll(const std::string& bytes, const std::vector<std::size_t>& splits,
                                            core::ReadLimits limits = {}) {
  core::CommandStreamCutter cutter("test", core::LineCodec::Utf8, limits);
  std::vector<core::KvxCommand> out;
  std::size_t from = 0;
  auto sink = [&](core::KvxCommand& c) { out.push_back(std::move(c)); };
  for (std::size_t s : splits) {
    cutter.parseDataStream(std::string_view(bytes).substr(from, s - from), sink);
    from = s;
  }
  cutter.parseDataStream(std::string_view(bytes).substr(from), sink);
  return out;
}

// Drives the file-form reader like the file-server client: one growing
// buffer, the location it returns, and a fresh command after each one.
// Commands over the limits are counted as dropped.
struct FileFormDriver {
  core::ReadLimits limits;
  std::string buffer;
  std::size_t readPos = 0;
  std::optional<core::KvxCommand> cmd;
  std::vector<core::KvxCommand> done;
  int failures = 0;
  int dropped = 0;
  std::size_t largestBuffer = 0;

  void feed(std::string_view bytes) {
    buffer.append(bytes);
    largestBuffer = std::max(largestBuffer, buffer.size());
    for (int guard = 0; guard < 100000; ++guard) {
      if (buffer.empty() || readPos >= buffer.size()) return;
      if (!cmd) cmd.emplace();
      readPos = cmd->loadFromDataForFile(buffer, readPos, limits);
      if (cmd->loadDataFailed()) {
        ++failures;
        cmd.reset();
        continue;
      }
      if (cmd->loadDataIsOK()) {
        if (cmd->isDamaged())
          ++dropped;
        else
          done.push_back(std::move(*cmd));
        cmd.reset();
        continue;
      }
      if (cmd->loadDataWait()) return;
    }
    ADD_FAILURE() << "file-form reader does not make progress";
  }
};
