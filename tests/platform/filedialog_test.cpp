#include "TestApp.h"

#include "data/SqliteConnection.h"
#include "ui/FileDialogs.h"

#include <QFileInfo>
#include <QFileSystemModel>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// What another program reads from the database: the first column of each row, or the failure.
QString peer(const QString& path, const QString& sql)
{
    QProcess p;
    p.start(QStringLiteral(NAVIR_SQLITE_PEER), {path, sql});
    if (!p.waitForFinished(60000))
        return QStringLiteral("<peer did not end>");
    if (p.exitCode() != 0)
        return QStringLiteral("<peer failed: %1>").arg(QString::fromUtf8(p.readAllStandardError()).trimmed());
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

} // namespace

using FileDialogsTest = PlatformTest;

// The save and open dialogs list the folder of the embedded database; the connection's locks
// must survive it, or the next program to close the file takes itself for the last one,
// removes the log, and every later write of this process stays invisible to the others.
TEST_F(FileDialogsTest, ListingTheDatabaseFolderLeavesTheConnectionsLocksInPlace)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("navir.db"));
    data::SqliteConnection connection(path, QStringLiteral("NAVIR"), true);
    connection.execute(QStringLiteral("CREATE TABLE LISTA (N INTEGER)"), {});
    connection.execute(QStringLiteral("INSERT INTO LISTA VALUES (1)"), {});
    ASSERT_TRUE(QFileInfo::exists(path + QStringLiteral("-wal")));
    ASSERT_TRUE(QFileInfo::exists(path + QStringLiteral("-shm")));

    {
        std::unique_ptr<QFileDialog> dialog(ui::newFileDialog(nullptr, QStringLiteral("Salvar em PDF"), folder.path(),
                                                              QStringLiteral("Todos os arquivos (*)")));
        dialog->setViewMode(QFileDialog::Detail);
        dialog->show();
        auto* model = dialog->findChild<QFileSystemModel*>();
        ASSERT_NE(model, nullptr);
        // the dialog has looked at each of the database's files as it lists them: name, icon, type
        auto typeOf = [&](const QString& suffix) {
            const QModelIndex at = model->index(path + suffix);
            (void)model->data(at, Qt::DecorationRole);
            return model->data(at.siblingAtColumn(2)).toString();
        };
        ASSERT_TRUE(QTest::qWaitFor([&] {
            return !typeOf(QString()).isEmpty() && !typeOf(QStringLiteral("-wal")).isEmpty()
                && !typeOf(QStringLiteral("-shm")).isEmpty();
        }, 20000));
        EXPECT_EQ(dialog->directory().absolutePath(), QDir(folder.path()).absolutePath());
        dialog->reject();
    }

    // a second program reads the file and ends: this process still uses it, so the log stays
    EXPECT_EQ(peer(path, QStringLiteral("SELECT COUNT(*) FROM LISTA")).toStdString(), "1");
    EXPECT_TRUE(QFileInfo::exists(path + QStringLiteral("-wal")));

    // what this process saves afterwards reaches the others
    connection.startTransaction();
    connection.execute(QStringLiteral("INSERT INTO LISTA VALUES (2)"), {});
    connection.commit();
    EXPECT_EQ(peer(path, QStringLiteral("SELECT COUNT(*) FROM LISTA")).toStdString(), "2");
    EXPECT_TRUE(QFileInfo::exists(path + QStringLiteral("-wal")));
}

// Names and types come from the file name alone, so the dialog still tells folders and files apart.
TEST_F(FileDialogsTest, TypesComeFromTheNameAlone)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ui::NameOnlyIconProvider provider;
    EXPECT_EQ(provider.type(QFileInfo(folder.path())), QStringLiteral("Pasta"));
    EXPECT_EQ(provider.type(QFileInfo(folder.filePath(QStringLiteral("nota.xml")))), QStringLiteral("Arquivo XML"));
    EXPECT_EQ(provider.type(QFileInfo(folder.filePath(QStringLiteral("navir.db-wal")))), QStringLiteral("Arquivo DB-WAL"));
    EXPECT_EQ(provider.type(QFileInfo(folder.filePath(QStringLiteral("LEIAME")))), QStringLiteral("Arquivo"));
}
