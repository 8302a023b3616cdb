#include "fixture.h"
#include <QCoreApplication>
#include <gtest/gtest.h>

// Every DbTest case (TEST_P) runs on each backend.
INSTANTIATE_TEST_SUITE_P(Backends, DbTest, ::testing::ValuesIn(testdb::backends()), testdb::paramName);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new testdb::Cleanup);
    return RUN_ALL_TESTS();
}
