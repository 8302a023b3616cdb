#include "backend.h"
#include <QCoreApplication>
#include <QLocale>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // the reader's messages are the Portuguese source, numbers in them as navir-dbtool writes them
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new testdb::Cleanup);
    return RUN_ALL_TESTS();
}
