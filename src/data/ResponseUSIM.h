#pragma once
#include <memory>

#include "core/Response.h"
#include "data/QZUser.h"

namespace data {

// Reader of the "USIM" reply: one user's details, parameter 1 the account,
// the body an XML document whose root's "Item" children name a field each.
class ResponseUSIM : public core::KvxCommandResolve {
 public:
  // Leaves `user` untouched when the command has no account parameter; a
  // body that is not readable XML gives a user with only the account.
  void unpackResolve(const core::KvxCommand& command) override;

  std::shared_ptr<QZUser> user;
};

}  // namespace data
