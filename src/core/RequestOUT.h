#pragma once
#include "core/Request.h"

namespace core {

// "DPU": sign the account out on the server.
class RequestOUT : public Request {
 public:
  RequestOUT();
};

}  // namespace core
