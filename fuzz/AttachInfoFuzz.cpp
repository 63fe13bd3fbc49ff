// Feeds random text to the reader of a console announcement's attachment
// list. Besides crashes and sanitizer reports it checks what every reading
// must hold: one attachment per non-empty item, names and sizes without the
// separators, no file ID, and that writing the list back out reads the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "data/AnnouncementAttachInfo.h"

namespace {

std::size_t nonEmptyItems(std::string_view text) {
  std::size_t count = 0;
  while (true) {
    const std::size_t bar = text.find('|');
    if (!text.substr(0, bar).empty()) ++count;
    if (bar == std::string_view::npos) return count;
    text.remove_prefix(bar + 1);
  }
}

void check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto attachments = data::attachmentsOfAttachInfo(text);
  check(attachments.size() == nonEmptyItems(text));
  std::string written;
  for (const auto& a : attachments) {
    check(a && a->attachmentName && a->attachmentSize && !a->attachmentGuid);
    check(a->attachmentName->find_first_of("|/") == std::string::npos);
    check(a->attachmentSize->find_first_of("|/") == std::string::npos);
    written += (written.empty() ? "" : "|") + *a->attachmentName + "/" + *a->attachmentSize;
  }
  const auto again = data::attachmentsOfAttachInfo(written);
  check(again.size() == attachments.size());
  for (std::size_t i = 0; i < again.size(); ++i) {
    check(again[i]->attachmentName == attachments[i]->attachmentName);
    check(again[i]->attachmentSize == attachments[i]->attachmentSize);
  }
  return 0;
}
