/*
 * Splits an announcement's attachment text into shared attachment records, one for each non-empty
 * "|" item, in the order they appear, each holding a name and a size text.
 */
#include "data/AnnouncementAttachInfo.h"

namespace data {

std::vector<std::shared_ptr<Attachment>> attachmentsOfAttachInfo(std::string_view attachInfo) {
  std::vector<std::shared_ptr<Attachment>> attachments;
  while (!attachInfo.empty()) {
    const std::size_t bar = attachInfo.find('|');
    const std::string_view item = attachInfo.substr(0, bar);
    attachInfo = bar == std::string_view::npos ? std::string_view() : attachInfo.substr(bar + 1);
    if (item.empty()) continue;
    auto attachment = std::make_shared<Attachment>();
    const std::size_t slash = item.find('/');
    attachment->attachmentName = std::string(item.substr(0, slash));
    std::string_view size;
    if (slash != std::string_view::npos) {
      size = item.substr(slash + 1);
      // For "a.pdf/2048/x" the size is "2048". With only one "/", find gives npos and substr keeps
      // the rest whole, so "a.pdf/2048" also gives "2048".
      size = size.substr(0, size.find('/'));
    }
    attachment->attachmentSize = std::string(size);
    attachments.push_back(std::move(attachment));
  }
  return attachments;
}

}  // namespace data
