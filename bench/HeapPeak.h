#pragma once
// The heap's bytes in use and their peak, counted on every allocation of
// the process (the libraries' own included: libxml2, SQLite), by taking the
// C allocator's place in the benchmark program and handing each call on to
// the C library's own allocator. The resident set cannot say what a step
// added: the allocator keeps freed pages, and a step that reuses them looks
// free. Include it in one file of a benchmark program only.
#include <malloc.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void __libc_free(void*);
void* __libc_memalign(std::size_t, std::size_t);
}

namespace heappeak {

inline std::atomic<std::int64_t> inUse{0};
inline std::atomic<std::int64_t> peak{0};

inline void added(void* p) {
  if (!p) return;
  const auto size = static_cast<std::int64_t>(malloc_usable_size(p));
  const std::int64_t now = inUse.fetch_add(size, std::memory_order_relaxed) + size;
  std::int64_t seen = peak.load(std::memory_order_relaxed);
  while (now > seen && !peak.compare_exchange_weak(seen, now, std::memory_order_relaxed)) {
  }
}

inline void removed(void* p) {
  if (p) inUse.fetch_sub(static_cast<std::int64_t>(malloc_usable_size(p)), std::memory_order_relaxed);
}

// Starts a measure: the peak from here on is over what is in use now.
inline std::int64_t start() {
  const std::int64_t now = inUse.load();
  peak.store(now);
  return now;
}

// Bytes added at the peak since `start` gave `atStart`.
inline double addedMB(std::int64_t atStart) {
  return static_cast<double>(peak.load() - atStart) / (1024.0 * 1024.0);
}

}  // namespace heappeak

extern "C" {

void* malloc(std::size_t size) {
  void* p = __libc_malloc(size);
  heappeak::added(p);
  return p;
}

void* calloc(std::size_t n, std::size_t size) {
  void* p = __libc_calloc(n, size);
  heappeak::added(p);
  return p;
}

void* realloc(void* old, std::size_t size) {
  heappeak::removed(old);
  void* p = __libc_realloc(old, size);
  // A failed reallocation leaves the old block.
  heappeak::added(p ? p : (size ? old : nullptr));
  return p;
}

void free(void* p) {
  heappeak::removed(p);
  __libc_free(p);
}

void* memalign(std::size_t alignment, std::size_t size) {
  void* p = __libc_memalign(alignment, size);
  heappeak::added(p);
  return p;
}

void* aligned_alloc(std::size_t alignment, std::size_t size) { return memalign(alignment, size); }

int posix_memalign(void** out, std::size_t alignment, std::size_t size) {
  void* p = memalign(alignment, size);
  if (!p) return 12;  // ENOMEM
  *out = p;
  return 0;
}

}  // extern "C"
