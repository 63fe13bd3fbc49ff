// Drives the client's document-server client on loopback for end-to-end
// tests: logs in, lists the roots, opens the folders of a path and downloads
// the file at its end into a folder.
// Usage:
//   document_client_probe --port N --path ROOT/FOLDER/.../FILE --out DIR
//                         [--host H] [--account A] [--password P] [--user-id U] [--time-limit S]
// Prints "root <name>", "opened <name>" and finally "downloaded <ObjID>",
// then "peak rss <KiB>", the most memory the probe ever held; exits 0 when
// the download is written, 1 on an error, 2 when the run hung (not done
// after --time-limit seconds, by default the scripts' hang bound of a step).
#include <QCoreApplication>
#include <QTimer>
#include <sys/resource.h>
#include <cstdio>
#include <iostream>
#include <sstream>

#include "core/AppDelegate.h"
#include "core/DocumentManager.h"
#include "core/NotificationNames.h"
#include "platform/NotificationCenter.h"
#include "platform/qt/QtNetwork.h"
#include "platform/ThreadQueues.h"
#include "platform/qt/QtRunLoop.h"

namespace {

// Command-line settings the document manager asks for; downloads go under out.
class ProbeAccount : public core::DocumentAccountSupport {
 public:
  std::string host = "127.0.0.1", userID = "1001";
  std::int64_t port = 0;
  std::filesystem::path out;

  std::optional<std::string> docServerIP() const override { return host; }
  std::int64_t docServerPort() const override { return port; }
  std::optional<std::string> ownUserID() const override { return userID; }
  // Creates the output folder on every ask, so it exists before anything is written there.
  std::optional<std::filesystem::path> absoluteDocPath() const override {
    std::filesystem::create_directories(out);
    return out;
  }
  // Prints one "stored" line per recorded document, with an empty size when none is known.
  void addDownloadedDocument(const core::DownloadedDocument& d) override {
    std::printf("stored %s %s %s\n", d.objID.c_str(), d.name.c_str(), d.size.value_or("").c_str());
  }
};

// Splits on "/" and drops empty parts, so "/Root//Docs/a.pdf" gives Root, Docs, a.pdf.
std::vector<std::string> splitPath(const std::string& path) {
  std::vector<std::string> parts;
  std::stringstream in(path);
  for (std::string part; std::getline(in, part, '/');)
    if (!part.empty()) parts.push_back(part);
  return parts;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  ProbeAccount account;
  std::string path, userAccount = "alice", password = "secret";
  // The whole run is one step of the scripts' (tests/scripts/lib/hang_bound.sh):
  // a run not done after this has hung, however slow the machine.
  int timeLimitSeconds = 300;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Gives an empty value at the end of argv; stoll or stoi of an empty value throws and ends the
    // program.
    auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
    if (a == "--host") account.host = next();
    else if (a == "--port") account.port = std::stoll(next());
    else if (a == "--path") path = next();
    else if (a == "--out") account.out = next();
    else if (a == "--account") userAccount = next();
    else if (a == "--password") password = next();
    else if (a == "--user-id") account.userID = next();
    else if (a == "--time-limit") timeLimitSeconds = std::stoi(next());
    else {
      std::cerr << "usage: document_client_probe --port N --path ROOT/.../FILE --out DIR [--host H] "
                   "[--account A] [--password P] [--user-id U] [--time-limit SECONDS]\n";
      return 2;
    }
  }
  std::vector<std::string> parts = splitPath(path);
  // "Root/a.pdf" is the shortest path accepted: a root and a file.
  if (parts.size() < 2 || account.port <= 0 || account.out.empty()) {
    std::cerr << "a port, a path of a root and a file, and an output folder are required\n";
    return 2;
  }

  platform::qt::QtRunLoop loop;
  platform::qt::QtNetwork network;
  platform::NotificationCenter notifications;
  core::AppDelegate appDelegate;
  appDelegate.setUserAccount(userAccount);
  appDelegate.setUserPassword(password);
  core::DocumentManager manager(loop, network, notifications, appDelegate, account,
                                std::make_unique<platform::ThreadSerialQueue>("GCD.DocumentFileQueue"));

