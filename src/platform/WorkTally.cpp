#include "platform/WorkTally.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace platform {

namespace {

struct ThreadTally {
  WorkCounts own;
  WorkCounts* current = &own;
  // Bytes read inside redirects, counted to their tallies.
  std::uint64_t readElsewhere = 0;
  // Bytes the tally's own reads of the kernel's count returned.
  std::uint64_t readByTheTally = 0;
};

thread_local ThreadTally tally;

// The kernel's count of the bytes this thread read, less what reading it
// took; nullopt-like 0 where the kernel keeps none.
std::uint64_t bytesReadByThread() {
  const int fd = ::open("/proc/thread-self/io", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  char text[512];
  const ssize_t got = ::read(fd, text, sizeof text - 1);
  ::close(fd);
  if (got <= 0) return 0;
  text[got] = '\0';
  // The count was taken before this read added to it.
  const std::uint64_t before = tally.readByTheTally;
  tally.readByTheTally += static_cast<std::uint64_t>(got);
  const char* field = std::strstr(text, "rchar:");
  if (!field) return 0;
  return std::strtoull(field + 6, nullptr, 10) - before;
}

}  // namespace

WorkCounts& WorkCounts::operator+=(const WorkCounts& more) {
  xmlTexts += more.xmlTexts;
  xmlBytesParsed += more.xmlBytesParsed;
  xmlNameComparisons += more.xmlNameComparisons;
  xmlStringsKept += more.xmlStringsKept;
  xmlErrors += more.xmlErrors;
  textBytesConverted += more.textBytesConverted;
  tableRowsBuilt += more.tableRowsBuilt;
  pictureFilesOpened += more.pictureFilesOpened;
  pictureHeaderBytes += more.pictureHeaderBytes;
  bytesRead += more.bytesRead;
  return *this;
}

WorkCounts WorkCounts::operator-(const WorkCounts& earlier) const {
  WorkCounts d;
  d.xmlTexts = xmlTexts - earlier.xmlTexts;
  d.xmlBytesParsed = xmlBytesParsed - earlier.xmlBytesParsed;
  d.xmlNameComparisons = xmlNameComparisons - earlier.xmlNameComparisons;
  d.xmlStringsKept = xmlStringsKept - earlier.xmlStringsKept;
  d.xmlErrors = xmlErrors - earlier.xmlErrors;
  d.textBytesConverted = textBytesConverted - earlier.textBytesConverted;
  d.tableRowsBuilt = tableRowsBuilt - earlier.tableRowsBuilt;
  d.pictureFilesOpened = pictureFilesOpened - earlier.pictureFilesOpened;
  d.pictureHeaderBytes = pictureHeaderBytes - earlier.pictureHeaderBytes;
  d.bytesRead = bytesRead - earlier.bytesRead;
  return d;
}

WorkCounts& workTally() { return *tally.current; }

WorkCounts workDone() {
  WorkCounts done = tally.own;
  done.bytesRead = bytesReadByThread() - tally.readElsewhere;
  return done;
}

bool threadReadsCounted() { return ::access("/proc/thread-self/io", R_OK) == 0; }

WorkTallyRedirect::WorkTallyRedirect(WorkCounts& into)
    : outer_(tally.current), readAtStart_(bytesReadByThread()), elsewhereAtStart_(tally.readElsewhere) {
  tally.current = &into;
}

WorkTallyRedirect::~WorkTallyRedirect() {
  // What nested redirects took is theirs.
  const std::uint64_t read =
      bytesReadByThread() - readAtStart_ - (tally.readElsewhere - elsewhereAtStart_);
  tally.current->bytesRead += read;
  tally.readElsewhere += read;
  tally.current = outer_;
}

}  // namespace platform
