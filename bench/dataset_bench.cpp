// The category browse statement over 1,000 / 10,000 / 100,000 categories: the dataset against the
// raw SQLite C API stepping the same translated statement on the same file.
#include "data/Database.h"
#include "data/DataSet.h"
#include "data/SqliteConnection.h"
#include "host/HostDatabase.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <fstream>
#include <map>
#include <string>

namespace {

QString browseSql() {
    QFile f(QStringLiteral(NAVIR_SOURCE_DIR "/resources/sql/Q_Categoria.sql"));
    f.open(QIODevice::ReadOnly);
    return QString::fromUtf8(f.readAll());
}

// One database file per size, built once and reused by later runs.
QString databaseWith(int categories) {
    static std::map<int, QString> made;
    auto it = made.find(categories);
    if (it != made.end()) return it->second;
    const QString path = QDir::temp().filePath(QStringLiteral("navir_bench_%1.db").arg(categories));
    if (!QFileInfo::exists(path)) {
        host::createHostDatabase(path + ".tmp");
        sqlite3* db = nullptr;
        sqlite3_open((path + ".tmp").toUtf8().constData(), &db);
        const std::string sql =
            "BEGIN;"
            "CREATE TEMP TABLE MODELO AS SELECT * FROM \"NAVIR_MAT.CATEGORIA_NOTA_ENTRADA\" WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 1;"
            "DELETE FROM \"NAVIR_MAT.CATEGORIA_NOTA_ENTRADA\" WHERE SEQUENCIAL_CATEGORIA_ENTRADA NOT IN "
            "  (SELECT SEQUENCIAL_CATEGORIA_ENTRADA FROM \"NAVIR_MAT.CATEGORIA_NOTA_ENTRADA\" LIMIT 0);";
        char* err = nullptr;
        sqlite3_exec(db, "PRAGMA foreign_keys=OFF", nullptr, nullptr, nullptr);
        if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) { fprintf(stderr, "%s\n", err); std::abort(); }
        // copy the demo category with new keys and descriptions
        std::string cols;
        sqlite3_stmt* st;
        sqlite3_prepare_v2(db, "SELECT * FROM MODELO", -1, &st, nullptr);
        for (int i = 0; i < sqlite3_column_count(st); ++i) {
            const std::string c = sqlite3_column_name(st, i);
            if (c == "SEQUENCIAL_CATEGORIA_ENTRADA" || c == "DESCRICAO") continue;
            cols += "," + c;
        }
        sqlite3_finalize(st);
        const std::string fill =
            "WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < " + std::to_string(categories) + ") "
            "INSERT INTO \"NAVIR_MAT.CATEGORIA_NOTA_ENTRADA\" (SEQUENCIAL_CATEGORIA_ENTRADA, DESCRICAO" + cols + ") "
            "SELECT N.I, 'CATEGORIA DE ENTRADA ' || N.I" + cols + " FROM N, MODELO; COMMIT;";
        if (sqlite3_exec(db, fill.c_str(), nullptr, nullptr, &err) != SQLITE_OK) { fprintf(stderr, "%s\n", err); std::abort(); }
        sqlite3_close(db);
        QFile::remove(path + ".tmp-wal");
        QFile::remove(path + ".tmp-shm");
        QFile::rename(path + ".tmp", path);
    }
    made[categories] = path;
    return path;
}

struct Env {
    explicit Env(int n) : conn(databaseWith(n), QStringLiteral("NAVIR")) {
        db.setDatabaseName(QStringLiteral("Data_Base"));
        db.setHandle(&conn);
    }
    data::SqliteConnection conn;
    data::Database db;
};

long peakRssKb() {
    std::ifstream f("/proc/self/status");
    std::string line;
    while (std::getline(f, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    return 0;
}

void BM_DatasetOpenFetchAll(benchmark::State& state) {
    Env env(int(state.range(0)));
    const QString sql = browseSql();
    size_t bytes = 0;
    int rows = 0;
    for (auto _ : state) {
        data::Query q;
        q.setDatabaseName(QStringLiteral("Data_Base"));
        q.SQL().setText(sql);
        q.Open();
        rows = q.RecordCount();
        bytes = q.memoryBytes();
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = rows;
    state.counters["cols"] = 0;
    state.counters["dataset_MB"] = double(bytes) / (1024.0 * 1024.0);
    state.counters["peak_rss_MB"] = double(peakRssKb()) / 1024.0;
}

void BM_RawSqliteStepAll(benchmark::State& state) {
    Env env(int(state.range(0)));
    const data::Translation tr = env.conn.translate(browseSql());
    const QByteArray sql = tr.statements.front().sql.toUtf8();
    int rows = 0;
    for (auto _ : state) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(env.conn.raw(), sql.constData(), -1, &st, nullptr);
        rows = 0;
        const int n = sqlite3_column_count(st);
        long long sink = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            ++rows;
            for (int i = 0; i < n; ++i) {
                switch (sqlite3_column_type(st, i)) {
                case SQLITE_INTEGER: sink += sqlite3_column_int64(st, i); break;
                case SQLITE_FLOAT: sink += (long long)sqlite3_column_double(st, i); break;
                case SQLITE_TEXT: sink += sqlite3_column_bytes(st, i) + (sqlite3_column_text(st, i) != nullptr); break;
                default: break;
                }
            }
        }
        sqlite3_finalize(st);
        benchmark::DoNotOptimize(sink);
    }
    state.counters["rows"] = rows;
    state.counters["peak_rss_MB"] = double(peakRssKb()) / 1024.0;
}

// What a user waits for before the list shows: the first 50 rows of the statement.
void BM_DatasetFirst50(benchmark::State& state) {
    Env env(int(state.range(0)));
    const QString sql = browseSql();
    for (auto _ : state) {
        data::Query q;
        q.setDatabaseName(QStringLiteral("Data_Base"));
        q.SQL().setText(sql);
        q.Open();
        q.FetchMore(49);
        for (int r = 0; r < 50; ++r) benchmark::DoNotOptimize(q.valueAt(r, 1));
    }
}

} // namespace

BENCHMARK(BM_DatasetOpenFetchAll)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawSqliteStepAll)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DatasetFirst50)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
