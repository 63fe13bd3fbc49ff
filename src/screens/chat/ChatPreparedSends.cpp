#include "screens/chat/ChatPreparedSends.h"

#include <algorithm>
#include <atomic>
#include <optional>
#include <system_error>

#include "core/TextExtensions.h"
#include "core/UserTexts.h"
#include "data/ArchiveManager.h"
#include "data/ConversationManager.h"
#include "platform/LocalizedStrings.h"
#include "platform/Logger.h"
#include "screens/chat/ChatHandOver.h"
#include "screens/chat/ChatPictureFile.h"
#include "screens/chat/ChatSendTable.h"
#include "screens/chat/ChatServices.h"
#include "screens/chat/GroupDepartures.h"

namespace screens {

// One send from its choice until it is made into its message. The work
// fills it on its thread; the main thread reads it once the work has ended.
struct ChatPreparedSends::Preparation {
  enum class Kind { Picture, Voice, ShortVideo };
  // The work's progress against the holder's end, from either thread.
  enum State { Working, Done, Dropped };

  Kind kind = Kind::Picture;
  ChatDestination destination;
  std::string name;
  std::string guid;
  std::filesystem::path file;
  // Pictures are written by their work; clips were there before it.
  bool writesFile = false;
  std::uint64_t size = 0;
  // The string table's key of why it was not sent.
  std::optional<const char*> failure;
  std::atomic<int> state{Working};

