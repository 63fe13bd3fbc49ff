#pragma once
#include <string>
#include <vector>

namespace app {

// What of the network and the threads this process holds now: its UDP
// sockets (the ICE agents' and their discovery ports) and the threads the
// call media run (libnice's and webrtcbin's), read from /proc/self.
struct ProcessResources {
  int udpSockets = 0;
  int mediaThreads = 0;
  std::vector<std::string> threadNames;  // every thread's name

  static ProcessResources now();
  std::string line() const;  // "udp sockets N, media threads M"
  // The names of every thread but the calling one, "name, name, ..."
  // ("none" when it is alone).
  static std::string otherThreads();
};

}  // namespace app
