// Storing 10,000 received documents the way a fetch run does (pages of 50, one transaction each:
// the raw document, what it says, one NF-e per key, events, gaps, the sequence's state) against a
// bare decompress-and-insert of the same documents. Goal: at most 1.3 times the bare one.
#include "BenchNFe.h"
#include "Gzip.h"
#include "data/SqliteConnection.h"
#include "dfe/Armazem.h"
#include "host/HostDatabase.h"
#include <QCoreApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <map>
#include <sys/resource.h>

namespace {

QString chave(int n) {
    return QStringLiteral("35261012345678000195550010%1").arg(n, 9, 10, QLatin1Char('0')) + QStringLiteral("1%1").arg(n, 8, 10, QLatin1Char('0')).left(9);
}

// A month of a busy company: for every three NF-e a summary each, two of them later in full, and a
// cancellation event now and then.
std::vector<dfe::DocZip> documentos(int n) {
    const QString modelo = QString::fromUtf8(bench::nfeTestFile("nfe400_proc_misto.xml"));
    std::vector<dfe::DocZip> out;
    int chaves = 0;
    for (int nsu = 1; int(out.size()) < n; ++nsu) {
        QByteArray xml;
        const int k = nsu % 10;
        if (k < 5) {
            ++chaves;
            xml = QStringLiteral("<resNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"1.01\"><chNFe>%1</chNFe><CNPJ>12345678000195</CNPJ>"
                                 "<xNome>FORNECEDOR DE TESTE LTDA</xNome><IE>111111111111</IE><dhEmi>2026-10-05T10:00:00-03:00</dhEmi><tpNF>1</tpNF>"
                                 "<vNF>%2</vNF><digVal>abc=</digVal><dhRecbto>2026-10-05T10:00:05-03:00</dhRecbto><nProt>135260000000001</nProt>"
                                 "<cSitNFe>1</cSitNFe></resNFe>")
                      .arg(chave(chaves))
                      .arg(chaves * 1.5, 0, 'f', 2)
                      .toUtf8();
        } else if (k < 9) {
            QString x = modelo;
            x.replace(QStringLiteral("35261012345678000195550010000012341000012345"), chave(std::max(1, chaves - k % 3)));
            xml = x.toUtf8();
        } else {
            xml = QStringLiteral("<procEventoNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"1.00\"><evento versao=\"1.00\"><infEvento>"
                                 "<chNFe>%1</chNFe><tpEvento>110111</tpEvento><nSeqEvento>1</nSeqEvento><dhEvento>2026-10-07T09:00:00-03:00</dhEvento>"
                                 "<detEvento versao=\"1.00\"><descEvento>Cancelamento</descEvento></detEvento></infEvento></evento>"
                                 "<retEvento versao=\"1.00\"><infEvento><nProt>135260000000777</nProt></infEvento></retEvento></procEventoNFe>")
                      .arg(chave(chaves))
                      .toUtf8();
        }
        out.push_back({nsu, QStringLiteral("x.xsd"), gzip(xml).toBase64()});
    }
    return out;
}

struct Base {
    QTemporaryDir dir;
    std::unique_ptr<data::SqliteConnection> c;
    std::vector<dfe::DocZip> docs;
    // the page being stored, as an answer brings it, and what was read of it
    std::vector<dfe::DocZip> pagina;
    std::vector<dfe::Lido> lidos;
    Base() {
        const QString path = dir.filePath(QStringLiteral("host.db"));
        host::CreateOptions o;
        o.demo = false;
        host::createHostDatabase(path, o);
        c = std::make_unique<data::SqliteConnection>(path, QStringLiteral("NAVIR"));
        docs = documentos(10000);
    }
    void limpa() {
        for (const char* t : {"DFE_DOCUMENTO", "DFE_NFE", "DFE_EVENTO", "DFE_LACUNA", "DFE_CONTROLE"})
            c->execute(QStringLiteral("DELETE FROM NAVIR_FIS.") + QLatin1String(t), {});
    }
};

Base& base() {
    static Base b;
    return b;
}

std::map<std::string, std::vector<double>> tempos, cpus;

// The process's CPU time: on a shared machine the work done, where wall time also counts the waiting.
double cpu() {
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    return double(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) + double(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
}

template <typename F, typename A = void (*)(Base&, size_t, size_t)>
void mede(benchmark::State& state, const char* nome, F pagina, A antes = [](Base&, size_t, size_t) {}, bool grava = true) {
    Base& b = base();
    for (auto _ : state) {
        state.PauseTiming();
        b.limpa();
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        const double c0 = cpu();
        for (size_t i = 0; i < b.docs.size(); i += 50) {
            antes(b, i, std::min(b.docs.size(), i + 50));
            if (!grava) continue;
            b.c->startTransaction();
            pagina(b, i, std::min(b.docs.size(), i + 50));
            b.c->commit();
        }
        cpus[nome].push_back(cpu() - c0);
        tempos[nome].push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(b.docs.size()));
}

void BM_BareDecompressAndInsert(benchmark::State& state) {
    mede(state, "bare", [](Base& b, size_t de, size_t ate) {
        for (size_t i = de; i < ate; ++i) {
            const dfe::DocZip& d = b.docs[i];
            const dfe::Conteudo ct = dfe::descompacta(d.base64);
            b.c->execute(QStringLiteral("INSERT INTO NAVIR_FIS.DFE_DOCUMENTO (CODIGO_EMPRESA, NSU, SCHEMA_XML, TIPO, XML, RECEBIDO_EM) "
                                        "VALUES (1, :N, :S, 'x', :X, 0)"),
                         {{QStringLiteral("N"), double(d.nsu), data::FieldType::Float},
                          {QStringLiteral("S"), d.schema, data::FieldType::String},
                          {QStringLiteral("X"), ct.xml, data::FieldType::Blob}});
        }
    });
}

// The bare one plus the reading of each document (what it says, every byte checked as XML): the
// least any storing that files documents under their keys can cost.
void BM_BareDecompressReadAndInsert(benchmark::State& state) {
    mede(state, "bare_xml", [](Base& b, size_t de, size_t ate) {
        for (size_t i = de; i < ate; ++i) {
            const dfe::DocZip& d = b.docs[i];
            const dfe::Conteudo ct = dfe::descompacta(d.base64);
            const dfe::Documento doc = dfe::interpreta(ct.xml);
            benchmark::DoNotOptimize(doc.erro.isEmpty());
            b.c->execute(QStringLiteral("INSERT INTO NAVIR_FIS.DFE_DOCUMENTO (CODIGO_EMPRESA, NSU, SCHEMA_XML, TIPO, XML, RECEBIDO_EM) "
                                        "VALUES (1, :N, :S, 'x', :X, 0)"),
                         {{QStringLiteral("N"), double(d.nsu), data::FieldType::Float},
                          {QStringLiteral("S"), d.schema, data::FieldType::String},
                          {QStringLiteral("X"), ct.xml, data::FieldType::Blob}});
        }
    });
}

// Reads a page as a fetch run does, before its transaction.
void lePagina(Base& b, size_t de, size_t ate) {
    b.pagina.assign(b.docs.begin() + qsizetype(de), b.docs.begin() + qsizetype(ate));
    b.lidos = dfe::lePagina(b.pagina);
}

void BM_StoreAsAFetchRunDoes(benchmark::State& state) {
    mede(state, "store", [](Base& b, size_t de, size_t ate) {
        dfe::Gravacao g(*b.c, 1, 0);
        std::vector<qint64> nsus;
        g.conhece(b.lidos);
        for (const dfe::Lido& d : b.lidos) {
            g.documento(d);
            nsus.push_back(d.nsu);
        }
        g.lacunas(b.docs[de].nsu - 1, b.docs[ate - 1].nsu, nsus);
        dfe::Estado e;
        e.ultNSU = b.docs[ate - 1].nsu;
        e.maxNSU = b.docs.back().nsu;
        e.ultimoCStat = 138;
        g.estado(e);
    }, lePagina);
}

// What a fetch run does before a page's transaction opens: the reading alone, no database.
void BM_ReadPagesOnly(benchmark::State& state) {
    mede(state, "read", [](Base&, size_t, size_t) {}, lePagina, false);
}

} // namespace

BENCHMARK(BM_BareDecompressAndInsert)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5);
BENCHMARK(BM_BareDecompressReadAndInsert)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5);
BENCHMARK(BM_StoreAsAFetchRunDoes)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5);
BENCHMARK(BM_ReadPagesOnly)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    auto mediana = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    };
    const double bare = mediana(tempos["bare"]), store = mediana(tempos["store"]);
    const double bareCpu = mediana(cpus["bare"]), storeCpu = mediana(cpus["store"]);
    if (bare > 0 && store > 0)
        std::printf("10,000 documents (medians): bare decompress-and-insert wall %.0f ms, CPU %.0f ms; stored as a fetch run does "
                    "wall %.0f ms, CPU %.0f ms; store / bare: wall %.2fx, CPU %.2fx (goal <= 1.3x)\n",
                    bare * 1000, bareCpu * 1000, store * 1000, storeCpu * 1000, store / bare, storeCpu / bareCpu);
    const double xml = mediana(tempos["bare_xml"]), xmlCpu = mediana(cpus["bare_xml"]);
    if (xml > 0 && store > 0)
        std::printf("bare plus the reading of each document: wall %.0f ms, CPU %.0f ms; store / that: wall %.2fx, CPU %.2fx\n", xml * 1000,
                    xmlCpu * 1000, store / xml, storeCpu / xmlCpu);
    const double ler = mediana(tempos["read"]), lerCpu = mediana(cpus["read"]);
    if (ler > 0)
        std::printf("the reading alone (decode, decompress, read; pages of 50 on worker threads): wall %.0f ms, CPU %.0f ms\n", ler * 1000,
                    lerCpu * 1000);
    return 0;
}
