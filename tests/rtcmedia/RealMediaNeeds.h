#pragma once
#include <gtest/gtest.h>

#include <string>

namespace rtcmediatest {

// Whether CI runs the tests (CI set, as CI services set it, and not "false"
// or "0"): there a machine without what real media needs fails the tests
// that need it, so a runner without root or GStreamer elements cannot pass
// by skipping them all; elsewhere they are skipped with the reason.
bool runByCi();

// What this machine lacks for a call with real media (the test network, the
// GStreamer elements of realmedia_elements.txt), in one sentence; empty
// when nothing. Call only after `enterTestNetwork`.
std::string realMediaMissing();

}  // namespace rtcmediatest

// First thing in the SetUp of a test with real media: skips the test outside
// CI, fails it in CI, when the machine lacks something it needs.
#define KVX_NEED_REAL_MEDIA()                                                                    \
  do {                                                                                           \
    if (const std::string kvxMissing = rtcmediatest::realMediaMissing(); !kvxMissing.empty()) { \
      if (rtcmediatest::runByCi()) FAIL() << "real media cannot run in CI: " << kvxMissing;      \
      GTEST_SKIP() << kvxMissing;                                                                \
    }                                                                                            \
  } while (0)
