// Many NF-e files at once: the summary of a category's untranslated codes, the files it refuses,
// the ranking of the active categories, and the command line's --resumo and --sugere.
#include "NfeDbFixture.h"
#include "data/Database.h"
#include "data/DataSet.h"
#include "host/HostDatabase.h"
#include "nfe/Suggestion.h"
#include <algorithm>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString filePath(const char* name) { return QStringLiteral(NAVIR_NFE_FILES "/") + QLatin1String(name); }

void copy(const char* from, const QString& to) {
    QDir().mkpath(QFileInfo(to).absolutePath());
    ASSERT_TRUE(QFile::copy(filePath(from), to)) << to.toStdString();
}

void write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
}

class NfeLote : public NfeDbFixture {
protected:
    void SetUp() override {
        NfeDbFixture::SetUp();
        ASSERT_TRUE(dir_.isValid());
    }
    // The category lists' rows, to see that nothing was written.
    QString lists() {
        QStringList out;
        for (const char* t : {"NAVIR_MAT.DEPARA_NATUREZA_OPERACAO", "NAVIR_MAT.DEPARA_SITUACAO_TRIBUTARIA",
                              "NAVIR_MAT.DEPARA_SITUACAO_TRIBUTARIA_IPI", "NAVIR_MAT.DEPARA_ST_PIS_COFINS",
                              "NAVIR_MAT.CATEGORIA_NOTA_ENTRADA"})
            out << scalar(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(t));
        return out.join(u'/');
    }
    QString in(const QString& name) const { return dir_.filePath(name); }


    QTemporaryDir dir_;
};

const nfe::CodeSummary* find(const nfe::Summary& s, const char* list, const char* code) {
    for (const nfe::CodeSummary& c : s.codes)
        if (nfe::summaryLists()[size_t(c.list)].name == QLatin1String(list) && c.code == QLatin1String(code)) return &c;
    return nullptr;
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Backends, NfeLote, ::testing::ValuesIn(testdb::backends()), testdb::paramName);

