#pragma once
#include <memory>
#include <vector>

#include "core/Response.h"
#include "data/Announcement.h"

namespace data {

// Reader of the "LBD" reply: the announcement list, one "Item" element each.
class ResponseLBD : public core::KvxCommandResolve {
 public:
  // An empty list when the body has no item or is not readable XML.
  void unpackResolve(const core::KvxCommand& command) override;

  std::vector<std::shared_ptr<Announcement>> annArray;
};

}  // namespace data
