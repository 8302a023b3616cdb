// The category browse statement over 1,000 / 10,000 / 100,000 categories: the dataset against the
// raw SQLite C API stepping the same translated statement on the same file; and, where a PostgreSQL
// server is named (NAVIR_BENCH_PG, else NAVIR_TEST_PG: a connection string without dbname), the
// dataset on that server against a raw libpq fetch of the same translated statement.
#include "TestPaths.h"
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
#ifdef NAVIR_HAVE_POSTGRESQL
#include "data/PgConnection.h"
#include <libpq-fe.h>
#endif
#include <fstream>
#include <map>
#include <string>

namespace {

QString browseSql() {
    QFile f(navir_paths::caminho(navir_paths::sourceDir, "/resources/sql/Q_Categoria.sql"));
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

// Bytes the category rows take in the database file: the payload of the table's records (dbstat),
// without the b-tree's own page overhead.
double tablePayloadBytes(sqlite3* db) {
    sqlite3_stmt* st = nullptr;
    double bytes = 0;
    if (sqlite3_prepare_v2(db, "SELECT SUM(payload) FROM dbstat WHERE name = 'NAVIR_MAT.CATEGORIA_NOTA_ENTRADA'", -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
        bytes = sqlite3_column_double(st, 0);
    sqlite3_finalize(st);
    return bytes;
}

void BM_DatasetOpenFetchAll(benchmark::State& state) {
    Env env(int(state.range(0)));
    const QString sql = browseSql();
    size_t bytes = 0;
    int rows = 0, cols = 0;
    for (auto _ : state) {
        data::Query q;
        q.setDatabaseName(QStringLiteral("Data_Base"));
        q.SQL().setText(sql);
        q.Open();
        rows = q.RecordCount();
        cols = q.FieldCount();
        bytes = q.memoryBytes();
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = rows;
    state.counters["cols"] = cols;
    state.counters["dataset_MB"] = double(bytes) / (1024.0 * 1024.0);
    // the dataset's bytes per row against what the same rows take in the file
    const double payload = tablePayloadBytes(env.conn.raw());
    state.counters["dataset_B_row"] = rows ? double(bytes) / rows : 0;
    state.counters["file_payload_B_row"] = rows ? payload / rows : 0;
    state.counters["memory_vs_file"] = payload > 0 ? double(bytes) / payload : 0;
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

// The same loop reading each cell once through sqlite3_column_value, as the dataset's cursor does.
void BM_RawSqliteValueStepAll(benchmark::State& state) {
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
                sqlite3_value* v = sqlite3_column_value(st, i);
                switch (sqlite3_value_type(v)) {
                case SQLITE_INTEGER: sink += sqlite3_value_int64(v); break;
                case SQLITE_FLOAT: sink += (long long)sqlite3_value_double(v); break;
                case SQLITE_TEXT: sink += (sqlite3_value_text(v) != nullptr) + sqlite3_value_bytes(v); break;
                default: break;
                }
            }
        }
        sqlite3_finalize(st);
        benchmark::DoNotOptimize(sink);
    }
    state.counters["rows"] = rows;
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

#ifdef NAVIR_HAVE_POSTGRESQL
QString pgServer() {
    const QString b = qEnvironmentVariable("NAVIR_BENCH_PG").trimmed();
    return b.isEmpty() ? qEnvironmentVariable("NAVIR_TEST_PG").trimmed() : b;
}

// One host database per size on the server, built once and reused by later runs.
QString pgDatabaseWith(int categories) {
    static std::map<int, QString> made;
    auto it = made.find(categories);
    if (it != made.end()) return it->second;
    const QString server = pgServer() + QStringLiteral(" dbname=navir_bench_%1").arg(categories);
    bool ready = false;
    if (host::hostDatabaseExists(server)) {
        data::PgConnection c(server);
        ready = c.execute(QStringLiteral("SELECT 1 FROM navir_mat.categoria_nota_entrada HAVING COUNT(*) = %1").arg(categories), {}) == 1;
    }
    if (!ready) {
        host::createHostDatabase(server);
        data::PgConnection c(server);
        c.executeNative(QStringLiteral(
            "CREATE TEMP TABLE modelo AS SELECT * FROM navir_mat.categoria_nota_entrada WHERE sequencial_categoria_entrada = 1;"
            "TRUNCATE navir_mat.categoria_nota_entrada CASCADE;"
            "DO $$ DECLARE cols text; BEGIN"
            "  SELECT string_agg(quote_ident(column_name), ', ' ORDER BY ordinal_position) INTO cols"
            "    FROM information_schema.columns WHERE table_schema = 'navir_mat' AND table_name = 'categoria_nota_entrada'"
            "     AND column_name NOT IN ('sequencial_categoria_entrada', 'descricao');"
            "  EXECUTE 'INSERT INTO navir_mat.categoria_nota_entrada (sequencial_categoria_entrada, descricao, ' || cols || ') "
            "SELECT g, ''CATEGORIA DE ENTRADA '' || g, ' || cols || ' FROM generate_series(1, COUNT) g, pg_temp.modelo';"
            "END $$;").replace(QStringLiteral("COUNT"), QString::number(categories)));
        c.executeNative(QStringLiteral("VACUUM ANALYZE navir_mat.categoria_nota_entrada"));
    }
    made[categories] = server;
    return server;
}

struct PgEnv {
    explicit PgEnv(int n) : conn(pgDatabaseWith(n)) {
        db.setDatabaseName(QStringLiteral("Data_Base"));
        db.setHandle(&conn);
    }
    data::PgConnection conn;
    data::Database db;
};

void BM_PgDatasetOpenFetchAll(benchmark::State& state) {
    PgEnv env(int(state.range(0)));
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
    state.counters["dataset_MB"] = double(bytes) / (1024.0 * 1024.0);
    state.counters["peak_rss_MB"] = double(peakRssKb()) / 1024.0;
}

// libpq alone: the same translated statement, the whole result at once, every value touched.
void BM_RawLibpqFetchAll(benchmark::State& state) {
    PgEnv env(int(state.range(0)));
    const QByteArray sql = env.conn.translate(browseSql()).statements.front().sql.toUtf8();
    int rows = 0;
    for (auto _ : state) {
        PGresult* r = PQexecParams(env.conn.raw(), sql.constData(), 0, nullptr, nullptr, nullptr, nullptr, 0);
        if (PQresultStatus(r) != PGRES_TUPLES_OK) {
            state.SkipWithError(PQresultErrorMessage(r));
            PQclear(r);
            break;
        }
        rows = PQntuples(r);
        const int n = PQnfields(r);
        long long sink = 0;
        for (int row = 0; row < rows; ++row)
            for (int i = 0; i < n; ++i)
                if (!PQgetisnull(r, row, i)) sink += PQgetlength(r, row, i) + *PQgetvalue(r, row, i);
        PQclear(r);
        benchmark::DoNotOptimize(sink);
    }
    state.counters["rows"] = rows;
    state.counters["peak_rss_MB"] = double(peakRssKb()) / 1024.0;
}

void BM_PgDatasetFirst50(benchmark::State& state) {
    PgEnv env(int(state.range(0)));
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
#endif

} // namespace

BENCHMARK(BM_DatasetOpenFetchAll)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawSqliteStepAll)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawSqliteValueStepAll)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DatasetFirst50)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
#ifdef NAVIR_HAVE_POSTGRESQL
    if (!pgServer().isEmpty()) {
        using Fn = void (*)(benchmark::State&);
        for (auto [name, fn] : {std::pair<const char*, Fn>{"BM_PgDatasetOpenFetchAll", BM_PgDatasetOpenFetchAll},
                                std::pair<const char*, Fn>{"BM_RawLibpqFetchAll", BM_RawLibpqFetchAll}})
            benchmark::RegisterBenchmark(name, fn)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("BM_PgDatasetFirst50", BM_PgDatasetFirst50)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
    } else {
        std::fprintf(stderr, "PostgreSQL benchmarks left out: set NAVIR_BENCH_PG (or NAVIR_TEST_PG) to a server's connection string\n");
    }
#endif
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
