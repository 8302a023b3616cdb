// A shared installation under load: 1, 4, 16 and 64 workstations, each on its own connection
// through the data layer as the module uses it, for --load_seconds each (60 by default), mixing the
// first screen of the category list, opening a category with its FROM-TO lists, saving it (the
// editor's check for a change by another user, then its update, in one transaction), and adding
// and removing FROM-TO rows; categories are random, a few of them hot. Per workstation count it
// reports operations per second, p50/p95/p99 of open and save, conflicts reported, errors, and what
// the check at the end found: saves reported but missing or overwritten unseen (lost), rows removed
// twice (silent conflicts), deadlocks that reached a user. With --terminate_ms=N the server ends a
// random workstation's session every N ms meanwhile: that workstation's action fails (counted as
// lost_sessions), its next one runs on a new session, and the check at the end still holds.
//
// Needs a PostgreSQL server: NAVIR_BENCH_PG (else NAVIR_TEST_PG), a connection string without
// dbname, allowing 64 sessions more than it uses. The database navir_load is built anew each run.
#include "TestPaths.h"
#include "data/Database.h"
#include "data/DataSet.h"
#include "data/Errors.h"
#include "host/HostDatabase.h"
#include <QCoreApplication>
#include <QFile>
#include <benchmark/benchmark.h>
#ifdef NAVIR_HAVE_POSTGRESQL
#include "data/PgConnection.h"
#endif
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <set>
#include <thread>
#include <vector>

#ifdef NAVIR_HAVE_POSTGRESQL
namespace {

double gSeconds = 60;
int gTerminateMs = 0;  // --terminate_ms=N: the server ends a random workstation's session every N ms
int gThinkMs = 0;      // --think_ms=N: after each action the workstation waits about N ms, as a person does
std::vector<int> gCounts{1, 4, 16, 64};  // --workstations=a,b,...
constexpr double kSaveP95GoalMs = 200;
constexpr int kCategories = 200;
constexpr int kHot = 3;  // half of all picks fall on these

QString resource(const QString& name) {
    QFile f(navir_paths::caminho(navir_paths::sourceDir, "/resources/sql/") + name);
    f.open(QIODevice::ReadOnly);
    return QString::fromUtf8(f.readAll());
}

QString server() {
    const QString b = qEnvironmentVariable("NAVIR_BENCH_PG").trimmed();
    return (b.isEmpty() ? qEnvironmentVariable("NAVIR_TEST_PG").trimmed() : b) + QStringLiteral(" dbname=navir_load");
}

// A fresh host database with kCategories categories and an audit of every committed change of a
// category's description (the check at the end compares it with what the workstations reported).
void build() {
    {
        const QString b = qEnvironmentVariable("NAVIR_BENCH_PG").trimmed();
        data::PgConnection admin(b.isEmpty() ? qEnvironmentVariable("NAVIR_TEST_PG").trimmed() : b, {}, {}, QStringLiteral("postgres"));
        admin.executeNative(QStringLiteral("DROP DATABASE IF EXISTS navir_load WITH (FORCE)"));
    }
    host::createHostDatabase(server());
    data::PgConnection c(server());
    c.executeNative(QStringLiteral(
        "CREATE TEMP TABLE modelo AS SELECT * FROM navir_mat.categoria_nota_entrada WHERE sequencial_categoria_entrada = 1;"
        "DELETE FROM navir_mat.depara_natureza_operacao;"
        "DO $$ DECLARE cols text; BEGIN"
        "  SELECT string_agg(quote_ident(column_name), ', ' ORDER BY ordinal_position) INTO cols"
        "    FROM information_schema.columns WHERE table_schema = 'navir_mat' AND table_name = 'categoria_nota_entrada'"
        "     AND column_name NOT IN ('sequencial_categoria_entrada', 'descricao');"
        "  EXECUTE 'INSERT INTO navir_mat.categoria_nota_entrada (sequencial_categoria_entrada, descricao, ' || cols || ') "
        "SELECT g, ''C'' || g, ' || cols || ' FROM generate_series(1001, 1000 + COUNT) g, pg_temp.modelo';"
        "END $$;"
        "CREATE TABLE public.load_audit (id bigserial PRIMARY KEY, seq numeric, descricao text);"
        "CREATE FUNCTION public.load_audit() RETURNS trigger LANGUAGE plpgsql AS $f$ BEGIN"
        "  IF NEW.descricao IS DISTINCT FROM OLD.descricao THEN"
        "    INSERT INTO public.load_audit (seq, descricao) VALUES (NEW.sequencial_categoria_entrada, NEW.descricao);"
        "  END IF; RETURN NEW; END $f$;"
        "CREATE TRIGGER load_audit AFTER UPDATE ON navir_mat.categoria_nota_entrada FOR EACH ROW EXECUTE FUNCTION public.load_audit();"
        "GRANT ALL ON public.load_audit, public.load_audit_id_seq TO PUBLIC;")
                        .replace(QStringLiteral("COUNT"), QString::number(kCategories)));
}

struct Save { double seq; QString base, token; };
std::mutex gCapacityMutex;
std::map<int, double> gSaveP95;  // by workstations
struct Totals {
    std::mutex m;
    std::vector<double> open, save;
    long ops = 0, conflicts = 0, refused = 0, errors = 0, deadlocks = 0, lostSessions = 0, terminated = 0;
    std::vector<Save> saves;
    std::vector<double> added, removed;
    std::vector<QString> errorTexts;
};

bool conflict(const data::DatabaseError& e) {
    return e.code() == data::kChangedByAnother || e.message().contains(QString::fromUtf8("alterad"));
}

// One workstation: its connection, its database component and the module's statements.
class Workstation {
public:
    Workstation(int id, Totals& t) : id_(id), t_(t), rng_(unsigned(id) * 7919u + 1) {}

