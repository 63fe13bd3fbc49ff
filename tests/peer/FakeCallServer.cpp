/*
 * Implements the test call server: signalling connections are numbered and tracked with the
 * account each registered, and calls pair a caller's connection with a callee's. Incoming text
 * goes through `onText`, which dispatches on the JSON "id", updates `registered_` and `calls_`,
 * and answers through `send`, which logs every outgoing message. Offers are answered either with
 * canned SDP or through an optional CallLegMedia, whose asynchronous callbacks check the shared
 * `alive_` flag before touching the server. `listenOn` wires these entry points to the simulated
 * WebSocket and HTTP layers, and the destructor undoes that wiring.
 */
#include "peer/FakeCallServer.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/sim/SimHttp.h"
#include "platform/sim/SimWebSocket.h"

namespace peer {

using nlohmann::json;

namespace {

// A missing key or a non-string value both give an empty string, so callers treat absent and
// malformed fields alike.
std::string text(const json& object, const char* key) {
  auto it = object.find(key);
  return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Two-space indentation, non-ASCII kept as is, and invalid UTF-8 replaced instead of throwing.
std::string write(const json& object) { return object.dump(2, ' ', false, json::error_handler_t::replace); }

}  // namespace

// Until `setIceAnswer` is called, ICE requests get status 200 with the default body.
FakeCallServer::FakeCallServer() : ice_{200, defaultIceBody()} {}

FakeCallServer::~FakeCallServer() {
  *alive_ = false;
  if (stopListening_) stopListening_();
}

// The default body is a single ICE server entry with an empty URL list and empty credentials.
std::string FakeCallServer::defaultIceBody() {
  // The test server runs no STUN or TURN server: it names none, so no
  // client waits on a name that does not resolve.
  return write({{"iceServers", {{"urls", nlohmann::json::array()}, {"username", ""}, {"credential", ""}}}});
}

std::string FakeCallServer::cannedAnswer(const std::string& account) {
  return "v=0\r\no=- 1 1 IN IP4 127.0.0.1\r\ns=answer for " + account + "\r\nt=0 0\r\n";
}

void FakeCallServer::listenOn(platform::sim::SimWebSocketFactory& sockets, platform::sim::SimHttpClient& http,
                              const std::string& address) {
  const std::string signalling = address + "/one2one";
  std::string ice = address + "/iceservers";
  if (ice.rfind("ws://", 0) == 0) ice = "http://" + ice.substr(5);
  else if (ice.rfind("wss://", 0) == 0) ice = "https://" + ice.substr(6);
  std::weak_ptr<bool> alive = alive_;
  // Once the server is destroyed, `alive` has expired, so connections arriving later and frames on
  // existing sides are ignored.
  sockets.listen(signalling, [this, alive](std::shared_ptr<platform::sim::SimWebSocketServerSide> side) {
    if (alive.expired()) return;
    int connection = accept(Link{[side](const std::string& t) { side->sendText(t); },
                                 [side] { side->close(1000, "bye"); }, [side] { side->swallow(); }});
    side->onText = [this, alive, connection](const std::string& t) {
      if (!alive.expired()) onText(connection, t);
    };
    side->onClosed = [this, alive, connection] {
      if (!alive.expired()) onClosed(connection);
    };
  });
  // The HTTP responder has no alive check; it relies on `stopListening_` removing it in the
  // destructor.
  http.setResponder(ice, [this](const platform::sim::SimHttpClient::Request& request) {
    IceAnswer answer = answerIceRequest(request.headers);
    return platform::sim::SimHttpClient::Answer{answer.status, answer.body, ""};
  });
  // Holds `sockets` and `http` by reference, so both must still exist when the server is
  // destroyed.
  stopListening_ = [&sockets, &http, signalling, ice] {
    sockets.stopListening(signalling);
    http.removeResponder(ice);
  };
}

// Every request is recorded and answered with the current configuration, including a configured
// error status.
FakeCallServer::IceAnswer FakeCallServer::answerIceRequest(const Headers& headers) {
  iceRequests_.push_back(headers);
  note("GET /iceservers < " + std::to_string(ice_.status));
  return ice_;
}

void FakeCallServer::closeAll() {
  calls_.clear();
  registered_.clear();
  // Connections are taken out first, so if closing a link reports back through `onClosed`, that
  // call finds no entry and returns at once.
  auto connections = std::move(connections_);
  connections_.clear();
  for (auto& [connection, c] : connections) {
    note((c.account.empty() ? "#" + std::to_string(connection) : c.account) + " closed by the server");
    if (c.link.close) c.link.close();
  }
}

// Does nothing when the account is not registered or its link has no swallow function.
void FakeCallServer::goSilent(const std::string& account) {
  auto found = registered_.find(account);
  if (found == registered_.end()) return;
  auto connection = connections_.find(found->second);
  if (connection != connections_.end() && connection->second.link.swallow) connection->second.link.swallow();
}

// Numbers start at 1 and only grow, so 0 can mean "no connection" elsewhere.
int FakeCallServer::accept(Link link) {
  int connection = nextConnection_++;
  connections_[connection] = Connection{std::move(link), ""};
  return connection;
}

void FakeCallServer::note(const std::string& line) {
  log_.push_back(line);
  if (onLog) onLog(line);
}

std::string FakeCallServer::nameOf(int connection) const {
  auto it = connections_.find(connection);
  if (it == connections_.end() || it->second.account.empty()) return "#" + std::to_string(connection);
  return it->second.account;
}

void FakeCallServer::send(int connection, const std::string& message) {
  auto it = connections_.find(connection);
  if (it == connections_.end()) return;
  // Parsing without exceptions means a malformed outgoing message is still sent and logged as "?".
  json parsed = json::parse(message, nullptr, false);
  note(nameOf(connection) + " < " + (parsed.is_object() ? text(parsed, "id") : std::string("?")));
  it->second.link.send(message);
}

// Returns the peer from the first call involving `connection`, or 0 when it has none, pending or
// started.
int FakeCallServer::otherSide(int connection) const {
  for (const Call& call : calls_) {
    if (call.from == connection) return call.to;
    if (call.to == connection) return call.from;
  }
  return 0;
}

void FakeCallServer::endCallOf(int connection, bool tellOther) {
  int other = otherSide(connection);
  // Media legs are ended only when a call exists; both ends are named as they are registered now.
  if (media_ && other) {
    media_->endLeg(nameOf(connection));
    media_->endLeg(nameOf(other));
  }
  // Removes every call touching `connection`, whether still ringing or already started.
  calls_.erase(std::remove_if(calls_.begin(), calls_.end(),
                              [connection](const Call& c) { return c.from == connection || c.to == connection; }),
               calls_.end());
  // Only the other side hears "stopCommunication"; the connection that ended the call gets
  // nothing.
  if (other && tellOther) send(other, write({{"id", "stopCommunication"}}));
}

// Frames from connections already closed or unknown are dropped before logging.
void FakeCallServer::onText(int connection, const std::string& message) {
  if (!connections_.count(connection)) return;
  json m = json::parse(message, nullptr, false);
  const std::string id = m.is_object() ? text(m, "id") : std::string();
  // A registration is logged under the account it registers.
  const std::string sender = id == "register" && !text(m, "name").empty() ? text(m, "name") : nameOf(connection);
  note(sender + " > " + (id.empty() ? "?" : id));
  received_.emplace_back(sender, message);

  if (id == "register") {
    const std::string name = text(m, "name");
    // An empty name is refused with "no name" even though no refusal is configured for it.
    if (auto refused = refusedAccounts_.find(name); refused != refusedAccounts_.end() || name.empty()) {
      send(connection, write({{"id", "registerResponse"},
                              {"response", "rejected"},
                              {"message", name.empty() ? std::string("no name") : refused->second}}));
      return;
    }
    // The newest connection of an account is the one calls reach.
    if (auto old = registered_.find(name); old != registered_.end() && old->second != connection)
      connections_[old->second].account.clear();
    registered_[name] = connection;
    connections_[connection].account = name;
    send(connection, write({{"id", "registerResponse"}, {"response", "accepted"}}));
  } else if (id == "call") {
    const std::string to = text(m, "to");
    auto callee = registered_.find(to);
    std::optional<std::string> refusal;
    // The caller must have registered on this very connection, and its "from" must match that
    // account.
    if (connections_[connection].account.empty() || connections_[connection].account != text(m, "from"))
      refusal = "caller is not registered";
    else if (callee == registered_.end()) refusal = "user " + to + " is not registered";
    else if (auto r = refusedCallees_.find(to); r != refusedCallees_.end()) refusal = r->second;
    if (refusal) {
      send(connection, write({{"id", "callResponse"}, {"response", "rejected"}, {"message", *refusal}}));
      return;
    }
    // A caller already in a call ends it first, and its previous peer is told to stop.
    endCallOf(connection, true);
    calls_.push_back({connection, callee->second, false, text(m, "sdpOffer")});
    json incoming = {{"id", "incomingCall"}, {"from", text(m, "from")}};
    // The caller's "askQuality" value is forwarded unchanged as "quality".
    if (m.contains("askQuality")) incoming["quality"] = m["askQuality"];
    send(callee->second, write(incoming));
  } else if (id == "incomingCallResponse") {
    // Only a call that is still ringing on this connection and comes from the named caller can be
    // answered.
    auto call = std::find_if(calls_.begin(), calls_.end(), [&](const Call& c) {
      return c.to == connection && !c.started && nameOf(c.from) == text(m, "from");
    });
    if (call == calls_.end()) {
      send(connection, write({{"id", "error"}, {"message", "no call from " + text(m, "from")}}));
      return;
    }
    const int caller = call->from;
    // Any response other than "accept" counts as a decline.
    if (text(m, "callResponse") != "accept") {
      calls_.erase(call);
      send(caller, write({{"id", "callResponse"}, {"response", "rejected"}, {"message", "user declined"}}));
      return;
    }
    // Both legs are answered: the callee receives "startCommunication" and the caller receives
    // "callResponse", each for its own offer.
    call->started = true;
    const std::string callerOffer = call->offer;
    answerOffer(connection, nameOf(caller), text(m, "sdpOffer"), "startCommunication");
    answerOffer(caller, nameOf(connection), callerOffer, "callResponse");
  } else if (id == "onIceCandidate") {
    // In media mode, candidates go only to the media side and never to the peer, and one without a
    // non-negative integer line index is dropped.
    if (media_ && m.contains("candidate") && m["candidate"].is_object()) {
      const json& c = m["candidate"];
      const int index = c.contains("sdpMLineIndex") && c["sdpMLineIndex"].is_number_integer()
                            ? c["sdpMLineIndex"].get<int>()
                            : -1;
      if (index >= 0) media_->addCandidate(nameOf(connection), index, text(c, "candidate"));
    } else if (int other = otherSide(connection); other && m.contains("candidate")) {
      send(other, write({{"id", "iceCandidate"}, {"candidate", m["candidate"]}}));
    }
  } else if (id == "stop") {
    endCallOf(connection, true);
  } else {
    send(connection, write({{"id", "error"}, {"message", "Invalid message " + id}}));
  }
}

void FakeCallServer::answerOffer(int connection, const std::string& peer, const std::string& offer,
                                 const std::string& id) {
  // Failure answers with the same id as a rejection; only "callResponse" also carries "accepted"
  // on success.
  auto reply = [this, connection, id](const std::optional<std::string>& sdp) {
    if (!sdp) {
      send(connection, write({{"id", id}, {"response", "rejected"}, {"message", "the offer could not be answered"}}));
      return;
    }
    json message = {{"id", id}, {"sdpAnswer", *sdp}};
    if (id == "callResponse") message["response"] = "accepted";
    send(connection, write(message));
  };
  if (!media_) {
    reply(cannedAnswer(nameOf(connection)));
    return;
  }
  // Both media callbacks check `alive` first, so answers or candidates that arrive after
  // destruction are dropped.
  std::weak_ptr<bool> alive = alive_;
  media_->answer(
      nameOf(connection), peer, offer,
      [alive, reply](const std::optional<std::string>& sdp) {
        if (!alive.expired()) reply(sdp);
      },
      [this, alive, connection](const std::string& mid, int index, const std::string& candidate) {
        if (alive.expired()) return;
        send(connection, write({{"id", "iceCandidate"},
                                {"candidate", {{"sdpMid", mid}, {"sdpMLineIndex", index}, {"candidate", candidate}}}}));
      });
}

void FakeCallServer::onClosed(int connection) {
  auto it = connections_.find(connection);
  if (it == connections_.end()) return;
  note(nameOf(connection) + " closed");
  // The peer is told to stop before the registration is removed, so its log line still names this
  // account.
  endCallOf(connection, true);
  // The registration is removed only while it still points at this connection, so an account that
  // has since reconnected stays reachable.
  if (auto r = registered_.find(it->second.account); r != registered_.end() && r->second == connection)
    registered_.erase(r);
  connections_.erase(it);
}

}  // namespace peer
