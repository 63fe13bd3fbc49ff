#pragma once
#include <gtest/gtest.h>

#include <string>

namespace rtcmediatest {

// What this machine lacks for a call with real media (the test network, the
// GStreamer elements of realmedia_elements.txt), in one sentence; empty
// when nothing. Call only after `enterTestNetwork`.
std::string realMediaMissing();

}  // namespace rtcmediatest

// First thing in the SetUp of a test with real media: skips the test, with
// what the machine lacks, when it lacks something it needs (in CI every
// skipped case fails: tests/support/skips/SkippedCases.cpp).
#define KVX_NEED_REAL_MEDIA()                                                                    \
  do {                                                                                           \
    if (const std::string kvxMissing = rtcmediatest::realMediaMissing(); !kvxMissing.empty()) { \
      GTEST_SKIP() << "real media: " << kvxMissing;                                              \
    }                                                                                            \
  } while (0)
