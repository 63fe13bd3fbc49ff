#pragma once
#include <chrono>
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
  // Returns once the process's threads have stayed the same for `steady`, or
  // after `limit`. Qt starts its threads detached: one that Qt waited for
  // as the application ended may still be unwinding when the wait returned,
  // and a thread ending while the process exits upsets the tools that stop
  // every thread then (the sanitizers' leak check).
  static void waitForEndingThreads(std::chrono::milliseconds steady, std::chrono::milliseconds limit);
};

}  // namespace app
