/*
 * Compares org records on ID, name, parent, weight and item index; type, timetag and owner are
 * ignored.
 */
#include "data/EnterpriseOrg.h"

namespace data {

bool EnterpriseOrg::isContactEqual(const EnterpriseOrg& o) const {
  return bothPresentAndEqual(orgID, o.orgID) && bothPresentAndEqual(orgName, o.orgName) &&
         bothPresentAndEqual(parentID, o.parentID) && weight == o.weight && bothPresentAndEqual(ItemIndex, o.ItemIndex);
}

}  // namespace data
