// The attachment list of a console announcement, read from any text: one
// attachment per non-empty item, names and sizes without separators.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "data/AnnouncementAttachInfo.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::size_t items = 0;
  for (std::size_t start = 0; start <= text.size();) {
    const std::size_t bar = text.find('|', start);
    const std::size_t end = bar == std::string_view::npos ? text.size() : bar;
    items += end > start;
    if (bar == std::string_view::npos) break;
    start = bar + 1;
  }
  const auto attachments = data::attachmentsFromAttachInfo(text);
  if (attachments.size() != items) std::abort();
  for (const auto& a : attachments) {
    if (!a || !a->attachmentName || !a->attachmentSize) std::abort();
    if (a->attachmentName->find_first_of("|/") != std::string::npos) std::abort();
    if (a->attachmentSize->find_first_of("|/") != std::string::npos) std::abort();
    if (a->attachmentGuid) std::abort();
  }
  return 0;
}
