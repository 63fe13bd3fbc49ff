// Opens (creating when needed) an account database in a folder, the way the
// client does at login, and exits: for checking the file with sqlite3.
#include <iostream>

#include "data/QZDAO.h"
#include "platform/ThreadQueues.h"
#include "platform/sim/SimRunLoop.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: kvx_store_init <account folder>\n";
    return 2;
  }
  platform::sim::SimRunLoop loop;
  data::QZDAO dao(loop, std::make_unique<platform::ThreadSerialQueue>("QZDAO"));
  if (!dao.initDatabaseInFolder(argv[1])) {
    std::cerr << dao.lastOpenError() << "\n";
    return 1;
  }
  std::cout << dao.databasePath().string() << "\n";
  return 0;
}