    void run(std::chrono::steady_clock::time_point until) {
        conn_ = std::make_unique<data::PgConnection>(server());
        db_.setDatabaseName(QStringLiteral("WS%1").arg(id_));
        db_.setHandle(conn_.get());
        std::vector<double> open, save;
        long ops = 0;
        while (std::chrono::steady_clock::now() < until) {
            const int pick = int(rng_() % 100);
            const double cat = category();
            try {
                if (pick < 30) {
                    open.push_back(timed([&] { firstScreen(); }));
                } else if (pick < 60) {
                    open.push_back(timed([&] { openCategory(cat); }));
                } else if (pick < 85) {
                    saveCategory(cat, save);
                } else if (pick < 95) {
                    addRow(cat);
                } else {
                    removeRow(cat);
                }
                ++ops;
            } catch (const data::DatabaseError& e) {
                if (db_.InTransaction()) db_.Rollback();
                std::lock_guard<std::mutex> l(t_.m);
                if (e.message().contains(QLatin1String("ORA-00060"))) ++t_.deadlocks;
                if (conflict(e)) ++t_.conflicts;
                else if (e.message().startsWith(QLatin1String("ORA-0311"))) ++t_.lostSessions;
                else if (e.message().startsWith(QLatin1String("ORA-00001"))) ++t_.refused;
                else {
                    ++t_.errors;
                    if (t_.errorTexts.size() < 5) t_.errorTexts.push_back(e.message().left(200));
                }
            }
            if (gThinkMs > 0) think(until);
        }
        db_.setHandle(nullptr);
        conn_.reset();
        std::lock_guard<std::mutex> l(t_.m);
        t_.open.insert(t_.open.end(), open.begin(), open.end());
        t_.save.insert(t_.save.end(), save.begin(), save.end());
        t_.ops += ops;
    }
    data::Database& db() { return db_; }

private:
    // A person reads the screen before the next action: half to one and a half times the pause.
    void think(std::chrono::steady_clock::time_point until) {
        const auto pause = std::chrono::milliseconds(gThinkMs / 2 + int(rng_() % unsigned(gThinkMs + 1)));
        std::this_thread::sleep_until(std::min(until, std::chrono::steady_clock::now() + pause));
    }
    double category() {
        if (rng_() % 2) return 1001 + double(rng_() % kHot);
        return 1001 + double(rng_() % kCategories);
    }
    template <class F> static double timed(F f) {
        const auto s = std::chrono::steady_clock::now();
        f();
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - s).count();
    }
    std::unique_ptr<data::Query> query(const QString& sql) {
        auto q = std::make_unique<data::Query>();
        q->setDatabaseName(db_.DatabaseName());
        q->SQL().setText(sql);
        return q;
    }
    void firstScreen() {
        auto q = query(resource(QStringLiteral("Q_Categoria.sql")));
        q->Open();
        q->FetchMore(40);
    }
    QString categorySql() {
        QString sql = resource(QStringLiteral("Q_Categoria.sql"));
        sql.replace(QStringLiteral("/* Clausula WHERE */"), QStringLiteral("WHERE V.SEQUENCIAL_CATEGORIA_ENTRADA = :SEQ"));
        return sql;
    }
    std::unique_ptr<data::Query> lista(const char* name, double cat) {
        auto q = query(resource(QString::fromUtf8(name)));
        q->ParamByName(QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA")).setAsFloat(cat);
        q->Open();
        return q;
    }
    void openCategory(double cat) {
        auto q = query(categorySql());
        q->ParamByName(QStringLiteral("SEQ")).setAsFloat(cat);
        q->Open();
        for (const char* l : {"q_NatOperacao.sql", "q_CSTICMS.sql", "q_CSTIPI.sql", "q_CstPisCofins.sql"}) lista(l, cat)->Last();
    }
    // The editor's save: in one transaction, the check that nobody changed the category since it
    // was read, then its update through the update object.
    void saveCategory(double cat, std::vector<double>& times) {
        auto q = query(categorySql());
        q->ParamByName(QStringLiteral("SEQ")).setAsFloat(cat);
        data::UpdateSQL u;
        u.setObjectName(QStringLiteral("Upd_Categoria"));
        u.ModifySQL().setText(resource(QStringLiteral("update/Upd_Categoria.ModifySQL.sql")));
        q->setCachedUpdates(true);
        q->setUpdateObject(&u);
        q->Open();
        const QString base = q->FieldByName(QStringLiteral("DESCRICAO")).AsString();
        const QString token = QStringLiteral("W%1-%2").arg(id_).arg(++seq_);
        q->Edit();
        q->FieldByName(QStringLiteral("DESCRICAO")).setAsString(token);
        q->Post();
        const auto s = std::chrono::steady_clock::now();
        db_.StartTransaction();
        auto now = query(QStringLiteral("SELECT DESCRICAO FROM NAVIR_MAT.CATEGORIA_NOTA_ENTRADA WHERE SEQUENCIAL_CATEGORIA_ENTRADA = :S"));
        now->ParamByName(QStringLiteral("S")).setAsFloat(cat);
        now->Open();
        if (now->IsEmpty() || now->Fields(0).AsString() != base)
            throw data::DatabaseError(data::changedByAnotherMessage(), data::kChangedByAnother);
        q->ApplyUpdates();
        db_.Commit();
        q->CommitUpdates();
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - s).count());
        std::lock_guard<std::mutex> l(t_.m);
        t_.saves.push_back({cat, base, token});
    }
    // The FROM-TO dialog's new row and the list's removal, each written at once in a transaction.
    void addRow(double cat) {
        auto q = lista("q_NatOperacao.sql", cat);
        data::UpdateSQL u;
        u.setObjectName(QStringLiteral("Upd_NatOperacao"));
        u.InsertSQL().setText(resource(QStringLiteral("update/Upd_NatOperacao.InsertSQL.sql")));
        q->setCachedUpdates(true);
        q->setUpdateObject(&u);
        auto next = query(QStringLiteral("SELECT NAVIR_MAT.SQ_DEPARA_NATUREZA_OPERACAO.NEXTVAL ID FROM DUAL"));
        next->Open();
        const double id = next->Fields(0).AsFloat();
        auto codes = query(QStringLiteral("SELECT CODIGO_NATUREZA_OPERACAO FROM NAVIR_MAT.NATUREZA_OPERACAO ORDER BY 1"));
        codes->Open();
        const int n = codes->RecordCount();
        codes->setRecNo(1 + int(rng_() % unsigned(n)));
        const double de = codes->Fields(0).AsFloat();
        q->Append();
        q->FieldByName(QStringLiteral("ID_DEPARA_NATUREZA_OPERACAO")).setAsFloat(id);
        q->FieldByName(QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA")).setAsFloat(cat);
        q->FieldByName(QStringLiteral("CODIGO_NATUREZA_OPERACAO_DE")).setAsFloat(de);
        q->FieldByName(QStringLiteral("CODIGO_NATUREZA_OPERACAO_PARA")).setAsFloat(de);
        q->Post();
        db_.StartTransaction();
        q->ApplyUpdates();
        db_.Commit();
        q->CommitUpdates();
        std::lock_guard<std::mutex> l(t_.m);
        t_.added.push_back(id);
    }
    void removeRow(double cat) {
        auto q = lista("q_NatOperacao.sql", cat);
        if (q->IsEmpty()) return;
        data::UpdateSQL u;
        u.setObjectName(QStringLiteral("Upd_NatOperacao"));
        u.DeleteSQL().setText(resource(QStringLiteral("update/Upd_NatOperacao.DeleteSQL.sql")));
        q->setCachedUpdates(true);
        q->setUpdateObject(&u);
        q->setRecNo(1 + int(rng_() % unsigned(q->RecordCount())));
        const double id = q->FieldByName(QStringLiteral("ID_DEPARA_NATUREZA_OPERACAO")).AsFloat();
        // the user looks at the row before removing it; meanwhile another may remove it
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        db_.StartTransaction();
        q->Delete();
        q->ApplyUpdates();
        db_.Commit();
        q->CommitUpdates();
        std::lock_guard<std::mutex> l(t_.m);
        t_.removed.push_back(id);
    }

    int id_;
    Totals& t_;
    std::mt19937 rng_;
    int seq_ = 0;
    std::unique_ptr<data::PgConnection> conn_;
    data::Database db_;
};

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size())))];
}

