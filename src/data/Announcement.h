#pragma once
#include <compare>
#include <cstdint>
#include <memory>
#include <vector>

#include "data/Attachment.h"
#include "data/MessageCodes.h"
#include "data/RecordTypes.h"

namespace data {

// One board or console announcement.
struct Announcement {
  OptionalText annID;  // a console announcement: the ID of the message that carried it
  OptionalText subject;
  OptionalDate createDate;
  OptionalText createAccount;
  OptionalText createName;
  bool isRead = false;
  OptionalText content;
  std::vector<std::shared_ptr<Attachment>> attachments;  // empty when made
  OptionalText attachInfo;                               // the attachment text as received
  std::uint64_t annType = AnnTypeBoard;

  // The other's `createDate` against this one's: sorting ascending with it
  // puts the newest first. An absent date counts as the earliest.
  std::weak_ordering compareByDate(const Announcement& other) const;
  // For std::sort: true when `a` belongs before `b` (newer first).
  static bool newestFirst(const Announcement& a, const Announcement& b) { return a.compareByDate(b) < 0; }
};

}  // namespace data
