#pragma once
#include "core/KvxCommand.h"

namespace core {

// Base of the request classes: the command a subclass's constructor builds.
class Request {
 public:
  virtual ~Request() = default;
  KvxCommand kvxCmd;
};

}  // namespace core
