/*
 * Tests the simulated HTTP client, which answers each URL from a canned Answer or a responder
 * function and delivers the result through the SimRunLoop, never inside get(). The fixture's get()
 * checks that the callback hasn't run yet, then runs the loop until idle and returns what arrived.
 * The cases cover status and body, transport errors and the size cap, the header fields a
 * responder sees, and the logs of requests made.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/sim/SimHttp.h"
#include "platform/sim/SimRunLoop.h"

using namespace platform;
using platform::sim::SimHttpClient;
using platform::sim::SimRunLoop;

namespace {

struct Got {
  bool done = false;
  HttpResult result;
  std::string body;
};

class SimHttpTest : public ::testing::Test {
 protected:
  // The default cap is 1000 bytes, so a 1001-byte body is over it.
  Got get(const std::string& url, const HttpHeaders& headers = {}, std::int64_t cap = 1000) {
    Got got;
    http.get(url, headers, cap, [&](HttpResult r, std::string body) {
      got = {true, r, std::move(body)};
    });
    EXPECT_FALSE(got.done) << "answers come one post later";
    loop.runUntilIdle();
    EXPECT_TRUE(got.done);
    return got;
  }
  SimRunLoop loop;
  SimHttpClient http{loop};
};

}  // namespace

TEST_F(SimHttpTest, AGetDeliversTheBodyWhateverTheStatus) {
  struct Case {
    SimHttpClient::Answer answer;
    int status;
    std::string error, body;
  };
  // Any status with an empty error delivers the body, 500 and 404 included. An error answer drops
  // its body ("ignored"), and a body over the cap turns into status 0 with an error. `bytes`
  // equals the delivered body's size, so it is 0 on failure.
  const Case cases[] = {
      {{200, "ok body", ""}, 200, "", "ok body"},
      {{500, "{\"broken\":true}", ""}, 500, "", "{\"broken\":true}"},
      {{404, "", ""}, 404, "", ""},
      {{0, "ignored", "Connection refused"}, 0, "Connection refused", ""},
      {{200, std::string(1001, 'x'), ""}, 0, "body over size cap", ""},
  };
  for (const Case& c : cases) {
    http.setAnswer("http://h/x", c.answer);
    Got got = get("http://h/x");
    EXPECT_EQ(got.result.status, c.status);
    EXPECT_EQ(got.result.error, c.error);
    EXPECT_EQ(got.body, c.body);
    EXPECT_EQ(got.result.bytes, static_cast<std::int64_t>(c.body.size()));
  }
}

// The responder runs once per request and sees the given header fields. After it is removed, the
// same URL gets 404, and requests() still lists both requests.
TEST_F(SimHttpTest, AResponderAnswersWhenTheReplyIsDeliveredAndSeesTheHeaderFields) {
  int asked = 0;
  http.setResponder("http://h:1/iceservers", [&](const SimHttpClient::Request& r) {
    ++asked;
    EXPECT_EQ(r.headers, (HttpHeaders{{"user-agent", "Mozilla/5.0"}, {"origin", "call app"}}));
    return SimHttpClient::Answer{503, "later", ""};
  });
  Got got = get("http://h:1/iceservers", {{"user-agent", "Mozilla/5.0"}, {"origin", "call app"}});
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(got.result.status, 503);
  EXPECT_EQ(got.body, "later");
  ASSERT_EQ(http.requestLog().size(), 1u);
  EXPECT_EQ(http.requestLog()[0].headers.size(), 2u);

  http.removeResponder("http://h:1/iceservers");
  EXPECT_EQ(get("http://h:1/iceservers").result.status, 404);
  EXPECT_EQ(http.requests(), (std::vector<std::string>{"http://h:1/iceservers", "http://h:1/iceservers"}));
}
