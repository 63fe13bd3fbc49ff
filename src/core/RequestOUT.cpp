/*
 * Builds the sign-out command "DPU" with the platform property, which `PackParse::loginOut` leaves
 * out.
 */
#include "core/RequestOUT.h"

#include "core/RequestFields.h"
#include "core/Verbs.h"

namespace core {

RequestOUT::RequestOUT() {
  kvxCmd = makeCommand(verbs::kDPU);
  putPlatform(kvxCmd);
}

}  // namespace core
