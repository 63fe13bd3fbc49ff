#pragma once
#include "platform/HttpClient.h"
#include "platform/LargeDecodeQueue.h"
#include "platform/MediaBackend.h"
#include "platform/NotificationCenter.h"
#include "platform/Preferences.h"
#include "platform/Queues.h"
#include "platform/RunLoop.h"
#include "platform/SecretStore.h"
#include "platform/TcpSocket.h"
#include "platform/WebSocket.h"

namespace platform {

// What the managers are given of the platform. The composition root owns the
// objects behind these references; tests fill it with the simulated ones.
struct Platform {
  RunLoop& loop;
  GlobalPool& pool;
  // Where the pictures too large to decode beside others wait their turn.
  LargeDecodeQueue& largeDecodes;
  Network& network;
  HttpClient& http;
  WebSocketFactory& webSockets;
  SecretStore& secrets;
  NotificationCenter& notifications;
  Preferences& preferences;
  // Sound and camera: recorders, players, the audio session.
  MediaBackend& media;
  // Makes a serial queue (the store's, the file client's).
  std::function<std::unique_ptr<SerialQueue>(const std::string& label)> makeSerialQueue;
};

}  // namespace platform
