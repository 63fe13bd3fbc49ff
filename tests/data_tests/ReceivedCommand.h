#pragma once
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/CommandStreamCutter.h"
#include "core/UnpackParse.h"

// A command as the client receives it: the wire text cut by the messaging
// stream cutter and handed out by the dispatcher (which deciphers enciphered
// messages on the way).
inline core::KvxCommand receivedThroughDispatcher(const std::string& wire) {
  struct Catch : core::UnpacketParserDelegate {
    std::optional<core::KvxCommand> got;
    void handleResponse(const core::KvxCommand& c) override { got = c; }
  };
  core::CommandStreamCutter cutter;
  core::UnpackParse dispatcher;
  Catch receiver;
  std::optional<core::KvxCommand> cut;
  cutter.parseDataStream(wire, [&](core::KvxCommand& c) { cut = std::move(c); });
  EXPECT_TRUE(cut) << wire;
  if (!cut) return core::KvxCommand();
  dispatcher.registerResponseDelegate(&receiver, cut->GetParam(0).value_or(""));
  dispatcher.parseUnpack(std::move(*cut));
  dispatcher.unregisterAllResponseDelegate(&receiver);
  EXPECT_TRUE(receiver.got);
  return receiver.got.value_or(core::KvxCommand());
}
