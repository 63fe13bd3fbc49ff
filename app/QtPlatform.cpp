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

// The store's queue (so named by the client's root): its writes are messages
// already received, so an exit cut short by a signal still lets them land.
// The other queues' work is left: a second signal asks for the end now.
platform::ThreadSerialQueue::AtForcedExit atForcedExit(const std::string& label) {
  return label == "QZDAO" ? platform::ThreadSerialQueue::AtForcedExit::Finished
                          : platform::ThreadSerialQueue::AtForcedExit::Abandoned;
}
}  // namespace

QtPlatform::QtPlatform() : media_(loop_, chatDevices(), &devices_) {}

void QtPlatform::stopBackgroundWork() {
  // One line per queue of background work, the pool first: a job it is
  // still running may hand work on to another queue, which still takes it.
  pool_.stop();
  // The large picture decodes: the one running is awaited, the others dropped.
  largeDecodes_.stop();
}

platform::Platform QtPlatform::platform() {
  return platform::Platform{loop_, pool_, largeDecodes_, network_, http_, webSockets_, secrets_, notifications_, preferences_, media_,
                            [](const std::string& label) -> std::unique_ptr<platform::SerialQueue> {
                              return std::make_unique<platform::ThreadSerialQueue>(label, atForcedExit(label));
                            }};
}

}  // namespace app
