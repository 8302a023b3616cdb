// The code fields of the category editor over a cost-object table of 1,000 and 100,000 rows:
// the lookup dialog's search against the raw query of the same statement (the dialog should add
// little), and the exit check of one code (a read by key, which should not grow with the table).
#include "BenchDatabase.h"
#include "categories/U_Categoria_Nota_Entrada.h"
#include "categories/U_Categoria_Nota_Entrada_Detalhe.h"
#include "data/DataSet.h"
#include "dbctrls/DBControls.h"
#include "lookup/LookupDialogs.h"
#include "lookup/LookupForm.h"
#include "ui/DialogService.h"
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <benchmark/benchmark.h>
#include <string>

namespace {

const QString kObjetos = QString::fromUtf8("SELECT T.CODIGO_OBJETO_CUSTO \"Código\",\n       T.DESCRICAO \"Descrição\"\n"
                                           "  FROM NAVIR_GER.OBJETO_CUSTO T\n WHERE T.ATIVO = 1\n ORDER BY \"Código\"");
// matches 9999 and 99990..99999 at 100,000 rows: the search reads the whole table, shows a few rows
const QString kPalavra = QStringLiteral("OBJETO 9999");

// The demo database with `n` more active cost objects.
QString databaseWith(int n) {
    return bench::demoDatabase(QStringLiteral("navir_codigos_bench_%1.db").arg(n), [n](sqlite3* db) {
        bench::run(db, "INSERT INTO \"NAVIR_GER.OBJETO_CUSTO\" (CODIGO_OBJETO_CUSTO, DESCRICAO, ATIVO) " + bench::series(n) +
                           "SELECT 1000 + I, 'OBJETO ' || I, 1 FROM N");
    });
}

// The module loaded on one table size, a category open in the editor (not shown) in edit.
struct Tela : bench::ModuleOnDatabase {
    int size = 0;

    void close() {
        ModuleOnDatabase::close();
        size = 0;
    }
    void open(int n) {
        if (size == n) return;
        ModuleOnDatabase::open(databaseWith(n), QStringLiteral("navir_codigos_bench_run_%1.db").arg(n));
        E->MainTable = F->Q_Categoria;
        E->Altera();
        size = n;
    }
};

Tela& tela() {
    static Tela t;
    return t;
}

// The dialog's search: the statement wrapped, the condition of the chosen column, operator and
// word, the query reopened and its rows read.
void BM_PesquisaObjetoCustoDialogo(benchmark::State& state) {
    Tela& t = tela();
    t.open(int(state.range(0)));
    TF_PesquisaGlobal2* f = F_PesquisaGlobal2;
    lookup::AbreConsulta(f, kObjetos, {}, f->B_Pesquisa, pgWordSearch);
    f->ComboBox1->clear();
    f->ComboBox1->addItems(f->Query->fieldNames());
    f->ComboBox1->setCurrentIndex(1);
    f->ComboBox2->setCurrentIndex(0);
    f->Word_Search->setText(kPalavra);
    int rows = 0;
    for (auto _ : state) {
        f->B_PesquisaClick();
        f->Query->Last();
        rows = f->Query->RecordCount();
    }
    f->Query->Close();
    state.counters["linhas"] = rows;
}

// The same statement and condition on a plain query.
void BM_PesquisaObjetoCustoConsulta(benchmark::State& state) {
    Tela& t = tela();
    t.open(int(state.range(0)));
    data::Query q;
    q.setDatabaseName(QStringLiteral("Data_Base"));
    q.SQL().setLines({QStringLiteral("SELECT * FROM ("), kObjetos, QStringLiteral(")"),
                      QString::fromUtf8("WHERE Upper(\"Descrição\") LIKE '%OBJETO 9999%' ")});
    int rows = 0;
    for (auto _ : state) {
        q.Close();
        q.Open();
        q.Last();
        rows = q.RecordCount();
    }
    state.counters["linhas"] = rows;
}

// Leaving the cost object with a code: its description read by key.
void BM_SaidaObjetoCusto(benchmark::State& state) {
    Tela& t = tela();
    const int n = int(state.range(0));
    t.open(n);
    t.E->MainTable->FieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO")).setAsFloat(1000 + n / 2);
    for (auto _ : state) t.E->DBEdt_CODIGO_OBJETO_CUSTOExit();
    if (t.E->MainTable->FieldByName(QStringLiteral("DESCRICAO_OBJETO_CUSTO")).AsString() != QStringLiteral("OBJETO %1").arg(n / 2)) std::abort();
}

// Leaving the freight cost object: the row read by key and its checks.
void BM_SaidaObjetoCustoFrete(benchmark::State& state) {
    Tela& t = tela();
    const int n = int(state.range(0));
    t.open(n);
    t.E->MainTable->FieldByName(QStringLiteral("OBJETO_CUSTO_FRETE")).setAsFloat(1000 + n / 2);
    for (auto _ : state) t.E->DBEdt_OBJETO_CUSTO_FRETEExit();
    if (!DialogService::shown().isEmpty()) std::abort();
}

} // namespace

BENCHMARK(BM_PesquisaObjetoCustoDialogo)->Arg(100000)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_PesquisaObjetoCustoConsulta)->Arg(100000)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_SaidaObjetoCusto)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_SaidaObjetoCustoFrete)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // the first load of the module in a process is slower whatever the size; load it once untimed
    tela().open(1000);
    tela().close();
    benchmark::RunSpecifiedBenchmarks();
    tela().close();
    benchmark::Shutdown();
    return 0;
}
