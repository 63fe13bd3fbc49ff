/*
 * Builds the simulated platform, with preferences kept in preferences.plist under the given
 * directory. platform() bundles the members together with a factory that makes a SimSerialQueue on
 * the shared loop for each label.
 */
#include "platform/sim/SimWorld.h"

namespace platform::sim {

SimWorld::SimWorld(const std::filesystem::path& configDir) : preferences(configDir / "preferences.plist") {}

Platform SimWorld::platform() {
  return Platform{loop, pool, largeDecodes, network, http, webSockets, secrets, notifications, preferences, media,
                  [this](const std::string& label) -> std::unique_ptr<SerialQueue> {
                    return std::make_unique<SimSerialQueue>(loop, label);
                  }};
}

}  // namespace platform::sim
