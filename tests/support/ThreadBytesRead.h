#pragma once
#include <fstream>
#include <string>

namespace testsupport {

// The bytes the calling thread has read through the kernel (files, pipes,
// sockets), as the kernel counts them: whatever code did the reading, a
// library's reader included. Reading the count itself reads about a
// hundred bytes. -1 where the kernel does not tell.
inline long long threadBytesRead() {
  std::ifstream io("/proc/thread-self/io");
  std::string field;
  long long value = 0;
  while (io >> field >> value)
    if (field == "rchar:") return value;
  return -1;
}

// The bytes the calling thread reads from its making to each take().
class ThreadBytesRead {
 public:
  ThreadBytesRead() : last_(threadBytesRead()) {}
  // The bytes read since the last call (or the making).
  long long take() {
    const long long now = threadBytesRead();
    const long long read = now - last_;
    last_ = now;
    return read;
  }

 private:
  long long last_;
};

}  // namespace testsupport
