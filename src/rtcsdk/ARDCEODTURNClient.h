#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/HttpClient.h"
#include "rtcsdk/RTCTypes.h"

namespace rtcsdk {

// Fetches the ICE servers from one address of the call server: a GET with
// the header fields the server expects, whose reply is read whatever its
// HTTP status. One fetcher per fetch.
class ARDCEODTURNClient {
 public:
  // The servers (possibly none) and, when the fetch failed, why.
  using Completion = std::function<void(std::vector<RTCICEServer> servers, std::optional<std::string> error)>;

  ARDCEODTURNClient(platform::HttpClient& http, std::string url);

  // Calls `done` exactly once, on the main thread: with the list read from
  // the reply, or with no servers and an error when no reply came or it is
  // not the expected shape ("Bad TURN response.").
  void requestServersWithCompletionHandler(Completion done);

  // The ICE address of a call server address: its scheme "ws" or "wss"
  // becomes "http" or "https" (nothing else in the address changes), and
  // "/iceservers" is appended.
  static std::string iceServersAddress(const std::string& callAddress);

  static constexpr const char* kBadResponse = "Bad TURN response.";
  static constexpr std::int64_t kMaxReplyBytes = 64 * 1024;
  static const platform::HttpHeaders& requestHeaders();

 private:
  platform::HttpClient& http_;
  std::string url_;
};

}  // namespace rtcsdk
