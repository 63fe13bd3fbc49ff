#pragma once
#include <memory>
#include <string_view>
#include <vector>

#include "data/Attachment.h"

namespace data {

// The attachment list of a console announcement as it travels in the
// message's "attachment" property and in the announcement's `attachInfo`:
// items joined by "|", each a file name, "/" and the size in bytes (anything
// after a second "/" is not read). Empty items are skipped. An item without
// "/" is all name and has an empty size. Such files carry no file-server ID:
// they cannot be fetched. The conversation manager and the announcement
// screen both read it here.
std::vector<std::shared_ptr<Attachment>> attachmentsOfAttachInfo(std::string_view attachInfo);

}  // namespace data