// Three copies of the mixed file (one in a subfolder) and the 3.10 file: each untranslated code with
// its items, files and first occurrences; the totals match the files' previews one by one; the
// result is the same on one thread and on many.
TEST_P(NfeLote, SummaryCountsItemsFilesAndOccurrences) {
    copy("nfe400_proc_misto.xml", in(QStringLiteral("a.xml")));
    copy("nfe400_proc_misto.xml", in(QStringLiteral("b.XML")));
    copy("nfe400_proc_misto.xml", in(QStringLiteral("sub/c.xml")));
    copy("nfe310.xml", in(QStringLiteral("d.xml")));
    const nfe::CategoryLists lists = nfe::loadCategoryLists(1);
    const auto files = nfe::listFiles({dir_.path()});
    ASSERT_EQ(files.size(), 4u);
    const QStringList order{in(QStringLiteral("a.xml")), in(QStringLiteral("b.XML")), in(QStringLiteral("d.xml")),
                            in(QStringLiteral("sub/c.xml"))};
    for (size_t i = 0; i < files.size(); ++i) {
        EXPECT_EQ(files[i].path, order[int(i)]);
        EXPECT_TRUE(files[i].refused.isEmpty()) << files[i].refused.toStdString();
    }

    nfe::SummaryOptions one;
    one.examples = 2;
    one.control.threads = 1;
    const nfe::Summary s = nfe::summarise(files, lists, one);
    EXPECT_EQ(s.files, 4);
    EXPECT_EQ(s.filesRead, 4);
    EXPECT_FALSE(s.cancelled);
    EXPECT_TRUE(s.refused.empty());
    EXPECT_FALSE(s.complete());
    qint64 items = 0, translated = 0;
    for (const QString& f : order) {
        const nfe::Preview p = nfe::translate(nfe::readFile(f), lists);
        items += qint64(p.items.size());
        translated += p.fullyTranslatedCount();
    }
    EXPECT_EQ(s.items, items);
    EXPECT_EQ(s.items, 14);
    EXPECT_EQ(s.itemsTranslated, translated);
    EXPECT_DOUBLE_EQ(s.translatedShare(), double(translated) / 14.0);

    struct C { const char* list; const char* code; int items, files; QList<int> exampleItems; QStringList exampleFiles; };
    const QString a = in(QStringLiteral("a.xml")), b = in(QStringLiteral("b.XML")), d = in(QStringLiteral("d.xml"));
    const C cases[] = {
        {"CFOP", "5949", 3, 3, {4, 4}, {a, b}},
        {"CST ICMS", "60", 3, 3, {3, 3}, {a, b}},
        {"CST ICMS", "90", 3, 3, {4, 4}, {a, b}},
        {"CST ICMS", "20", 1, 1, {2}, {d}},
        // an item with PIS and COFINS 03 counts once in their common list
        {"CST PIS/COFINS", "03", 3, 3, {2, 2}, {a, b}},
        {"CST PIS/COFINS", "99", 3, 3, {4, 4}, {a, b}},
    };
    EXPECT_EQ(s.codes.size(), std::size(cases));
    for (const C& c : cases) {
        SCOPED_TRACE(std::string(c.list) + " " + c.code);
        const nfe::CodeSummary* cs = find(s, c.list, c.code);
        ASSERT_NE(cs, nullptr);
        EXPECT_EQ(cs->items, c.items);
        EXPECT_EQ(cs->files, c.files);
        EXPECT_FALSE(cs->invalid);
        QList<int> got;
        QStringList gotFiles;
        for (const auto& o : cs->examples) {
            got << o.nItem;
            gotFiles << o.file;
        }
        EXPECT_EQ(got, c.exampleItems);
        EXPECT_EQ(gotFiles, c.exampleFiles);
    }
    // by list, then the most items first, then by code
    for (size_t i = 1; i < s.codes.size(); ++i) {
        const auto &p = s.codes[i - 1], &c = s.codes[i];
        EXPECT_TRUE(p.list < c.list || (p.list == c.list && (p.items > c.items || (p.items == c.items && p.code < c.code))))
            << p.code.toStdString() << " before " << c.code.toStdString();
    }

    nfe::SummaryOptions many = one;
    many.control.threads = 4;
    const nfe::Summary m = nfe::summarise(files, lists, many);
    EXPECT_EQ(nfe::summaryJsonLines(m), nfe::summaryJsonLines(s));

    // a translation added afterwards: the code is marked as translated now, the others are not
    conn_->execute(QStringLiteral("INSERT INTO NAVIR_MAT.DEPARA_SITUACAO_TRIBUTARIA (ID_DEPARA_ST, SEQUENCIAL_CATEGORIA_ENTRADA, "
                                  "CODIGO_ST_DE, CODIGO_ST_PARA) VALUES (70, 1, '20', '20')"), {});
    nfe::Summary r = s;
    nfe::recheck(r, nfe::loadCategoryLists(1));
    for (const nfe::CodeSummary& c : r.codes)
        EXPECT_EQ(c.translatedNow, c.code == u"20" && nfe::summaryLists()[size_t(c.list)].name == u"CST ICMS") << c.code.toStdString();
}

// The CST IBS/CBS list in the summary: an untranslated code shows as "CST/classificação" (what the
// code-mapping dialog takes pre-filled), and a row added for its CST alone translates it.
TEST_P(NfeLote, TheIbsCbsListCountsItsCodesByCstAndClassification) {
    copy("nfe2026_ibscbs.xml", in(QStringLiteral("a.xml")));
    copy("nfe2026_ibscbs.xml", in(QStringLiteral("b.xml")));
    const auto files = nfe::listFiles({dir_.path()});
    const nfe::Summary s = nfe::summarise(files, nfe::loadCategoryLists(1), {});
    const nfe::CodeSummary* c = find(s, "CST IBS/CBS", "510/510001");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->items, 2);
    EXPECT_EQ(c->files, 2);
    for (const char* translated : {"000/000001", "200/200034", "410/410001", "000", "200", "410"})
        EXPECT_EQ(find(s, "CST IBS/CBS", translated), nullptr) << translated;
    const QByteArrayList json = nfe::summaryJsonLines(s);
    EXPECT_TRUE(std::any_of(json.begin(), json.end(), [](const QByteArray& l) {
        return l.contains("\"CST IBS/CBS\"") && l.contains("\"510/510001\"");
    })) << json.join('\n').toStdString();

    conn_->execute(QStringLiteral("INSERT INTO NAVIR_MAT.DEPARA_IBS_CBS (ID_DEPARA_IBS_CBS, SEQUENCIAL_CATEGORIA_ENTRADA, "
                                  "CODIGO_CST_DE, CODIGO_CST_PARA, CREDITO) VALUES (90, 1, '510', '510', 'N')"), {});
    nfe::Summary r = s;
    nfe::recheck(r, nfe::loadCategoryLists(1));
    for (const nfe::CodeSummary& x : r.codes)
        EXPECT_EQ(x.translatedNow, x.code == u"510/510001") << x.code.toStdString();
}

