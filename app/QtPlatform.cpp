#include "app/QtPlatform.h"

namespace app {

QtPlatform::QtPlatform() = default;

platform::Platform QtPlatform::platform() {
  return platform::Platform{loop_, pool_, network_, http_, webSockets_, secrets_, notifications_, preferences_, media_,
                            [](const std::string& label) -> std::unique_ptr<platform::SerialQueue> {
                              return std::make_unique<platform::ThreadSerialQueue>(label);
                            }};
}

}  // namespace app
