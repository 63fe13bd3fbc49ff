// The fake file server on loopback, for end-to-end tests and ./run.
//   fake_file_server [--port N] [--piece-size N]
// Prints "PORT <n>" once it listens, then serves until it is killed.
#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "peer/FakeFileServer.h"
#include "peer/FakeFileServerLoopback.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  std::uint16_t port = 0;
  peer::FakeFileServer server;
  server.recordCommands = false;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--port") == 0) port = static_cast<std::uint16_t>(std::atoi(argv[i + 1]));
    else if (std::strcmp(argv[i], "--piece-size") == 0) server.pieceSize = static_cast<std::size_t>(std::atol(argv[i + 1]));
  }
  peer::FakeFileServerLoopback loopback(server);
  if (!loopback.listen(port)) {
    std::fprintf(stderr, "fake_file_server: cannot listen on port %u\n", port);
    return 1;
  }
  std::printf("PORT %u\n", loopback.port());
  std::fflush(stdout);
  return app.exec();
}
