#pragma once
#include <memory>

#include "data/Announcement.h"
#include "data/Attachment.h"
#include "data/Conversation.h"
#include "data/EnterpriseOrg.h"
#include "data/Message.h"
#include "data/QZGroup.h"
#include "data/QZUser.h"
#include "data/ReadBodyCache.h"
#include "data/SqliteDatabase.h"

namespace data {

// Turns rows of the account database into records, and dates into the text
// the database keeps (`messageStringFromDate`: "yyyy-MM-dd HH:mm:ss" in local
// time, always with seconds, so that text order is time order).
class StoreRows {
 public:
  static SqlValue dateValue(const OptionalDate& date);
  static OptionalText dateText(const OptionalDate& date);
  static OptionalDate dateFromText(const OptionalText& text);

  static std::shared_ptr<QZUser> rsToUserContact(const SqlRow& row);
  static std::shared_ptr<QZUser> rsToUserContactWithOrg(const SqlRow& row);
  static std::shared_ptr<EnterpriseOrg> rsToEnterpriseOrgs(const SqlRow& row);
  static std::shared_ptr<QZGroup> rsToGroup(const SqlRow& row);
  static std::shared_ptr<Conversation> rsToConversation(const SqlRow& row);
  // A message row's fields as stored, a mixed message's body not read yet.
  static std::shared_ptr<Message> rsToStoredMessage(const SqlRow& row);
  // A mixed message's pieces come from its body, read again, or as
  // `readBodies` remembers them (and then remembers them, when the body is
  // large). A store reads them once its statement is done, so the
  // statement's own copy of a body of megabytes is gone by then.
  static void readStoredBody(Message& message, ReadBodyCache* readBodies);
  static std::shared_ptr<Announcement> rsToAnnouncement(const SqlRow& row);
  static std::shared_ptr<Attachment> rsToAttachment(const SqlRow& row);
};

}  // namespace data
