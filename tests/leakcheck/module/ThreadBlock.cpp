// A library the leak check's test loads at run time: its thread-local value
// lives in a dynamic TLS block, one per thread, allocated on the thread's
// first use through `__tls_get_addr`.
thread_local void* kvxThreadValue = nullptr;

// The start of the calling thread's block (the value is its only variable).
extern "C" void** kvx_thread_block() { return &kvxThreadValue; }