// A folder of everything that is no NF-e: each file refused with its reason, the NF-e among them
// read, and nothing written.
TEST_P(NfeLote, BadFilesAreRefusedWithTheirReasonAndTheRunGoesOn) {
    const QString before = lists();
    const QString f = dir_.path() + QStringLiteral("/lote");
    copy("nfe400_proc_misto.xml", f + QStringLiteral("/boa.xml"));
    copy("nfe400_proc_misto.xml", f + QStringLiteral("/sumiu.xml"));
    write(f + QStringLiteral("/vazio.xml"), {});
    write(f + QStringLiteral("/danfe.pdf"), "%PDF-1.4\n");
    write(f + QStringLiteral("/texto.xml"), "isto não é XML\n");
    write(f + QStringLiteral("/evento.xml"),
          "<procEventoNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"1.00\"><evento versao=\"1.00\"><infEvento>"
          "<tpEvento>110111</tpEvento></infEvento></evento></procEventoNFe>");
    write(f + QStringLiteral("/inutilizacao.xml"),
          "<inutNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><infInut><xServ>INUTILIZAR</xServ></infInut></inutNFe>");
    write(f + QStringLiteral("/cte.xml"), "<cteProc xmlns=\"http://www.portalfiscal.inf.br/cte\" versao=\"4.00\"><CTe/></cteProc>");
    ASSERT_TRUE(QFile::link(QStringLiteral("laco.xml"), f + QStringLiteral("/laco.xml")));        // a link to itself
    ASSERT_TRUE(QDir().mkpath(f + QStringLiteral("/sub")));
    ASSERT_TRUE(QFile::link(QStringLiteral(".."), f + QStringLiteral("/sub/volta")));           // back to the folder
    ASSERT_TRUE(QFile::link(QStringLiteral("nada.xml"), f + QStringLiteral("/orfao.xml")));      // a link to nothing
    ASSERT_EQ(::mkfifo(QFile::encodeName(f + QStringLiteral("/fila.xml")).constData(), 0600), 0);
    // a file without read rights (root reads anything: there the dangling link stands for it)
    const bool root = ::geteuid() == 0;
    if (!root) {
        write(f + QStringLiteral("/trancado.xml"), "<x/>");
        ASSERT_EQ(::chmod(QFile::encodeName(f + QStringLiteral("/trancado.xml")).constData(), 0), 0);
    }

    const auto files = nfe::listFiles({f});
    // listed, then gone before it is read
    ASSERT_TRUE(QFile::remove(f + QStringLiteral("/sumiu.xml")));
    const nfe::Summary s = nfe::summarise(files, nfe::loadCategoryLists(1));

    struct C { const char* file; const char* reason; };
    std::vector<C> cases = {
        {"cte.xml", "O arquivo é um CT-e (conhecimento de transporte), não uma NF-e."},
        {"danfe.pdf", "O arquivo não tem a extensão .xml; não foi lido."},
        {"evento.xml", "O arquivo é um evento da NF-e (cancelamento, carta de correção, manifestação), não uma NF-e."},
        {"fila.xml", "Não é um arquivo comum (dispositivo, fila ou soquete); não foi lido."},
        {"inutilizacao.xml", "O arquivo é um pedido de inutilização de numeração, não uma NF-e."},
        {"laco.xml", "O caminho é um laço de links simbólicos; o arquivo não foi lido."},
        {"orfao.xml", "O arquivo não existe (ou é um link simbólico sem destino); não foi lido."},
        {"sub/volta", "A pasta já foi lida por outro caminho (laço de links simbólicos); não foi lida de novo."},
        {"sumiu.xml", "Não foi possível abrir o arquivo"},
        {"texto.xml", "O arquivo não é um XML válido"},
        {"vazio.xml", "O arquivo está vazio; não é uma NF-e."},
    };
    if (!root) cases.insert(cases.begin() + 10, {"trancado.xml", "Não foi possível abrir o arquivo"});
    ASSERT_EQ(s.refused.size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].file);
        EXPECT_EQ(s.refused[i].file, f + u'/' + QLatin1String(cases[i].file));
        EXPECT_TRUE(s.refused[i].reason.startsWith(QString::fromUtf8(cases[i].reason))) << s.refused[i].reason.toStdString();
    }
    EXPECT_EQ(s.filesRead, 1);
    EXPECT_EQ(s.items, 4);
    EXPECT_EQ(s.files, int(cases.size()) + 1);
    EXPECT_FALSE(s.cancelled);
    EXPECT_EQ(lists(), before);
}

