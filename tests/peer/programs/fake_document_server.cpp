// The fake document server on loopback, for end-to-end tests and the demo.
// Usage:
//   fake_document_server --tree DIR [--port N] [--port-file FILE]
//                        [--account A --password P --roles R]... [--exit-after-download]
//                        [--rights-demo]
// Every folder directly under DIR is a public root; the folders and files
// below it are served as they are on disk. Each "--account" adds an account
// (the "--password" and "--roles" after it are its own; alice with the
// password "secret" when none is given); several clients may be connected at
// once, each served on its own. With --rights-demo the server
// also lists a personal root "MyRoot" with a nested folder, and gives the
// first public root a locked folder (its "DGIA" answer refuses), a document
// the user may not download and one whose download fails with "ERR" 23. Prints "listening <port>" once it accepts
// connections and "received <verb>" per command it receives.
#include <QCoreApplication>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <cstdio>
#include <iostream>
#include <memory>
#include <vector>

#include "peer/FakeDocumentServer.h"
#include "peer/LoopbackListener.h"

namespace {

// The parts of a company's tree that a folder on disk cannot say: the
// personal side, rights and a refused download. The first public root of
// the loaded tree is "R1".
void addRightsDemo(peer::FakeDocumentServer& server) {
  peer::FakeDocFolder mine;
  mine.objID = "P1";
  mine.name = "MyRoot";
  mine.type = "3";
  mine.classID = "102";
  mine.ace = "";
  server.addRoot(mine);
  peer::FakeDocFolder drafts;
  drafts.objID = "P2";
  drafts.name = "Drafts";
  drafts.ace = "17";
  server.addFolder("P1", drafts);
  peer::FakeDocFile notes;
  notes.objID = "P3";
  notes.name = "Notes.txt";
  notes.bytes = "My own notes.\n";
  server.addFile("P2", notes);

  peer::FakeDocFolder board;
  board.objID = "L1";
  board.name = "Board";
  board.style = "4";
  board.grantedAce = "0";
  server.addFolder("R1", board);
  peer::FakeDocFile restricted;
  restricted.objID = "L2";
  restricted.name = "Salaries.pdf";
  restricted.ace = "16";
  restricted.bytes = "%PDF restricted";
  server.addFile("R1", restricted);
  peer::FakeDocFile broken;
  broken.objID = "L3";
  broken.name = "Broken.pdf";
  broken.ace = "17";
  broken.errorCode = "23";
  server.addFile("R1", broken);
}

struct AccountArgument {
  std::string account, password = "secret", roles = "R1";
};

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  std::string tree, portFile;
  std::vector<AccountArgument> accounts;
  quint16 port = 0;
  bool exitAfterDownload = false;
  bool rightsDemo = false;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
    if (a == "--tree") tree = next();
    else if (a == "--port") port = static_cast<quint16>(std::stoi(next()));
    else if (a == "--port-file") portFile = next();
    else if (a == "--account") accounts.push_back({next()});
    else if (a == "--password" && !accounts.empty()) accounts.back().password = next();
    else if (a == "--roles" && !accounts.empty()) accounts.back().roles = next();
    else if (a == "--exit-after-download") exitAfterDownload = true;
    else if (a == "--rights-demo") rightsDemo = true;
    else {
      std::cerr << "usage: fake_document_server --tree DIR [--port N] [--port-file FILE] "
                   "[--account A --password P --roles R]... [--exit-after-download] [--rights-demo]\n";
      return 2;
    }
  }
  if (tree.empty()) {
    std::cerr << "--tree is required\n";
    return 2;
  }

  if (accounts.empty()) accounts.push_back({"alice"});

  // Each connection is served by a server of its own over the same tree.
  auto makeServer = [&] {
    auto server = std::make_unique<peer::FakeDocumentServer>();
    server->setAccount(accounts.front().account, accounts.front().password, accounts.front().roles);
    for (std::size_t i = 1; i < accounts.size(); ++i)
      server->addAccount(accounts[i].account, accounts[i].password, accounts[i].roles);
    server->loadTree(tree);
    if (rightsDemo) addRightsDemo(*server);
    return server;
  };
  bool served = false;

  QTcpServer listener;
  QObject::connect(&listener, &QTcpServer::newConnection, &listener, [&] {
    while (QTcpSocket* socket = listener.nextPendingConnection()) {
      std::shared_ptr<peer::FakeDocumentServer> server = makeServer();
      server->onReceived = [&served](const core::KvxCommand& c) {
        // Only the verb: the login's parameters hold the password.
        std::printf("received %s\n", c.cmdName.c_str());
        std::fflush(stdout);
        if (c.cmdName == "DDNF") served = true;
      };
      auto open = std::make_shared<bool>(true);
      QObject::connect(socket, &QTcpSocket::readyRead, socket, [server, socket] {
        QByteArray bytes = socket->readAll();
        server->onBytes(std::string(bytes.constData(), static_cast<std::size_t>(bytes.size())));
      });
      QObject::connect(socket, &QTcpSocket::disconnected, socket, [&, server, socket, open] {
        socket->deleteLater();
        if (!std::exchange(*open, false)) return;
        server->onClosed();
        if (exitAfterDownload && served) QTimer::singleShot(0, &app, &QCoreApplication::quit);
      });
      server->accept(peer::FakeDocumentServer::Link{
          [socket, open](const std::string& bytes) {
            if (*open) socket->write(bytes.data(), static_cast<qint64>(bytes.size()));
          },
          [socket, open] {
            if (std::exchange(*open, false)) socket->disconnectFromHost();
          },
          {}});
    }
  });
  return peer::serveOnLoopback(app, listener, port, portFile);
}
