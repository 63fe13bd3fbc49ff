#pragma once
#include "core/KvxCommand.h"

namespace core {

// What a reply class offers: fill its fields from a received command. Every
// parameter or property it reads may be missing; a short command leaves the
// fields absent.
class KvxCommandResolve {
 public:
  virtual ~KvxCommandResolve() = default;
  virtual void unpackResolve(const KvxCommand& command) = 0;
};

// Base of the replies that read nothing of their own.
class Response : public KvxCommandResolve {
 public:
  void unpackResolve(const KvxCommand& /*command*/) override {}
};

}  // namespace core
