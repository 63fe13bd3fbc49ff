/*
 * Test delegate that appends one string to events per WebSocket callback, in call order, so a test
 * can compare the whole sequence against a single vector. Text and binary payloads are appended
 * raw after their tag, and a close carries its numeric code and reason.
 */
#pragma once
#include <string>
#include <vector>

#include "platform/WebSocket.h"

namespace testsupport {

// Writes down every WebSocket event as text ("open", "text <t>", "close <code> <reason>"...).
struct WebSocketRecorder : platform::WebSocketDelegate {
  std::vector<std::string> events;
  void webSocketDidOpen() override { events.push_back("open"); }
  void webSocketDidReceiveText(const std::string& text) override { events.push_back("text " + text); }
  void webSocketDidReceiveBinary(const std::string& bytes) override { events.push_back("binary " + bytes); }
  void webSocketDidReceivePong() override { events.push_back("pong"); }
  void webSocketDidFail(const std::string& error) override { events.push_back("fail " + error); }
  void webSocketDidClose(int code, const std::string& reason) override {
    events.push_back("close " + std::to_string(code) + " " + reason);
  }
};

}  // namespace testsupport
