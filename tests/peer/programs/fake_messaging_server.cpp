// The scripted fake messaging server on loopback, for end-to-end tests and
// the demo. Usage:
//   fake_messaging_server [--script FILE] [--account NAME:PASSWORD]... [--check-after-login]
//                         [--demo-messages] [--demo-messages-once] [--directory FILE] [--port N]
//                         [--port-file FILE] [--exit-when-done] [--file-server-port N] [--document-server-port N]
//                         [--call-server-port N] [--relay] [--fetch-reply-delay SECONDS] [--late-removal SECONDS]
//                         [--id-file FILE]
// Prints "listening <port>" once it accepts connections and one line
// "received <verb> <parameters...>" per command it receives. With accounts
// it answers logins, heartbeats and the directory requests as a server
// would (empty lists); "--check-after-login" sends "SCL" after each login;
// "--demo-messages" announces six messages from three colleagues ("NTE"
// "NMSG") half a second after each accepted login and answers the client's
// "RCM" with them; "--demo-messages-once" does so after the first accepted
// login only, so a client that logs in again finds nothing new waiting. The
// file- and document-server ports name the fake file and document servers in
// the login reply ("fileserverport", "adsport"; both on 127.0.0.1).
// "--directory" serves the directory of a fixture file (the format of
// tests/data/directory_small.txt): views, units, people, personal categories,
// groups and the server search, as peer::DirectoryResponder does.
// "--call-server-port" names the test call server in the login reply
// ("av_address", on 127.0.0.1). "--relay" serves several clients at once,
// each on its own connection, as peer::MessageRelay does (no script then):
// messages reach their receivers until acknowledged, presence is live, one
// directory serves every connection, and the relay's clock is the current
// GMT time; "--demo-messages" then gives each account the demo's messages
// at its first login; "--fetch-reply-delay" makes each message reply
// ("RCM") come that many seconds late. The relay's port also answers HTTP:
// an avatar one of its clients uploaded ("UPF") is fetched there as
// "/Faces/<name>", as the client fetches avatars from the messaging
// server's address and port.
// "--late-removal" (with "--directory") applies and answers a group
// member's removal ("REMX") that many seconds after it arrives, as a slow
// server would, while the removal's "DEL" message goes on at once.
// "--id-file" (with "--relay" and "--directory") keeps the next free group
// ID in that file, so a server started again on the same data continues
// after the IDs it handed out before.
#include <QCoreApplication>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <cstdio>
#include <sys/socket.h>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string_view>
#include <utility>
#include <vector>

#include "peer/AvatarHttpAnswer.h"
#include "peer/DemoMessages.h"
#include "peer/DirectoryResponder.h"
#include "peer/FakeMessageCenter.h"
#include "peer/FakeMessagingServer.h"
#include "peer/FakeMessagingSession.h"
#include "peer/LoopbackListener.h"
#include "peer/MessageRelay.h"
#include "platform/Dates.h"

namespace {

class QtPeerLink : public peer::PeerLink {
 public:
  explicit QtPeerLink(QTcpSocket* socket) : socket_(socket) {}
  void send(const std::string& bytes) override {
    if (socket_) socket_->write(bytes.data(), static_cast<qint64>(bytes.size()));
  }
  void close() override {
    if (socket_) socket_->disconnectFromHost();
  }
  // No linger: closing sends a reset instead of an orderly close.
  void reset() override {
    if (!socket_) return;
    struct linger noLinger {1, 0};
    ::setsockopt(static_cast<int>(socket_->socketDescriptor()), SOL_SOCKET, SO_LINGER, &noLinger, sizeof noLinger);
    socket_->abort();
  }
  bool isOpen() const override { return socket_ && socket_->state() == QAbstractSocket::ConnectedState; }
  void forget() { socket_ = nullptr; }

