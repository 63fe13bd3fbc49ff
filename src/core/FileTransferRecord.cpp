/*
 * Turns the record's size text into a byte count, accepting only unsigned decimal digits. Empty,
 * absent or non-digit text gives nothing rather than zero.
 */
#include "core/FileTransferRecord.h"

#include <limits>

namespace core {

std::optional<std::uint64_t> FileTransferRecord::expectedSize() const {
  if (!attachmentSize || attachmentSize->empty()) return std::nullopt;
  constexpr std::uint64_t kMax = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
  std::uint64_t value = 0;
  for (char c : *attachmentSize) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
    if (value > kMax) return std::nullopt;
  }
  return value;
}

}  // namespace core
