// Opening one category's history on a busy installation: the history's read (the window's query,
// every row fetched) with 1,000 or 10,000 categories and 10,000 or 100,000 recorded changes in all,
// the category itself always with the same 21 changes. The index by category keeps it constant in
// the number of categories and of the other categories' changes.
//
//   ./build/bin/historico_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include "TestPaths.h"
#include "BenchDatabase.h"
#include "data/SqliteConnection.h"
#include <QCoreApplication>
#include <QFile>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

constexpr int kAlvo = 100001;       // the category whose history is opened
constexpr int kMudancasAlvo = 20;   // its changes after its creation

// `categorias` categories created and changed until the history holds `mudancas` changes.
QString banco(int categorias, int mudancas) {
    return bench::demoDatabase(QStringLiteral("navir_historico_bench_v6_%1_%2.db").arg(categorias).arg(mudancas), [=](sqlite3* db) {
        bench::run(db, bench::series(categorias) +
                           "INSERT INTO \"NAVIR_MAT.CATEGORIA_NOTA_ENTRADA\" (SEQUENCIAL_CATEGORIA_ENTRADA, DESCRICAO, ATIVA) "
                           "SELECT 100000 + I, 'CATEGORIA ' || I, 1 FROM N");
        for (int k = 0; k < kMudancasAlvo; ++k)
            bench::run(db, "UPDATE \"NAVIR_MAT.CATEGORIA_NOTA_ENTRADA\" SET DESCRICAO = 'ALVO " + std::to_string(k) +
                               "' WHERE SEQUENCIAL_CATEGORIA_ENTRADA = " + std::to_string(kAlvo));
        // the rest of the changes on the other categories, round after round
        int feitas = categorias + kMudancasAlvo;
        for (int rodada = 0; feitas < mudancas; ++rodada) {
            const int n = std::min(categorias - 1, mudancas - feitas);
            bench::run(db, "UPDATE \"NAVIR_MAT.CATEGORIA_NOTA_ENTRADA\" SET DESCRICAO = 'RODADA " + std::to_string(rodada) +
                               "' WHERE SEQUENCIAL_CATEGORIA_ENTRADA > " + std::to_string(kAlvo) +
                               " AND SEQUENCIAL_CATEGORIA_ENTRADA <= " + std::to_string(kAlvo + n));
            feitas += n;
        }
    });
}

QString consulta() {
    QFile f(navir_paths::caminho(navir_paths::sourceDir, "/resources/sql/Q_HistoricoCategoria.sql"));
    f.open(QIODevice::ReadOnly);
    return QString::fromUtf8(f.readAll());
}

struct Conta : data::RowSink {
    int celulas = 0;
    void null(int) override { ++celulas; }
    void number(int, double) override { ++celulas; }
    void text(int, const char*, int) override { ++celulas; }
    void blob(int, const void*, int) override { ++celulas; }
};

void BM_AbreHistorico(benchmark::State& state) {
    const QString caminho = banco(int(state.range(0)), int(state.range(1)));
    data::SqliteConnection c(caminho, QStringLiteral("NAVIR"));
    const QString sql = consulta();
    const data::ParamValues p{{QStringLiteral("categoria"), double(kAlvo), data::FieldType::Float}};
    int linhas = 0;
    for (auto _ : state) {
        auto cur = c.openCursor(sql, p);
        Conta conta;
        linhas = 0;
        while (cur->fetch(conta)) ++linhas;
        benchmark::DoNotOptimize(conta.celulas);
    }
    state.counters["linhas"] = linhas;
    state.counters["historico_total"] = benchmark::Counter(double(state.range(1)));
}
BENCHMARK(BM_AbreHistorico)->ArgNames({"categorias", "mudancas"})->Args({1000, 10000})->Args({1000, 100000})->Args({10000, 100000})
    ->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
