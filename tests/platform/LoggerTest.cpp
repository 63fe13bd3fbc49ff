/*
 * Checks the shared logger. A sink set with a minimum level gets every record at or above that
 * level, each carrying its message, file, line and function, and a message below the level is
 * never built. With no sink, nothing is enabled. The fixture clears the sink after each test, so
 * the process-wide logger carries no sink from one test into the next.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/Logger.h"

using namespace platform;

namespace {
class Logging : public ::testing::Test {
 protected:
  void TearDown() override { Logger::shared().setSink(LogLevel::Warning, nullptr); }
};
}  // namespace

TEST_F(Logging, SinkGetsRecordsAtOrAboveItsLevelWithTheirSource) {
  std::vector<LogRecord> records;
  Logger::shared().setSink(LogLevel::Info, [&](const LogRecord& r) { records.push_back(r); });
  int evaluated = 0;
  LOG_VERBOSE("hidden " << ++evaluated);
  // __LINE__ + 1 is the line of the LOG_WARN below, which the first record's line must match.
  const int line = __LINE__ + 1;
  LOG_WARN("port " << 6660);
  LOG_INFO("info");
  LOG_ERROR("error");
  EXPECT_EQ(evaluated, 0);  // a filtered message is not even built
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0].level, LogLevel::Warning);
  EXPECT_EQ(records[0].message, "port 6660");
  EXPECT_EQ(records[0].line, line);
  EXPECT_NE(std::string(records[0].file).find("LoggerTest.cpp"), std::string::npos);
  EXPECT_NE(std::string(records[0].function).find("TestBody"), std::string::npos);
  EXPECT_EQ(records[1].level, LogLevel::Info);
  EXPECT_EQ(records[2].level, LogLevel::Error);
  EXPECT_STREQ(levelName(LogLevel::Verbose), "verbose");
}

TEST_F(Logging, NothingIsLoggedWithoutADestination) {
  Logger::shared().setSink(LogLevel::Verbose, nullptr);
  EXPECT_FALSE(Logger::shared().enabled(LogLevel::Error));
}
