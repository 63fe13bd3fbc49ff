#pragma once
#include <memory>
#include <string_view>
#include <vector>

#include "data/Attachment.h"

namespace data {

// The attachment list of a console announcement ("attachInfo"): items
// separated by "|", each a file name, "/" and its size as decimal text.
// Empty items are skipped; every other item gives one attachment named by
// the text before its first "/" with the size piece after it (further "/"
// pieces ignored), or an empty size when the item holds no "/". Such
// attachments have no file-server ID.
std::vector<std::shared_ptr<Attachment>> attachmentsFromAttachInfo(std::string_view attachInfo);

}  // namespace data
