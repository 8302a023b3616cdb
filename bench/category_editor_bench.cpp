// The category editor on databases of 1,000 and 100,000 categories, each with child rows: opening
// it on an existing category (permissions, the whole showing sequence and every list it opens) and
// saving one category (validations, the write by key, the commit). Both should not grow with the
// number of categories: every statement reads by indexed key.
#include "BenchDatabase.h"
#include "categories/U_Categoria_Nota_Entrada.h"
#include "categories/U_Categoria_Nota_Entrada_Detalhe.h"
#include "data/DataSet.h"
#include "ui/ModalResult.h"
#include "ui/SpeedButton.h"
#include <QApplication>
#include <QTimer>
#include <benchmark/benchmark.h>

namespace {

// The module loaded on one database size, the category list open and one category current.
struct Tela : bench::ModuleOnDatabase {
    int size = 0;

    void close() {
        ModuleOnDatabase::close();
        size = 0;
    }
    void open(int n) {
        if (size == n) return;
        ModuleOnDatabase::open(bench::databaseWithCategories(n), QStringLiteral("navir_editor_bench_run_%1.db").arg(n));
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
