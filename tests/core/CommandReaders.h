/*
 * Test helper that feeds a text-form command stream to a single UTF-8 cutter in pieces and gathers
 * the commands it yields. Tests use it to check that the result does not depend on where the
 * stream is split.
 */
#pragma once
#include <gtest/gtest.h>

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
  // Each offset ends one piece and starts the next. The offsets must be ascending and no larger
  // than the stream, and the remainder after the last offset is always fed.
  for (std::size_t s : splits) {
    cutter.parseDataStream(std::string_view(bytes).substr(from, s - from), sink);
    from = s;
  }
  cutter.parseDataStream(std::string_view(bytes).substr(from), sink);
  return out;
}
