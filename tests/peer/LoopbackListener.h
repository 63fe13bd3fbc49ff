#pragma once
#include <QCoreApplication>
#include <QTcpServer>
#include <cstdint>
#include <string>

namespace peer {

// The fake server programs' main loop around their listener: listens on the
// loopback port (0: any free one), writes the port to `portFile` when one is
// named and "listening <port>" on standard output, runs the application, and
// quiets the sockets still open before they are torn down. Returns the exit
// status; 1 when the port cannot be had.
int serveOnLoopback(QCoreApplication& app, QTcpServer& listener, std::uint16_t port, const std::string& portFile);

}  // namespace peer
