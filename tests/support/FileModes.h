#pragma once
#include <sys/stat.h>

#include <filesystem>

namespace testsupport {

// The process's umask for the life of the object (022 by default: what a
// desktop session usually has, so a file made with the ordinary mode is
// readable by others), the previous one restored afterwards.
class ScopedUmask {
 public:
  explicit ScopedUmask(mode_t mask = 022) : previous_(::umask(mask)) {}
  ~ScopedUmask() { ::umask(previous_); }
  ScopedUmask(const ScopedUmask&) = delete;
  ScopedUmask& operator=(const ScopedUmask&) = delete;

 private:
  mode_t previous_;
};

// The permission bits of what lies at the path (a link's own), as `stat`
// shows them; -1 when nothing is there.
inline int modeOf(const std::filesystem::path& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return -1;
  return static_cast<int>(st.st_mode & 07777);
}

}  // namespace testsupport
