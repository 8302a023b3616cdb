// The category editor on databases of 1,000 and 100,000 categories, each with child rows: opening
// it on an existing category (permissions, the whole showing sequence and every list it opens) and
// saving one category (validations, the write by key, the commit). Both should not grow with the
// number of categories: every statement reads by indexed key.
#include "categories/U_Categoria_Nota_Entrada.h"
#include "categories/U_Categoria_Nota_Entrada_Detalhe.h"
#include "data/DataSet.h"
#include "data/SqliteConnection.h"
#include "host/HandOver.h"
#include "host/HostDatabase.h"
#include "module/Module.h"
#include "module/U_Datamodule_Library.h"
#include "ui/DialogService.h"
#include "ui/ModalResult.h"
#include "ui/ModuleApplication.h"
#include "ui/SpeedButton.h"
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <memory>
#include <string>

namespace {

void run(sqlite3* db, const std::string& sql) {
    char* err = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
        fprintf(stderr, "%s\n%s\n", err, sql.c_str());
        std::abort();
    }
}

std::string columnsOf(sqlite3* db, const char* table, const char* skip1, const char* skip2) {
    std::string cols;
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, (std::string("SELECT * FROM ") + table + " LIMIT 0").c_str(), -1, &st, nullptr);
    for (int i = 0; i < sqlite3_column_count(st); ++i) {
        const std::string c = sqlite3_column_name(st, i);
        if (c == skip1 || c == skip2) continue;
        cols += "," + c;
    }
    sqlite3_finalize(st);
    return cols;
}

// The demo database with `categories` more categories copied from the first one, each with a row
// in the FROM-TO lists, the EFD adjustments and the users list. Built once, kept in the temp folder.
QString databaseWith(int categories) {
    const QString path = QDir::temp().filePath(QStringLiteral("navir_editor_bench_%1.db").arg(categories));
    if (QFileInfo::exists(path)) return path;
    const QString tmp = path + QStringLiteral(".tmp");
    QFile::remove(tmp);
    host::createHostDatabase(tmp, {true, QStringLiteral("ROLEPASSWORD0123456789ABCDEFG")});
    sqlite3* db = nullptr;
    sqlite3_open(tmp.toUtf8().constData(), &db);
    run(db, "PRAGMA journal_mode=DELETE; PRAGMA synchronous=OFF; BEGIN");
    const std::string n = std::to_string(categories);
    const std::string series = "WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < " + n + ") ";
    const std::string cols = columnsOf(db, "\"NAVIR_MAT.CATEGORIA_NOTA_ENTRADA\"", "SEQUENCIAL_CATEGORIA_ENTRADA", "DESCRICAO");
    run(db, "INSERT INTO \"NAVIR_MAT.CATEGORIA_NOTA_ENTRADA\" (SEQUENCIAL_CATEGORIA_ENTRADA, DESCRICAO" + cols + ") " + series +
                "SELECT 1000 + I, 'CATEGORIA ' || I" + cols + " FROM N, \"NAVIR_MAT.CATEGORIA_NOTA_ENTRADA\" WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 1");
    struct Child { const char* table; const char* key; };
    const Child children[] = {{"\"NAVIR_MAT.DEPARA_NATUREZA_OPERACAO\"", "ID_DEPARA_NATUREZA_OPERACAO"},
                              {"\"NAVIR_MAT.DEPARA_SITUACAO_TRIBUTARIA\"", "ID_DEPARA_ST"},
                              {"\"NAVIR_MAT.DEPARA_ST_PIS_COFINS\"", "ID_DEPARA_ST_PIS_COFINS"},
                              {"\"NAVIR_MAT.CATEGORIA_AJUSTES_EFD\"", "ID_CATEGORIA_AJUSTES_EFD"},
                              {"\"NAVIR_MAT.CATEGORIA_ENTRADA_USUARIO\"", "ID_CATEGORIA_ENTRADA_USUARIO"}};
    for (const Child& c : children) {
        const std::string rest = columnsOf(db, c.table, c.key, "SEQUENCIAL_CATEGORIA_ENTRADA");
        run(db, std::string("INSERT INTO ") + c.table + " (" + c.key + ", SEQUENCIAL_CATEGORIA_ENTRADA" + rest + ") " + series +
                    "SELECT 1000000 + I, 1000 + I" + rest + " FROM N, (SELECT * FROM " + c.table +
                    " WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 1 LIMIT 1)");
    }
    run(db, "COMMIT; PRAGMA journal_mode=WAL");
    sqlite3_close(db);
    QFile::rename(tmp, path);
    return path;
}

