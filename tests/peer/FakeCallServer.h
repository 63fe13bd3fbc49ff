#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace platform::sim {
class SimHttpClient;
class SimWebSocketFactory;
}  // namespace platform::sim

namespace peer {

// The media side of the test call server: answers each leg's offer with
// media of its own and exchanges that leg's candidates. Without it the
// server answers with canned SDP and relays candidates between the legs.
class CallLegMedia {
 public:
  using Answered = std::function<void(const std::optional<std::string>& sdp)>;
  using Candidate = std::function<void(const std::string& sdpMid, int sdpMLineIndex, const std::string& candidate)>;
  virtual ~CallLegMedia() = default;
  // Answers `account`'s offer in a call with `peer`; `answered` (the SDP,
  // none on failure) and `candidate` (the server's own) on the main thread.
  virtual void answer(const std::string& account, const std::string& peer, const std::string& offer,
                      Answered answered, Candidate candidate) = 0;
  // A candidate of `account`'s client; kept until its leg is answered.
  virtual void addCandidate(const std::string& account, int sdpMLineIndex, const std::string& candidate) = 0;
  virtual void endLeg(const std::string& account) = 0;
};

// A stand-in for the call server on one address ("ws://host:port"):
// "GET /iceservers" answers a configurable status and body, and "/one2one"
// speaks the call signalling (JSON text frames):
//   "register"             -> "registerResponse" ("accepted", or a configured refusal)
//   "call" B -> A          -> "incomingCall" to A; refused with a non-"accepted"
//                             "callResponse" to B when A is not registered
//                             (or calls to A are configured to be refused)
//   A's "incomingCallResponse" "accept"
//                          -> "startCommunication" to A and "callResponse"
//                             "accepted" to B, each with a canned SDP answer
//   "onIceCandidate"       -> "iceCandidate" to the other side of the call
//                             (in media mode: to the server's own leg, whose
//                             candidates go back as "iceCandidate")
//   "stop", or a close     -> "stopCommunication" to the other side
//   any other id           -> {"id": "error"}
// It reads messages with its own JSON reader, not the client's. Runs
// in-process on the simulated network (`listenOn`) or, through
// `accept`/`onText`/`onClosed` and `answerIceRequest`, on any transport.
class FakeCallServer {
 public:
  using Headers = std::vector<std::pair<std::string, std::string>>;
  // The server's end of one signalling connection.
  struct Link {
    std::function<void(const std::string&)> send;
    std::function<void()> close;
    // The connection goes silent both ways without closing (simulated only).
    std::function<void()> swallow = {};
  };
  struct IceAnswer {
    int status = 200;
    std::string body;
  };

  FakeCallServer();
  ~FakeCallServer();
  FakeCallServer(const FakeCallServer&) = delete;
  FakeCallServer& operator=(const FakeCallServer&) = delete;

  // Serves `address` ("ws://host:port") on the simulated WebSockets and HTTP.
  void listenOn(platform::sim::SimWebSocketFactory& sockets, platform::sim::SimHttpClient& http,
                const std::string& address);

  // --- any transport
  int accept(Link link);  // the connection's number
  void onText(int connection, const std::string& text);
  void onClosed(int connection);
  IceAnswer answerIceRequest(const Headers& headers);
  // Ends every signalling connection with a closing handshake.
  void closeAll();
  // `account`'s connection swallows everything from now on, without closing.
  void goSilent(const std::string& account);

  // --- configuration
  static std::string defaultIceBody();  // no STUN or TURN server (none runs)
  void setIceAnswer(int status, std::string body) { ice_ = {status, std::move(body)}; }
  void refuseRegistration(const std::string& account, std::string message) { refusedAccounts_[account] = std::move(message); }
  void refuseCallsTo(const std::string& account, std::string message) { refusedCallees_[account] = std::move(message); }
  // Media mode: each offer is answered by `media` (it must outlive the server's calls).
  void setMedia(CallLegMedia* media) { media_ = media; }
  // The SDP answer the server gives `account`'s offer.
  static std::string cannedAnswer(const std::string& account);

  // --- observation
  // One line per message in or out: "<account> > <id>" received from,
  // "<account> < <id>" sent to ("#<n>" for a connection not registered).
  const std::vector<std::string>& log() const { return log_; }
  // Every message received, as text, with the sender's account.
  const std::vector<std::pair<std::string, std::string>>& received() const { return received_; }
  const std::vector<Headers>& iceRequests() const { return iceRequests_; }
  bool isRegistered(const std::string& account) const { return registered_.count(account) != 0; }
  int openConnections() const { return static_cast<int>(connections_.size()); }
  // Called with every log line as it is written (the program prints them).
  std::function<void(const std::string&)> onLog;

 private:
  struct Connection {
    Link link;
    std::string account;  // empty until registered
  };
  // A call between the side that sent "call" and the side it called.
  struct Call {
    int from = 0;  // the connection that sent "call"
    int to = 0;    // the called connection
    bool started = false;
    std::string offer;  // the caller's offer
  };

  void send(int connection, const std::string& text);
  void note(const std::string& line);
  std::string nameOf(int connection) const;
  int otherSide(int connection) const;
  void endCallOf(int connection, bool tellOther);
  // Answers `connection`'s offer (canned, or through the media side) with
  // the message `id` ("startCommunication" or "callResponse").
  void answerOffer(int connection, const std::string& peer, const std::string& offer, const std::string& id);

  std::map<int, Connection> connections_;
  std::map<std::string, int> registered_;
  std::vector<Call> calls_;
  std::map<std::string, std::string> refusedAccounts_;
  std::map<std::string, std::string> refusedCallees_;
  IceAnswer ice_;
  CallLegMedia* media_ = nullptr;
  int nextConnection_ = 1;
  std::vector<std::string> log_;
  std::vector<std::pair<std::string, std::string>> received_;
  std::vector<Headers> iceRequests_;
  // Cleanup of the in-process listeners.
  std::function<void()> stopListening_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace peer
