#include <QApplication>
#include <gtest/gtest.h>
#ifdef NAVIR_TESTDB
#include "backend.h"
#endif

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
#ifdef NAVIR_TESTDB
    ::testing::AddGlobalTestEnvironment(new testdb::Cleanup);  // the server's template databases
#endif
    return RUN_ALL_TESTS();
}
