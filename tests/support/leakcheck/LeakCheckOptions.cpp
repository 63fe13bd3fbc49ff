// Every test executable reads the project's leak suppressions (system
// libraries' own one-time allocations). CTest hands a discovered test only
// the first of several environment settings, so the file is named here.
//
// The leak check does not follow `__tls_get_addr`: this runtime (GCC 12's)
// takes a dynamic TLS block that starts 16 bytes past a page for one with a
// glibc 2.19-2.24 header and reads the allocator's own chunk header before
// it as the block's start and size. With many threads (a call's media) some
// block lands there by chance, and the check at exit then walks a range
// made of a thread number and a stack id: its tracer crashes ("Tracer caught
// signal 11") and the process fails after every test passed. glibc 2.36
// allocates those blocks with malloc and keeps them in each thread's vector,
// so the check still sees what they point to through the heap.
extern "C" const char* __lsan_default_options() {
  return "suppressions=" KVX_LSAN_SUPPRESSIONS ":intercept_tls_get_addr=0";
}
