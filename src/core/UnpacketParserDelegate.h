#pragma once
#include "core/KvxCommand.h"

namespace core {

// A receiver of dispatched commands.
class UnpacketParserDelegate {
 public:
  virtual ~UnpacketParserDelegate() = default;
  // A command of a verb this receiver registered for has arrived.
  virtual void handleResponse(const KvxCommand& /*command*/) {}
};

}  // namespace core
