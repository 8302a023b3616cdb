// Reading and translating a supplier's NF-e against a bare QXmlStreamReader pass over the same
// bytes, and a folder of NF-e files through `navir-dbtool nfe` (files per second).
#include "TestPaths.h"
#include "BenchNFe.h"
#include "nfe/Translation.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

using bench::hostDb;
using bench::nfeWithItems;
using bench::tempDir;

void BM_BareStreamReaderPass(benchmark::State& state) {
    const QByteArray xml = nfeWithItems(int(state.range(0)));
    for (auto _ : state) {
        QXmlStreamReader r(xml);
        int elements = 0;
        while (!r.atEnd())
            if (r.readNext() == QXmlStreamReader::StartElement) ++elements;
        if (r.hasError()) state.SkipWithError("bad XML");
        benchmark::DoNotOptimize(elements);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * xml.size());
}

// Reading and the list lookups; the category's lists are read once, as a batch does.
void BM_ReadAndTranslate(benchmark::State& state) {
    const QByteArray xml = nfeWithItems(int(state.range(0)));
    hostDb();
    const nfe::CategoryLists lists = nfe::loadCategoryLists(1);
    for (auto _ : state) {
        const nfe::Preview p = nfe::translate(nfe::read(xml), lists);
        benchmark::DoNotOptimize(p.items.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * xml.size());
}

// The same with the category's four lists read from the database each time, as one preview does.
void BM_ReadLoadListsAndTranslate(benchmark::State& state) {
    const QByteArray xml = nfeWithItems(int(state.range(0)));
    hostDb();
    for (auto _ : state) {
        const nfe::Preview p = nfe::translate(nfe::read(xml), nfe::loadCategoryLists(1));
        benchmark::DoNotOptimize(p.items.data());
    }
}

// 1,000 NF-e files of 1 to 8 items in a folder, through the command line.
void BM_CommandLineFolder(benchmark::State& state) {
    const int files = int(state.range(0));
    const QString folder = tempDir().filePath(QStringLiteral("pasta%1").arg(files));
    if (!QDir(folder).exists()) {
        QDir().mkpath(folder);
        for (int i = 0; i < files; ++i) {
            QFile f(QDir(folder).filePath(QStringLiteral("nfe%1.xml").arg(i, 5, 10, QLatin1Char('0'))));
            if (!f.open(QIODevice::WriteOnly)) std::abort();
            f.write(nfeWithItems(1 + i % 8));
        }
    }
    const QString db = hostDb();
    for (auto _ : state) {
        QProcess p;
        p.setStandardOutputFile(QProcess::nullDevice());
        p.start(navir_paths::caminho(navir_paths::dbtool), {QStringLiteral("nfe"), db, QStringLiteral("1"), folder});
        if (!p.waitForFinished(600000) || p.exitCode() != 1) state.SkipWithError("navir-dbtool failed");
    }
    state.counters["files_per_s"] = benchmark::Counter(double(files) * double(state.iterations()), benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK(BM_BareStreamReaderPass)->Arg(990)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadAndTranslate)->Arg(990)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadLoadListsAndTranslate)->Arg(990)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CommandLineFolder)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
