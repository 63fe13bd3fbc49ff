#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/SharedInstance.h"
#include "data/QZDAO.h"
#include "platform/sim/SimWorld.h"
#include "support/TempDir.h"

namespace storetest {

// 2015-03-01 08:00:00 in Shanghai.
inline constexpr data::Date kMorning = 1425168000;

// The messages' IDs in the order given.
inline std::vector<std::string> idsOf(const data::RecordList<data::Message>& messages) {
  std::vector<std::string> ids;
  for (const auto& m : messages) ids.push_back(m->messageID.value_or("(none)"));
  return ids;
}

// A store on the simulated platform under a temporary documents root,
// registered as the shared store for the test.
class StoreFixture : public ::testing::Test {
 protected:
  StoreFixture()
      : world(xdg.configHome()),
        platform(world.platform()),
        dao(std::make_unique<data::QZDAO>(world.loop, platform.makeSerialQueue("QZDAO"))),
        registration(std::make_unique<core::SharedInstance<data::QZDAO>::Registration>(dao.get())) {}

  std::filesystem::path folderFor(const std::string& account) const { return xdg.dataHome() / "accounts" / account; }
  // Opens `account`'s database; most tests want one open.
  void open(const std::string& account = "alice") {
    ASSERT_TRUE(dao->initDatabaseInFolder(folderFor(account))) << dao->lastOpenError();
  }
  // Counts rows through the store's own connection.
  std::int64_t count(const std::string& sqlCount) {
    std::int64_t n = -1;
    dao->read([&](data::SqliteDatabase& db) {
      db.query(sqlCount, {}, [&](const data::SqlRow& row) { n = row.int64At(0); });
    });
    return n;
  }

  // The kept message spans (each conversation's messages by day and by
  // minute) that differ from counting the messages now, as "conversation
  // level start total" lines, kept ones first: empty when they agree.
  std::string spansDiffering() {
    const std::string kept = "SELECT ConversationID, Level, Start, Total FROM MessageSpanCount WHERE Total <> 0";
    const std::string counted =
        "SELECT ConversationID, 1 AS Level, substr(DateTime, 1, 10) AS Start, count(*) AS Total FROM Message "
        "WHERE ConversationID IS NOT NULL AND DateTime IS NOT NULL GROUP BY ConversationID, Start UNION ALL "
        "SELECT ConversationID, 2, substr(DateTime, 1, 16) AS Start, count(*) FROM Message "
        "WHERE ConversationID IS NOT NULL AND DateTime IS NOT NULL GROUP BY ConversationID, Start";
    std::string lines;
    auto except = [](const std::string& a, const std::string& b) {
      return "SELECT * FROM (" + a + ") EXCEPT SELECT * FROM (" + b + ")";
    };
    dao->read([&](data::SqliteDatabase& db) {
      for (const auto& [which, sql] : {std::pair{"kept", except(kept, counted)},
                                       std::pair{"counted", except(counted, kept)}}) {
        db.query(sql, {}, [&](const data::SqlRow& row) {
          lines += std::string(which) + " " + row.text("ConversationID").value_or("NULL") + " " +
                   std::to_string(row.int64("Level")) + " " + row.text("Start").value_or("NULL") + " " +
                   std::to_string(row.int64("Total")) + "\n";
        });
      }
    });
    return lines;
  }

  testsupport::ScopedXdgHome xdg;
  platform::sim::SimWorld world;
  platform::Platform platform;
  std::unique_ptr<data::QZDAO> dao;
  std::unique_ptr<core::SharedInstance<data::QZDAO>::Registration> registration;
};

}  // namespace storetest