// What the database holds at the end against what the workstations were told.
struct Check { long lost = 0, silent = 0, unreported = 0; };
Check check(Totals& t) {
    Check c;
    data::PgConnection conn(server());
    data::Database db;
    db.setDatabaseName(QStringLiteral("CHECK"));
    db.setHandle(&conn);
    std::map<QString, const Save*> byToken;
    for (const Save& s : t.saves) byToken[s.token] = &s;
    std::map<double, std::vector<QString>> history;  // committed descriptions per category, in order
    {
        data::Query q;
        q.setDatabaseName(QStringLiteral("CHECK"));
        q.SQL().setText(QStringLiteral("SELECT SEQ, DESCRICAO FROM LOAD_AUDIT ORDER BY ID"));
        q.Open();
        for (; !q.Eof(); q.Next()) history[q.Fields(0).AsFloat()].push_back(q.Fields(1).AsString());
    }
    std::set<QString> committed;
    for (auto& [seq, h] : history) {
        QString previous = QStringLiteral("C") + QString::number(qint64(seq));
        for (const QString& token : h) {
            committed.insert(token);
            auto it = byToken.find(token);
            if (it == byToken.end()) ++c.unreported;              // written, yet reported failed
            else if (it->second->base != previous) ++c.lost;      // overwrote a save it never saw
            previous = token;
        }
    }
    for (const Save& s : t.saves)
        if (!committed.count(s.token)) ++c.lost;  // reported saved, never written
    std::set<double> removed;
    for (double id : t.removed)
        if (!removed.insert(id).second) ++c.silent;  // removed twice, both told it worked
    std::set<double> present;
    {
        data::Query q;
        q.setDatabaseName(QStringLiteral("CHECK"));
        q.SQL().setText(QStringLiteral("SELECT ID_DEPARA_NATUREZA_OPERACAO FROM NAVIR_MAT.DEPARA_NATUREZA_OPERACAO"));
        q.Open();
        for (; !q.Eof(); q.Next()) present.insert(q.Fields(0).AsFloat());
    }
    for (double id : t.added)
        if (!removed.count(id) && !present.count(id)) ++c.lost;
    for (double id : removed)
        if (present.count(id)) ++c.lost;
    db.setHandle(nullptr);
    return c;
}

