#pragma once
// What the screen benchmarks share: demo databases grown to a size, built once and kept in the temp
// folder, and the module loaded on a copy of one with the category list open.
#include <QString>
#include <functional>
#include <memory>
#include <string>

struct sqlite3;
namespace data { class SqliteConnection; }
class TF_Categoria_Nota_Entrada;
class TF_Categoria_Nota_Entrada_Detalhe;

namespace bench {

// Runs SQL on a raw connection; any failure ends the benchmark.
void run(sqlite3* db, const std::string& sql);

// The table's columns, each preceded by a comma, less the ones named in `skip`.
std::string columnsOf(sqlite3* db, const char* table, std::initializer_list<const char*> skip);

// A "WITH RECURSIVE N(I)" clause counting 1..n.
std::string series(int n);

// The demo database, grown by `grow` (run inside one transaction), kept as `name` in the temp
// folder: built the first time, reused afterwards.
QString demoDatabase(const QString& name, const std::function<void(sqlite3*)>& grow);

// The demo database with `categories` more categories copied from the first one, each with a row in
// the FROM-TO lists, the EFD adjustments and the users list.
QString databaseWithCategories(int categories);

// The module loaded on a copy of a database, the category list open (not shown).
struct ModuleOnDatabase {
    QString copy;
    std::unique_ptr<data::SqliteConnection> host;
    TF_Categoria_Nota_Entrada* F = nullptr;
    TF_Categoria_Nota_Entrada_Detalhe* E = nullptr;

    ModuleOnDatabase();
    ~ModuleOnDatabase();
    // Loads the module on a fresh copy of `database`; a failing handler ends the benchmark.
    void open(const QString& database, const QString& copyName);
    void close();
    bool isOpen() const { return host != nullptr; }
};

} // namespace bench