// Cancelled after 16 files: what was read so far, and the run says it was cancelled.
TEST_P(NfeLote, ACancelledRunKeepsWhatItRead) {
    for (int i = 0; i < 40; ++i) copy("nfe400_proc_misto.xml", in(QStringLiteral("n%1.xml").arg(i, 2, 10, QLatin1Char('0'))));
    std::atomic<bool> cancel{false};
    nfe::SummaryOptions o;
    o.control.cancel = &cancel;
    o.control.progress = [&](int done, int total) {
        EXPECT_EQ(total, 40);
        if (done >= 16) cancel = true;
    };
    const nfe::Summary s = nfe::summarise(nfe::listFiles({dir_.path()}), nfe::loadCategoryLists(1), o);
    EXPECT_TRUE(s.cancelled);
    EXPECT_EQ(s.filesDone, 16);
    EXPECT_EQ(s.filesRead, 16);
    EXPECT_EQ(s.items, 64);
    ASSERT_NE(find(s, "CFOP", "5949"), nullptr);
    EXPECT_EQ(find(s, "CFOP", "5949")->files, 16);
    const QJsonObject head = QJsonDocument::fromJson(nfe::summaryJsonLines(s).front()).object();
    EXPECT_TRUE(head[QStringLiteral("cancelado")].toBool());
    EXPECT_EQ(head[QStringLiteral("arquivos")].toInt(), 40);
}

// Every active category ranked for an NF-e by the share of codes translated, then by the checks
// passed; the numbers behind the rank are the ones a preview of each category gives.
TEST_P(NfeLote, RanksTheActiveCategories) {
    conn_->execute(QStringLiteral("UPDATE NAVIR_MAT.CATEGORIA_NOTA_ENTRADA SET ATIVA = 0 WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 3"), {});
    const std::vector<nfe::Candidate> cands = nfe::loadActiveCategories();
    QList<double> keys;
    for (const auto& c : cands) keys << c.lists.categoria;
    EXPECT_EQ(QString::number(keys.size()), scalar(QStringLiteral("SELECT COUNT(*) FROM NAVIR_MAT.CATEGORIA_NOTA_ENTRADA WHERE ATIVA = 1")));
    EXPECT_FALSE(keys.contains(3));
    ASSERT_TRUE(keys.contains(1));

    const nfe::Invoice inv = nfe::readFile(filePath("nfe400_proc_misto.xml"));
    const auto ranking = nfe::rank(inv, cands);
    ASSERT_EQ(ranking.size(), cands.size());
    EXPECT_EQ(ranking.front().categoria, 1);
    for (size_t i = 0; i < ranking.size(); ++i) {
        const nfe::CategoryScore& r = ranking[i];
        SCOPED_TRACE(r.categoria);
        const nfe::Preview p = nfe::translate(inv, nfe::loadCategoryLists(r.categoria));
        int codes = 0, translated = 0;
        for (const auto& t : p.items)
            for (const auto& c : t.codes) {
                codes += c.status != nfe::CodeStatus::Absent;
                translated += c.status == nfe::CodeStatus::Translated;
            }
        EXPECT_EQ(r.codes, codes);
        EXPECT_EQ(r.codesTranslated, translated);
        EXPECT_EQ(r.itemsTranslated, p.fullyTranslatedCount());
        ASSERT_EQ(r.checks.size(), 4u);
        EXPECT_EQ(r.checks[2].name, QStringLiteral("Devolução"));
        int passed = 0;
        for (const auto& h : r.checks) passed += h.status == nfe::CheckStatus::Ok;
        EXPECT_EQ(r.checksPassed, passed);
        if (i > 0) {
            const auto& prev = ranking[i - 1];
            EXPECT_TRUE(prev.share() > r.share() || (prev.share() == r.share() && prev.checksPassed >= r.checksPassed));
        }
    }
    // category 1 translates 12 of the 19 codes the four items carry (5 + 3 + 3 of 4 + 1)
    EXPECT_EQ(ranking.front().codes, 19);
    EXPECT_EQ(ranking.front().codesTranslated, 12);

    // equal lists: the checks decide, whatever the keys; a return fits a category of returns
    struct Case { const char *frete10, *frete20; bool devolucao20; const char *finNFe, *modFrete; double first; };
    const Case cases[] = {
        {"F", "C", false, "1", "0", 20}, {"F", "C", false, "1", "1", 10},
        {"F", "F", true, "4", "1", 20},  {"F", "F", true, "1", "1", 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.frete20) + "/" + c.finNFe + "/" + c.modFrete);
        std::vector<nfe::Candidate> twins(2, cands.front());
        twins[0].lists.categoria = 10;
        twins[0].lists.tipoFrete = QLatin1String(c.frete10);
        twins[0].devolucao = false;
        twins[1].lists.categoria = 20;
        twins[1].lists.tipoFrete = QLatin1String(c.frete20);
        twins[1].devolucao = c.devolucao20;
        nfe::Invoice v = inv;
        v.finNFe = QLatin1String(c.finNFe);
        v.modFrete = QLatin1String(c.modFrete);
        const auto r = nfe::rank(v, twins);
        EXPECT_EQ(r.front().categoria, c.first);
        EXPECT_EQ(r.front().share(), r.back().share());
        EXPECT_EQ(r.front().checksPassed, r.back().checksPassed + 1);
    }
}

