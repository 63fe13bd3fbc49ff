// A planted program for the test of ./test's last line
// (skipped_cases_shown.sh), built with the leak checker whatever the build:
// it ends as the program does ("exit: 0", "threads at exit: none", status 0
// from main), and then
// - `hold`: keeps the leak checker's tracer from finishing until the test
//   makes it crash. One thread is parked in vfork(), whose child (named
//   "held") waits on a pipe until this process is gone: the tracer cannot
//   stop that thread, so it waits, the tracer being the only other child.
//   A SIGSEGV sent to it then is the tracer's own crash, reported as the
//   runtime reports a real one.
// - `leak`: leaves a block behind, which the checker reports.
#include <sys/prctl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

int heldPipe[2];
int readyPipe[2];

void parkInVfork() {
  if (vfork() == 0) {
    prctl(PR_SET_NAME, "held", 0, 0, 0);
    // The write end stays open only in the parent: its end is this read's end.
    close(heldPipe[1]);
    (void)!write(readyPipe[1], "r", 1);
    char byte;
    (void)!read(heldPipe[0], &byte, 1);
    _exit(0);
  }
}

}  // namespace

void* volatile leftBehind = nullptr;

int main(int argc, char** argv) {
  const char* mode = argc > 1 ? argv[1] : "";
  if (std::strcmp(mode, "hold") == 0) {
    if (pipe(heldPipe) != 0 || pipe(readyPipe) != 0) return 3;
    std::thread(parkInVfork).detach();
    char byte;
    if (read(readyPipe[0], &byte, 1) != 1) return 3;
  } else if (std::strcmp(mode, "leak") == 0) {
    leftBehind = std::malloc(64);
    leftBehind = nullptr;
  } else {
    std::fprintf(stderr, "usage: planted_checker_crash hold|leak\n");
    return 2;
  }
  std::puts("exit: 0");
  std::puts("threads at exit: none");
  std::fflush(stdout);
  return 0;
}