 private:
  QTcpSocket* socket_;
};


// The longest HTTP request head the server reads before it gives up on the connection.
constexpr std::size_t kMaxHttpHead = 8192;

int runRelay(QCoreApplication& app, peer::MessageRelay::Options options, const std::string& directoryFile,
             quint16 port, const std::string& portFile) {
  if (!directoryFile.empty()) {
    try {
      options.directory = peer::DirectoryFixture::fromFile(directoryFile);
    } catch (const std::exception& e) {
      std::cerr << "cannot read " << directoryFile << ": " << e.what() << "\n";
      return 2;
    }
  }
  peer::MessageRelay relay(std::move(options));
  // A real server's clock: what is relayed and confirmed is stamped now.
  relay.clock = [] { return platform::formatGmt(platform::nowUnix(), platform::kDateTimePattern); };
  relay.schedule = [&app](double seconds, std::function<void()> task) {
    QTimer::singleShot(static_cast<int>(seconds * 1000), &app, std::move(task));
  };
  relay.onReceived = [](int client, const core::KvxCommand& c) {
    std::string line = "received " + std::to_string(client);
    for (const auto& p : c.arrayParam) line += " " + p;
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
  };
  QTcpServer listener;
  QObject::connect(&listener, &QTcpServer::newConnection, &listener, [&] {
    while (QTcpSocket* socket = listener.nextPendingConnection()) {
      // The client speaks first: a connection that opens with an HTTP request
      // fetches an avatar, any other is a messaging session.
      struct Opening {
        int session = 0;  // the relay's client ID once it is a messaging session
        std::string head;  // an HTTP request's head, as it arrives
        bool answered = false;
      };
      auto link = std::make_shared<QtPeerLink>(socket);
      auto opening = std::make_shared<Opening>();
      QObject::connect(socket, &QTcpSocket::readyRead, socket, [&relay, socket, link, opening] {
        QByteArray read = socket->readAll();
        std::string bytes(read.constData(), static_cast<std::size_t>(read.size()));
        if (opening->answered || bytes.empty()) return;
        if (opening->session == 0) {
          opening->head += bytes;
          // Too short to tell yet.
          if (opening->head.size() < 4 && std::string_view("GET ").starts_with(opening->head)) return;
          if (!peer::opensHttpRequest(opening->head)) {
            opening->session = relay.connect(link).id;
            bytes = std::exchange(opening->head, std::string());
          }
        }
        if (opening->session != 0) {
          if (auto* c = relay.client(opening->session)) c->server.onBytes(bytes);
          return;
        }
        const std::size_t end = peer::httpHeadEnd(opening->head);
        if (end == std::string::npos) {
          if (opening->head.size() > kMaxHttpHead) socket->abort();
          return;
        }
        opening->answered = true;
        const std::string answer = relay.httpAnswer(opening->head.substr(0, end));
        std::printf("answered HTTP %s\n", answer.substr(9, 3).c_str());
        std::fflush(stdout);
        socket->write(answer.data(), static_cast<qint64>(answer.size()));
        socket->disconnectFromHost();
      });
      QObject::connect(socket, &QTcpSocket::disconnected, socket, [&relay, socket, link, opening] {
        link->forget();
        socket->deleteLater();
        if (opening->session != 0) relay.disconnected(opening->session);
      });
    }
  });
  return peer::serveOnLoopback(app, listener, port, portFile);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  std::string scriptFile, portFile;
  quint16 port = 0;
  bool exitWhenDone = false;
  bool checkAfterLogin = false;
  bool demoMessages = false;
  bool demoOnce = false;
  bool relayMode = false;
  double fetchReplyDelay = 0;
  double lateRemoval = 0;
  std::string callServerPort;
  std::string fileServerPort, documentServerPort, directoryFile, idFile;
  std::vector<peer::FakeAccount> accounts;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--script" && i + 1 < argc) scriptFile = argv[++i];
    else if (a == "--port" && i + 1 < argc) port = static_cast<quint16>(std::stoi(argv[++i]));
    else if (a == "--port-file" && i + 1 < argc) portFile = argv[++i];
    else if (a == "--exit-when-done") exitWhenDone = true;
    else if (a == "--check-after-login") checkAfterLogin = true;
    else if (a == "--demo-messages") demoMessages = true;
    else if (a == "--demo-messages-once") demoMessages = demoOnce = true;
    else if (a == "--directory" && i + 1 < argc) directoryFile = argv[++i];
    else if (a == "--file-server-port" && i + 1 < argc) fileServerPort = argv[++i];
    else if (a == "--document-server-port" && i + 1 < argc) documentServerPort = argv[++i];
    else if (a == "--call-server-port" && i + 1 < argc) callServerPort = argv[++i];
    else if (a == "--relay") relayMode = true;
    else if (a == "--fetch-reply-delay" && i + 1 < argc) fetchReplyDelay = std::stod(argv[++i]);
    else if (a == "--late-removal" && i + 1 < argc) lateRemoval = std::stod(argv[++i]);
    else if (a == "--id-file" && i + 1 < argc) idFile = argv[++i];
    else if (a == "--account" && i + 1 < argc && std::string(argv[i + 1]).find(':') != std::string::npos) {
      std::string value = argv[++i];
      peer::FakeAccount account;
      account.account = value.substr(0, value.find(':'));
      account.password = value.substr(value.find(':') + 1);
      accounts.push_back(account);
    } else {
      std::cerr << "usage: fake_messaging_server [--script FILE] [--account NAME:PASSWORD]... [--check-after-login]"
                   " [--demo-messages] [--demo-messages-once] [--directory FILE] [--port N] [--port-file FILE]"
                   " [--exit-when-done]"
                   " [--file-server-port N] [--document-server-port N] [--call-server-port N] [--relay]"
                   " [--fetch-reply-delay SECONDS] [--late-removal SECONDS] [--id-file FILE]\n";
      return 2;
    }
  }
  std::map<std::string, std::string> loginProperties;
  if (!fileServerPort.empty()) {
    loginProperties["fileserveraddr"] = "127.0.0.1";
    loginProperties["fileserverport"] = fileServerPort;
  }
  if (!documentServerPort.empty()) {
    loginProperties["adsserver"] = "127.0.0.1";
    loginProperties["adsport"] = documentServerPort;
  }
  if (!callServerPort.empty()) loginProperties["av_address"] = "127.0.0.1:" + callServerPort;
  if (relayMode) {
    peer::MessageRelay::Options options;
    options.accounts = accounts;
    options.loginProperties = loginProperties;
    options.checkAfterLogin = checkAfterLogin;
    options.demoMessages = demoMessages;
    options.fetchReplyDelay = fetchReplyDelay;
    options.removalDelay = lateRemoval;
    options.idFile = idFile;
    return runRelay(app, std::move(options), directoryFile, port, portFile);
  }

