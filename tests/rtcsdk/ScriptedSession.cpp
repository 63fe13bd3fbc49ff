/*
 * A media session without media, for tests: present() posts a fixed offer and then each scripted
 * candidate on the run loop, and every other request is only recorded in public fields. factory()
 * builds sessions and can list them in a caller-owned vector; the destructor takes each one off
 * that list.
 */
#include "ScriptedSession.h"

#include <algorithm>

namespace rtcsdktest {

ScriptedSession::ScriptedSession(platform::RunLoop& loop, rtcsdk::RTCSignallingChannel& channel,
                                 rtcsdk::RTCSessionDelegate&, rtcsdk::SessionParameter p, Script script)
    : parameter(std::move(p)), loop_(loop), channel_(channel), script_(std::move(script)) {}

ScriptedSession::~ScriptedSession() {
  // Erasing this session's pointer keeps the caller's list free of destroyed sessions.
  if (made_) made_->erase(std::remove(made_->begin(), made_->end(), this), made_->end());
}

std::string ScriptedSession::offerFor(const std::string& owner) {
  return "v=0\r\no=- 7 2 IN IP4 127.0.0.1\r\ns=offer of " + owner + "\r\nt=0 0\r\n";
}

rtcsdk::SessionFactory ScriptedSession::factory(platform::RunLoop& loop, Script script,
                                                std::vector<ScriptedSession*>* made) {
  // The loop is captured by reference and must outlive the factory; the script is copied into
  // every session it makes.
  return [&loop, script, made](rtcsdk::RTCSignallingChannel& channel, rtcsdk::RTCSessionDelegate& delegate,
                               const rtcsdk::SessionParameter& parameter) {
    auto session = std::make_unique<ScriptedSession>(loop, channel, delegate, parameter, script);
    session->made_ = made;
    if (made) made->push_back(session.get());
    return session;
  };
}

void ScriptedSession::setICEServers(const std::vector<rtcsdk::RTCICEServer>& servers) {
  // Appends rather than replaces, so repeated calls accumulate servers.
  iceServers.insert(iceServers.end(), servers.begin(), servers.end());
}

void ScriptedSession::present() {
  calls.push_back("present");
  // Tasks hold only a weak reference; once the session is destroyed alive_ is freed, and pending
  // tasks return without touching this.
  std::weak_ptr<bool> alive = alive_;
  loop_.post([this, alive] {
    if (alive.expired()) return;
    channel_.sendOffer({"offer", offerFor(script_.owner)});
    // Each candidate is posted from inside the offer's task, so every candidate goes out after the
    // offer.
    for (const auto& candidate : script_.candidates) {
      loop_.post([this, alive, candidate] {
        if (!alive.expired()) channel_.sendCandidate(candidate);
      });
    }
  });
}

void ScriptedSession::channelDidReceiveAnswer(const rtcsdk::RTCSessionDescription& answer) { answers.push_back(answer); }

void ScriptedSession::channelDidReceiveCandidate(const rtcsdk::RTCICECandidate& candidate) {
  remoteCandidates.push_back(candidate);
}

}  // namespace rtcsdktest
