#pragma once
#include "data/RecordTypes.h"

namespace data {

// The full information of one group ("GVI" reply; the store fills ID and name).
struct QZGroup {
  OptionalText groupID;
  OptionalText groupName;
  OptionalText groupType;
  OptionalText ownerID;
  OptionalText ownerAccount;
  OptionalText groupDescription;
  OptionalText groupItemIndex;
  OptionalText groupDiskspace;
  OptionalText groupUsedspace;  // no source
  OptionalText groupphoto;
  OptionalText groupUserCount;
  OptionalText domainName;
  OptionalText groupDtype;      // no source
  OptionalText groupVistace;    // no source
  OptionalText groupTag;        // no source
  OptionalText groupSyncid;     // no source
  OptionalText groupNStyle;
};

}  // namespace data