  std::string script;
  if (!scriptFile.empty()) {
    std::ifstream in(scriptFile);
    if (!in) {
      std::cerr << "cannot read " << scriptFile << "\n";
      return 2;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    script = ss.str();
  }

  peer::FakeMessagingServer server;
  std::unique_ptr<peer::FakeMessagingSession> session;
  if (!accounts.empty()) {
    session = std::make_unique<peer::FakeMessagingSession>(server);
    for (auto& account : accounts) session->addAccount(account);
    session->checkAfterLogin = checkAfterLogin;
    for (const auto& [key, value] : loginProperties) session->loginProperties[key] = value;
  }
  std::unique_ptr<peer::FakeMessageCenter> center;
  if (demoMessages && session) center = std::make_unique<peer::FakeMessageCenter>(server);
  // Made last: its answers replace the session's empty lists and the demo's search.
  std::unique_ptr<peer::DirectoryResponder> directory;
  if (!directoryFile.empty()) {
    try {
      directory = std::make_unique<peer::DirectoryResponder>(server, peer::DirectoryFixture::fromFile(directoryFile));
      if (session) directory->followProfileChanges(*session);
      directory->setRemovalDelay(lateRemoval);
    } catch (const std::exception& e) {
      std::cerr << "cannot read " << directoryFile << ": " << e.what() << "\n";
      return 2;
    }
  }
  QTcpServer listener;
  server.stopListening = [&listener] { listener.close(); };
  // "listen" takes the same port again.
  quint16 listeningPort = 0;
  server.startListening = [&listener, &listeningPort] {
    if (!listener.isListening() && !listener.listen(QHostAddress::LocalHost, listeningPort))
      std::cerr << "cannot listen again: " << listener.errorString().toStdString() << "\n";
    std::printf("listening again\n");
    std::fflush(stdout);
  };
  server.schedule = [&app](double seconds, std::function<void()> task) {
    QTimer::singleShot(static_cast<int>(seconds * 1000), &app, std::move(task));
  };
  server.onReceived = [&](const core::KvxCommand& c) {
    std::string line = "received";
    for (const auto& p : c.arrayParam) line += " " + p;
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
    if (center && c.GetParam(0) == "USR") {
      const int loginsBefore = session->logins();
      // Once the client has taken the login reply; only for an accepted login.
      QTimer::singleShot(500, &app, [&, loginsBefore] {
        if (session->logins() <= loginsBefore || !server.isConnected()) return;
        if (demoOnce && session->logins() > 1) return;
        for (const auto& message : peer::demoMessages(session->logins())) center->deliver(message);
        std::printf("delivered demo messages\n");
        std::fflush(stdout);
      });
    }
  };
  try {
    server.loadScript(script);
  } catch (const std::exception& e) {
    std::cerr << e.what() << "\n";
    return 2;
  }

  std::shared_ptr<QtPeerLink> current;
  // Checked once the event that ended a connection has unwound.
  auto maybeQuit = [&] {
    if (exitWhenDone && server.scriptDone() && !server.isConnected()) QCoreApplication::quit();
  };
  QTimer::singleShot(0, &app, [&] { listeningPort = listener.serverPort(); });
  QObject::connect(&listener, &QTcpServer::newConnection, &listener, [&] {
    while (QTcpSocket* socket = listener.nextPendingConnection()) {
      if (current) current->forget();
      current = std::make_shared<QtPeerLink>(socket);
      auto link = current;
      QObject::connect(socket, &QTcpSocket::readyRead, socket, [&server, socket] {
        QByteArray bytes = socket->readAll();
        server.onBytes(std::string(bytes.constData(), static_cast<std::size_t>(bytes.size())));
      });
      QObject::connect(socket, &QTcpSocket::disconnected, socket, [&server, &app, socket, link, maybeQuit] {
        link->forget();
        socket->deleteLater();
        server.onClosed();
        QTimer::singleShot(0, &app, maybeQuit);
      });
      server.accept(link);
    }
  });
  int rc = peer::serveOnLoopback(app, listener, port, portFile);
  server.stopListening = nullptr;
  return rc;
}
