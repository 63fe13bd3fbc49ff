#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "core/SharedInstance.h"
#include "data/QZDAO.h"
#include "platform/sim/SimWorld.h"
#include "support/TempDir.h"

namespace storetest {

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

  testsupport::ScopedXdgHome xdg;
  platform::sim::SimWorld world;
  platform::Platform platform;
  std::unique_ptr<data::QZDAO> dao;
  std::unique_ptr<core::SharedInstance<data::QZDAO>::Registration> registration;
};

}  // namespace storetest
