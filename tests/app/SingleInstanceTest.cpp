#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include "app/SingleInstance.h"
#include "support/TempDir.h"

TEST(SingleInstanceTest, SecondStartForTheSameFolderHandsItsUrlOver) {
  testsupport::TempDir a, b;
  app::SingleInstance first(a.path());
  QStringList got;
  first.onMessage([&](const QString& m) { got << m; });
  ASSERT_TRUE(first.claim({}));

  app::SingleInstance second(a.path());
  EXPECT_FALSE(second.claim("korvexim://account=x&password=y&ip=10.0.0.1&port=1"));
  app::SingleInstance empty(a.path());
  EXPECT_FALSE(empty.claim({}));
  // Another data folder is another program.
  app::SingleInstance other(b.path());
  EXPECT_TRUE(other.claim({}));

  QElapsedTimer deadline;
  deadline.start();
  while (got.size() < 2 && deadline.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  EXPECT_EQ(got, (QStringList{"korvexim://account=x&password=y&ip=10.0.0.1&port=1", ""}));
  EXPECT_NE(app::SingleInstance::serverName(a.path()), app::SingleInstance::serverName(b.path()));
  EXPECT_EQ(app::SingleInstance::serverName(a.path()), app::SingleInstance::serverName(a.path() / "x" / ".."));
}
