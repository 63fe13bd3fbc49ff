#pragma once
#include "core/Response.h"

namespace core {

// The "NTE" "NMSG" notice reads nothing of its own: the conversation manager
// takes the notice's parameters directly.
class ResponseNTE_NMSG : public Response {};

}  // namespace core
