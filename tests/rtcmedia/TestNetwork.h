#pragma once
#include <string>

namespace rtcmediatest {

// libnice leaves loopback addresses out, so calls with real media run in a
// network namespace of the test process's own: loopback up for the
// signalling, and a veth pair on 192.0.2.0/24 (a documentation range, only
// inside the namespace) for ICE. Made once, before any thread starts.
struct TestNetwork {
  bool ready = false;
  std::string why;  // why not, when not
};

// Enters the namespace and sets the links up; call first thing in main().
TestNetwork enterTestNetwork();
// What `enterTestNetwork` gave.
const TestNetwork& testNetwork();

}  // namespace rtcmediatest
