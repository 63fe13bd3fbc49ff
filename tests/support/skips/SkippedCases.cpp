// Linked into every test program: a skipped case never passes unseen.
// CTest runs a suite's cases as one test, which passes when a case skips,
// so each skipped case is written, by name and with its reason, to the file
// KVX_SKIPPED_CASES names (./test lists them on its last line). In CI (CI
// set, not "false" or "0") a case that skips fails instead: a runner that
// lacks what a case needs must not pass by skipping it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace {

bool skipsFailInCi() {
  const char* ci = std::getenv("CI");
  if (!ci || !*ci) return false;
  const std::string value(ci);
  return value != "false" && value != "0";
}

// The skip's message without GoogleTest's "Skipped" heading, on one line.
std::string skipReason(const testing::TestPartResult& skip) {
  std::string reason = skip.message();
  if (reason.rfind("Skipped", 0) == 0) reason.erase(0, 7);
  for (char& c : reason) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  const auto first = reason.find_first_not_of(' ');
  const auto last = reason.find_last_not_of(' ');
  return first == std::string::npos ? "no reason given" : reason.substr(first, last - first + 1);
}

void appendSkippedCase(const std::string& line) {
  const char* path = std::getenv("KVX_SKIPPED_CASES");
  if (!path || !*path) return;
  // One write of a whole line: the programs CTest runs side by side append
  // to the same file.
  const int fd = ::open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return;
  const ssize_t written = ::write(fd, line.data(), line.size());
  (void)written;
  ::close(fd);
}

class SkippedCaseReport : public testing::EmptyTestEventListener {
  // Called while the case is still the current one, so a failure added
  // here is the case's own (GoogleTest calls a later listener's OnTestEnd
  // before the result printer's, which then reports the case failed).
  void OnTestEnd(const testing::TestInfo& test) override {
    const testing::TestResult& result = *test.result();
    if (!result.Skipped()) return;
    const std::string name = std::string(test.test_suite_name()) + "." + test.name();
    const testing::TestPartResult* skip = nullptr;
    for (int i = 0; i < result.total_part_count() && !skip; ++i) {
      if (result.GetTestPartResult(i).skipped()) skip = &result.GetTestPartResult(i);
    }
    const std::string reason = skip ? skipReason(*skip) : "no reason given";
    if (!skipsFailInCi()) {
      appendSkippedCase(name + " (" + reason + ")\n");
      return;
    }
    if (skip && skip->file_name()) {
      ADD_FAILURE_AT(skip->file_name(), skip->line_number()) << name << " cannot run in CI: " << reason;
    } else {
      ADD_FAILURE() << name << " cannot run in CI: " << reason;
    }
  }
};

// Installed before main: the listener list exists from the first call.
const bool skippedCaseReportInstalled = [] {
  testing::UnitTest::GetInstance()->listeners().Append(new SkippedCaseReport);
  return true;
}();

}  // namespace
