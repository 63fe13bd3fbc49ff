#pragma once
#include <filesystem>
#include <memory>

#include "platform/NotificationCenter.h"
#include "platform/Platform.h"
#include "platform/Preferences.h"
#include "platform/SecretStore.h"
#include "platform/sim/SimHttp.h"
#include "platform/sim/SimLargeDecodeQueue.h"
#include "platform/sim/SimMedia.h"
#include "platform/sim/SimNetwork.h"
#include "platform/sim/SimQueues.h"
#include "platform/sim/SimRunLoop.h"
#include "platform/sim/SimWebSocket.h"

namespace platform::sim {

// Everything a test needs of the platform, simulated: virtual clock,
// in-memory network, HTTP and WebSocket stand-ins, memory keyring, media on
// the virtual clock, and preferences in a file under `configDir`.
class SimWorld {
 public:
  explicit SimWorld(const std::filesystem::path& configDir);

  SimRunLoop loop;
  SimPool pool{loop};
  SimLargeDecodeQueue largeDecodes{loop};
  SimNetwork network{loop};
  SimHttpClient http{loop};
  SimWebSocketFactory webSockets{loop};
  MemorySecretStore secrets;
  NotificationCenter notifications{loop};
  Preferences preferences;
  SimMedia media{loop};

  Platform platform();
};

}  // namespace platform::sim
