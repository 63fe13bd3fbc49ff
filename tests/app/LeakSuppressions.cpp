// The program's tests start the real media layer (GStreamer), whose GLib
// type system keeps allocations for the life of the process. CTest hands a
// test only the first of its environment settings, so the suppressions file
// never reaches the leak checker; these are built in instead.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libglib\nleak:libgst\nleak:libgobject\nleak:libfontconfig\nleak:libdbus\nleak:libpulse\n";
}
