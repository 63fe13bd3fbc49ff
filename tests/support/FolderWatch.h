#pragma once
#include <sys/inotify.h>
#include <unistd.h>

#include <QString>
#include <QStringList>

namespace testsupport {

// Every open or read of a file in a folder, as the kernel reports it: what
// a test looks at to see that the program never touched a file.
class FolderWatch {
 public:
  explicit FolderWatch(const QString& folder) {
    fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd_ >= 0) inotify_add_watch(fd_, folder.toLocal8Bit().constData(), IN_OPEN | IN_ACCESS);
  }
  ~FolderWatch() {
    if (fd_ >= 0) close(fd_);
  }
  FolderWatch(const FolderWatch&) = delete;
  FolderWatch& operator=(const FolderWatch&) = delete;
  bool ok() const { return fd_ >= 0; }
  // The names opened or read since the last call ("(folder)" for the folder itself).
  QStringList touched() {
    QStringList names;
    alignas(inotify_event) char buffer[4096];
    for (ssize_t n; (n = read(fd_, buffer, sizeof buffer)) > 0;) {
      for (char* at = buffer; at < buffer + n;) {
        const auto* event = reinterpret_cast<const inotify_event*>(at);
        names << (event->len ? QString::fromLocal8Bit(event->name) : QStringLiteral("(folder)"));
        at += sizeof(inotify_event) + event->len;
      }
    }
    return names;
  }

 private:
  int fd_ = -1;
};

}  // namespace testsupport
