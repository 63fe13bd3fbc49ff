#pragma once

namespace data {

// The name of a SQLite VFS over the system's own that hands the writes to a
// database's write-ahead log and to the database file to the system in
// batches. SQLite writes the log a frame at a time, in two calls (the
// frame's header, then its page), and a checkpoint copies it back a page at
// a time: with the store's pages of 1 KiB, a message of 8 MiB cost some
// 25,000 system calls on the main thread. Consecutive writes are gathered
// (up to 64 KiB) and written at once; what is gathered reaches the
// system before anything else is done with the file (a read, a sync, its
// size, its end, a lock, a file control) and before the write of a commit's
// last frame returns, so a transaction SQLite has committed is in the
// system's hands exactly as without the batches, and a failure to write it
// fails the commit. Reads that follow each other through a file (a row of
// megabytes, a checkpoint) are read ahead 64 KiB at a time, what was read
// ahead forgotten at the file's next write. Registered on first use, not
// as the default.
const char* batchedWritesVfs();

}  // namespace data