// navir-dbtool nfe --resumo and --sugere: JSON lines, exit status as the per-item output has it.
TEST(NfeCommandLine, SummaryAndSuggestionOptions) {
    NAVIR_REQUIRE_BACKEND(testdb::kSqlite);
    const QString db = testdb::freshHostDatabase(testdb::kSqlite, true);
    QTemporaryDir dir;
    copy("nfe400_proc_misto.xml", dir.filePath(QStringLiteral("a.xml")));
    copy("nfe310.xml", dir.filePath(QStringLiteral("sub/b.xml")));
    write(dir.filePath(QStringLiteral("sub/vazio.xml")), {});
    auto run = [&](const QStringList& args, QList<QJsonObject>* lines = nullptr) {
        QProcess p;
        p.start(QStringLiteral(NAVIR_DBTOOL), QStringList{QStringLiteral("nfe"), db} + args);
        EXPECT_TRUE(p.waitForFinished(60000));
        for (const QByteArray& l : p.readAllStandardOutput().split('\n')) {
            if (l.isEmpty()) continue;
            QJsonParseError err;
            const QJsonDocument d = QJsonDocument::fromJson(l, &err);
            EXPECT_EQ(err.error, QJsonParseError::NoError) << l.constData();
            if (lines) lines->append(d.object());
        }
        return p.exitCode();
    };
    QList<QJsonObject> lines;
    EXPECT_EQ(run({QStringLiteral("1"), dir.path(), QStringLiteral("--resumo")}, &lines), 1);
    ASSERT_FALSE(lines.isEmpty());
    const QJsonObject head = lines.front();
    EXPECT_EQ(head[QStringLiteral("tipo")].toString(), QStringLiteral("resumo"));
    EXPECT_EQ(head[QStringLiteral("arquivos")].toInt(), 3);
    EXPECT_EQ(head[QStringLiteral("arquivos_lidos")].toInt(), 2);
    EXPECT_EQ(head[QStringLiteral("arquivos_recusados")].toInt(), 1);
    EXPECT_EQ(head[QStringLiteral("itens")].toInt(), 6);
    EXPECT_EQ(head[QStringLiteral("itens_traduzidos")].toInt(), 2);
    EXPECT_DOUBLE_EQ(head[QStringLiteral("percentual_traduzido")].toDouble(), 33.33);
    QStringList codes;
    for (const auto& o : lines.mid(1))
        if (o[QStringLiteral("tipo")].toString() == u"codigo")
            codes << o[QStringLiteral("lista")].toString() + u':' + o[QStringLiteral("codigo")].toString();
    EXPECT_EQ(codes, (QStringList{QStringLiteral("CFOP:5949"), QStringLiteral("CST ICMS:20"), QStringLiteral("CST ICMS:60"),
                                  QStringLiteral("CST ICMS:90"), QStringLiteral("CST PIS/COFINS:03"), QStringLiteral("CST PIS/COFINS:99")}));
    EXPECT_EQ(lines.back()[QStringLiteral("tipo")].toString(), QStringLiteral("erro"));
    EXPECT_EQ(lines.back()[QStringLiteral("arquivo")].toString(), dir.filePath(QStringLiteral("sub/vazio.xml")));

    // every code of the 3.10 file translated once CST 20 has its row: exit 0
    {
        auto c = testdb::connect(testdb::kSqlite, db);
        c->execute(QStringLiteral("INSERT INTO NAVIR_MAT.DEPARA_SITUACAO_TRIBUTARIA (ID_DEPARA_ST, SEQUENCIAL_CATEGORIA_ENTRADA, "
                                  "CODIGO_ST_DE, CODIGO_ST_PARA) VALUES (70, 1, '20', '20')"), {});
    }
    lines.clear();
    EXPECT_EQ(run({QStringLiteral("--resumo"), QStringLiteral("1"), dir.filePath(QStringLiteral("sub/b.xml"))}, &lines), 0);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0][QStringLiteral("percentual_traduzido")].toDouble(), 100.0);

    lines.clear();
    EXPECT_EQ(run({QStringLiteral("--sugere"), dir.path()}, &lines), 1);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0][QStringLiteral("tipo")].toString(), QStringLiteral("sugestao"));
    const QJsonArray ranking = lines[0][QStringLiteral("categorias")].toArray();
    ASSERT_FALSE(ranking.isEmpty());
    EXPECT_EQ(ranking[0].toObject()[QStringLiteral("categoria")].toDouble(), 1);
    EXPECT_EQ(ranking[0].toObject()[QStringLiteral("codigos")].toInt(), 19);
    EXPECT_EQ(ranking[0].toObject()[QStringLiteral("codigos_traduzidos")].toInt(), 12);
    EXPECT_EQ(lines[2][QStringLiteral("tipo")].toString(), QStringLiteral("erro"));

    EXPECT_EQ(run({QStringLiteral("999"), dir.path(), QStringLiteral("--resumo")}), 2);  // unknown category
    EXPECT_EQ(run({QStringLiteral("--resumo"), QStringLiteral("--sugere"), dir.path()}), 2);
    testdb::dropHostDatabase(testdb::kSqlite, db);
}

