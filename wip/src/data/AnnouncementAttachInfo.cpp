/*
 * Splits an announcement's attachInfo text at each "|" and turns every non-empty item into one
 * attachment, cutting its name and size text at "/" characters.
 */
#include "data/AnnouncementAttachInfo.h"

namespace data {

std::vector<std::shared_ptr<Attachment>> attachmentsFromAttachInfo(std::string_view items) {
  std::vector<std::shared_ptr<Attachment>> attachments;
  while (!items.empty()) {
    const std::size_t bar = items.find('|');
    const std::string_view item = items.substr(0, bar);
    // Consumes the item and its "|", so "a.pdf/12|" ends the loop after one attachment, while
    // "|b/3" first yields an empty item that is skipped.
    items = bar == std::string_view::npos ? std::string_view() : items.substr(bar + 1);
    if (item.empty()) continue;
    auto attachment = std::make_shared<Attachment>();
    const std::size_t slash = item.find('/');
    attachment->attachmentName = std::string(item.substr(0, slash));
    if (slash == std::string_view::npos) {
      attachment->attachmentSize = std::string();
    } else {
      const std::string_view size = item.substr(slash + 1);
      // For "a.pdf/12/x" the size keeps "12" and drops the third piece.
      attachment->attachmentSize = std::string(size.substr(0, size.find('/')));
    }
    attachments.push_back(std::move(attachment));
  }
  return attachments;
}

}  // namespace data
