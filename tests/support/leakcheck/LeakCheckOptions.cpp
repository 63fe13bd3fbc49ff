// Every test executable reads the project's leak suppressions (system
// libraries' own one-time allocations). CTest hands a discovered test only
// the first of several environment settings, so the file is named here.
extern "C" const char* __lsan_default_options() { return "suppressions=" KVX_LSAN_SUPPRESSIONS; }
