#pragma once
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/KvxCommand.h"

namespace core {

// The file-server connection's read loop: received bytes go into one buffer,
// the file-form reader takes complete commands from its front and each one is
// handed on, in the order the server sent them. A command over the length
// limits is dropped and the next one is read; a framing error (a length the
// reader cannot take) ends the reading until `reset`.
class FileFormReader {
 public:
  using Handler = std::function<void(KvxCommand&)>;

  explicit FileFormReader(ReadLimits limits = {}) : limits_(limits) {}

  // Hands every complete command to `handle`; false after a framing error,
  // when the rest of the connection's bytes are ignored.
  bool received(std::string_view bytes, const Handler& handle);
  // A new connection: nothing read before it counts.
  void reset();

  // Bytes received and not yet taken by a complete command.
  const std::string& buffer() const { return buffer_; }

 private:
  ReadLimits limits_;
  std::string buffer_;
  std::size_t readPos_ = 0;
  std::optional<KvxCommand> command_;
  bool discarding_ = false;
};

}  // namespace core
