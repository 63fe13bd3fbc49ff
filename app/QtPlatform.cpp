#include "app/QtPlatform.h"

#include <cstdlib>

#include "app/CallMedia.h"

namespace app {

namespace {
// The calls' test switch gives the chat's camera items the same pattern,
// and its voice clips the same tone.
platform::gst::GstMediaDevices chatDevices() {
  platform::gst::GstMediaDevices devices;
  if (auto test = CallMedia::testSourcesFrom(std::getenv("KVX_CALL_TEST_SOURCES"))) {
    devices.camera = test->camera + " ! " + platform::gst::GstMedia::kDesktopCameraShape;
    devices.microphone = test->microphone;
  }
  return devices;
}
}  // namespace

QtPlatform::QtPlatform() : media_(loop_, chatDevices(), &devices_) {}

platform::Platform QtPlatform::platform() {
  return platform::Platform{loop_, pool_, network_, http_, webSockets_, secrets_, notifications_, preferences_, media_,
                            [](const std::string& label) -> std::unique_ptr<platform::SerialQueue> {
                              return std::make_unique<platform::ThreadSerialQueue>(label);
                            }};
}

}  // namespace app
