// The signalling wire form: every outgoing message and every incoming one.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "rtcsdk/SignallingMessages.h"

using namespace rtcsdk;
using namespace rtcsdk::signalling;
using nlohmann::json;

namespace {

// One offer shared by the rows; its sdp text is what each message must carry under "sdpOffer".
const RTCSessionDescription kOffer{"offer", "v=0\r\ns=offer\r\n"};

}  // namespace

// Each row pairs a built message with the exact JSON object it must parse to, so an extra, missing
// or renamed key fails the row; equality of nlohmann::json objects does not depend on key order.
TEST(SignallingMessages, EveryOutgoingMessageHasExactlyTheKeysOfItsRow) {
  struct Row {
    const char* name;
    std::string text;
    json expected;
  };
  // A missing quality drops "askQuality" entirely, while a missing offer still writes "sdpOffer",
  // as the text "null".
  const Row rows[] = {
      {"register", registerMessage("alice"), {{"id", "register"}, {"name", "alice"}}},
      {"call with quality", callMessage("bob", "alice", kOffer, std::string("high")),
       {{"id", "call"}, {"from", "bob"}, {"to", "alice"}, {"sdpOffer", kOffer.sdp}, {"askQuality", "high"}}},
      {"call without quality", callMessage("bob", "alice", kOffer, std::nullopt),
       {{"id", "call"}, {"from", "bob"}, {"to", "alice"}, {"sdpOffer", kOffer.sdp}}},
      {"response with offer", incomingCallResponseMessage("bob", "accept", kOffer),
       {{"id", "incomingCallResponse"}, {"from", "bob"}, {"callResponse", "accept"}, {"sdpOffer", kOffer.sdp}}},
      {"response without offer", incomingCallResponseMessage("bob", "accept", std::nullopt),
       {{"id", "incomingCallResponse"}, {"from", "bob"}, {"callResponse", "accept"}, {"sdpOffer", "null"}}},
      {"candidate", onIceCandidateMessage({"audio", 1, "candidate:1 1 UDP 2122 192.0.2.1 5000 typ host"}),
       {{"id", "onIceCandidate"},
        {"candidate", {{"sdpMLineIndex", 1}, {"sdpMid", "audio"}, {"candidate", "candidate:1 1 UDP 2122 192.0.2.1 5000 typ host"}}}}},
      {"stop", stopMessage(), {{"id", "stop"}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // json::parse throws on text that is not JSON, so a malformed message fails the test.
    json parsed = json::parse(row.text);
    EXPECT_EQ(parsed, row.expected);
    // Pretty-printed: one key per line, indented.
    EXPECT_NE(row.text.find("\n  \"id\": "), std::string::npos) << row.text;
  }
  // The index is a JSON number, the "null" of a missing offer a text.
  EXPECT_TRUE(json::parse(rows[5].text)["candidate"]["sdpMLineIndex"].is_number_integer());
  // rows[5] and rows[4] are chosen by position: the candidate row and the response without an
  // offer. Reordering the table changes what these two lines check.
  EXPECT_TRUE(json::parse(rows[4].text)["sdpOffer"].is_string());
}

TEST(SignallingMessages, TextThatIsNotUtf8IsStillWrittenAsJson) {
  // The byte 0xff never occurs in UTF-8, so the name is invalid text; the message must still come
  // out as parseable JSON.
  std::string text = registerMessage(std::string("al\xff" "ice"));
  // With exceptions off, a failed parse yields a discarded value instead of throwing, which the
  // assert below catches.
  json parsed = json::parse(text, nullptr, false);
  ASSERT_FALSE(parsed.is_discarded());
  EXPECT_EQ(parsed["id"], "register");
}

// Each row is an input text and the fields readSignal must produce. A field of the wrong JSON type
// reads as absent without changing the kind. An unknown or empty id gives Kind::Other but keeps
// the id, and a non-text id is absent. A message is not taken for Kind::Other. Text that is not a
// JSON object yields Other with every field empty.
TEST(SignallingMessages, EveryIncomingMessageIsReadAsItsRow) {
  using Kind = IncomingSignal::Kind;
  struct Row {
    const char* text;
    Kind kind;
    std::optional<std::string> id, response, message, from, quality;
    std::optional<RTCSessionDescription> answer;
    std::optional<RTCICECandidate> candidate;
  };
  // Shortens the many empty columns; each none converts to the empty optional of its column.
  const std::nullopt_t none = std::nullopt;
  // An answer read from "sdpAnswer" gets the type "answer", and an index given as the text "1" is
  // read as the number 1.
  const Row rows[] = {
      {R"({"id":"registerResponse","response":"accepted"})", Kind::RegisterResponse, "registerResponse", "accepted",
       none, none, none, none, none},
      {R"({"id":"registerResponse","response":"rejected","message":"user exists"})", Kind::RegisterResponse,
       "registerResponse", "rejected", "user exists", none, none, none, none},
      {R"({"id":"registerResponse","response":7})", Kind::RegisterResponse, "registerResponse", none, none, none, none,
       none, none},
      {R"({"id":"incomingCall","from":"bob","quality":"high"})", Kind::IncomingCall, "incomingCall", none, none, "bob",
       "high", none, none},
      {R"({"id":"incomingCall"})", Kind::IncomingCall, "incomingCall", none, none, none, none, none, none},
      {R"({"id":"startCommunication","sdpAnswer":"v=0"})", Kind::StartCommunication, "startCommunication", none, none,
       none, none, RTCSessionDescription{"answer", "v=0"}, none},
      {R"({"id":"startCommunication"})", Kind::StartCommunication, "startCommunication", none, none, none, none, none,
       none},
      {R"({"id":"callResponse","response":"accepted","sdpAnswer":"v=0 a"})", Kind::CallResponse, "callResponse",
       "accepted", none, none, none, RTCSessionDescription{"answer", "v=0 a"}, none},
      {R"({"id":"callResponse","response":"rejected","message":"user bob is not registered"})", Kind::CallResponse,
       "callResponse", "rejected", "user bob is not registered", none, none, none, none},
      {R"({"id":"iceCandidate","candidate":{"sdpMid":"video","sdpMLineIndex":1,"candidate":"c1"}})",
       Kind::IceCandidate, "iceCandidate", none, none, none, none, none, RTCICECandidate{"video", 1, "c1"}},
      {R"({"id":"iceCandidate","candidate":{"sdpMid":"audio","sdpMLineIndex":"1","candidate":"c2"}})",
       Kind::IceCandidate, "iceCandidate", none, none, none, none, none, RTCICECandidate{"audio", 1, "c2"}},
      {R"({"id":"stopCommunication"})", Kind::StopCommunication, "stopCommunication", none, none, none, none, none,
       none},
      {R"({"id":"error","message":"Invalid message"})", Kind::Other, "error", none, none, none, none, none, none},
      {R"({"id":""})", Kind::Other, "", none, none, none, none, none, none},
      {R"({"id":3})", Kind::Other, none, none, none, none, none, none, none},
      {R"({"response":"accepted"})", Kind::Other, none, none, none, none, none, none, none},
      {R"(["registerResponse"])", Kind::Other, none, none, none, none, none, none, none},
      {R"("registerResponse")", Kind::Other, none, none, none, none, none, none, none},
      {"not json at all", Kind::Other, none, none, none, none, none, none, none},
      {"", Kind::Other, none, none, none, none, none, none, none},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    IncomingSignal s = readSignal(row.text);
    // Every field is checked on its own, so a failure names the wrong field, while SCOPED_TRACE
    // shows which input caused it.
    EXPECT_EQ(s.kind, row.kind);
    EXPECT_EQ(s.id, row.id);
    EXPECT_EQ(s.response, row.response);
    EXPECT_EQ(s.message, row.message);
    EXPECT_EQ(s.from, row.from);
    EXPECT_EQ(s.quality, row.quality);
    EXPECT_EQ(s.answer, row.answer);
    EXPECT_EQ(s.candidate, row.candidate);
  }
}

// Only the sdpMLineIndex value varies: each row gives the raw JSON text put in its place and the
// index expected, or none where the candidate must be dropped.
TEST(SignallingMessages, TheLineIndexIsAWholeNumberFromZeroUpAsNumberOrDecimalText) {
  struct Row {
    const char* value;
    std::optional<int> index;
  };
  // JSON integers from zero up pass, and so does 1.0; 1.5 and negatives fail. Digit-only text
  // passes, but a sign, a letter, a leading space or empty text fails. 2147483648, one past the
  // largest 32-bit int, and "99999999999" fail as too large, as do null, true and arrays.
  const Row rows[] = {
      {"0", 0},           {"2", 2},         {"\"1\"", 1},       {"\"12\"", 12}, {"1.0", 1},
      {"1.5", std::nullopt}, {"-1", std::nullopt}, {"\"-1\"", std::nullopt}, {"\"1a\"", std::nullopt},
      {"\" 1\"", std::nullopt}, {"\"\"", std::nullopt}, {"2147483648", std::nullopt}, {"\"99999999999\"", std::nullopt},
      {"null", std::nullopt}, {"true", std::nullopt}, {"[1]", std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.value);
    // The value is spliced in raw, so the text rows include their own JSON quotes.
    std::string text = std::string(R"({"id":"iceCandidate","candidate":{"sdpMid":"audio","sdpMLineIndex":)") +
                       row.value + R"(,"candidate":"c"}})";
    IncomingSignal s = readSignal(text);
    // A bad index drops only the candidate; the message is still read as an ICE candidate.
    EXPECT_EQ(s.kind, IncomingSignal::Kind::IceCandidate);
    if (row.index) {
      ASSERT_TRUE(s.candidate.has_value());
      EXPECT_EQ(s.candidate->sdpMLineIndex, *row.index);
    } else {
      EXPECT_FALSE(s.candidate.has_value());
    }
  }
}

// A candidate is usable only as an object with a text sdpMid, an sdpMLineIndex and a candidate
// string. A missing object, an object given as a string, any one part left out, or a numeric
// sdpMid each leaves the candidate empty.
TEST(SignallingMessages, ACandidateMissingAPartIsNotUsable) {
  for (const char* text : {
           R"({"id":"iceCandidate"})",
           R"({"id":"iceCandidate","candidate":"c"})",
           R"({"id":"iceCandidate","candidate":{"sdpMLineIndex":0,"candidate":"c"}})",
           R"({"id":"iceCandidate","candidate":{"sdpMid":"audio","candidate":"c"}})",
           R"({"id":"iceCandidate","candidate":{"sdpMid":"audio","sdpMLineIndex":0}})",
           R"({"id":"iceCandidate","candidate":{"sdpMid":5,"sdpMLineIndex":0,"candidate":"c"}})",
       }) {
    SCOPED_TRACE(text);
    IncomingSignal s = readSignal(text);
    EXPECT_EQ(s.kind, IncomingSignal::Kind::IceCandidate);
    EXPECT_FALSE(s.candidate.has_value());
  }
}