  // Stays 2 unless finish sets it, so a run that quits any other way reports a hang.
  int rc = 2;
  // parts[0] is matched against the roots; child listings start matching at parts[1].
  std::size_t depth = 1;  // the part of the path the next listing must hold
  // Quits on the next loop turn rather than inside the observer, so the notification's handling
  // returns first.
  auto finish = [&](int code) {
    rc = code;
    QTimer::singleShot(0, &app, &QCoreApplication::quit);
  };

  // Each child listing is matched against parts[depth]. On the last part only a file of that name
  // starts the download, and depth jumps past the end so later listings are ignored. Otherwise the
  // first readable folder of that name is opened and depth advances. A listing with no match does
  // nothing, leaving the time limit to end the run: for Root/Docs/a.pdf, Docs is opened at depth 1
  // and a.pdf downloaded at depth 2.
  auto listed = notifications.observe(core::notifications::kNotificationChildDocumentsListDoc,
                                      [&](const platform::Notification& n) {
                                        const auto* items = platform::objectAs<core::DocumentItemList>(n);
                                        if (!items || depth >= parts.size()) return;
                                        const std::string& wanted = parts[depth];
                                        const bool last = depth + 1 == parts.size();
                                        for (const auto& item : *items) {
                                          if (last) {
                                            auto* file = std::get_if<std::shared_ptr<core::DocumentFile>>(&item);
                                            if (!file || (*file)->name != wanted) continue;
                                            depth = parts.size();
                                            manager.downloadDocument(*file);
                                            return;
                                          }
                                          auto* folder = std::get_if<std::shared_ptr<core::DocumentFolder>>(&item);
                                          if (!folder || (*folder)->name != wanted || !(*folder)->isRead) continue;
                                          std::printf("opened %s\n", wanted.c_str());
                                          ++depth;
                                          manager.getChildDocumentsListWithObjID((*folder)->ObjID.value_or(""),
                                                                                 (*folder)->mClassID.value_or(""));
                                          return;
                                        }
                                      });
  auto done = notifications.observe(core::notifications::kNotificationFininshDownloadDoc,
                                    [&](const platform::Notification& n) {
                                      // The notification's object is the downloaded document's
                                      // ObjID.
                                      std::printf("downloaded %s\n", platform::objectAs<std::string>(n)->c_str());
                                      finish(0);
                                    });
  auto failed = notifications.observe(core::notifications::kNotificationErrorDownloadDoc,
                                      [&](const platform::Notification& n) {
                                        for (const auto& [id, reason] :
                                             *platform::objectAs<std::map<std::string, std::string>>(n))
                                          std::printf("failed %s %s\n", id.c_str(), reason.c_str());
                                        finish(1);
                                      });
  // Prints every root and lists the children of each readable root named parts[0].
  auto rootsToken = manager.setResponseBlock([&](const core::DocumentFolderList& roots) {
    for (const auto& root : roots) {
      std::printf("root %s\n", root->name.value_or("").c_str());
      if (root->name == parts[0] && root->isRead)
        manager.getChildDocumentsListWithObjID(root->ObjID.value_or(""), root->mClassID.value_or(""));
    }
    std::fflush(stdout);
  });
  manager.getDocumentsListWithAccount(account.userID, "0");
  // Hang bound: prints "timed out" and exits with 2.
  QTimer::singleShot(timeLimitSeconds * 1000, &app, [&] {
    std::printf("timed out\n");
    finish(2);
  });
  app.exec();
  // Disconnects after the loop ends, before peak memory is read.
  manager.disconnection();
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  // ru_maxrss is the peak resident size of the whole process over the run.
  std::printf("peak rss %ld\n", usage.ru_maxrss);  // KiB on Linux
  std::fflush(stdout);
  return rc;
}