void BM_Workstations(benchmark::State& state) {
    const int n = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        build();
        Totals t;
        std::vector<std::unique_ptr<Workstation>> ws;
        for (int i = 0; i < n; ++i) ws.push_back(std::make_unique<Workstation>(i + 1, t));
        state.ResumeTiming();
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(qint64(gSeconds * 1000));
        std::vector<std::thread> threads;
        for (auto& w : ws) threads.emplace_back([&w, until] { w->run(until); });
        if (gTerminateMs > 0) {
            threads.emplace_back([&t, until] {
                data::PgConnection admin(server());
                while (std::chrono::steady_clock::now() + std::chrono::milliseconds(gTerminateMs) < until) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(gTerminateMs));
                    const int n = admin.execute(QStringLiteral(
                        "SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = 'navir_load' "
                        "AND pid <> pg_backend_pid() AND backend_type = 'client backend' ORDER BY random() LIMIT 1"), {});
                    std::lock_guard<std::mutex> l(t.m);
                    t.terminated += n;
                }
            });
        }
        for (auto& th : threads) th.join();
        state.PauseTiming();
        const Check c = check(t);
        state.counters["ops_per_s"] = double(t.ops) / gSeconds;
        state.counters["open_p50_ms"] = percentile(t.open, 0.50);
        state.counters["open_p95_ms"] = percentile(t.open, 0.95);
        state.counters["open_p99_ms"] = percentile(t.open, 0.99);
        state.counters["save_p50_ms"] = percentile(t.save, 0.50);
        state.counters["save_p95_ms"] = percentile(t.save, 0.95);
        state.counters["save_p99_ms"] = percentile(t.save, 0.99);
        state.counters["saves"] = double(t.saves.size());
        state.counters["conflicts"] = double(t.conflicts);
        state.counters["duplicates"] = double(t.refused);
        state.counters["errors"] = double(t.errors);
        if (gTerminateMs > 0) {
            state.counters["terminated"] = double(t.terminated);
            state.counters["lost_sessions"] = double(t.lostSessions);
        }
        state.counters["deadlocks"] = double(t.deadlocks);
        {
            std::lock_guard<std::mutex> l(gCapacityMutex);
            gSaveP95[n] = percentile(t.save, 0.95);
        }
        state.counters["lost"] = double(c.lost);
        state.counters["silent"] = double(c.silent);
        state.counters["unreported"] = double(c.unreported);
        for (const QString& e : t.errorTexts) std::fprintf(stderr, "error: %s\n", e.toUtf8().constData());
        state.ResumeTiming();
    }
}

} // namespace
#endif

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // --load_seconds=N: how long each workstation count runs
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--terminate_ms=", 15) == 0) {
#ifdef NAVIR_HAVE_POSTGRESQL
            gTerminateMs = std::atoi(argv[i] + 15);
