/*
 * Appends received bytes to `buffer_` in 16 KiB slices and repeatedly lets a `KvxCommand` load
 * from `readPos_`. Each round ends when a command completes, when loading fails, or when the
 * loader waits for more bytes. A half-read command lives on in `command_` between calls.
 */
#include "core/FileFormReader.h"

#include "platform/Logger.h"

namespace core {

namespace {
// Received bytes are read in slices, so the reader never shifts a large buffer.
constexpr std::size_t kParseSlice = 16 * 1024;
}  // namespace

void FileFormReader::reset() {
  buffer_.clear();
  readPos_ = 0;
  command_.reset();
  discarding_ = false;
}

bool FileFormReader::received(std::string_view bytes, const Handler& handle) {
  while (!bytes.empty() && !discarding_) {
    std::string_view slice = bytes.substr(0, kParseSlice);
    bytes.remove_prefix(slice.size());
    buffer_.append(slice);
    while (!buffer_.empty() && readPos_ < buffer_.size()) {
      if (!command_) command_.emplace();
      // The loader returns the position it has reached, so the next command starts where this one
      // ended.
      readPos_ = command_->loadFromDataForFile(buffer_, readPos_, limits_);
      // A framing failure throws away all buffered bytes and sets `discarding_`. From then on
      // `received` returns false straight away until `reset`.
      if (command_->loadDataFailed()) {
        command_.reset();
        buffer_.clear();
        readPos_ = 0;
        discarding_ = true;
        return false;
      }
      // The command is moved out and `command_` cleared first, so the next round starts a fresh
      // command.
      if (command_->loadDataIsOK()) {
        KvxCommand cmd = std::move(*command_);
        command_.reset();
        if (cmd.isDamaged()) {
          // A damaged command is logged by its first parameter and dropped, and reading goes on
          // with the next command.
          LOG_WARN("file server: \"" << cmd.GetParam(0).value_or("") << "\" over the length limits dropped");
        } else {
          handle(cmd);
        }
        continue;
      }
      // The command is incomplete, so the inner loop ends and the next slice is appended.
      if (command_->loadDataWait()) break;
    }
  }
  return !discarding_;
}

}  // namespace core
