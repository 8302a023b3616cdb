// A month of supplier NF-e files through a category's summary: 1,000 and 10,000 generated files of
// 1 to 50 items, the summary against a bare XML pass over the same files in the same run (both on
// every core), the time at 10,000 files against 1,000, and the peak memory of `navir-dbtool nfe
// --resumo` at both sizes. The ratios are printed at the end.
#include "data/Database.h"
#include "host/HostDatabase.h"
#include "nfe/Summary.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <benchmark/benchmark.h>
#include <chrono>
#include <fcntl.h>
#include <cstdio>
#include <map>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

extern char** environ;

namespace {

QTemporaryDir& tempDir() {
    static QTemporaryDir d;
    return d;
}

QByteArray testFile(const char* name) {
    QFile f(QStringLiteral(NAVIR_SOURCE_DIR "/tests/nfe/files/") + QLatin1String(name));
    if (!f.open(QIODevice::ReadOnly)) std::abort();
    return f.readAll();
}

// The mixed test NF-e with its four items repeated to `items`, numbered 1..items.
QByteArray nfeWithItems(int items) {
    static const QByteArray base = testFile("nfe400_proc_misto.xml");
    const int start = base.indexOf("<det ");
    const int end = base.indexOf("<total>");
    static QList<QByteArray> dets;
    if (dets.isEmpty())
        for (int at = start; at < end;) {
            const int close = base.indexOf("</det>", at) + 6;
            dets << base.mid(at, close - at);
            at = close;
        }
    QByteArray out = base.left(start);
    for (int i = 0; i < items; ++i) {
        QByteArray d = dets[i % dets.size()];
        const int q = d.indexOf("nItem=\"") + 7;
        d.replace(q, d.indexOf('"', q) - q, QByteArray::number(i + 1));
        out += d;
    }
    return out + base.mid(end);
}

// A folder of `files` NF-e of 1 to 50 items (the same sizes in the same order at every size), in
// subfolders of 500 as a month's downloads may be kept.
const QString& folder(int files) {
    static std::map<int, QString> made;
    QString& path = made[files];
    if (path.isEmpty()) {
        path = tempDir().filePath(QStringLiteral("nfe%1").arg(files));
        for (int i = 0; i < files; ++i) {
            const QString sub = QStringLiteral("%1/lote%2").arg(path).arg(i / 500, 3, 10, QLatin1Char('0'));
            if (i % 500 == 0) QDir().mkpath(sub);
            QFile f(QStringLiteral("%1/nfe%2.xml").arg(sub).arg(i, 6, 10, QLatin1Char('0')));
            if (!f.open(QIODevice::WriteOnly)) std::abort();
            f.write(nfeWithItems(1 + (i * 7919) % 50));
        }
    }
    return path;
}

const QString& hostDb() {
    static QString path;
    static data::Database db;
    if (path.isEmpty()) {
        path = tempDir().filePath(QStringLiteral("host.db"));
        host::createHostDatabase(path);
        db.setDatabaseName(QStringLiteral("Data_Base"));
        db.setParams({QStringLiteral("SERVER NAME=") + path, QStringLiteral("USER NAME=NAVIR")});
    }
    return path;
}

std::map<std::string, double> secondsPerRun;  // by "name/files"
std::map<int, long> peakKb;                     // by files

void record(benchmark::State& state, const char* name, int files, double seconds) {
    secondsPerRun[std::string(name) + "/" + std::to_string(files)] = seconds / double(state.iterations());
    state.counters["files_per_s"] = benchmark::Counter(double(files) * double(state.iterations()), benchmark::Counter::kIsRate);
}

// Each file read and its XML tokenised, nothing kept: the floor of any reading of the same files.
void BM_BareXmlPass(benchmark::State& state) {
    const int files = int(state.range(0));
    const QString& dir = folder(files);
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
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
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    record(state, "bare", files, total);
}

// The summary of category 1 over the same files, its lists read once.
void BM_Summary(benchmark::State& state) {
    const int files = int(state.range(0));
    const QString& dir = folder(files);
    hostDb();
    const nfe::CategoryLists lists = nfe::loadCategoryLists(1);
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const nfe::Summary s = nfe::summarise(nfe::listFiles({dir}), lists);
        if (s.filesRead != files) state.SkipWithError("files refused");
        benchmark::DoNotOptimize(s.codes.data());
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    record(state, "summary", files, total);
}

// The command line on the folder, its peak resident memory taken from the finished process.
void BM_CommandLinePeakMemory(benchmark::State& state) {
    const int files = int(state.range(0));
    const QByteArray dir = folder(files).toLocal8Bit(), db = hostDb().toLocal8Bit();
    long peak = 0;
    for (auto _ : state) {
        const char* argv[] = {NAVIR_DBTOOL, "nfe", db.constData(), "1", dir.constData(), "--resumo", nullptr};
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
        pid_t pid = 0;
        if (posix_spawn(&pid, NAVIR_DBTOOL, &fa, nullptr, const_cast<char**>(argv), environ) != 0) {
            state.SkipWithError("spawn failed");
            break;
        }
        posix_spawn_file_actions_destroy(&fa);
        int status = 0;
        rusage ru {};
        if (wait4(pid, &status, 0, &ru) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 1) state.SkipWithError("navir-dbtool failed");
        peak = std::max(peak, ru.ru_maxrss);
    }
    peakKb[files] = peak;
    state.counters["peak_kb"] = double(peak);
}

} // namespace

BENCHMARK(BM_BareXmlPass)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_Summary)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_CommandLinePeakMemory)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    auto at = [](const char* k) {
        const auto it = secondsPerRun.find(k);
        return it == secondsPerRun.end() ? 0.0 : it->second;
    };
    if (at("bare/10000") > 0 && at("summary/10000") > 0)
        std::printf("summary / bare XML pass, 10,000 files: %.2fx (goal <= 1.3x)\n", at("summary/10000") / at("bare/10000"));
    if (at("bare/1000") > 0 && at("summary/1000") > 0)
        std::printf("summary / bare XML pass, 1,000 files: %.2fx\n", at("summary/1000") / at("bare/1000"));
    if (at("summary/1000") > 0 && at("summary/10000") > 0)
        std::printf("summary time, 10,000 / 1,000 files: %.2fx (goal <= 10.5x)\n", at("summary/10000") / at("summary/1000"));
    if (peakKb[1000] > 0 && peakKb[10000] > 0)
        std::printf("peak memory of navir-dbtool --resumo, 10,000 / 1,000 files: %ld / %ld kB = %.2fx (goal <= 1.2x)\n", peakKb[10000],
                    peakKb[1000], double(peakKb[10000]) / double(peakKb[1000]));
    return 0;
}
