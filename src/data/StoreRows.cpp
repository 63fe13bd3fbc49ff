#include "data/StoreRows.h"

#include "data/AppPrefsManager.h"
#include "platform/Text.h"

namespace data {

OptionalText StoreRows::dateText(const OptionalDate& date) { return AppPrefsManager::messageStringFromDate(date); }

SqlValue StoreRows::dateValue(const OptionalDate& date) { return sqlText(dateText(date)); }

OptionalDate StoreRows::dateFromText(const OptionalText& text) { return AppPrefsManager::messageDateFromString(text); }

std::shared_ptr<QZUser> StoreRows::rsToUserContact(const SqlRow& row) {
  auto user = std::make_shared<QZUser>();
  user->userID = row.text("UserID");
  user->userAccount = row.text("UserAccount");
  user->userName = row.text("UserName");
  user->signature = row.text("Signature");
  user->jobInfo = row.text("JobInfo");
  user->deptInfo = row.text("DeptInfo");
  user->officePhone = row.text("OfficePhone");
  user->mobilePhone = row.text("MobilePhone");
  user->email = row.text("Email");
  user->avatarName = row.text("AvatarName");
  user->pinyinSpell = row.text("PinyinSpell");
  user->timetag = row.text("timetag");
  user->weight = row.int32("weight");
  user->enterpriseParentID = row.text("EnterpriseParentID");
  user->itemIndex = row.text("ItemIndex");
  user->birthDay = row.text("Birthday");
  user->sex = row.int32("Sex");
  return user;
}

std::shared_ptr<QZUser> StoreRows::rsToUserContactWithOrg(const SqlRow& row) {
  auto user = std::make_shared<QZUser>();
  user->userID = row.text("UserID");
  user->userAccount = row.text("UserAccount");
  user->userName = row.text("UserName");
  user->signature = row.text("Signature");
  user->jobInfo = row.text("JobInfo");
  user->deptInfo = row.text("DeptInfo");
  user->officePhone = row.text("OfficePhone");
  user->mobilePhone = row.text("MobilePhone");
  user->email = row.text("Email");
  user->avatarName = row.text("AvatarName");
  user->orgID = row.text("OrgID");
  user->pinyinSpell = row.text("PinyinSpell");
  user->timetag = row.text("timetag");
  user->weight = row.int32("weight");  // the member's weight within the unit
  user->itemIndex = row.text("ItemIndex");
  user->birthDay = row.text("Birthday");
  user->sex = row.int32("Sex");
  return user;
}

std::shared_ptr<EnterpriseOrg> StoreRows::rsToEnterpriseOrgs(const SqlRow& row) {
  auto org = std::make_shared<EnterpriseOrg>();
  org->orgID = row.text("EnterpriseID");
  org->orgName = row.text("EnterpriseName");
  org->parentID = row.text("ParentID");
  org->timetag = row.text("TimeTag");
  org->weight = row.int32("Weight");
  org->orgType = row.text("EnterpriseType");
  org->ItemIndex = row.text("ItemIndex");
  return org;
}

std::shared_ptr<QZGroup> StoreRows::rsToGroup(const SqlRow& row) {
  auto group = std::make_shared<QZGroup>();
  group->groupID = row.text("GroupID");
  group->groupName = row.text("GroupName");
  return group;
}

std::shared_ptr<Conversation> StoreRows::rsToConversation(const SqlRow& row) {
  auto conversation = std::make_shared<Conversation>();
  conversation->conversationID = row.text("ConversationID");
  conversation->conversationName = row.text("ConversationName");
  conversation->unreadMsgCount = row.int32("UnreadMsgCount");
  conversation->lastMsgDateTime = dateFromText(row.text("LastDate"));
  conversation->conversationType = row.int32("ConversationType");
  conversation->talkid = row.text("TalkID");
  conversation->receiver = row.text("Receiver");
  return conversation;
}

std::shared_ptr<Message> StoreRows::rsToStoredMessage(const SqlRow& row) {
  auto message = std::make_shared<Message>();
  message->messageID = row.text("MessageID");
  message->destinationID = row.text("DestinationID");
  message->sendID = row.text("SenderID");
  message->senderName = row.text("SenderName");
  message->direction = row.truth("Direction") ? MsgDirectionOut : MsgDirectionIn;
  message->status = static_cast<std::uint64_t>(row.int32("Status"));
  message->dateTime = dateFromText(row.text("DateTime"));
  message->contextType = row.text("ContentType");
  message->msgType = static_cast<std::uint64_t>(row.int32("MessageType"));
  message->content = row.text("Content");
  message->msgSendType = static_cast<std::uint64_t>(row.int32("MessageSendType"));
  message->attachmentName = row.text("attachmentName");
  message->attachmentGuid = row.text("attachmentGuid");
  message->attachmentSize = row.text("attachmentSize");
  message->attachmentType = row.text("attachmentType");
  message->attachmentHost = row.text("attachmentHost");
  message->talkId = row.text("TalkID");
  message->receiver = row.text("Receiver");
  message->isDocFile = row.truth("IsDocFile");
  return message;
}

void StoreRows::readStoredBody(Message& message, ReadBodyCache* readBodies) {
  if (message.msgType != MsgTypeMixed) return;
  // The pieces come from the body; the record keeps the stored status (a
  // fetched message stays fetched) whatever the reader did to it, and the
  // stored text while it is still mixed. A body it now reads as text (more
  // files than a row keeps, say) shows that text, never its markup.
  const std::uint64_t storedStatus = message.status;
  // Valid text comes out of a mixed read as it went in; only text the
  // reader repairs is kept aside (a body may be megabytes).
  const bool validText = message.content && platform::checkUtf8(*message.content) == platform::Utf8Status::Valid;
  const OptionalText stored = validText ? std::nullopt : message.content;
  const bool keeps = readBodies && message.messageID && ReadBodyCache::worthKeeping(message);
  const ReadBodyCache::Inputs inputs = keeps ? ReadBodyCache::inputsOf(message) : ReadBodyCache::Inputs{};
  if (!keeps || !readBodies->recall(*message.messageID, inputs, message)) {
    const BodyReadResult result = message.parseMessageContent();
    // Kept whatever its size beside the body's: a read costs far more than
    // a copy of what it made. A read that left the body as the text to show
    // (a mixed read, or a body shown as the raw text it is) does not keep
    // that text a second time.
    const bool rawTextKept = result == BodyReadResult::Unreadable || result == BodyReadResult::TooLarge;
    const bool keptBody = validText && (message.msgType == MsgTypeMixed || rawTextKept);
    if (keeps) readBodies->remember(*message.messageID, inputs, message, keptBody);
  }
  message.status = storedStatus;
  if (message.msgType == MsgTypeMixed && stored && !stored->empty()) message.content = stored;
}

std::shared_ptr<Announcement> StoreRows::rsToAnnouncement(const SqlRow& row) {
  auto announcement = std::make_shared<Announcement>();
  announcement->annID = row.text("AnnID");
  announcement->subject = row.text("Subject");
  announcement->createAccount = row.text("CreateAccount");
  announcement->createName = row.text("CreateName");
  announcement->content = row.text("Content");
  announcement->attachInfo = row.text("Attachments");
  announcement->createDate = dateFromText(row.text("CreateDate"));
  announcement->isRead = row.truth("isRead");
  announcement->annType = row.truth("AnnType") ? AnnTypeConsole : AnnTypeBoard;
  return announcement;
}

std::shared_ptr<Attachment> StoreRows::rsToAttachment(const SqlRow& row) {
  auto attachment = std::make_shared<Attachment>();
  attachment->attachmentGuid = row.text("AttID");
  attachment->attachmentName = row.text("AttName");
  attachment->attachmentSize = row.text("AttSize");
  attachment->isDocFile = row.truth("isDocFile");
  attachment->attachmentCreater = row.text("AttCreater");
  attachment->attachmentCreateDate = dateFromText(row.text("AttCreateDate"));
  attachment->attachmentModifyDate = dateFromText(row.text("AttModifyDate"));
  return attachment;
}

}  // namespace data
