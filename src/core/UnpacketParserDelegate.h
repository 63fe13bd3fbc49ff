#pragma once
#include <memory>

#include "core/KvxCommand.h"

namespace core {

// A receiver of dispatched commands. It carries a token that ends with it,
// so a dispatch under way skips a receiver destroyed meanwhile.
class UnpacketParserDelegate {
 public:
  UnpacketParserDelegate() = default;
  // A copy is another receiver, with a token of its own.
  UnpacketParserDelegate(const UnpacketParserDelegate&) {}
  UnpacketParserDelegate& operator=(const UnpacketParserDelegate&) { return *this; }
  virtual ~UnpacketParserDelegate() = default;
  // A command of a verb this receiver registered for has arrived.
  virtual void handleResponse(const KvxCommand& /*command*/) {}

  // Expires when the receiver is destroyed.
  std::weak_ptr<const void> lifeToken() const { return alive_; }

 private:
  std::shared_ptr<const int> alive_ = std::make_shared<const int>(0);
};

}  // namespace core
