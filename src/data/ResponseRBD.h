#pragma once
#include <memory>

#include "core/Response.h"
#include "data/Announcement.h"

namespace data {

// Reader of the "RBD" reply: one announcement with its text and attachments.
// The body's first "Item" carries the header fields as attributes and, as its
// text, a second XML document with the "Text" (plain or RTF) and "File"
// elements.
class ResponseRBD : public core::KvxCommandResolve {
 public:
  // `ann` always holds the "boardid" property as its ID; the rest only as far
  // as the body is readable.
  void unpackResolve(const core::KvxCommand& command) override;

  std::shared_ptr<Announcement> ann;
};

}  // namespace data
