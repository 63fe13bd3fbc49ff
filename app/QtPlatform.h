#pragma once
#include <memory>

#include "platform/NotificationCenter.h"
#include "platform/Platform.h"
#include "platform/Preferences.h"
#include "platform/ThreadLargeDecodeQueue.h"
#include "platform/ThreadQueues.h"
#include "platform/gst/GstMedia.h"
#include "platform/qt/KeychainSecretStore.h"
#include "platform/qt/QtHttp.h"
#include "platform/qt/QtNetwork.h"
#include "platform/qt/QtRunLoop.h"
#include "platform/qt/QtWebSocket.h"

namespace app {

// The production platform: Qt's event loop, sockets, HTTP and WebSocket,
// worker threads, the desktop keyring, the preferences file and media on
// GStreamer (the desktop's microphone, speaker and camera as its device
// monitor lists them; a test camera for the chat's photo and short-video
// items and a test tone for its voice clips when KVX_CALL_TEST_SOURCES asks
// for test media, as the calls do).
class QtPlatform {
 public:
  QtPlatform();
  platform::Platform platform();
  // The device monitor, running from the start; the calls read it too.
  platform::gst::DesktopDevices& devices() { return devices_; }
  // The pool behind `platform().pool` (the exit's hidden check reads its queue).
  platform::ThreadPool& pool() { return pool_; }

  // The exit's step that ends the background work, once the event loop has
  // ended and before anything that work calls (the client's decoders, the
  // media) is destroyed: every queue of background work stops here, its
  // queued jobs dropped and its running ones awaited, and takes no more.
  // The store's queue is not one of them: its writes still complete.
  void stopBackgroundWork();

 private:
  platform::qt::QtRunLoop loop_;
  // Made before the pool, so that it goes after it.
  platform::ThreadLargeDecodeQueue largeDecodes_{loop_};
  platform::ThreadPool pool_{loop_};
  platform::qt::QtNetwork network_;
  platform::qt::QtHttpClient http_;
  platform::qt::QtWebSocketFactory webSockets_;
  platform::qt::KeychainSecretStore secrets_;
  platform::NotificationCenter notifications_{loop_};
  platform::Preferences preferences_;
  platform::gst::DesktopDevices devices_;
  platform::gst::GstMedia media_;
};

}  // namespace app
