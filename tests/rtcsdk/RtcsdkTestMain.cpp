// The call SDK's tests: most run on the simulated world; the loopback ones
// need Qt's event loop, so one application object exists for the run.
#include <gtest/gtest.h>

#include <QCoreApplication>

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
