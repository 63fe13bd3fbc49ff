// The hand-off URL is taken out of the program's arguments and its bytes
// wiped there, so that the process list no longer shows its password.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/HandOffArgument.h"

namespace {

// Arguments in writable storage, laid out as the kernel hands them over.
struct Arguments {
  explicit Arguments(std::vector<std::string> words) : storage(std::move(words)) {
    for (auto& w : storage) pointers.push_back(w.data());
  }
  int argc() const { return static_cast<int>(pointers.size()); }
  std::vector<std::string> storage;
  std::vector<char*> pointers;
};

struct Case {
  std::vector<std::string> argv;
  std::string url;          // what is taken
  std::size_t wiped;        // the argument whose bytes must be all NUL; 0: none
};

TEST(HandOffArgument, TheUrlIsTakenAndItsBytesWipedInPlace) {
  const std::string url = "korvexim://account=demo&password=s3cret&ip=10.0.0.1&port=8000";
  const std::vector<Case> cases = {
      {{"korvexim", url}, url, 1},
      {{"korvexim", "--timing", url}, url, 2},
      {{"korvexim", url, "--timing"}, url, 1},
      // Only the first URL is the hand-off; an option holding "://" is no URL.
      {{"korvexim", "--proxy=http://p", url, "other://x"}, url, 2},
      {{"korvexim", "--timing"}, "", 0},
      {{"korvexim", "not-a-url"}, "", 0},
      {{"korvexim"}, "", 0},
  };
  for (const Case& c : cases) {
    Arguments args(c.argv);
    EXPECT_EQ(app::takeHandOffArgument(args.argc(), args.pointers.data()), c.url);
    for (std::size_t i = 0; i < c.argv.size(); ++i) {
      const std::string& now = args.storage[i];
      ASSERT_EQ(now.size(), c.argv[i].size());  // the command line keeps its length
      if (c.wiped != 0 && i == c.wiped) {
        EXPECT_EQ(now, std::string(now.size(), '\0')) << i;
      } else {
        EXPECT_EQ(now, c.argv[i]) << i;
      }
    }
  }
}

}  // namespace
