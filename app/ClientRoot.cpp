#include "app/ClientRoot.h"

namespace app {

ClientRoot::ClientRoot(platform::Platform platform) : platform_(std::move(platform)) {}

ClientRoot::~ClientRoot() = default;

}  // namespace app
