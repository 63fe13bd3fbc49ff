/*
 * Turns an "LBD" reply body into announcements. Every "Item" element anywhere in the document, the
 * root included, becomes one entry built from its attributes, with the creation date converted by
 * `AppPrefsManager`.
 */
#include "data/ResponseLBD.h"

#include "core/KvxBaseFun.h"
#include "data/AppPrefsManager.h"
#include "data/ReplyXml.h"

namespace data {

void ResponseLBD::unpackResolve(const core::KvxCommand& command) {
  // Cleared first, so a second call never appends to an earlier list and an unreadable body leaves
  // the list empty.
  annArray.clear();
  auto doc = readReplyXml(command.content);
  if (!doc) return;
  for (xmlNodePtr item : elementsNamed(doc->root(), "Item")) {
    auto ann = std::make_shared<Announcement>();
    ann->annID = attributeIfPresent(item, "ID");
    ann->subject = attributeIfPresent(item, "Subject");
    ann->createDate = AppPrefsManager::parseServerTimeToLocal(attributeIfPresent(item, "CreateDate"));
    auto readFlag = attributeIfPresent(item, "IsReaded");
    // Read only when "IsReaded" is present and its integer value is non-zero.
    ann->isRead = readFlag && core::KvxBaseFun::integerValue(*readFlag) != 0;
    ann->createAccount = attributeIfPresent(item, "Creator");
    annArray.push_back(std::move(ann));
  }
}

}  // namespace data
