#pragma once
#include <cstdint>

namespace platform {

// Counts of the work a thread has done for what it received and shows:
// texts parsed and converted, table rows built, picture files opened, bytes
// read. A test bounds these where a time would measure the machine as much
// as the program, and a benchmark reports them beside its times. Each thread
// counts into a tally of its own, unlocked.
struct WorkCounts {
  // Texts handed to libxml2 and their bytes: a text read twice counts twice.
  std::uint64_t xmlTexts = 0;
  std::uint64_t xmlBytesParsed = 0;
  // The names libxml2 compared to read the start tags it was given, by its
  // own ways: each attribute with each earlier one of its element, and each
  // namespaced name with every namespace in scope and every element it
  // stands in. Linear in the bytes for any text the readers take; an element
  // of thousands of attributes, or thousands of namespaces in scope, makes
  // it grow with their square.
  std::uint64_t xmlNameComparisons = 0;
  // The strings libxml2 kept for the documents it was given, each
  // document's read at its end: its dictionary's (names, prefixes,
  // namespace URIs; a tree's short values, blank runs and IDs when they
  // are kept there) and a tree's table of IDs. Each new one is looked up
  // among the others, in tables that stop growing: bounded for each
  // document by the readers (platform/XmlAttributeScan.h).
  std::uint64_t xmlStringsKept = 0;
  // Errors libxml2 reported, each a message it formatted: a reading stops
  // at the first that makes the text no document.
  std::uint64_t xmlErrors = 0;
  // Bytes of received text converted for display (face codes to their
  // names): a row converts the part it shows, a summary the beginning it
  // shows; a message's whole text is converted off the main thread.
  std::uint64_t textBytesConverted = 0;
  // Table rows built (a row's view set up for what it shows).
  std::uint64_t tableRowsBuilt = 0;
  // Picture files opened to read (a header, a size, a decode).
  std::uint64_t pictureFilesOpened = 0;
  // Bytes of picture headers walked to learn a size, from a file or from
  // memory: a picture whose header gives no size is walked to the bound,
  // and then only once if its answer is remembered.
  std::uint64_t pictureHeaderBytes = 0;
  // Bytes the thread read through the system, from files, the store and
  // whatever else, as the kernel counts them ("rchar" of the thread's I/O
  // accounting): what any library read on the thread's behalf, Qt's
  // picture readers included. Zero where the kernel keeps no such count.
  std::uint64_t bytesRead = 0;

  WorkCounts& operator+=(const WorkCounts& more);
  WorkCounts operator-(const WorkCounts& earlier) const;
};

// The tally this thread counts into now.
WorkCounts& workTally();

// What this thread has done so far outside any WorkTallyRedirect: its own
// tally, with the bytes it read.
WorkCounts workDone();

// Whether the kernel counts each thread's reads (bytesRead is filled).
bool threadReadsCounted();

// While it lives, this thread's work counts into `into` instead of the
// tally it counted into before, bytes read included: a simulated world runs
// the work of the program's other threads on the test's own thread, and
// keeps it apart this way. Scopes nest.
class WorkTallyRedirect {
 public:
  explicit WorkTallyRedirect(WorkCounts& into);
  ~WorkTallyRedirect();
  WorkTallyRedirect(const WorkTallyRedirect&) = delete;
  WorkTallyRedirect& operator=(const WorkTallyRedirect&) = delete;

 private:
  WorkCounts* outer_;
  std::uint64_t readAtStart_;
  std::uint64_t elsewhereAtStart_;
};

}  // namespace platform
