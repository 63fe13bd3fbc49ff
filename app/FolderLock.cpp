/*
 * Tries once for an exclusive flock on the folder's lock file, and keeps the descriptor only when
 * the lock is won.
 */
#include "app/FolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "platform/Files.h"

namespace app {

FolderLock::FolderLock(const std::filesystem::path& folder) : folder_(folder) {
  // An empty path, or a folder that cannot be made, leaves the lock unheld.
  if (folder.empty() || !platform::makeFolders(folder)) return;
  const std::filesystem::path file = folder / kFileName;
  const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, platform::kPrivateFileMode);
  if (fd < 0) return;
  int rc;
  // The call is retried only when a signal interrupted it; with LOCK_NB, a lock held elsewhere
  // fails at once.
  while ((rc = ::flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
  }
  if (rc != 0) {
    ::close(fd);
    return;
  }
  descriptor_ = fd;
}

FolderLock::~FolderLock() {
  // Closing the only descriptor of the open file lets the lock go.
  if (descriptor_ >= 0) ::close(descriptor_);
}

}  // namespace app
