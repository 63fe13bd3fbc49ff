/*
 * Copies out the first argument that is not an option and holds "://", then zeroes its bytes in
 * place.
 */
#include "app/HandOffArgument.h"

#include <cstring>

namespace app {

std::string takeHandOffArgument(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (argv[i][0] == '-' || std::strstr(argv[i], "://") == nullptr) continue;
    std::string url = argv[i];
    std::memset(argv[i], 0, url.size());
    return url;
  }
  return {};
}

}  // namespace app
