#include "TestPaths.h"
#include "CategoryFixture.h"
#include "data/SqliteConnection.h"
#include <QProcess>
#include <QRandomGenerator>
#include <QElapsedTimer>
#include <QSet>
#include <sqlite3.h>

namespace {

// Reads a value straight from the file, outside the data layer.
QString sqliteScalar(const QString& path, const char* sql) {
    sqlite3* db = nullptr;
    QString out;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            out = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return out;
}

} // namespace

// The embedded database syncs every commit to disk, so that a save reported done survives a power cut.
TEST(CategoryDurability, EmbeddedConnectionSyncsCommitsFully) {
    const QString path = testdb::freshHostDatabase(testdb::kSqlite, false);
    data::SqliteConnection c(path, QStringLiteral("NAVIR"));
    data::Connection* conn = &c;
    // the setting belongs to the connection: ask the data layer's own connection
    struct Sink : data::RowSink {
        double v = -1;
        void null(int) override {}
        void number(int, double d) override { v = d; }
        void text(int, const char* p, int n) override { v = QString::fromUtf8(p, n).toDouble(); }
        void blob(int, const void*, int) override {}
    } s;
    auto q = conn->openCursor(QStringLiteral("PRAGMA synchronous"), {});
    q->fetch(s);
    EXPECT_EQ(s.v, 2.0);  // FULL
    EXPECT_EQ(sqliteScalar(path, "PRAGMA journal_mode"), QStringLiteral("wal"));
    testdb::dropHostDatabase(testdb::kSqlite, path);
}

// A process saving categories through the editor is killed at random moments; afterwards the file
// passes its integrity check and holds every save the editor reported done.
TEST(CategoryDurability, SavesReportedDoneSurviveSigkill) {
    const QString path = testdb::freshHostDatabase(testdb::kSqlite, true);
    QSet<QString> feitas;
    auto* rng = QRandomGenerator::global();
    for (int rodada = 0; rodada < 5; ++rodada) {
        QProcess child;
        child.setProcessChannelMode(QProcess::SeparateChannels);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        child.setProcessEnvironment(env);
        child.start(navir_paths::caminho(navir_paths::saveChild), {path});
        ASSERT_TRUE(child.waitForStarted(10000));
        // let it save a while: at least one save, then a random moment
        QString out;
        QElapsedTimer t;
        t.start();
        while (!out.contains(u'\n') && t.elapsed() < 20000) {
            child.waitForReadyRead(100);
            out += QString::fromUtf8(child.readAllStandardOutput());
        }
        ASSERT_TRUE(out.contains(u'\n')) << QString::fromUtf8(child.readAllStandardError()).toStdString();
        QTest::qWait(int(rng->bounded(20, 400)));
        child.kill();  // SIGKILL
        child.waitForFinished(10000);
        out += QString::fromUtf8(child.readAllStandardOutput());
        // only whole lines were reported
        const QStringList linhas = out.split(u'\n');
        for (int i = 0; i + 1 < linhas.size(); ++i) feitas.insert(linhas[i].trimmed());
    }
    ASSERT_GE(feitas.size(), 5);  // at least one reported save per round
    EXPECT_EQ(sqliteScalar(path, "PRAGMA integrity_check"), QStringLiteral("ok"));
    for (const QString& chave : feitas) {
        const QByteArray sql = "SELECT COUNT(*) FROM \"NAVIR_MAT.CATEGORIA_NOTA_ENTRADA\" WHERE SEQUENCIAL_CATEGORIA_ENTRADA = " + chave.toLatin1();
        EXPECT_EQ(sqliteScalar(path, sql.constData()), QStringLiteral("1")) << chave.toStdString();
    }
    testdb::dropHostDatabase(testdb::kSqlite, path);
}
