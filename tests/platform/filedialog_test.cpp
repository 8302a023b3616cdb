#include "TestPaths.h"
#include "TestApp.h"

#include "data/SqliteConnection.h"
#include "ui/FileDialogs.h"

#include "i18n/Language.h"

#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QTreeView>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// What another program reads from the database: the first column of each row, or the failure.
QString peer(const QString& path, const QString& sql)
{
    QProcess p;
    p.start(navir_paths::caminho(navir_paths::sqlitePeer), {path, sql});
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

// Sizes and dates show as the user's language writes them, whatever the system's locale; an
// NF-e's name, its size, type and date fit the dialog as it opens; the size the user leaves is
// the next dialog's.
TEST_F(FileDialogsTest, ListsNFeNamesWholeWithSizesAndDatesInTheUsersLanguage)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QString::fromLatin1(ui::kNomeNFeExemplo));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(1536, 'x'));
    }
    const QDateTime modified = QFileInfo(path).lastModified();
    struct Case { int language; const char* locale; };
    for (const Case& c : {Case{1, "pt_BR"}, Case{2, "es_ES"}, Case{3, "en_US"}}) {
        SCOPED_TRACE(c.locale);
        i18n::applyLanguage(c.language);
        const QLocale locale{QString::fromLatin1(c.locale)};
        std::unique_ptr<QFileDialog> dialog(ui::newFileDialog(nullptr, QStringLiteral("NF-e"), folder.path(), QStringLiteral("NF-e (*.xml)")));
        dialog->show();
        auto* tree = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
        ASSERT_NE(tree, nullptr);
        ASSERT_TRUE(tree->isVisible());
        QModelIndex row;
        ASSERT_TRUE(waitFor([&] {
            row = tree->model()->index(0, 0, tree->rootIndex());
            return row.isValid() && row.data().toString() == QString::fromLatin1(ui::kNomeNFeExemplo);
        }, 20000));
        EXPECT_EQ(row.siblingAtColumn(3).data().toString(), locale.toString(modified, QLocale::ShortFormat));
        EXPECT_EQ(row.siblingAtColumn(1).data().toString(), locale.formattedDataSize(1536));
        // every column whole and inside the view: nothing cut, no scrolling sideways
        const QFontMetrics fm(tree->font());
        for (int column = 0; column < 4; ++column)
            EXPECT_GE(tree->header()->sectionSize(column), fm.horizontalAdvance(row.siblingAtColumn(column).data().toString()) + 20) << column;
        // (on a screen too narrow for them the dialog takes the screen's width)
        const int tela = dialog->screen()->availableGeometry().width();
        EXPECT_TRUE(tree->header()->length() <= tree->viewport()->width() || dialog->width() >= tela * 94 / 100)
            << tree->header()->length() << " > " << tree->viewport()->width() << ", dialog " << dialog->width() << " of " << tela;
        dialog->reject();
    }
    // the user makes it larger: the next one opens that size
    QSize left;
    {
        std::unique_ptr<QFileDialog> dialog(ui::newFileDialog(nullptr, QStringLiteral("NF-e"), folder.path(), QString()));
        dialog->show();
        left = dialog->size() + QSize(37, 23);
        dialog->resize(left);
        dialog->reject();
    }
    std::unique_ptr<QFileDialog> next(ui::newFileDialog(nullptr, QStringLiteral("NF-e"), folder.path(), QString()));
    EXPECT_EQ(next->size(), left);
    i18n::applyLanguage(1);
}