#endif
            continue;
        }
        if (std::strncmp(argv[i], "--think_ms=", 11) == 0) {
#ifdef NAVIR_HAVE_POSTGRESQL
            gThinkMs = std::max(0, std::atoi(argv[i] + 11));
#endif
            continue;
        }
        if (std::strncmp(argv[i], "--workstations=", 15) == 0) {
#ifdef NAVIR_HAVE_POSTGRESQL
            gCounts.clear();
            for (const QByteArray& n : QByteArray(argv[i] + 15).split(','))
                if (n.toInt() > 0) gCounts.push_back(n.toInt());
#endif
            continue;
        }
        if (std::strncmp(argv[i], "--load_seconds=", 15) == 0) {
#ifdef NAVIR_HAVE_POSTGRESQL
            gSeconds = std::atof(argv[i] + 15);
#endif
            continue;
        }
        rest.push_back(argv[i]);
    }
    int n = int(rest.size());
    benchmark::Initialize(&n, rest.data());
#ifdef NAVIR_HAVE_POSTGRESQL
    if (qEnvironmentVariable("NAVIR_BENCH_PG").isEmpty() && qEnvironmentVariable("NAVIR_TEST_PG").isEmpty()) {
        std::fprintf(stderr, "set NAVIR_BENCH_PG (or NAVIR_TEST_PG) to a PostgreSQL server's connection string\n");
        return 2;
    }
    auto* b = benchmark::RegisterBenchmark(gThinkMs > 0 ? "BM_WorkstationsOfPeople" : "BM_Workstations", BM_Workstations);
    for (int n : gCounts) b->Arg(n);
    b->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);
#endif
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
#ifdef NAVIR_HAVE_POSTGRESQL
    // the capacity: the most workstations measured whose saves kept their p95 under the goal
    int capacity = 0;
    for (const auto& [n, p95] : gSaveP95)
        if (p95 < kSaveP95GoalMs) capacity = std::max(capacity, n);
    if (!gSaveP95.empty())
        std::printf("%s: save p95 under %.0f ms up to %d of the workstations measured (%s)\n",
                    gThinkMs > 0 ? "workstations pausing about a second between actions" : "busy workstations", kSaveP95GoalMs, capacity,
                    [&] {
                        std::string s;
                        for (const auto& [n, p95] : gSaveP95) s += (s.empty() ? "" : ", ") + std::to_string(n) + ": " + std::to_string(int(p95 + 0.5)) + " ms";
                        return s;
                    }().c_str());
#endif
    return 0;
}
