#include "BenchDatabase.h"

#include "categories/U_Categoria_Nota_Entrada.h"
#include "categories/U_Categoria_Nota_Entrada_Detalhe.h"
#include "data/DataSet.h"
#include "data/SqliteConnection.h"
#include "host/HandOver.h"
#include "host/HostDatabase.h"
#include "module/Module.h"
#include "ui/DialogService.h"
#include "ui/ModuleApplication.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>
#include <cstdio>
#include <cstdlib>

namespace bench {

void run(sqlite3* db, const std::string& sql) {
    char* err = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
        fprintf(stderr, "%s\n%s\n", err, sql.c_str());
        std::abort();
    }
}

std::string columnsOf(sqlite3* db, const char* table, std::initializer_list<const char*> skip) {
    std::string cols;
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, (std::string("SELECT * FROM ") + table + " LIMIT 0").c_str(), -1, &st, nullptr);
    for (int i = 0; i < sqlite3_column_count(st); ++i) {
        const std::string c = sqlite3_column_name(st, i);
        bool skipped = false;
        for (const char* s : skip) skipped = skipped || c == s;
        if (!skipped) cols += "," + c;
    }
    sqlite3_finalize(st);
    return cols;
}

std::string series(int n) {
    return "WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < " + std::to_string(n) + ") ";
}

QString demoDatabase(const QString& name, const std::function<void(sqlite3*)>& grow) {
    const QString path = QDir::temp().filePath(name);
    if (QFileInfo::exists(path)) return path;
    const QString tmp = path + QStringLiteral(".tmp");
    QFile::remove(tmp);
    host::createHostDatabase(tmp, {true, QStringLiteral("ROLEPASSWORD0123456789ABCDEFG")});
    sqlite3* db = nullptr;
    sqlite3_open(tmp.toUtf8().constData(), &db);
    run(db, "PRAGMA journal_mode=DELETE; PRAGMA synchronous=OFF; BEGIN");
    grow(db);
    run(db, "COMMIT; PRAGMA journal_mode=WAL");
    sqlite3_close(db);
    QFile::rename(tmp, path);
    return path;
}

QString databaseWithCategories(int categories) {
    return demoDatabase(QStringLiteral("navir_editor_bench_%1.db").arg(categories), [categories](sqlite3* db) {
        const std::string n = series(categories);
        const std::string cols = columnsOf(db, "\"NAVIR_MAT.CATEGORIA_NOTA_ENTRADA\"", {"SEQUENCIAL_CATEGORIA_ENTRADA", "DESCRICAO"});
        run(db, "INSERT INTO \"NAVIR_MAT.CATEGORIA_NOTA_ENTRADA\" (SEQUENCIAL_CATEGORIA_ENTRADA, DESCRICAO" + cols + ") " + n +
                    "SELECT 1000 + I, 'CATEGORIA ' || I" + cols + " FROM N, \"NAVIR_MAT.CATEGORIA_NOTA_ENTRADA\" WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 1");
        struct Child { const char* table; const char* key; };
        const Child children[] = {{"\"NAVIR_MAT.DEPARA_NATUREZA_OPERACAO\"", "ID_DEPARA_NATUREZA_OPERACAO"},
                                  {"\"NAVIR_MAT.DEPARA_SITUACAO_TRIBUTARIA\"", "ID_DEPARA_ST"},
                                  {"\"NAVIR_MAT.DEPARA_ST_PIS_COFINS\"", "ID_DEPARA_ST_PIS_COFINS"},
                                  {"\"NAVIR_MAT.CATEGORIA_AJUSTES_EFD\"", "ID_CATEGORIA_AJUSTES_EFD"},
                                  {"\"NAVIR_MAT.CATEGORIA_ENTRADA_USUARIO\"", "ID_CATEGORIA_ENTRADA_USUARIO"}};
        for (const Child& c : children) {
            const std::string rest = columnsOf(db, c.table, {c.key, "SEQUENCIAL_CATEGORIA_ENTRADA"});
            run(db, std::string("INSERT INTO ") + c.table + " (" + c.key + ", SEQUENCIAL_CATEGORIA_ENTRADA" + rest + ") " + n +
                        "SELECT 1000000 + I, 1000 + I" + rest + " FROM N, (SELECT * FROM " + c.table +
                        " WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 1 LIMIT 1)");
        }
    });
}

ModuleOnDatabase::ModuleOnDatabase() = default;
ModuleOnDatabase::~ModuleOnDatabase() { close(); }

void ModuleOnDatabase::open(const QString& database, const QString& copyName) {
    close();
    copy = QDir::temp().filePath(copyName);
    QFile::remove(copy);
    QFile::copy(database, copy);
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
}

void ModuleOnDatabase::close() {
    if (!host) return;
    if (E && E->MainTable && E->MainTable->State() != data::DataSetState::Browse) E->MainTable->Cancel();
    if (F_Categoria_Nota_Entrada) F_Categoria_Nota_Entrada->Free();
    LibExitImpl();
    ModuleUnload();
    host.reset();
    QFile::remove(copy);
    F = nullptr;
    E = nullptr;
}

} // namespace bench
