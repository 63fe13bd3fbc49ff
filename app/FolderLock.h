#pragma once
#include <filesystem>

namespace app {

// A folder's lock of its own: the lock file kFileName in it, held with
// flock(2) from the object's making to its end (or the process's). The one
// program that holds it is the folder's owner: only it may take what it
// finds left there, such as the temporary files a crash or a kill left
// behind, since any other program's may still be in use. Taken once, never
// waited for; a program on the same folder that comes later does not hold
// it. The lock belongs to the open file, so a second object in one process
// does not hold it either.
class FolderLock {
 public:
  // Makes the folder (0700) and the lock file (0600) when missing.
  explicit FolderLock(const std::filesystem::path& folder);
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  bool held() const { return descriptor_ >= 0; }
  const std::filesystem::path& folder() const { return folder_; }

  // No account's folder can have this name: an account holds no "..", and
  // an account on another server names its folder "<account>..<host>".
  static constexpr const char* kFileName = "..korvexim.lock";

 private:
  std::filesystem::path folder_;
  int descriptor_ = -1;
};

}  // namespace app