// The module loaded on one database size, the category list open and one category current.
struct Tela {
    int size = 0;
    QString copy;
    std::unique_ptr<data::SqliteConnection> host;
    TF_Categoria_Nota_Entrada* F = nullptr;
    TF_Categoria_Nota_Entrada_Detalhe* E = nullptr;

    void close() {
        if (!host) return;
        if (F_Categoria_Nota_Entrada) F_Categoria_Nota_Entrada->Free();
        LibExitImpl();
        ModuleUnload();
        host.reset();
        QFile::remove(copy);
        size = 0;
    }
    void open(int n) {
        if (size == n) return;
        close();
        copy = QDir::temp().filePath(QStringLiteral("navir_editor_bench_run_%1.db").arg(n));
        QFile::remove(copy);
        QFile::copy(databaseWith(n), copy);
        host = std::make_unique<data::SqliteConnection>(copy, QStringLiteral("NAVIR"));
        host->execute(QStringLiteral("BEGIN NAVIR.PKG_NAVIR.SET_EMPRESA(1); END;"), {});
        DialogService::script({});
        ModuleLoad();
        host::writeHandOver(*host, {QStringLiteral("LANGUAGE=1")});
        DBSyncImpl(host.get());
        ModuleApplication::instance()->setExceptionHandler([](QObject*, const std::exception& e) {
            fprintf(stderr, "erro: %s\n", e.what());
            std::abort();
        });
        ExCategoriaNotaEntradaImpl(false);
        F = F_Categoria_Nota_Entrada;
        E = F->editor();
        // a category in the middle of the list (the list reads its rows up to it once, untimed)
        F->Q_Categoria->Locate(QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA"), {double(1000 + n / 2)});
        // a few openings untimed: the first showings of a form also build caches of the style and fonts
        for (int i = 0; i < 10; ++i) {
            QTimer::singleShot(0, E, [this] { E->setModalResult(mrCancel); });
            F->B_Altera->Click();
        }
        size = n;
    }
};

Tela& tela() {
    static Tela t;
    return t;
}

void BM_AbreEditorCategoriaExistente(benchmark::State& state) {
    Tela& t = tela();
    t.open(int(state.range(0)));
    for (auto _ : state) {
        QTimer::singleShot(0, t.E, [&t] { t.E->setModalResult(mrCancel); });
        t.F->B_Altera->Click();
    }
    state.counters["categorias"] = double(state.range(0));
}

void BM_GravaCategoria(benchmark::State& state) {
    Tela& t = tela();
    t.open(int(state.range(0)));
    data::DataSet* q = t.F->Q_Categoria;
    int i = 0;
    for (auto _ : state) {
        state.PauseTiming();
        t.E->MainTable = q;
        t.E->Altera();
        q->FieldByName(QStringLiteral("DESCRICAO")).setAsString(QStringLiteral("GRAVADA %1").arg(++i));
        state.ResumeTiming();
        t.E->Grava();
    }
    state.counters["categorias"] = double(state.range(0));
}

} // namespace

BENCHMARK(BM_AbreEditorCategoriaExistente)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_GravaCategoria)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond)->MinTime(2.0);

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // the first load of the module in a process is slower whatever the size (measured: about 3x);
    // load and unload it once so that both sizes are measured alike
    tela().open(1000);
    tela().close();
    benchmark::RunSpecifiedBenchmarks();
    tela().close();
    benchmark::Shutdown();
    return 0;
}
