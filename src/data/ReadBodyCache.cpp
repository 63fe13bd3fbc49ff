/*
 * Keeps the fields a body read produced, by message ID, in a byte-bounded LRU memory cache and,
 * with a database attached, in its ReadBody table. A caller takes inputsOf from the unread message
 * and tries recall. On a miss it reads the body, then passes the result through copyOf and
 * remember, which write the database row first and then the memory entry. An entry answers only
 * when its stored Inputs (body size plus a hash of content type, body, receiver and talk ID) equal
 * the caller's. The byte counts here estimate the memory an entry holds and serve as its LRU cost.
 */
#include "data/ReadBodyCache.h"

#include <algorithm>
#include <functional>
#include <string_view>
#include <variant>

#include "data/ReadBodyForm.h"
#include "platform/Logger.h"

namespace data {

namespace {

// Folds one field into the running hash: XOR the field's hash in, multiply, then add its length.
// Fields are folded in a fixed order, so the same texts moved between fields give another hash.
std::uint64_t hashedInput(std::uint64_t hash, const OptionalText& text) {
  // Absent and empty are different inputs.
  const std::uint64_t field = text ? std::hash<std::string_view>{}(*text) : 0x9E3779B97F4A7C15ULL;
  return (hash ^ field) * 0x100000001B3ULL + (text ? text->size() : 0);
}

std::size_t textBytes(const OptionalText& text) { return text ? text->size() : 0; }

// Estimated bytes are the variant itself plus the texts of whichever alternative it holds. A null
// attachment or folder pointer counts only the variant.
std::size_t filePieceBytes(const MessageFilePiece& piece) {
  std::size_t bytes = sizeof(MessageFilePiece);
  if (const auto* text = std::get_if<std::string>(&piece)) return bytes + text->size();
  if (const auto* attachment = std::get_if<std::shared_ptr<Attachment>>(&piece); attachment && *attachment) {
    const Attachment& a = **attachment;
    return bytes + sizeof(Attachment) + textBytes(a.attachmentName) + textBytes(a.attachmentGuid) +
           textBytes(a.attachmentSize) + textBytes(a.attachmenttype);
  }
  if (const auto* folder = std::get_if<std::shared_ptr<AttachmentFolder>>(&piece); folder && *folder) {
    const AttachmentFolder& f = **folder;
    return bytes + sizeof(AttachmentFolder) + textBytes(f.attachmentFolderName) + textBytes(f.attachmentFolderSize) +
           textBytes(f.attachmentFolderContent);
  }
  return bytes;
}

std::size_t mixPieceBytes(const MixModel& piece) {
  return sizeof(MixModel) + textBytes(piece.name) + textBytes(piece.size) + textBytes(piece.fshost) + textBytes(piece.fileType) +
         textBytes(piece.type) + textBytes(piece.fileInfo) + textBytes(piece.textInfo);
}

// Counts the same fields as bytesOf, but for fields read back from the database. There content is
// absent when keptBody is set, so it adds nothing.
std::size_t fieldsBytes(const ReadBodyFields& read) {
  std::size_t total = sizeof(ReadBodyFields) + textBytes(read.content) + textBytes(read.attachmentName) +
                      textBytes(read.attachmentGuid) + textBytes(read.attachmentSize) +
                      textBytes(read.attachmentType) + textBytes(read.attachmentHost);
  for (const auto& file : read.files) total += filePieceBytes(file);
  for (const auto& piece : read.pieces) total += mixPieceBytes(piece);
  return total;
}

// The four placeholders bind, in order, the message ID, input size, input hash and stored form, as
// store passes them.
const std::string kStoreForm = "INSERT OR REPLACE INTO ReadBody (MessageID, InputSize, InputHash, Form) VALUES (?,?,?,?)";
const std::string kStoredForm = "SELECT InputSize, InputHash, Form FROM ReadBody WHERE MessageID = ?";

}  // namespace

// Only the body's length goes in as the size. A body of the same length but with other text still
// differs through the hash.
ReadBodyCache::Inputs ReadBodyCache::inputsOf(const Message& unread) {
  std::uint64_t hash = 0xCBF29CE484222325ULL;
  for (const OptionalText* field : {&unread.contextType, &unread.content, &unread.receiver, &unread.talkId})
    hash = hashedInput(hash, *field);
  return Inputs{textBytes(unread.content), hash};
}

// The threshold is 64 KiB, and an absent body counts as zero bytes, so it is never kept.
bool ReadBodyCache::worthKeeping(const Message& unread) { return textBytes(unread.content) >= kSmallestBody; }

// With keptBody the message's own content stays the text to show, so it is neither copied nor
// counted.
std::size_t ReadBodyCache::bytesOf(const Message& read, bool keptBody) {
  std::size_t total = sizeof(ReadBodyFields) + (keptBody ? 0 : textBytes(read.content)) + textBytes(read.attachmentName) +
                      textBytes(read.attachmentGuid) + textBytes(read.attachmentSize) + textBytes(read.attachmentType) +
                      textBytes(read.attachmentHost);
  for (const auto& file : read.mMessageFileArr) total += filePieceBytes(file);
  for (const auto& piece : read.mixArray) total += mixPieceBytes(piece);
  return total;
}

// The copy owns its fields, separate from the message, so it can be made on one thread and kept on
// another. The content is copied only when the read changed it, because recall leaves
// message.content alone otherwise.
ReadBodyCache::Copy ReadBodyCache::copyOf(const Inputs& inputs, const Message& read, bool keptBody) {
  auto kept = std::make_shared<ReadBodyFields>();
  kept->msgType = read.msgType;
  kept->status = read.status;
  kept->keptBody = keptBody;
  if (!keptBody) kept->content = read.content;
  kept->attachmentName = read.attachmentName;
  kept->attachmentGuid = read.attachmentGuid;
  kept->attachmentSize = read.attachmentSize;
  kept->attachmentType = read.attachmentType;
  kept->attachmentHost = read.attachmentHost;
  kept->files.reserve(read.mMessageFileArr.size());
  for (const auto& file : read.mMessageFileArr) kept->files.push_back(ownFilePiece(file));
  kept->pieces = read.mixArray;
  Copy copy;
  copy.inputs_ = inputs;
  copy.bytes_ = bytesOf(read, keptBody);
  copy.read_ = std::move(kept);
  return copy;
}

// A copy with no fields is ignored. The database row is written before the memory entry, and
// whether the row is stored or skipped for size, the entry still goes into memory.
void ReadBodyCache::remember(const std::string& messageID, Copy copy) {
  if (!copy.read_) return;
  if (db_) store({messageID}, copy);
  // Each entry costs at least kMaxBytes / kMaxEntries, which is 512 KiB, so at most 64 entries fit
  // within the 32 MiB bound.
  entries_.put(messageID, std::move(copy));
}

void ReadBodyCache::remember(const std::vector<std::string>& messageIDs, const Copy& copy) {
  if (!copy.read_ || messageIDs.empty()) return;
  if (db_) store(messageIDs, copy);
  // Every ID gets the same Copy, sharing one set of fields through read_, but each entry counts
  // its own cost in the LRU.
  for (const auto& messageID : messageIDs) entries_.put(messageID, copy);
}

void ReadBodyCache::store(const std::vector<std::string>& messageIDs, const Copy& copy) {
  // The form is built once and written for every ID in the list.
  const std::string form = readBodyForm(*copy.read_);
  // Forms over 16 MiB are not written. The memory entry is still kept by the caller.
  if (form.size() > kMaxStoredFormBytes) return;
  // The hash's bits as SQLite's signed integer.
  const SqlValue size = sqlInt(static_cast<std::int64_t>(copy.inputs_.size));
  // stored compares the column against the same cast, so the unsigned hash matches after the round
  // trip.
  const SqlValue hash = sqlInt(static_cast<std::int64_t>(copy.inputs_.hash));
  auto rows = [&] {
    for (const auto& messageID : messageIDs)
      if (!db_->run(kStoreForm, {messageID, size, hash, SqlTextView{form}})) return false;
    return true;
  };
  // Several messages' rows: one write.
  if (!(messageIDs.size() == 1 ? rows() : db_->transaction(rows)))
    LOG_WARN("store: what a body read as was not kept: " << db_->lastError());
}

// Rows written for other inputs are skipped, as are forms that do not parse (another layout or a
// damaged row). The copy then stays empty and recall treats it as a miss.
ReadBodyCache::Copy ReadBodyCache::stored(const std::string& messageID, const Inputs& inputs) {
  Copy copy;
  db_->query(kStoredForm, {messageID}, [&](const SqlRow& row) {
    if (row.int64At(0) != static_cast<std::int64_t>(inputs.size) ||
        row.int64At(1) != static_cast<std::int64_t>(inputs.hash))
      return;
    const auto form = row.text("Form");
    auto read = form ? readBodyFromForm(*form) : std::nullopt;
    if (!read) return;
    copy.inputs_ = inputs;
    copy.read_ = std::make_shared<ReadBodyFields>(std::move(*read));
  });
  // Fields read back are costed from their own contents, since no Message exists to measure.
  if (copy.read_) copy.bytes_ = fieldsBytes(*copy.read_);
  return copy;
}

bool ReadBodyCache::recall(const std::string& messageID, const Inputs& inputs, Message& message) {
  auto entry = entries_.get(messageID);
  // The database is asked only when memory holds nothing for the ID or holds a read of other
  // inputs. A matching row replaces the memory entry.
  if ((!entry || entry->inputs_ != inputs) && db_) {
    Copy kept = stored(messageID, inputs);
    if (kept.read_) {
      entries_.put(messageID, kept);
      entry = std::move(kept);
    }
  }
  // Each miss is counted in unanswered_; the caller then reads the body itself.
  if (!entry || entry->inputs_ != inputs || !entry->read_) {
    ++unanswered_;
    return false;
  }
  const ReadBodyFields& read = *entry->read_;
  message.msgType = read.msgType;
  message.status = read.status;
  if (!read.keptBody) message.content = read.content;
  message.attachmentName = read.attachmentName;
  message.attachmentGuid = read.attachmentGuid;
  message.attachmentSize = read.attachmentSize;
  message.attachmentType = read.attachmentType;
  message.attachmentHost = read.attachmentHost;
  // The file list is replaced, not appended to, so a message recalled twice does not double its
  // files.
  message.mMessageFileArr.clear();
  message.mMessageFileArr.reserve(read.files.size());
  for (const auto& file : read.files) message.mMessageFileArr.push_back(ownFilePiece(file));
  message.mixArray = read.pieces;
  return true;
}

}  // namespace data
