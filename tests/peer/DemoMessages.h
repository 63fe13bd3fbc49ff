#pragma once
#include <string>
#include <vector>

#include "peer/FakeMessageCenter.h"

namespace peer {

// A handful of one-to-one messages from three colleagues, as the demo server
// delivers them after a login: two from "zhangwei", three from "lina", one
// from "chenjie". `round` keeps the IDs of each login's messages apart.
std::vector<PeerMessage> demoMessages(int round = 1);

}  // namespace peer
