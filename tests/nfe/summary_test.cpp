// Many NF-e files at once: the summary of a category's untranslated codes, the files it refuses,
// the ranking of the active categories, and the command line's --resumo and --sugere.
#include "TestPaths.h"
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
#include <QSet>
#include <QTemporaryDir>
#include <cstdio>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString filePath(const char* name) { return navir_paths::caminho(navir_paths::nfeFiles, "/") + QLatin1String(name); }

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
    // the DANFE's PDF beside the NF-e is no refusal: skipped, counted apart
    EXPECT_EQ(s.skipped, 1);
    EXPECT_EQ(s.skippedFiles, QStringList{f + QStringLiteral("/danfe.pdf")});
    EXPECT_FALSE(s.cancelled);
    EXPECT_EQ(lists(), before);
}

// A file is listed once however it is reached: named twice, through a link beside it, a folder given
// with its subfolder (no link loop); a name that is not UTF-8 is read like any other, in a folder
// or named directly, and shown as Windows-1252.
TEST_P(NfeLote, EachFileIsListedOnceWhateverItsNameOrPath) {
    const QString d = dir_.path();
    copy("nfe400_proc_misto.xml", in(QStringLiteral("a.xml")));
    copy("nfe310.xml", in(QStringLiteral("sub/b.xml")));
    ASSERT_TRUE(QFile::link(QStringLiteral("a.xml"), in(QStringLiteral("link.xml"))));
    ASSERT_EQ(::link(QFile::encodeName(in(QStringLiteral("a.xml"))).constData(), QFile::encodeName(in(QStringLiteral("sub/duro.xml"))).constData()), 0);
    // "notação.xml" as an archive from Windows names it (Latin-1)
    const QByteArray latin = QFile::encodeName(d) + "/nota\xE7\xE3o.xml";
    {
        QFile from(filePath("nfe400_proc_misto.xml"));
        ASSERT_TRUE(from.open(QIODevice::ReadOnly));
        const QByteArray xml = from.readAll();
        std::FILE* f = std::fopen(latin.constData(), "wb");
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(std::fwrite(xml.constData(), 1, size_t(xml.size()), f), size_t(xml.size()));
        std::fclose(f);
    }
    const QString latinShown = d + QStringLiteral("/notação.xml");
    const QString a = in(QStringLiteral("a.xml")), b = in(QStringLiteral("sub/b.xml"));
    const QByteArray dn = QFile::encodeName(d);
    struct C { const char* caso; QList<QByteArray> paths; QStringList read; };
    const C cases[] = {
        {"a pasta", {dn}, {a, latinShown, b}},
        {"o mesmo arquivo duas vezes", {dn + "/a.xml", dn + "/./a.xml", dn + "/link.xml"}, {a}},
        {"pasta e subpasta", {dn, dn + "/sub"}, {a, latinShown, b}},
        // the first path that reaches a file names it
        {"subpasta e pasta", {dn + "/sub", dn}, {b, in(QStringLiteral("sub/duro.xml")), latinShown}},
        {"nome que não é UTF-8", {latin}, {latinShown}},
    };
    const nfe::CategoryLists lists = nfe::loadCategoryLists(1);
    for (const C& c : cases) {
        SCOPED_TRACE(c.caso);
        const auto files = nfe::listNativeFiles(c.paths);
        QStringList got;
        for (const nfe::FileEntry& e : files) {
            EXPECT_TRUE(e.refused.isEmpty()) << e.path.toStdString() << ": " << e.refused.toStdString();
            got << e.path;
        }
        EXPECT_EQ(got, c.read);
        const nfe::Summary s = nfe::summarise(files, lists);
        EXPECT_EQ(s.files, int(c.read.size()));
        EXPECT_EQ(s.filesRead, int(c.read.size()));
        EXPECT_TRUE(s.refused.empty()) << (s.refused.empty() ? "" : s.refused.front().reason.toStdString());
    }
}

