/*
 * Fills `group` from one "LGV" line as a group-view organisation under the top parent.
 */
#include "data/ResponseLGV.h"

#include "core/PropertyKeys.h"
#include "data/DirectoryCodes.h"

namespace data {

void ResponseLGV::unpackResolve(const core::KvxCommand& command) {
  // Reset first, so a short or ID-less line leaves no group from an earlier call.
  group.reset();
  auto id = command.GetParam(3);
  // Parameters 0 to 4 must exist and the ID must be non-empty.
  if (command.GetParamCount() < 5 || !id || id->empty()) return;
  group = std::make_shared<EnterpriseOrg>();
  group->orgID = id;
  group->orgName = command.GetParam(4);
  group->orgType = ViewTypeGroup;
  group->parentID = kTopParentID;
  group->ownerID = command.GetProp(core::props::kOwnerID);
}

}  // namespace data
