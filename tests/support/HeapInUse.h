#pragma once
#include <malloc.h>

#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#define KVX_HEAP_FROM_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KVX_HEAP_FROM_SANITIZER 1
#endif
#endif

#ifdef KVX_HEAP_FROM_SANITIZER
// The sanitizer's allocator keeps the count (GCC ships no header for it).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace testsupport {

// The bytes the process holds on its heap now: what a test compares before
// and after work to see how much that work kept. Large blocks (a decoded
// picture) are mapped apart from the heap's arena and counted too.
inline std::size_t heapInUse() {
#ifdef KVX_HEAP_FROM_SANITIZER
  return __sanitizer_get_current_allocated_bytes();
#else
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
#endif
}

}  // namespace testsupport
