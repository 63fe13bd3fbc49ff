// Planted cases for the test of the skipped-case report
// (tests/scripts/skips/skipped_cases_shown.sh), which runs them through a
// CTest tree of its own as this tree runs every suite; this tree's CTest
// never runs them.
#include <gtest/gtest.h>

TEST(PlantedSkip, SkipsInItsBody) {
  GTEST_SKIP() << "planted: the skipped-cases line names this case";
  ADD_FAILURE() << "a skipped case runs on";
}

TEST(PlantedSkip, Passes) { SUCCEED(); }

namespace {

class PlantedSetUpSkip : public testing::Test {
 protected:
  void SetUp() override { GTEST_SKIP() << "planted: a fixture that lacks what the case needs"; }
};

}  // namespace

TEST_F(PlantedSetUpSkip, SkipsInSetUp) { ADD_FAILURE() << "a case whose SetUp skipped runs"; }

// A skipped case beside a failing one: the suite fails.
TEST(PlantedSkipAndFailure, Skips) { GTEST_SKIP() << "planted: skipped beside a failure"; }

TEST(PlantedSkipAndFailure, Fails) { ADD_FAILURE() << "planted failure"; }
