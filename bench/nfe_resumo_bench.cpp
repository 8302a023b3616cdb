// A month of supplier NF-e files through a category's summary: 1,000 and 10,000 generated files of
// 1 to 50 items, the summary against a bare XML pass over the same files in the same run (both on
// every core), the time at 10,000 files against 1,000, and the peak memory of `navir-dbtool nfe
// --resumo` at both sizes. The ratios are printed at the end.
#include "TestPaths.h"
#include "BenchNFe.h"
#include "nfe/Summary.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <map>
#include <sys/resource.h>

namespace {

using bench::hostDb;
using bench::nfeWithItems;
using bench::tempDir;

// A folder of `files` NF-e of 1 to 50 items (the same sizes in the same order at every size), all
// in the one folder: the largest listing a month can make.
const QString& folder(int files) {
    static std::map<int, QString> made;
    QString& path = made[files];
    if (path.isEmpty()) {
        path = tempDir().filePath(QStringLiteral("nfe%1").arg(files));
        QDir().mkpath(path);
        for (int i = 0; i < files; ++i) {
            QFile f(QStringLiteral("%1/nfe%2.xml").arg(path).arg(i, 6, 10, QLatin1Char('0')));
            if (!f.open(QIODevice::WriteOnly)) std::abort();
            f.write(nfeWithItems(1 + (i * 7919) % 50));
        }
    }
    return path;
}

// Wall time and the process's CPU time (every thread) of one call: on a shared machine the CPU
// time is the work done, the wall time also the waiting for a core.
struct Cost {
    double wall = 0, cpu = 0;
};

double cpuSeconds() {
    rusage ru {};
    getrusage(RUSAGE_SELF, &ru);
    return double(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) + double(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
}

template <typename F>
Cost measure(F f) {
    const double c0 = cpuSeconds();
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return {std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count(), cpuSeconds() - c0};
}

// Each file read and its XML tokenised, nothing kept: the floor of any reading of the same files.
void bareXmlPass(const QString& dir) {
    const auto list = nfe::listFiles({dir});
    qint64 elements = 0;
    nfe::runInOrder<int>(
        int(list.size()),
        [&](int i) {
            QFile f(list[size_t(i)].path);
            if (!f.open(QIODevice::ReadOnly)) return -1;
            QXmlStreamReader r(f.readAll());
            int n = 0;
            while (!r.atEnd())
                if (r.readNext() == QXmlStreamReader::StartElement) ++n;
            return r.hasError() ? -1 : n;
        },
        [&](int, int n) { elements += n; });
    benchmark::DoNotOptimize(elements);
}

std::map<int, Cost> bestBare, bestSummary;  // by files: the least of the runs
std::map<int, long> peakKb;                // by files

// The summary of category 1 (its lists read once) and the bare pass over the same files, run by
// turns in each iteration so that both meet the same load; the least time of each counts.
void BM_SummaryAgainstBareXmlPass(benchmark::State& state) {
    const int files = int(state.range(0));
    const QString& dir = folder(files);
    hostDb();
    const nfe::CategoryLists lists = nfe::loadCategoryLists(1);
    Cost bare{1e30, 1e30}, summary{1e30, 1e30};
    for (auto _ : state) {
        const Cost b = measure([&] { bareXmlPass(dir); });
        const Cost s = measure([&] {
            const nfe::Summary r = nfe::summarise(nfe::listFiles({dir}), lists);
            if (r.filesRead != files) state.SkipWithError("files refused");
            benchmark::DoNotOptimize(r.codes.data());
        });
        bare = {std::min(bare.wall, b.wall), std::min(bare.cpu, b.cpu)};
        summary = {std::min(summary.wall, s.wall), std::min(summary.cpu, s.cpu)};
    }
    bestBare[files] = bare;
    bestSummary[files] = summary;
    state.counters["bare_files_per_s"] = double(files) / bare.wall;
    state.counters["summary_files_per_s"] = double(files) / summary.wall;
    state.counters["ratio_wall"] = summary.wall / bare.wall;
    state.counters["ratio_cpu"] = summary.cpu / bare.cpu;
}

// The command line on the folder, its peak resident memory (VmHWM) read from /proc while it runs:
// a spawned child's own rusage would count the memory of this process it was forked from.
long highWaterKb(qint64 pid) {
    QFile f(QStringLiteral("/proc/%1/status").arg(pid));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').front().toLong();
    return 0;
}

void BM_CommandLinePeakMemory(benchmark::State& state) {
    const int files = int(state.range(0));
    const QString dir = folder(files), db = hostDb();
    long peak = 0;
    for (auto _ : state) {
        QProcess p;
        p.setStandardOutputFile(QProcess::nullDevice());
        p.start(navir_paths::caminho(navir_paths::dbtool), {QStringLiteral("nfe"), db, QStringLiteral("1"), dir, QStringLiteral("--resumo")});
        if (!p.waitForStarted()) {
            state.SkipWithError("navir-dbtool did not start");
            break;
        }
        const qint64 pid = p.processId();
        while (!p.waitForFinished(5)) peak = std::max(peak, highWaterKb(pid));
        if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 1) state.SkipWithError("navir-dbtool failed");
    }
    peakKb[files] = peak;
    state.counters["peak_kb"] = double(peak);
}

} // namespace

BENCHMARK(BM_SummaryAgainstBareXmlPass)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_CommandLinePeakMemory)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (int n : {1000, 10000})
        if (bestBare.count(n) && bestSummary.count(n))
            std::printf("%5d files: bare XML pass %.0f files/s, summary %.0f files/s; summary / bare: wall %.2fx, CPU %.2fx (goal <= 1.15x)\n", n,
                        n / bestBare[n].wall, n / bestSummary[n].wall, bestSummary[n].wall / bestBare[n].wall, bestSummary[n].cpu / bestBare[n].cpu);
    if (bestSummary.count(1000) && bestSummary.count(10000))
        std::printf("summary, 10,000 / 1,000 files: wall %.2fx, CPU %.2fx (goal <= 10.5x)\n", bestSummary[10000].wall / bestSummary[1000].wall,
                    bestSummary[10000].cpu / bestSummary[1000].cpu);
    if (peakKb[1000] > 0 && peakKb[10000] > 0)
        std::printf("peak memory of navir-dbtool --resumo, 10,000 / 1,000 files: %ld / %ld kB = %.2fx (goal <= 1.2x)\n", peakKb[10000],
                    peakKb[1000], double(peakKb[10000]) / double(peakKb[1000]));
    return 0;
}
