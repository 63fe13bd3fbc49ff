#pragma once
#include <chrono>
#include <functional>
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
  // Whether the thread of that name is one the program lets go before it
  // exits: its own ("kvx-..."), each joined, and the threads of Qt's thread
  // pools ("Thread (pooled)"), each waited for as the application ended.
  static bool isLetGo(const std::string& threadName);
  // Returns true once no thread whose name `which` takes is listed any
  // more, or false once `hangBound` has passed without that. A thread that
  // was joined or waited for is still listed until the system has taken it
  // away (Qt starts its threads detached, so nothing joins them), and a
  // thread ending while the process exits upsets the tools that stop every
  // thread then (the sanitizers' leak check).
  static bool waitUntilThreadsAreGone(const std::function<bool(const std::string&)>& which,
                                      std::chrono::milliseconds hangBound);
};

}  // namespace app
