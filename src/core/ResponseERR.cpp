/*
 * Reads the error code and the failed verb from a received "ERR" command.
 */
#include "core/ResponseERR.h"

#include "core/PropertyKeys.h"

namespace core {

void ResponseERR::unpackResolve(const KvxCommand& command) {
  // Parameter 0 is the verb, so a command without parameter 1 carries no code, and `methodName` is
  // left unread as well.
  if (command.GetParamCount() <= 1) return;
  errCode = command.GetParam(1);
  methodName = command.GetProp(props::kMethod);
}

}  // namespace core
