# The linker and its options for every program.
#
# Every program links the libraries statically, so each carries its own copy
# of their sanitizer tables, relocations and debug information (about 20
# programs of 300 MB in a Debug build). Packed relative relocations and
# compressed debug sections make them smaller; the sanitizers' reports read
# them as before.
#
# mold (option KVX_MOLD, on when installed) links these programs with a
# quarter of GNU ld's processor time. mold 1.10 (Debian 12) packs relative
# relocations without the glibc version mark the loader demands, so each
# candidate is linked into a program with relocations and run once; the first
# that runs is used, GNU ld's set last.
if(NOT CMAKE_SYSTEM_NAME STREQUAL "Linux")
  return()
endif()

option(KVX_MOLD "Link with mold when it is installed" ON)

include(CheckCXXSourceRuns)

set(kvx_link_probe [=[
#include <cstring>
// Pointers in writable data: a position-independent program needs a relative
// relocation for each, which is what the packed form holds.
static const char* kNames[] = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"};
int main() {
  std::size_t n = 0;
  for (const char* name : kNames) n += std::strlen(name);
  return n == 10 ? 0 : 1;
}
]=])

# Each candidate is one string of options separated by spaces.
set(kvx_link_candidates)
if(KVX_MOLD)
  find_program(KVX_MOLD_PROGRAM ld.mold)
  if(KVX_MOLD_PROGRAM)
    list(APPEND kvx_link_candidates
      "-fuse-ld=mold -Wl,-z,pack-relative-relocs -Wl,--compress-debug-sections=zlib"
      "-fuse-ld=mold -Wl,--compress-debug-sections=zlib")
  endif()
endif()
list(APPEND kvx_link_candidates
  "-Wl,-z,pack-relative-relocs -Wl,--compress-debug-sections=zlib")

foreach(kvx_link_candidate IN LISTS kvx_link_candidates)
  separate_arguments(kvx_link_options UNIX_COMMAND "${kvx_link_candidate}")
  set(CMAKE_REQUIRED_LINK_OPTIONS ${kvx_link_options})
  set(CMAKE_REQUIRED_QUIET ON)
  string(MAKE_C_IDENTIFIER "KVX_LINK_RUNS_${kvx_link_candidate}" kvx_link_result)
  check_cxx_source_runs("${kvx_link_probe}" ${kvx_link_result})
  unset(CMAKE_REQUIRED_LINK_OPTIONS)
  unset(CMAKE_REQUIRED_QUIET)
  if(${kvx_link_result})
    message(STATUS "Link options: ${kvx_link_candidate}")
    add_link_options(${kvx_link_options})
    return()
  endif()
endforeach()
message(STATUS "Link options: the linker's defaults")
