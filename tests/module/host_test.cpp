// The host program's command line.
#include "TestPaths.h"
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

// Its options are printed without a display: the help shows no window.
TEST(HostProgram, PrintsItsOptionsWithoutADisplay) {
    for (const char* option : {"--help", "-h"}) {
        SCOPED_TRACE(option);
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env.remove(QString::fromLatin1(name));
        p.setProcessEnvironment(env);
        p.start(navir_paths::caminho(navir_paths::host), {QString::fromLatin1(option)});
        ASSERT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        for (const char* expected : {"--db <file>", "--server <connection>", "--language <n>", "--list-services"})
            EXPECT_TRUE(out.contains(QString::fromLatin1(expected))) << expected << "\n" << out.toStdString();
    }
}
