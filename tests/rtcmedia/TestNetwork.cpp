#include "TestNetwork.h"

#include <sched.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace rtcmediatest {

namespace {
TestNetwork made;
}

TestNetwork enterTestNetwork() {
  if (geteuid() != 0) {
    made = {false, "not root: a network namespace cannot be made"};
    return made;
  }
  if (unshare(CLONE_NEWNET) != 0) {
    made = {false, std::string("no network namespace: ") + std::strerror(errno)};
    return made;
  }
  const char* steps[] = {
      "ip link set lo up",
      "ip link add kvxcall0 type veth peer name kvxcall1",
      "ip addr add 192.0.2.1/24 dev kvxcall0",
      "ip addr add 192.0.2.2/24 dev kvxcall1",
      "ip link set kvxcall0 up",
      "ip link set kvxcall1 up",
  };
  for (const char* step : steps) {
    if (std::system((std::string(step) + " 2>/dev/null").c_str()) != 0) {
      made = {false, std::string("cannot set up the test network: ") + step};
      return made;
    }
  }
  made = {true, ""};
  return made;
}

const TestNetwork& testNetwork() { return made; }

}  // namespace rtcmediatest
