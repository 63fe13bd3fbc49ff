#pragma once
#include <memory>

#include "core/Response.h"
#include "data/EnterpriseOrg.h"

namespace data {

// Reader of one "LGV" reply line: one group the user belongs to.
class ResponseLGV : public core::KvxCommandResolve {
 public:
  // Parameter 3 the group ID, 4 its name, "ownerid" its owner; absent when
  // the line is too short or has no ID.
  void unpackResolve(const core::KvxCommand& command) override;

  std::shared_ptr<EnterpriseOrg> group;
};

}  // namespace data
