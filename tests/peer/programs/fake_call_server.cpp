// The test call server on loopback, for end-to-end tests and the demo.
// Usage:
//   fake_call_server [--port N] [--port-file FILE] [--ice-status S] [--ice-body FILE]
//                    [--refuse-register ACCOUNT] [--refuse-calls-to ACCOUNT] [--media own|forward]
// One port serves "GET /iceservers" (default: no STUN or TURN server, 200)
// and the signalling WebSocket "/one2one". Prints "listening <port>" once it
// accepts connections and one line per signalling message in or out
// ("alice > register", "alice < registerResponse"). With "--media" each leg's
// offer is answered by a webrtcbin of the server's own: "own" sends each
// client test media, "forward" sends each client what the other one sends
// (two clients can call each other through it).
#include <QCoreApplication>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

#include "peer/FakeCallServer.h"
#include "peer/FakeCallServerLoopback.h"
#include "peer/LoopbackListener.h"
#include "peer/media/MediaCallLegs.h"
#include "platform/qt/QtRunLoop.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  peer::FakeCallServer server;
  std::uint16_t port = 0;
  std::string portFile;
  int iceStatus = 200;
  std::string iceBody = peer::FakeCallServer::defaultIceBody();
  std::string media;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
    if (a == "--port") port = static_cast<std::uint16_t>(std::stoi(next()));
    else if (a == "--port-file") portFile = next();
    else if (a == "--ice-status") iceStatus = std::stoi(next());
    else if (a == "--ice-body") {
      std::ifstream in(next(), std::ios::binary);
      std::stringstream bytes;
      bytes << in.rdbuf();
      iceBody = bytes.str();
    } else if (a == "--refuse-register") server.refuseRegistration(next(), "registration refused");
    else if (a == "--refuse-calls-to") server.refuseCallsTo(next(), "user busy");
    else if (a == "--media" && (i + 1 < argc) && (std::string(argv[i + 1]) == "own" || std::string(argv[i + 1]) == "forward"))
      media = next();
    else {
      (a == "--help" ? std::cout : std::cerr)
          << "usage: fake_call_server [--port N] [--port-file FILE] [--ice-status S] [--ice-body FILE] "
             "[--refuse-register ACCOUNT] [--refuse-calls-to ACCOUNT] [--media own|forward]\n";
      return a == "--help" ? 0 : 2;
    }
  }
  server.setIceAnswer(iceStatus, iceBody);
  server.onLog = [](const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
  };
  platform::qt::QtRunLoop loop;
  std::unique_ptr<peer::MediaCallLegs> legs;
  if (!media.empty()) {
    legs = std::make_unique<peer::MediaCallLegs>(
        loop, media == "forward" ? peer::MediaCallLegs::Mode::Forward : peer::MediaCallLegs::Mode::OwnTestMedia);
    server.setMedia(legs.get());
  }
  peer::FakeCallServerLoopback loopback(server);
  const int rc = peer::serveOnLoopback(app, loopback.listener(), port, portFile);
  server.closeAll();
  server.setMedia(nullptr);
  return rc;
}
