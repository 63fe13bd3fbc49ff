// ICE server retrieval: the address, the reply reader, the fetch, and the
// list the SDK holds.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "FakeTransport.h"
#include "platform/sim/SimHttp.h"
#include "platform/sim/SimRunLoop.h"
#include "rtcsdk/ARDCEODTURNClient.h"
#include "rtcsdk/CallChannel.h"
#include "rtcsdk/RTCICEServerJson.h"
#include "rtcsdk/RTCSdk.h"

using namespace rtcsdk;
using platform::sim::SimHttpClient;
using platform::sim::SimRunLoop;

namespace {

// The reply the fetch tests answer with: a single iceServers object whose urls list shares one
// username and credential, which the reader expands into one server per URL.
const std::string kGood =
    R"({"iceServers":{"urls":["stun:stun.test:3478","turn:turn.test:3478?transport=udp"],"username":"u1","credential":"p1"}})";
// The expected list keeps the order of urls in kGood, and every entry carries the shared username
// and credential.
const std::vector<RTCICEServer> kGoodServers{{"stun:stun.test:3478", "u1", "p1"},
                                             {"turn:turn.test:3478?transport=udp", "u1", "p1"}};

}  // namespace

TEST(IceAddress, OnlyTheSchemeChanges) {
  // Each row pairs a call server address with the ICE address expected from it. ws becomes http
  // and wss becomes https whatever the case of the scheme. The letters ws or wss inside the host
  // are left alone, and an http address keeps its scheme. /iceservers is appended after host and
  // port, IPv6 brackets included.
  const std::pair<std::string, std::string> rows[] = {
      {"ws://192.0.2.7:8089", "http://192.0.2.7:8089/iceservers"},
      {"wss://calls.example.com:443", "https://calls.example.com:443/iceservers"},
      {"ws://newsworks.example:8089", "http://newsworks.example:8089/iceservers"},
      {"wss://wss.example", "https://wss.example/iceservers"},
      {"WS://host:1", "http://host:1/iceservers"},
      {"ws://[2001:db8::1]:8089", "http://[2001:db8::1]:8089/iceservers"},
      {"http://already.http:80", "http://already.http:80/iceservers"},
  };
  for (const auto& [address, expected] : rows) EXPECT_EQ(ARDCEODTURNClient::iceServersAddress(address), expected);
}