// Every item left untranslated is explained: an item whose codes all have rows but whose own fault
// (a repeated nItem) keeps it from being booked is listed with its reason.
TEST_P(NfeLote, EveryUntranslatedItemIsExplained) {
    QFile from(filePath("nfe400_proc_misto.xml"));
    ASSERT_TRUE(from.open(QIODevice::ReadOnly));
    QByteArray xml = from.readAll();
    // item 1 (every code translated by category 1) once more, with the same number
    const qsizetype start = xml.indexOf("<det nItem=\"1\"");
    const qsizetype end = xml.indexOf("</det>", start) + 6;
    ASSERT_GT(start, 0);
    xml.insert(end, xml.mid(start, end - start));
    write(in(QStringLiteral("repetido.xml")), xml);

    nfe::SummaryOptions o;
    o.examples = 100;
    const nfe::Summary s = nfe::summarise(nfe::listFiles({dir_.path()}), nfe::loadCategoryLists(1), o);
    ASSERT_EQ(s.filesRead, 1);
    EXPECT_EQ(s.items, 5);
    EXPECT_EQ(s.itemsWithProblems, 1);
    ASSERT_EQ(s.problems.size(), 1u);
    EXPECT_EQ(s.problems[0].file, in(QStringLiteral("repetido.xml")));
    EXPECT_EQ(s.problems[0].nItem, 1);
    EXPECT_EQ(s.problems[0].problems, QStringList{QStringLiteral("Item 1 repetido na NF-e.")});
    // each item not booked is either under a code or under its own problem
    QSet<int> explained;
    for (const nfe::CodeSummary& c : s.codes)
        for (const nfe::Occurrence& x : c.examples) explained.insert(x.nItem);
    EXPECT_EQ(explained.size() + qsizetype(s.problems.size()), s.items - s.itemsTranslated);
    const QByteArrayList json = nfe::summaryJsonLines(s);
    const QJsonObject head = QJsonDocument::fromJson(json.front()).object();
    EXPECT_EQ(head[QStringLiteral("itens_com_problema")].toInt(), 1);
    EXPECT_TRUE(std::any_of(json.begin(), json.end(), [](const QByteArray& l) {
        const QJsonObject o = QJsonDocument::fromJson(l).object();
        return o[QStringLiteral("tipo")].toString() == u"problema" && o[QStringLiteral("n_item")].toInt() == 1 &&
               o[QStringLiteral("problemas")].toArray().first().toString() == u"Item 1 repetido na NF-e.";
    })) << json.join('\n').toStdString();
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
        twins[0].devolucao = twins[0].lists.devolucao = false;
        twins[1].lists.categoria = 20;
        twins[1].lists.tipoFrete = QLatin1String(c.frete20);
        // as read from the database: the lists and the candidate know the same DEVOLUCAO
        twins[1].devolucao = twins[1].lists.devolucao = c.devolucao20;
        nfe::Invoice v = inv;
        v.finNFe = QLatin1String(c.finNFe);
        v.modFrete = QLatin1String(c.modFrete);
        const auto r = nfe::rank(v, twins);
        EXPECT_EQ(r.front().categoria, c.first);
        EXPECT_EQ(r.front().share(), r.back().share());
        EXPECT_EQ(r.front().checksPassed, r.back().checksPassed + 1);
        // a return is checked once, not again as the purpose of the NF-e
        for (const nfe::CategoryScore& x : r) EXPECT_EQ(x.checks.size(), 4u);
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
        p.start(navir_paths::caminho(navir_paths::dbtool), QStringList{QStringLiteral("nfe"), db} + args);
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

// A folder's files that are not .xml (the DANFE's PDF) are skipped: counted, listed on request, no
// change of the exit status; named directly such a file is still refused. A name that is not UTF-8
// named on the command line is read. A failed write of the results exits 2 with a message.
TEST(NfeCommandLine, SkippedFilesRawNamesAndFailedWrites) {
    NAVIR_REQUIRE_BACKEND(testdb::kSqlite);
    const QString db = testdb::freshHostDatabase(testdb::kSqlite, true);
    {
        auto c = testdb::connect(testdb::kSqlite, db);
        c->execute(QStringLiteral("INSERT INTO NAVIR_MAT.DEPARA_SITUACAO_TRIBUTARIA (ID_DEPARA_ST, SEQUENCIAL_CATEGORIA_ENTRADA, "
                                  "CODIGO_ST_DE, CODIGO_ST_PARA) VALUES (70, 1, '20', '20')"), {});
    }
    QTemporaryDir dir;
    copy("nfe310.xml", dir.filePath(QStringLiteral("n310.xml")));  // every code translated by category 1 now
    write(dir.filePath(QStringLiteral("n310.pdf")), "%PDF-1.4\n");
    ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("sub"))));
    write(dir.filePath(QStringLiteral("sub/leia-me.txt")), "notas de novembro\n");
    struct Saida { int code; QList<QJsonObject> lines; QString err; };
    auto run = [&](const QStringList& args, const QString& stdoutFile = {}) {
        QProcess p;
        if (!stdoutFile.isEmpty()) p.setStandardOutputFile(stdoutFile);
        p.start(navir_paths::caminho(navir_paths::dbtool), QStringList{QStringLiteral("nfe"), db} + args);
        EXPECT_TRUE(p.waitForFinished(60000));
        Saida s{p.exitCode(), {}, QString::fromUtf8(p.readAllStandardError())};
        for (const QByteArray& l : p.readAllStandardOutput().split('\n'))
            if (!l.isEmpty()) s.lines << QJsonDocument::fromJson(l).object();
        return s;
    };
    auto tipos = [](const Saida& s) {
        QStringList t;
        for (const QJsonObject& o : s.lines) t << o[QStringLiteral("tipo")].toString();
        return t;
    };
    const QString d = dir.path();
    struct C { const char* caso; QStringList args; int code; QStringList tipos; };
    const C cases[] = {
        {"resumo", {QStringLiteral("1"), d, QStringLiteral("--resumo")}, 0, {QStringLiteral("resumo")}},
        {"resumo com a lista", {QStringLiteral("1"), d, QStringLiteral("--resumo"), QStringLiteral("--lista-ignorados")}, 0,
         {QStringLiteral("resumo"), QStringLiteral("ignorado"), QStringLiteral("ignorado")}},
        {"por item", {QStringLiteral("1"), d}, 0, {QStringLiteral("nfe"), QStringLiteral("item"), QStringLiteral("item")}},
        // per item, each file in its place: n310.pdf, n310.xml, sub/leia-me.txt
        {"por item com a lista", {QStringLiteral("1"), d, QStringLiteral("--lista-ignorados")}, 0,
         {QStringLiteral("ignorado"), QStringLiteral("nfe"), QStringLiteral("item"), QStringLiteral("item"), QStringLiteral("ignorado")}},
        {"sugestão com a lista", {QStringLiteral("--sugere"), d, QStringLiteral("--lista-ignorados")}, -1,
         {QStringLiteral("sugestao"), QStringLiteral("ignorado"), QStringLiteral("ignorado")}},
        {"PDF pelo nome", {QStringLiteral("1"), dir.filePath(QStringLiteral("n310.pdf")), QStringLiteral("--resumo")}, 1,
         {QStringLiteral("resumo"), QStringLiteral("erro")}},
    };
    for (const C& c : cases) {
        SCOPED_TRACE(c.caso);
        const Saida s = run(c.args);
        if (c.code >= 0) {
            EXPECT_EQ(s.code, c.code) << s.err.toStdString();
        }
        EXPECT_EQ(tipos(s), c.tipos);
        for (const QJsonObject& o : s.lines) {
            if (o[QStringLiteral("tipo")].toString() == u"ignorado") {
                EXPECT_TRUE(o[QStringLiteral("arquivo")].toString().endsWith(u".pdf") || o[QStringLiteral("arquivo")].toString().endsWith(u".txt"));
            } else if (o[QStringLiteral("tipo")].toString() == u"resumo" && c.code == 0) {
                EXPECT_EQ(o[QStringLiteral("arquivos")].toInt(), 1);
                EXPECT_EQ(o[QStringLiteral("arquivos_recusados")].toInt(), 0);
                EXPECT_EQ(o[QStringLiteral("arquivos_ignorados")].toInt(), 2);
            }
        }
    }

    // a name that is not UTF-8, named directly (the bytes through the shell, as a terminal passes them)
    ASSERT_TRUE(QFile::copy(dir.filePath(QStringLiteral("n310.xml")), QStringLiteral("%1/x.tmp").arg(d)));
    ASSERT_EQ(std::rename(QFile::encodeName(d + QStringLiteral("/x.tmp")).constData(), (QFile::encodeName(d) + "/nota\xE7\xE3o.xml").constData()), 0);
    {
        QProcess p;
        p.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("exec \"$0\" nfe \"$1\" 1 \"$2/$(printf 'nota\\347\\343o.xml')\" --resumo"),
                                            navir_paths::caminho(navir_paths::dbtool), db, d});
        ASSERT_TRUE(p.waitForFinished(60000));
        const QString err = QString::fromUtf8(p.readAllStandardError());
        EXPECT_EQ(p.exitCode(), 0) << err.toStdString();
        const QJsonObject head = QJsonDocument::fromJson(p.readAllStandardOutput().split('\n').front()).object();
        EXPECT_EQ(head[QStringLiteral("arquivos_lidos")].toInt(), 1);
        EXPECT_EQ(head[QStringLiteral("arquivos_recusados")].toInt(), 0);
    }

    // the results to a full device: an error, said in Portuguese, in every mode
    for (const QStringList& args : {QStringList{QStringLiteral("1"), d, QStringLiteral("--resumo")}, QStringList{QStringLiteral("1"), d},
                                    QStringList{QStringLiteral("--sugere"), d}}) {
        SCOPED_TRACE(args.join(u' ').toStdString());
        const Saida s = run(args, QStringLiteral("/dev/full"));
        EXPECT_EQ(s.code, 2);
        EXPECT_TRUE(s.err.contains(QStringLiteral("não foi possível gravar o resultado na saída padrão"))) << s.err.toStdString();
    }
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
