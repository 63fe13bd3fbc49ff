/*
 * Runs one store write during the exit that blocks until a termination signal cuts the exit short,
 * and then inserts a message under the given ID.
 */
#include "app/StoreWriteAtExitRun.h"

#include <cstdlib>

#include "app/ConsoleLines.h"
#include "app/TerminationSignals.h"
#include "data/QZDAO.h"

namespace app {

StoreWriteAtExitRun::StoreWriteAtExitRun(data::QZDAO& dao, std::string messageID)
    : dao_(dao), messageID_(std::move(messageID)) {}

std::unique_ptr<StoreWriteAtExitRun> StoreWriteAtExitRun::fromEnvironment(data::QZDAO& dao) {
  const char* id = std::getenv("KORVEXIM_STORE_WRITE_AT_EXIT");
  // An empty value counts as unset.
  if (!id || !*id) return nullptr;
  return std::make_unique<StoreWriteAtExitRun>(dao, id);
}

void StoreWriteAtExitRun::write() {
  const bool stored = dao_.write([&](data::SqliteDatabase& db) {
    printLine("store write at exit", "waiting for a signal");
    // This blocks inside the store's write until the cut-short flag is set by a signal, so the
    // insert runs only after that.
    TerminationSignals::waitUntilCutShort();
    return db.run("INSERT INTO Message (MessageID, ConversationID, Direction, Status, Content) VALUES (?, ?, 0, 0, ?)",
                  {messageID_, std::string("exitcheck"), std::string("written after a signal cut the exit short")});
  });
  printLine("store write at exit", stored ? "done" : "failed");
}

}  // namespace app
