#pragma once
#include <cstdint>

#include "data/RecordTypes.h"

namespace data {

// One organisation view, roster view, sub-unit or group.
struct EnterpriseOrg {
  OptionalText orgID;     // typed ID ("_4" view, "_2" sub-unit); plain for a group
  OptionalText orgName;   // "%20" already turned into blanks
  OptionalText orgType;   // ViewTypeOrganization / ViewTypeRoster / ViewTypeGroup
  OptionalText parentID;  // "0" at the top
  OptionalText timetag;
  std::int32_t weight = 0;
  OptionalText ownerID;   // a group's owner user ID
  OptionalText ItemIndex;

  // Same ID, name, parent, weight and item index; absent texts never equal,
  // so a record without `ItemIndex` equals nothing.
  bool isContactEqual(const EnterpriseOrg& other) const;
};

}  // namespace data
