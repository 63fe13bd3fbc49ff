#pragma once
#include <optional>
#include <string>

#include "core/Response.h"

namespace core {

// Reader of "ERR": parameter 1 the error code, property "method" the failed
// verb. Both stay absent unless the command has the verb and a code.
class ResponseERR : public Response {
 public:
  void unpackResolve(const KvxCommand& command) override;

  std::optional<std::string> errCode;
  std::optional<std::string> methodName;
};

}  // namespace core
