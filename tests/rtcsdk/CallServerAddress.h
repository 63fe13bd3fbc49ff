#pragma once

namespace rtcsdktest {

// Where the tests' call server listens: the address the clients are given.
inline constexpr const char* kCallServerAddress = "ws://calls.test:8089";

}  // namespace rtcsdktest