  // On the work's thread, once the work is done: a file written after the
  // holder's end goes at once (the holder could not know of it).
  void workEnded() {
    int expected = Working;
    if (state.compare_exchange_strong(expected, Done) || !writesFile) return;
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
  }
  // At the holder's end: the file goes, unless a work still running will
  // remove what it writes.
  void drop() {
    if (state.exchange(Dropped) == Working && writesFile) return;
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
  }
};

namespace {

std::uint64_t fileSize(const std::filesystem::path& file) {
  std::error_code error;
  const auto bytes = std::filesystem::file_size(file, error);
  return error ? 0 : bytes;
}

}  // namespace

ChatPreparedSends::ChatPreparedSends(platform::GlobalPool& pool, platform::LargeDecodeQueue* largeDecodes,
                                     std::shared_ptr<ChatMedia> media, Notice notice,
                                     std::shared_ptr<GroupDepartures> departures)
    : pool_(pool),
      largeDecodes_(largeDecodes),
      media_(std::move(media)),
      notice_(std::move(notice)),
      departures_(std::move(departures)) {}

ChatPreparedSends::~ChatPreparedSends() {
  for (const auto& preparation : preparing_) preparation->drop();
}

void ChatPreparedSends::attach(PreparedSendsChat& chat) { chats_.push_back(&chat); }

void ChatPreparedSends::detach(PreparedSendsChat& chat) { std::erase(chats_, &chat); }

PreparedSendsChat* ChatPreparedSends::chatOf(const std::string& conversation) const {
  for (auto it = chats_.rbegin(); it != chats_.rend(); ++it)
    if ((*it)->preparedSendsConversation() == conversation) return *it;
  return nullptr;
}

void ChatPreparedSends::tell(const std::string& conversation, const char* key) const {
  const std::string text = platform::localized(key);
  if (PreparedSendsChat* chat = chatOf(conversation)) chat->showPreparedSendNotice(text);
  else if (notice_) notice_(text);
}

bool ChatPreparedSends::takesSendsTo(const ChatDestination& destination, const std::filesystem::path& file) {
  if (maySendTo(departures_.get(), destination)) return true;
  LOG_INFO("a send to a group the person left refused");
  tell(destination.destinationID, core::texts::kNotSentNoLongerAMember);
  if (!file.empty())
    pool_.run([file] {
      std::error_code ignored;
      std::filesystem::remove(file, ignored);
    });
  return false;
}

std::shared_ptr<ChatPreparedSends::Preparation> ChatPreparedSends::pictureTo(const ChatDestination& destination) {
  auto folder = data::ArchiveManager::sharedManager().absoluteFilePath();
  if (!folder) return nullptr;
  auto preparation = std::make_shared<Preparation>();
  preparation->kind = Preparation::Kind::Picture;
  preparation->destination = destination;
  preparation->guid = core::uuidString();
  preparation->name = preparation->guid + "_" + core::stringForDate() + ".jpg";
  preparation->file = *folder / preparation->name;
  preparation->writesFile = true;
  return preparation;
}

void ChatPreparedSends::sendPicture(const ChatDestination& destination, const std::filesystem::path& picture) {
  if (!takesSendsTo(destination, {})) return;
  auto preparation = pictureTo(destination);
  if (!preparation) return;
  // Decoded whole: one at a time on the large-decode queue, however many are picked.
  start(std::move(preparation),
        [picture](Preparation& p) {
          const WrittenPicture written = writeUprightJpeg(picture, p.file, kPictureQuality);
          p.size = written.bytes;
          if (written.outcome == WrittenPicture::Outcome::TooLarge) p.failure = core::texts::kPictureTooLarge;
          else if (written.outcome != WrittenPicture::Outcome::Written) p.failure = core::texts::kPictureUnreadable;
        },
        true);
}

void ChatPreparedSends::sendCameraPicture(const ChatDestination& destination, const QImage& picture) {
  if (!takesSendsTo(destination, {})) return;
  auto preparation = pictureTo(destination);
  if (!preparation) return;
  start(std::move(preparation),
        [picture](Preparation& p) {
          const std::optional<std::uint64_t> bytes = writeJpeg(picture, p.file, kPictureQuality);
          p.size = bytes.value_or(0);
          if (!bytes) p.failure = core::texts::kPictureUnreadable;
        },
        false);
}

void ChatPreparedSends::sendVoice(const ChatDestination& destination, const std::string& fileName,
                                  const std::string& guid) {
  auto folder = data::ArchiveManager::sharedManager().absoluteFilePath();
  if (!folder || !takesSendsTo(destination, *folder / (guid + "_" + fileName))) return;
  auto preparation = std::make_shared<Preparation>();
  preparation->kind = Preparation::Kind::Voice;
  preparation->destination = destination;
  preparation->guid = guid;
  preparation->name = guid + "_" + fileName;
  preparation->file = *folder / preparation->name;
  start(std::move(preparation), [](Preparation& p) { p.size = fileSize(p.file); }, false);
}

void ChatPreparedSends::sendShortVideo(const ChatDestination& destination, const std::string& path,
                                       const std::string& name) {
  if (path.empty() || !takesSendsTo(destination, path)) return;
  auto preparation = std::make_shared<Preparation>();
  preparation->kind = Preparation::Kind::ShortVideo;
  preparation->destination = destination;
  // Its own GUID, not the one in the file's name.
  preparation->guid = core::uuidString();
  preparation->name = name;
  preparation->file = path;
  start(std::move(preparation), [](Preparation& p) { p.size = fileSize(p.file); }, false);
}

void ChatPreparedSends::start(std::shared_ptr<Preparation> preparation, std::function<void(Preparation&)> work,
                              bool large) {
  preparing_.push_back(preparation);
  auto run = [preparation, work = std::move(work)] {
    work(*preparation);
    preparation->workEnded();
  };
  auto done = [this, alive = std::weak_ptr<bool>(alive_), preparation] {
    if (alive.lock()) prepared(preparation);
  };
  if (large && largeDecodes_) largeDecodes_->run(platform::LargeDecodeQueue::Asker::Person, run, done);
  else pool_.run(run, done);
}

// The moment the send becomes its message: whatever screen shows now.
void ChatPreparedSends::prepared(const std::shared_ptr<Preparation>& p) {
  std::erase(preparing_, p);
  PreparedSendsChat* chat = chatOf(p->destination.destinationID);
  if (p->failure) {
    LOG_WARN("picked picture could not be read or written; not sent");
    return tell(p->destination.destinationID, *p->failure);
  }
  // The person may have left the group while it was prepared.
  if (!takesSendsTo(p->destination, p->file)) return;
  using Kind = Preparation::Kind;
  const std::uint64_t msgType = p->kind == Kind::Picture ? data::MsgTypeImage
                                : p->kind == Kind::Voice ? data::MsgTypeSound
                                                         : data::MsgTypeFile;
  const auto conversation =
      data::ConversationManager::sharedManager().conversationWithCustomerGID(p->destination.destinationID);
  const ChatSender sender = chatSenderNow();
  auto message = send_table::attachmentMessage(p->destination, conversation.get(), sender, p->name, p->guid,
                                               std::to_string(p->size), msgType, false);
  // A filmed clip keeps "sending" whatever the client's state.
  if (p->kind != Kind::ShortVideo) message->status = sender.online ? data::MsgStatusSending : data::MsgStatusFailed;
  if (p->kind == Kind::Picture && media_) media_->generateThumb(p->file, p->guid);
  if (chat) return chat->takePreparedSend(message, p->kind != Kind::ShortVideo);
  handOverMessage(p->destination, message);
}

}  // namespace screens
