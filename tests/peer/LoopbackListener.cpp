/*
 * Runs a fake server program's event loop. It listens, announces the port, runs until the
 * application quits, then silences the sockets and the listener before closing.
 */
#include "peer/LoopbackListener.h"

#include <QTcpSocket>
#include <cstdio>
#include <fstream>
#include <iostream>

namespace peer {

int serveOnLoopback(QCoreApplication& app, QTcpServer& listener, std::uint16_t port, const std::string& portFile) {
  if (!listener.listen(QHostAddress::LocalHost, port)) {
    std::cerr << "cannot listen: " << listener.errorString().toStdString() << "\n";
    return 1;
  }
  if (!portFile.empty()) std::ofstream(portFile) << listener.serverPort() << "\n";
  std::printf("listening %u\n", static_cast<unsigned>(listener.serverPort()));
  // Flushed so that a reader of standard output sees the line before exec blocks.
  std::fflush(stdout);
  int rc = app.exec();
  // Sockets still open must not call back while they are torn down.
  for (QTcpSocket* socket : listener.findChildren<QTcpSocket*>()) socket->disconnect();
  // The listener's own signals too, so no newConnection handler runs during close.
  listener.disconnect();
  listener.close();
  return rc;
}

}  // namespace peer