TEST(IceReply, EachShapeGivesItsList) {
  struct Row {
    const char* name;
    std::string body;
    bool readable;
    std::vector<RTCICEServer> servers;
    std::size_t notes;
  };
  // readable is false only where iceServers is present but is not an object, or where the whole
  // body is not an object; a body that does not parse at all still counts as readable, with one
  // note. notes counts rejected items: in "entry not a uri", "not a uri", 7 and "x" give three
  // notes while stun:a and turn:b still come through. A missing username with two urls gives two
  // notes, one per url, and no servers.
  const Row rows[] = {
      {"stun then turn", kGood, true, kGoodServers, 0},
      {"empty urls", R"({"iceServers":{"urls":[],"username":"u","credential":"p"}})", true, {}, 0},
      {"no iceServers", R"({"other":1})", true, {}, 0},
      {"no urls", R"({"iceServers":{"username":"u","credential":"p"}})", true, {}, 0},
      {"urls not a list", R"({"iceServers":{"urls":"stun:a","username":"u","credential":"p"}})", true, {}, 1},
      {"no username", R"({"iceServers":{"urls":["stun:a","turn:b"],"credential":"p"}})", true, {}, 2},
      {"no credential", R"({"iceServers":{"urls":["stun:a"],"username":"u"}})", true, {}, 1},
      {"credential not text", R"({"iceServers":{"urls":["stun:a"],"username":"u","credential":5}})", true, {}, 1},
      {"entry not a uri", R"({"iceServers":{"urls":["stun:a","not a uri","turn:b",7,"x"],"username":"u","credential":"p"}})",
       true, {{"stun:a", "u", "p"}, {"turn:b", "u", "p"}}, 3},
      {"iceServers an array", R"({"iceServers":[{"urls":["stun:a"]}]})", false, {}, 0},
      {"iceServers null", R"({"iceServers":null})", false, {}, 0},
      {"not an object", R"(["stun:a"])", false, {}, 0},
      {"not json", "<html>502</html>", true, {}, 1},
      {"empty body", "", true, {}, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    IceServersReply reply = RTCICEServerJson::serversFromReply(row.body);
    EXPECT_EQ(reply.readable, row.readable);
    EXPECT_EQ(reply.servers, row.servers);
    // Only the number of notes is pinned here, not their wording.
    EXPECT_EQ(reply.notes.size(), row.notes);
  }
}

// A URI needs a scheme starting with a letter, then a colon, then at least one more character,
// with no blank, newline or angle bracket anywhere. So "1stun:a" fails on the leading digit,
// "stun:" on the empty rest, and "st un:a" on the blank.
TEST(IceReply, AUriNeedsASchemeAndNoBlanks) {
  for (const char* good : {"stun:stun.l.test:19302", "turn:192.0.2.1:3478?transport=tcp", "turns:t.test:5349"})
    EXPECT_TRUE(RTCICEServerJson::isUri(good)) << good;
  for (const char* bad : {"", "stun", ":3478", "stun:", "1stun:a", "stun:a b", "st un:a", "stun:a\n", "stun:<a>"})
    EXPECT_FALSE(RTCICEServerJson::isUri(bad)) << bad;
}

namespace {

// fetch and the SDK share one run loop and one simulated HTTP client, so answers set with
// setAnswer serve both, and nothing completes until the loop is run.
class IceFetchTest : public ::testing::Test {
 protected:
  struct Result {
    bool done = false;
    std::vector<RTCICEServer> servers;
    std::optional<std::string> error;
  };
  Result fetch(const std::string& url) {
    Result result;
    // The client is a temporary that is destroyed at the end of this statement, before the loop
    // runs, yet the completion is still expected to arrive.
    ARDCEODTURNClient(http, url).requestServersWithCompletionHandler(
        [&](std::vector<RTCICEServer> s, std::optional<std::string> e) {
          // The completion must run exactly once; a second call fails here.
          EXPECT_FALSE(result.done) << "called once";
          result = {true, std::move(s), std::move(e)};
        });
    loop.runUntilIdle();
    EXPECT_TRUE(result.done);
    return result;
  }
  SimRunLoop loop;
  SimHttpClient http{loop};
  rtcsdktest::FakeTransport transport;
  CallChannel channel;
  RTCSdk sdk{loop, http, transport, channel};
};

}  // namespace

TEST_F(IceFetchTest, TheRequestCarriesTheTwoHeaderFieldsAndAnyStatusIsRead) {
  const std::string url = "http://calls.test:8089/iceservers";
  // The status code is not looked at: 500 and 404 with a good body give the same list and no error
  // as 200.
  for (int status : {200, 500, 404}) {
    SCOPED_TRACE(status);
    http.setAnswer(url, {status, kGood, ""});
    Result r = fetch(url);
    EXPECT_EQ(r.servers, kGoodServers);
    EXPECT_FALSE(r.error.has_value());
  }
  ASSERT_FALSE(http.requestLog().empty());
  EXPECT_EQ(http.requestLog().back().headers,
            (platform::HttpHeaders{{"user-agent", "Mozilla/5.0"}, {"origin", "call app"}}));
}

// A status 0 answer passes its error text through unchanged. iceServers as an array is unreadable
// and gives kBadResponse. A body one byte over kMaxReplyBytes gives some error. A body that is not
// JSON is readable, so it gives an empty list and no error, matching the IceReply rows.
TEST_F(IceFetchTest, FailuresGiveNoServersAndAnError) {
  const std::string url = "http://calls.test:8089/iceservers";
  http.setAnswer(url, {0, "", "Connection refused"});
  Result refused = fetch(url);
  EXPECT_TRUE(refused.servers.empty());
  EXPECT_EQ(refused.error, "Connection refused");

  http.setAnswer(url, {200, R"({"iceServers":[]})", ""});
  EXPECT_EQ(fetch(url).error, ARDCEODTURNClient::kBadResponse);

  http.setAnswer(url, {200, std::string(ARDCEODTURNClient::kMaxReplyBytes + 1, ' '), ""});
  EXPECT_TRUE(fetch(url).error.has_value());

  http.setAnswer(url, {200, "not json", ""});
  Result notJson = fetch(url);
  EXPECT_FALSE(notJson.error.has_value()) << "a body that is not JSON gives an empty list";
  EXPECT_TRUE(notJson.servers.empty());
}

// initWithURL derives both the signalling address (adding /one2one) and the ICE address from the
// ws address. A new address clears the held list to nullopt at once, and a failed fetch leaves it
// cleared. A failed refresh of the same address keeps the old list, while a successful empty reply
// replaces the list with an empty one.
TEST_F(IceFetchTest, TheSdkClearsTheListForANewAddressAndKeepsItOnAFailure) {
  http.setAnswer("http://a.test:1/iceservers", {200, kGood, ""});
  http.setAnswer("http://b.test:2/iceservers", {0, "", "Connection refused"});
  http.setAnswer("http://c.test:3/iceservers", {200, R"({"iceServers":{"urls":[],"username":"u","credential":"p"}})", ""});
  EXPECT_TRUE(sdk.initWithURL("ws://a.test:1"));
  EXPECT_EQ(sdk.url(), "ws://a.test:1/one2one");
  EXPECT_EQ(sdk.iceurl(), "http://a.test:1/iceservers");
  EXPECT_FALSE(sdk.getICEServers().has_value()) << "none until the fetch completes";
  loop.runUntilIdle();
  EXPECT_EQ(sdk.getICEServers(), kGoodServers);

  sdk.initWithURL("ws://b.test:2");
  EXPECT_FALSE(sdk.getICEServers().has_value());
  loop.runUntilIdle();
  EXPECT_FALSE(sdk.getICEServers().has_value()) << "a failed fetch leaves the cleared list";

  sdk.initWithURL("ws://a.test:1");
  loop.runUntilIdle();
  sdk.requestICEServers();
  // This answer still reaches the request made just above, because the simulated reply is only
  // read when the loop runs.
  http.setAnswer("http://a.test:1/iceservers", {0, "", "timed out"});
  loop.runUntilIdle();
  EXPECT_EQ(sdk.getICEServers(), kGoodServers) << "an error keeps the list held";

  sdk.initWithURL("ws://c.test:3");
  loop.runUntilIdle();
  ASSERT_TRUE(sdk.getICEServers().has_value());
  EXPECT_TRUE(sdk.getICEServers()->empty()) << "an empty list replaces the one held";
}

// Both requests go out in order and both succeed, but only the reply for the newest address is
// kept.
TEST_F(IceFetchTest, AFetchForAnOlderAddressIsDroppedWhenANewerOneStarted) {
  http.setAnswer("http://old.test:1/iceservers", {200, kGood, ""});
  http.setAnswer("http://new.test:2/iceservers", {200, R"({"iceServers":{"urls":["stun:new"],"username":"n","credential":"c"}})", ""});
  sdk.initWithURL("ws://old.test:1");
  sdk.initWithURL("ws://new.test:2");
  loop.runUntilIdle();
  EXPECT_EQ(sdk.getICEServers(), (std::vector<RTCICEServer>{{"stun:new", "n", "c"}}));
  EXPECT_EQ(http.requests(), (std::vector<std::string>{"http://old.test:1/iceservers", "http://new.test:2/iceservers"}));
}

// The SDK is destroyed while its fetch is pending; the reply delivered later by the loop must not
// crash. SUCCEED only marks reaching the end.
TEST_F(IceFetchTest, ACompletionAfterTheSdkWentAwayIsHarmless) {
  http.setAnswer("http://a.test:1/iceservers", {200, kGood, ""});
  auto shortLived = std::make_unique<RTCSdk>(loop, http, transport, channel);
  shortLived->initWithURL("ws://a.test:1");
  shortLived.reset();
  loop.runUntilIdle();
  SUCCEED();
}
