#include "app/ProcessResources.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <thread>

#include <unistd.h>

namespace app {

namespace {

// Every thread of the process by its ID, with its name; no name for a
// thread that ended between the listing and the reading of its name.
std::map<std::string, std::optional<std::string>> threadsNow() {
  std::map<std::string, std::optional<std::string>> threads;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task", error)) {
    std::ifstream comm(entry.path() / "comm");
    std::string name;
    auto& named = threads[entry.path().filename().string()];
    if (std::getline(comm, name)) named = name;
  }
  return threads;
}

// The inodes of the UDP sockets of this network namespace (IPv4 and IPv6).
std::set<std::string> udpInodes() {
  std::set<std::string> inodes;
  for (const char* table : {"/proc/self/net/udp", "/proc/self/net/udp6"}) {
    std::ifstream in(table);
    std::string line;
    std::getline(in, line);  // the header
    while (std::getline(in, line)) {
      std::istringstream fields(line);
      std::string field;
      // sl local rem st tx:rx tr:when retrnsmt uid timeout inode
      for (int i = 0; i < 10 && fields >> field; ++i) {
      }
      if (fields) inodes.insert(field);
    }
  }
  return inodes;
}

// Threads of the call media: webrtcbin's own ("webrtc:pc", "webrtc:ice") and
// the streaming threads of libnice's, DTLS's and SRTP's elements.
bool isMediaThread(const std::string& name) {
  for (const char* part : {"webrtc", "nice", "dtls", "srtp", "rtpbin", "rtpsession"})
    if (name.find(part) != std::string::npos) return true;
  return false;
}

}  // namespace

ProcessResources ProcessResources::now() {
  namespace fs = std::filesystem;
  ProcessResources r;
  const std::set<std::string> inodes = udpInodes();
  std::error_code error;
  for (const auto& entry : fs::directory_iterator("/proc/self/fd", error)) {
    std::error_code linkError;
    const std::string target = fs::read_symlink(entry.path(), linkError).string();
    if (linkError || target.rfind("socket:[", 0) != 0) continue;
    if (inodes.count(target.substr(8, target.size() - 9))) ++r.udpSockets;
  }
  for (const auto& [id, name] : threadsNow()) {
    r.threadNames.push_back(name.value_or(""));
    if (isMediaThread(r.threadNames.back())) ++r.mediaThreads;
  }
  return r;
}

std::string ProcessResources::line() const {
  return "udp sockets " + std::to_string(udpSockets) + ", media threads " + std::to_string(mediaThreads);
}

bool ProcessResources::isLetGo(const std::string& threadName) {
  return threadName.rfind("kvx-", 0) == 0 || threadName == "Thread (pooled)";
}

bool ProcessResources::waitUntilThreadsAreGone(const std::function<bool(const std::string&)>& which,
                                               std::chrono::milliseconds hangBound) {
  using Clock = std::chrono::steady_clock;
  constexpr std::chrono::milliseconds kLook{5};
  const auto hung = Clock::now() + hangBound;
  for (;;) {
    bool listed = false;
    for (const auto& [id, name] : threadsNow())
      if (name && which(*name)) listed = true;
    if (!listed) return true;
    if (Clock::now() >= hung) return false;
    std::this_thread::sleep_for(kLook);
  }
}

std::string ProcessResources::otherThreads() {
  const std::string self = std::to_string(::gettid());
  std::string list;
  for (const auto& [id, name] : threadsNow()) {
    if (id == self) continue;
    // A thread that ended between the listing and the reading of its name
    // was still ending as the program returned: it is listed too.
    list += (list.empty() ? "" : ", ") + name.value_or("(a thread that ended as it was listed)");
  }
  return list.empty() ? "none" : list;
}

}  // namespace app
