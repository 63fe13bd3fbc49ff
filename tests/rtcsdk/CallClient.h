#pragma once
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "RecordingApp.h"
#include "ScriptedSession.h"
#include "TestCallScreen.h"
#include "rtcsdk/RtcRoot.h"

namespace rtcsdktest {

// One client's call SDK on a given platform: its own root (transport,
// channel, facade), the app's side, widget-free call screens and scripted
// sessions whose offers and candidates name the client's account.
struct CallClient {
  CallClient(const std::string& account, platform::RunLoop& loop, platform::HttpClient& http,
             platform::WebSocketFactory& sockets, std::vector<rtcsdk::RTCICECandidate> candidates)
      : account(account), root(loop, http, sockets) {
    sdk().setCallScreenFactory(TestCallScreen::factory(log, &screen));
    sdk().setSessionFactory(ScriptedSession::factory(loop, {account, std::move(candidates)}, &sessions));
  }
  rtcsdk::RTCSdk& sdk() { return root.sdk(); }
  ScriptedSession* session() const { return sessions.empty() ? nullptr : sessions.back(); }
  bool logHas(const std::string& line) const { return std::find(log->begin(), log->end(), line) != log->end(); }

  std::string account;
  TestCallScreen::Log log = std::make_shared<std::vector<std::string>>();
  TestCallScreen* screen = nullptr;
  std::vector<ScriptedSession*> sessions;
  RecordingApp app;
  rtcsdk::RtcRoot root;  // goes first: its call may hold a screen and a session
};

}  // namespace rtcsdktest