// The parallel run hands results back in order whatever the threads finish first, and an exception
// in a worker or in the fold reaches the caller after the workers have ended.
TEST(NfeBatch, ResultsInOrderAndErrorsReachTheCaller) {
    for (int threads : {1, 2, 7}) {
        SCOPED_TRACE(threads);
        std::vector<int> seen;
        nfe::BatchControl c;
        c.threads = threads;
        const int done = nfe::runInOrder<int>(
            500,
            [](int i) {
                // uneven work, so that later files often finish first
                volatile int spin = 0;
                for (int k = 0; k < (i % 7) * 2000; ++k) spin = spin + k;
                return i * 3;
            },
            [&](int i, int r) {
                EXPECT_EQ(r, i * 3);
                seen.push_back(i);
            },
            c);
        EXPECT_EQ(done, 500);
        ASSERT_EQ(seen.size(), 500u);
        for (int i = 0; i < 500; ++i) EXPECT_EQ(seen[size_t(i)], i);
    }
    EXPECT_THROW(nfe::runInOrder<int>(
                     300, [](int i) { return i == 123 ? throw std::runtime_error("worker") : i; }, [](int, int) {}),
                 std::runtime_error);
    EXPECT_THROW(nfe::runInOrder<int>(
                     300, [](int i) { return i; }, [](int i, int) { if (i == 42) throw std::logic_error("fold"); }),
                 std::logic_error);
}
