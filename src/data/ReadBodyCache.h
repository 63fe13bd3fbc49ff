#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/LruCache.h"
#include "data/Message.h"
#include "data/SqliteDatabase.h"

namespace data {

// What the body reader made of the large bodies of stored mixed messages,
// by message ID, so a page that shows such a message again does not read
// its body again: the store keeps the body whole, as received, and not its
// pieces, and a body of a million tiny pieces takes libxml2 tens of
// milliseconds however lean the reading is.
//
// An entry holds the fields the reader sets, and answers only for the body
// it was read from: the reader's inputs (content type, body, receiver, talk
// ID) are kept as their size and hash, so a message stored again with
// another body, or deleted and stored anew, is read again. Bounded in bytes
// and in entries; the least recently used go first. Bodies under
// `kSmallestBody` read in well under a millisecond and are not kept.
// With a database attached, every entry is also kept in the database's
// ReadBody table, whatever its size beside its body's (a read costs far more
// than a copy of what it made), unless its row would be larger than
// `kMaxStoredFormBytes`; so the pages shown after a restart, or after the
// entry left memory, take it instead of reading the body again; a
// message's row goes with it (a trigger on Message).
// Used on one thread at a time (the store's queue).
// The fields the body reader sets.
struct ReadBodyFields;

class ReadBodyCache {
 public:
  static constexpr std::size_t kSmallestBody = 64 * 1024;
  static constexpr std::size_t kMaxBytes = 32 * 1024 * 1024;
  static constexpr std::size_t kMaxEntries = 64;
  // The largest stored form of a read (readBodyForm) kept in the database:
  // a body is outside input, and a row is read back whole, on the store's
  // queue, whenever a page shows its message. Half the memory's bound, so
  // that an entry read back fits it.
  static constexpr std::size_t kMaxStoredFormBytes = kMaxBytes / 2;

  // The reader's inputs of a record whose body is not read yet (or whose
  // read left them as they were, as a mixed read does).
  struct Inputs {
    std::size_t size = 0;
    std::uint64_t hash = 0;
    bool operator==(const Inputs&) const = default;
  };
  static Inputs inputsOf(const Message& unread);

  // Whether a body is large enough to keep what it reads as.
  static bool worthKeeping(const Message& unread);

  // What the reader made of the body with these inputs, copied, ready to
  // keep: made on any thread (the pool that read a received body), kept on
  // the store's. The fields of `read`; its text only when the read changed
  // it (`keptBody` false), as a read of a body as a text message does.
  class Copy {
   public:
    Copy() = default;
    bool empty() const { return !read_; }
    std::size_t bytes() const { return bytes_; }

   private:
    friend class ReadBodyCache;
    Inputs inputs_;
    std::shared_ptr<const ReadBodyFields> read_;
    std::size_t bytes_ = 0;
  };
  static Copy copyOf(const Inputs& inputs, const Message& read, bool keptBody);
  // The bytes a copy of the read would hold.
  static std::size_t bytesOf(const Message& read, bool keptBody);

  // Where entries are kept beyond memory (none: memory only); its connection
  // must outlive the attachment.
  void attach(SqliteDatabase* db) { db_ = db; }

  void remember(const std::string& messageID, Copy copy);
  // One read for each of the messages made from it (the copies of an own
  // message to several people): its stored form is made once, and kept for
  // all of them in one write (never called inside another).
  void remember(const std::vector<std::string>& messageIDs, const Copy& copy);
  void remember(const std::string& messageID, const Inputs& inputs, const Message& read, bool keptBody) {
    remember(messageID, copyOf(inputs, read, keptBody));
  }
  // Sets the reader's fields of `message` as its remembered read, when one
  // is remembered for its ID from the same inputs; false otherwise.
  bool recall(const std::string& messageID, const Inputs& inputs, Message& message);
  // Forgets what memory holds; the database keeps its rows.
  void clear() { entries_.clear(); }
  // How many recalls found nothing kept for their message's body, in
  // memory or the database: each a body its caller then read.
  std::size_t unanswered() const { return unanswered_; }

  std::size_t size() const { return entries_.size(); }
  std::size_t bytes() const { return entries_.totalCost(); }

 private:
  // The database's entry for the message, when it was read from the same inputs.
  Copy stored(const std::string& messageID, const Inputs& inputs);
  void store(const std::vector<std::string>& messageIDs, const Copy& copy);

  SqliteDatabase* db_ = nullptr;
  std::size_t unanswered_ = 0;
  LruCache<std::string, Copy> entries_{kMaxBytes, [](const Copy& c) {
                                         // Every entry counts at least its share of the entries' bound.
                                         return std::max(c.bytes_, kMaxBytes / kMaxEntries);
                                       }};
};

}  // namespace data
