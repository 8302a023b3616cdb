// The 2026 consumption-tax reform in an NF-e: the IBSCBS and IS groups, their totals and the Simples
// Nacional credit through the reader; the CST IBS/CBS list, the credit and the header checks through
// the translation and the JSON, on both backends.
#include "TestPaths.h"
#include "NfeDbFixture.h"
#include "data/Database.h"
#include "data/DataSet.h"
#include "data/PgConnection.h"
#include "host/ClassificacaoCsv.h"
#include "host/HostDatabase.h"
#include "nfe/Translation.h"
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <cstring>
#include <sqlite3.h>

namespace {

QString filePath(const char* name) { return navir_paths::caminho(navir_paths::nfeFiles, "/") + QLatin1String(name); }

QByteArray fileBytes(const char* name) {
    QFile f(filePath(name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return f.readAll();
}

using K = nfe::CodeKind;
using S = nfe::CodeStatus;

class ReformaDb : public NfeDbFixture {
protected:
    nfe::Preview preview(const QByteArray& xml, double categoria = 1) { return nfe::translate(nfe::read(xml), nfe::loadCategoryLists(categoria)); }
    nfe::Preview preview(const char* file, double categoria = 1) { return preview(fileBytes(file), categoria); }
    // The reform's rows and tables, to see that a preview writes nothing.
    QString estado() {
        QStringList out;
        for (const char* t : {"NAVIR_MAT.DEPARA_IBS_CBS", "NAVIR_FIS.SITUACAO_TRIBUTARIA_IBS_CBS", "NAVIR_FIS.CLASSIFICACAO_TRIBUTARIA_IBS_CBS"})
            out << scalar(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(t));
        return out.join(u'/');
    }
};

const nfe::HeaderCheck* check(const nfe::Preview& p, const char* name) {
    for (const nfe::HeaderCheck& h : p.checks)
        if (h.name == QString::fromUtf8(name)) return &h;
    return nullptr;
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Backends, ReformaDb, ::testing::ValuesIn(testdb::backends()), testdb::paramName);

// One item per CST family, each group read into its values.
TEST(NfeReforma, ReadsEachFamilysGroup) {
    const nfe::Invoice inv = nfe::read(fileBytes("nfe2026_ibscbs.xml"));
    ASSERT_EQ(inv.items.size(), 7u);
    struct C { int item; const char *cst, *cls, *variant; bool reduced; double vBC, vIBS, vCBS, credIbs, credCbs; const char* cCredPres; };
    const C cases[] = {
        {1, "000", "000001", "gIBSCBS", false, 100, 0.10, 0.90, 0, 0, ""},       // taxed
        {2, "200", "200034", "gIBSCBS", true, 200, 0.08, 0.72, 0, 0, ""},        // reduced rate (gRed)
        {3, "410", "410001", "", false, 0, 0, 0, 0, 0, ""},                      // immune / not levied
        {4, "510", "510001", "gIBSCBS", false, 150, 0, 0, 0, 0, ""},             // deferred
        {5, "620", "620001", "gIBSCBSMono", false, 0, 5.00, 45.00, 0, 0, ""},    // single-phase
        {6, "410", "410014", "", false, 0, 0, 0, 3.00, 6.00, "1"},               // presumed credit
        {7, "000", "000001", "gIBSCBS", false, 50, 0.05, 0.45, 0, 0, ""},        // taxed, with the selective tax
    };
    for (const C& c : cases) {
        SCOPED_TRACE(c.item);
        const nfe::Item& it = inv.items[size_t(c.item - 1)];
        EXPECT_TRUE(it.ok()) << it.problems.join(u'\n').toStdString();
        EXPECT_TRUE(it.ibscbs.present);
        EXPECT_FALSE(it.ibscbs.faulty);
        EXPECT_EQ(it.ibscbs.cst, QLatin1String(c.cst));
        EXPECT_EQ(it.ibscbs.cClassTrib, QLatin1String(c.cls));
        EXPECT_EQ(it.ibscbs.variant, QLatin1String(c.variant));
        EXPECT_EQ(it.ibscbs.reduced, c.reduced);
        EXPECT_DOUBLE_EQ(it.ibscbs.vBC, c.vBC);
        EXPECT_DOUBLE_EQ(it.ibscbs.vIBS, c.vIBS);
        EXPECT_DOUBLE_EQ(it.ibscbs.vCBS, c.vCBS);
        EXPECT_DOUBLE_EQ(it.ibscbs.vCredPresIBS, c.credIbs);
        EXPECT_DOUBLE_EQ(it.ibscbs.vCredPresCBS, c.credCbs);
        EXPECT_EQ(it.ibscbs.cCredPres, QLatin1String(c.cCredPres));
        EXPECT_EQ(it.is.present, c.item == 7);
        EXPECT_FALSE(it.credSN);
    }
    EXPECT_DOUBLE_EQ(inv.items[0].ibscbs.pCBS, 0.9);
    EXPECT_EQ(inv.items[6].is.cst, QStringLiteral("000"));
    EXPECT_DOUBLE_EQ(inv.items[6].is.vIS, 2.50);
    const nfe::IbsCbsTotal& t = inv.ibscbsTot;
    EXPECT_TRUE(t.present);
    EXPECT_TRUE(t.problems.isEmpty()) << t.problems.join(u'\n').toStdString();
    EXPECT_DOUBLE_EQ(t.vBC, 800);
    EXPECT_DOUBLE_EQ(t.vIBS, 0.23);
    EXPECT_DOUBLE_EQ(t.vCBS, 2.07);
    EXPECT_DOUBLE_EQ(t.vCredPresIBS, 3);
    EXPECT_DOUBLE_EQ(t.vCredPresCBS, 6);
    EXPECT_TRUE(t.mono);
    EXPECT_DOUBLE_EQ(t.vIBSMono, 5);
    EXPECT_DOUBLE_EQ(t.vCBSMono, 45);
    EXPECT_DOUBLE_EQ(t.vIS, 2.50);
    EXPECT_EQ(inv.crt, QStringLiteral("3"));
}

// A Simples Nacional supplier: CRT 1, the ICMS credit of ICMSSN101, no IBS/CBS group.
TEST(NfeReforma, ReadsTheSimplesNacionalCredit) {
    const nfe::Invoice inv = nfe::read(fileBytes("nfe2026_simples.xml"));
    EXPECT_EQ(inv.crt, QStringLiteral("1"));
    ASSERT_EQ(inv.items.size(), 2u);
    EXPECT_TRUE(inv.items[0].credSN);
    EXPECT_DOUBLE_EQ(inv.items[0].pCredSN, 1.25);
    EXPECT_DOUBLE_EQ(inv.items[0].vCredICMSSN, 12.50);
    EXPECT_FALSE(inv.items[1].credSN);
    for (const nfe::Item& it : inv.items) {
        EXPECT_TRUE(it.ok());
        EXPECT_FALSE(it.ibscbs.present);
    }
    EXPECT_FALSE(inv.ibscbsTot.present);
}

// An NF-e from before the reform reads as it always did: no group, no total, no new fault.
TEST(NfeReforma, AnNfeWithoutTheGroupsReadsAsBefore) {
    for (const char* f : {"nfe400_proc_misto.xml", "nfe310.xml", "nfe400_grupos_icms.xml"}) {
        SCOPED_TRACE(f);
        const nfe::Invoice inv = nfe::read(fileBytes(f));
        EXPECT_FALSE(inv.ibscbsTot.present);
        for (const nfe::Item& it : inv.items) {
            EXPECT_FALSE(it.ibscbs.present);
            EXPECT_FALSE(it.is.present);
            for (const QString& p : it.problems) EXPECT_FALSE(p.contains(QStringLiteral("IBS"))) << p.toStdString();
        }
    }
}

// Bad input marks its item with a Portuguese reason; the other items read on.
TEST(NfeReforma, BadGroupsMarkTheirItemOnly) {
    const nfe::Invoice inv = nfe::read(fileBytes("nfe2026_itens_com_erro.xml"));
    ASSERT_EQ(inv.items.size(), 6u);
    struct C { int item; const char* problem; };
    const C cases[] = {
        {1, "Item 1: o CST do IBS/CBS \"00\" deve ter três dígitos."},
        {2, "Item 2: a classificação tributária 201034 não começa pelo CST 200."},
        {3, "Item 3: o valor IBSCBS/gIBSCBS/vIBS \"0,01\" não é um número decimal."},
        {4, "Item 4: o grupo IBSCBS aparece mais de uma vez."},
        {5, "Item 5: a classificação tributária \"00000A\" deve ter seis dígitos."},
    };
    for (const C& c : cases) {
        SCOPED_TRACE(c.item);
        const nfe::Item& it = inv.items[size_t(c.item - 1)];
        EXPECT_TRUE(it.problems.contains(QString::fromUtf8(c.problem))) << it.problems.join(u'\n').toStdString();
        EXPECT_TRUE(it.ibscbs.faulty);
        EXPECT_EQ(it.cfop, QStringLiteral("5102"));  // the rest of the item is read
    }
    EXPECT_TRUE(inv.items[5].ok()) << inv.items[5].problems.join(u'\n').toStdString();
    EXPECT_FALSE(inv.items[5].ibscbs.faulty);
    // a group twice is reported once, not once per element inside it
    EXPECT_EQ(inv.items[3].problems.size(), 1);
}

// A simple value of the reform's groups holding an element is refused like any other simple value
// of the NF-e, never read as an absent amount.
TEST(NfeReforma, AnAmountHoldingAnElementRefusesTheFile) {
    struct C { const char *de, *para, *valor, *filho; };
    const C cases[] = {
        {"<vIBS>0.10</vIBS>", "<vIBS><x>999.00</x></vIBS>", "vIBS", "x"},
        {"<vIBSUF>0.10</vIBSUF>", "<vIBSUF>0.10<y/></vIBSUF>", "vIBSUF", "y"},
        {"<vBCIBSCBS>800.00</vBCIBSCBS>", "<vBCIBSCBS><v>800.00</v></vBCIBSCBS>", "vBCIBSCBS", "v"},
        {"<vIS>2.50</vIS>\n      </ISTot>", "<vIS><z>2.50</z></vIS>\n      </ISTot>", "vIS", "z"},
    };
    const QByteArray base = fileBytes("nfe2026_ibscbs.xml");
    EXPECT_NO_THROW(nfe::read(base));
    for (const C& c : cases) {
        SCOPED_TRACE(c.para);
        QByteArray xml = base;
        const qsizetype at = xml.indexOf(c.de);
        ASSERT_GE(at, 0);
        xml.replace(at, qsizetype(std::strlen(c.de)), c.para);
        try {
            nfe::read(xml);
            ADD_FAILURE() << "the file was read";
        } catch (const nfe::ReadError& e) {
            EXPECT_EQ(e.message(), QStringLiteral("O valor de <%1> traz o elemento <%2> dentro dele; um valor simples da NF-e só tem texto e o "
                                                  "arquivo foi recusado.").arg(QLatin1String(c.valor), QLatin1String(c.filho)));
        }
    }
}

// Each item through demo category 1's CST IBS/CBS list: the entry's code, the reason, the credit.
TEST_P(ReformaDb, TranslatesEachItemWithItsCredit) {
    const QString antes = estado();
    const nfe::Preview p = preview("nfe2026_ibscbs.xml");
    ASSERT_EQ(p.items.size(), 7u);
    struct C { int item; S status; const char *to, *classPara, *credito; double ibs, cbs, row; const char* why; };
    const C cases[] = {
        {1, S::Translated, "000", "000001", "S", 0.10, 0.90, 1, "CST 000 (qualquer classificação)"},
        {2, S::Translated, "200", "200034", "S", 0.08, 0.72, 2, "classificação exata 200034"},
        {3, S::Translated, "410", "410001", "N", 0, 0, 3, "CST 410 (qualquer classificação)"},
        {4, S::Untranslated, "510", "510001", "N", 0, 0, 0, "crédito pelo padrão da tabela de CST (N)"},
        {5, S::Translated, "620", "620001", "N", 0, 0, 4, "CST 620"},
        {6, S::Translated, "410", "410014", "N", 0, 0, 3, "CST 410 (qualquer classificação)"},
        {7, S::Translated, "000", "000001", "S", 0.05, 0.45, 1, "lista CST IBS/CBS, CST 000 (qualquer classificação): 000"},
    };
    for (const C& c : cases) {
        SCOPED_TRACE(c.item);
        const nfe::CodeTranslation& t = p.items[size_t(c.item - 1)].code(K::IbsCbs);
        EXPECT_EQ(t.status, c.status);
        EXPECT_EQ(t.to, QLatin1String(c.to));
        EXPECT_EQ(t.classPara, QLatin1String(c.classPara));
        EXPECT_EQ(t.credito, QLatin1String(c.credito));
        EXPECT_DOUBLE_EQ(t.creditoIbs, c.ibs);
        EXPECT_DOUBLE_EQ(t.creditoCbs, c.cbs);
        EXPECT_EQ(t.rowKey, c.row);
        EXPECT_TRUE(t.reason.contains(QString::fromUtf8(c.why))) << t.reason.toStdString();
    }
    EXPECT_DOUBLE_EQ(p.creditoIbs, 0.23);
    EXPECT_DOUBLE_EQ(p.creditoCbs, 2.07);
    EXPECT_DOUBLE_EQ(p.creditoIcmsSn, 0);
    EXPECT_FALSE(p.items[3].fullyTranslated());  // 510 has no row
    EXPECT_TRUE(p.items[0].fullyTranslated());
    const nfe::HeaderCheck* tot = check(p, "Totais IBS/CBS");
    ASSERT_TRUE(tot);
    EXPECT_EQ(tot->status, nfe::CheckStatus::Ok) << tot->message.toStdString();
    EXPECT_EQ(estado(), antes);
}

// An exact classification wins over the row of its CST; "presumed credit only" credits gCredPresOper.
TEST_P(ReformaDb, AnExactClassificationWinsOverItsCst) {
    exec(QStringLiteral("INSERT INTO NAVIR_MAT.DEPARA_IBS_CBS (ID_DEPARA_IBS_CBS, SEQUENCIAL_CATEGORIA_ENTRADA, CODIGO_CST_DE, "
                        "CODIGO_CLASSIFICACAO_DE, CODIGO_CST_PARA, CODIGO_CLASSIFICACAO_PARA, CREDITO) VALUES (60, 1, '410', '410014', '410', '410014', 'P')"));
    exec(QStringLiteral("INSERT INTO NAVIR_MAT.DEPARA_IBS_CBS (ID_DEPARA_IBS_CBS, SEQUENCIAL_CATEGORIA_ENTRADA, CODIGO_CST_DE, "
                        "CODIGO_CLASSIFICACAO_DE, CODIGO_CST_PARA, CODIGO_CLASSIFICACAO_PARA, CREDITO) VALUES (61, 1, '510', NULL, '510', NULL, 'P')"));
    const nfe::Preview p = preview("nfe2026_ibscbs.xml");
    const nfe::CodeTranslation& exata = p.items[5].code(K::IbsCbs);
    EXPECT_EQ(exata.rowKey, 60);
    EXPECT_EQ(exata.credito, QStringLiteral("P"));
    EXPECT_DOUBLE_EQ(exata.creditoIbs, 3.00);
    EXPECT_DOUBLE_EQ(exata.creditoCbs, 6.00);
    EXPECT_TRUE(exata.reason.contains(QStringLiteral("classificação exata 410014"))) << exata.reason.toStdString();
    EXPECT_EQ(p.items[2].code(K::IbsCbs).rowKey, 3);  // 410001 still takes the CST's row
    // presumed credit only, on an item that carries none: no credit, and the reason says why
    const nfe::CodeTranslation& diferido = p.items[3].code(K::IbsCbs);
    EXPECT_EQ(diferido.status, S::Translated);
    EXPECT_DOUBLE_EQ(diferido.creditoIbs, 0);
    EXPECT_TRUE(diferido.reason.contains(QStringLiteral("não traz crédito presumido"))) << diferido.reason.toStdString();
    EXPECT_DOUBLE_EQ(p.creditoIbs, 3.23);
    EXPECT_DOUBLE_EQ(p.creditoCbs, 8.07);
}

// The header checks of the reform, each only where it applies.
TEST_P(ReformaDb, HeaderChecksOfPurposeKindAndTotals) {
    const QByteArray xml = fileBytes("nfe2026_ibscbs.xml");
    auto com = [&](const char* de, const char* para) {
        QByteArray x = xml;
        return x.replace(de, para);
    };
    struct C { const char* from; const char* to; double categoria; const char* check; nfe::CheckStatus status; const char* texto; };
    const C cases[] = {
        {"<finNFe>1</finNFe>", "<finNFe>5</finNFe>", 1, "Finalidade da NF-e", nfe::CheckStatus::Divergent, "NF-e de crédito (finNFe 5)"},
        {"<finNFe>1</finNFe>", "<finNFe>6</finNFe>", 1, "Finalidade da NF-e", nfe::CheckStatus::Divergent, "NF-e de débito (finNFe 6)"},
        {"<finNFe>1</finNFe>", "<finNFe>4</finNFe>", 1, "Finalidade da NF-e", nfe::CheckStatus::Divergent, "a categoria não é de devolução"},
        {"<finNFe>1</finNFe>", "<finNFe>4</finNFe>", 4, "Finalidade da NF-e", nfe::CheckStatus::Ok, "numa categoria de devolução"},
        {"<tpNF>1</tpNF>", "<tpNF>0</tpNF>", 1, "Tipo da NF-e", nfe::CheckStatus::Divergent, "nota de entrada (tpNF 0)"},
        {"<vCBS>2.07</vCBS>", "<vCBS>2.08</vCBS>", 1, "Totais IBS/CBS", nfe::CheckStatus::Divergent, "vCBS dos itens 2,07, no total 2,08"},
        {"<vIBSMono>5.00</vIBSMono>\n          <vCBSMono>45.00</vCBSMono>\n          <vIBSMonoReten>",
         "<vIBSMono>4.00</vIBSMono>\n          <vCBSMono>45.00</vCBSMono>\n          <vIBSMonoReten>", 1, "Totais IBS/CBS",
         nfe::CheckStatus::Divergent, "vIBSMono dos itens 5,00, no total 4,00"},
        {"<vCBS>2.07</vCBS>", "<vCBS>2,07</vCBS>", 1, "Totais IBS/CBS", nfe::CheckStatus::Divergent, "não é um número decimal"},
    };
    for (const C& c : cases) {
        SCOPED_TRACE(std::string(c.to) + " / categoria " + std::to_string(int(c.categoria)));
        const QByteArray x = com(c.from, c.to);
        ASSERT_NE(x, xml);
        const nfe::Preview p = preview(x, c.categoria);
        const nfe::HeaderCheck* h = check(p, c.check);
        ASSERT_TRUE(h);
        EXPECT_EQ(h->status, c.status) << h->message.toStdString();
        EXPECT_TRUE(h->message.contains(QString::fromUtf8(c.texto))) << h->message.toStdString();
    }
    // none of them on an ordinary sale, nor on an NF-e from before the reform
    const nfe::Preview normal = preview(xml);
    EXPECT_FALSE(check(normal, "Finalidade da NF-e"));
    EXPECT_FALSE(check(normal, "Tipo da NF-e"));
    const nfe::Preview antiga = preview("nfe400_proc_misto.xml");
    EXPECT_EQ(antiga.checks.size(), 3u);
    // the file written with wrong totals
    const nfe::Preview div = preview("nfe2026_totais_divergentes.xml");
    const nfe::HeaderCheck* h = check(div, "Totais IBS/CBS");
    ASSERT_TRUE(h);
    EXPECT_EQ(h->status, nfe::CheckStatus::Divergent);
    EXPECT_TRUE(h->message.contains(QStringLiteral("vIBS dos itens 0,18, no total 0,50"))) << h->message.toStdString();
    // items with IBS/CBS and no total
    QByteArray semTotal = xml;
    const int i = int(semTotal.indexOf("<IBSCBSTot>")), j = int(semTotal.indexOf("</IBSCBSTot>"));
    ASSERT_TRUE(i > 0 && j > i);
    semTotal.remove(i, j + int(strlen("</IBSCBSTot>")) - i);
    const nfe::HeaderCheck* falta = check(preview(semTotal), "Totais IBS/CBS");
    ASSERT_TRUE(falta);
    EXPECT_TRUE(falta->message.contains(QStringLiteral("não traz o total"))) << falta->message.toStdString();
}

// A faulty group is translated to nothing and gives no credit; the Simples credit is the invoice's.
TEST_P(ReformaDb, FaultyItemsGiveNoCreditAndSimplesCreditIsTotalled) {
    const QString antes = estado();
    const nfe::Preview p = preview("nfe2026_itens_com_erro.xml");
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i + 1);
        const nfe::CodeTranslation& t = p.items[size_t(i)].code(K::IbsCbs);
        EXPECT_EQ(t.status, S::Invalid);
        EXPECT_DOUBLE_EQ(t.creditoIbs + t.creditoCbs, 0);
        EXPECT_FALSE(p.items[size_t(i)].fullyTranslated());
    }
    EXPECT_TRUE(p.items[5].fullyTranslated());
    EXPECT_DOUBLE_EQ(p.creditoIbs, 0.01);
    EXPECT_DOUBLE_EQ(p.creditoCbs, 0.09);
    const nfe::Preview sn = preview("nfe2026_simples.xml");
    EXPECT_DOUBLE_EQ(sn.creditoIcmsSn, 12.50);
    EXPECT_EQ(sn.items[0].code(K::IbsCbs).status, S::Absent);
    EXPECT_EQ(estado(), antes);
}

// The JSON lines carry the item's IBS/CBS translation and credit and the invoice's credits.
TEST_P(ReformaDb, JsonCarriesTheTranslationAndTheCredits) {
    const QByteArrayList lines = nfe::jsonLines(preview("nfe2026_ibscbs.xml"), QStringLiteral("x.xml"));
    ASSERT_EQ(lines.size(), 8);
    const QJsonObject head = QJsonDocument::fromJson(lines[0]).object();
    EXPECT_DOUBLE_EQ(head[QStringLiteral("credito_ibs")].toDouble(), 0.23);
    EXPECT_DOUBLE_EQ(head[QStringLiteral("credito_cbs")].toDouble(), 2.07);
    EXPECT_DOUBLE_EQ(head[QStringLiteral("credito_icms_sn")].toDouble(), 0);
    EXPECT_DOUBLE_EQ(head[QStringLiteral("ibscbs_tot")].toObject()[QStringLiteral("v_cbs")].toDouble(), 2.07);
    const QJsonObject item2 = QJsonDocument::fromJson(lines[2]).object();
    const QJsonObject ibs = item2[QStringLiteral("ibs_cbs")].toObject();
    EXPECT_EQ(ibs[QStringLiteral("de")].toString(), QStringLiteral("200"));
    EXPECT_EQ(ibs[QStringLiteral("classificacao_de")].toString(), QStringLiteral("200034"));
    EXPECT_EQ(ibs[QStringLiteral("para")].toString(), QStringLiteral("200"));
    EXPECT_EQ(ibs[QStringLiteral("classificacao_para")].toString(), QStringLiteral("200034"));
    EXPECT_EQ(ibs[QStringLiteral("situacao")].toString(), QStringLiteral("traduzido"));
    EXPECT_EQ(ibs[QStringLiteral("credito")].toString(), QStringLiteral("destacado"));
    EXPECT_DOUBLE_EQ(ibs[QStringLiteral("credito_ibs")].toDouble(), 0.08);
    EXPECT_DOUBLE_EQ(ibs[QStringLiteral("credito_cbs")].toDouble(), 0.72);
    EXPECT_EQ(ibs[QStringLiteral("linha")].toDouble(), 2);
    EXPECT_TRUE(ibs[QStringLiteral("motivo")].toString().contains(QStringLiteral("classificação exata 200034")));
    EXPECT_TRUE(item2[QStringLiteral("ibscbs")].toObject()[QStringLiteral("reducao")].toBool());
    const QJsonObject item4 = QJsonDocument::fromJson(lines[4]).object();
    EXPECT_EQ(item4[QStringLiteral("ibs_cbs")].toObject()[QStringLiteral("situacao")].toString(), QStringLiteral("sem_traducao"));
    EXPECT_DOUBLE_EQ(QJsonDocument::fromJson(lines[7]).object()[QStringLiteral("is")].toObject()[QStringLiteral("v_is")].toDouble(), 2.50);
    // an NF-e from before the reform: the item says the group is absent, the invoice has no credit
    const QByteArrayList antigas = nfe::jsonLines(preview("nfe400_proc_misto.xml"), QStringLiteral("y.xml"));
    EXPECT_EQ(QJsonDocument::fromJson(antigas[1]).object()[QStringLiteral("ibs_cbs")].toObject()[QStringLiteral("situacao")].toString(),
              QStringLiteral("ausente"));
    EXPECT_FALSE(QJsonDocument::fromJson(antigas[0]).object().contains(QStringLiteral("ibscbs_tot")));
}

// The reform's tables on a new database, and on one built before them through the upgrade.
TEST_P(ReformaDb, ReferenceDataSeededAndAddedToAnOlderDatabase) {
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM NAVIR_FIS.SITUACAO_TRIBUTARIA_IBS_CBS")), QStringLiteral("18"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM NAVIR_FIS.CLASSIFICACAO_TRIBUTARIA_IBS_CBS")), QStringLiteral("24"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT CREDITO_ADQUIRENTE FROM NAVIR_FIS.SITUACAO_TRIBUTARIA_IBS_CBS WHERE CODIGO_SITUACAO_IBS_CBS = '800'")),
              QStringLiteral("T"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT REDUCAO_IBS FROM NAVIR_FIS.CLASSIFICACAO_TRIBUTARIA_IBS_CBS WHERE CODIGO_CLASSIFICACAO = '200034'")).toDouble(),
              60.0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM NAVIR_MAT.DEPARA_IBS_CBS WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 1")), QStringLiteral("4"));
    // a database of before the reform (and of before versions were recorded)
    db_.setHandle(nullptr);
    // (and of before the later steps' tables: the received NF-e's and their acknowledgement events)
    for (const char* t : {"NAVIR_FIS.DFE_MANIFESTACAO", "NAVIR_FIS.DFE_EVENTO_CONFIGURACAO",
                          "NAVIR_MAT.DEPARA_IBS_CBS", "NAVIR_FIS.CLASSIFICACAO_TRIBUTARIA_IBS_CBS", "NAVIR_FIS.SITUACAO_TRIBUTARIA_IBS_CBS",
                          "NAVIR.VERSAO_BANCO", "NAVIR_FIS.DFE_CONSULTA_PONTUAL", "NAVIR_FIS.DFE_LACUNA", "NAVIR_FIS.DFE_EVENTO",
                          "NAVIR_FIS.DFE_NFE", "NAVIR_FIS.DFE_DOCUMENTO", "NAVIR_FIS.DFE_CONTROLE", "NAVIR_FIS.DFE_CONFIGURACAO"})
        exec(QStringLiteral("DROP TABLE ") + QLatin1String(t));
    if (backend_ == testdb::kSqlite) {
        // the embedded file keeps its sequences in a table of its own
        conn_.reset();
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open(path_.toUtf8().constData(), &raw), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(raw, "DELETE FROM \"SYS.SEQ$\" WHERE NAME = 'NAVIR_MAT.SQ_DEPARA_IBS_CBS'", nullptr, nullptr, nullptr), SQLITE_OK);
        EXPECT_EQ(sqlite3_changes(raw), 1);
        // nor the change history: its triggers, then its tables
        std::string drops;
        sqlite3_exec(raw, "SELECT name FROM sqlite_master WHERE type = 'trigger' AND name LIKE 'NAVIR_MAT.TRH_%'",
                     [](void* out, int, char** v, char**) {
                         *static_cast<std::string*>(out) += std::string("DROP TRIGGER \"") + v[0] + "\";";
                         return 0;
                     }, &drops, nullptr);
        drops += "DROP TABLE \"NAVIR_MAT.HISTORICO_CATEGORIA_VALOR\"; DROP TABLE \"NAVIR_MAT.HISTORICO_CATEGORIA\"; "
                 "DROP TABLE \"NAVIR_MAT.HISTORICO_CAMPO\"; DROP TABLE \"NAVIR.HISTORICO_CONTEXTO\";";
        EXPECT_EQ(sqlite3_exec(raw, drops.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(raw);
        sqlite3_close(raw);
    } else {
        exec(QStringLiteral("DROP SEQUENCE NAVIR_MAT.SQ_DEPARA_IBS_CBS"));
        // nor the change history
        auto* pg = dynamic_cast<data::PgConnection*>(conn_.get());
        ASSERT_NE(pg, nullptr);
        pg->executeNative(QStringLiteral(
            "DROP TABLE navir_mat.historico_categoria_valor, navir_mat.historico_categoria, navir_mat.historico_campo, navir.historico_contexto CASCADE; "
            "DROP FUNCTION navir_mat.historico_registra() CASCADE; DROP FUNCTION navir_mat.historico_imutavel() CASCADE; "
            "DROP FUNCTION navir_mat.historico_texto(jsonb); DROP SEQUENCE navir_mat.sq_historico_categoria"));
        conn_.reset();
    }
    EXPECT_THROW(host::refreshReferenceData(path_), host::VersionError);  // its tables come with the upgrade
    const host::UpgradeResult r = host::upgradeHostDatabase(path_);
    EXPECT_EQ(r.from, 2);
    EXPECT_EQ(r.referenceRows, 42);  // 18 CSTs and 24 classifications
    conn_ = testdb::connect(backend_, path_);
    db_.setHandle(conn_.get());
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM NAVIR_MAT.DEPARA_IBS_CBS")), QStringLiteral("0"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT NAVIR_MAT.SQ_DEPARA_IBS_CBS.NEXTVAL FROM DUAL")), QStringLiteral("1000"));
    const nfe::Preview p = preview("nfe2026_ibscbs.xml");
    EXPECT_EQ(p.items[0].code(K::IbsCbs).status, S::Untranslated);
    EXPECT_EQ(host::refreshReferenceData(path_), 0);
}

// refdata --cclasstrib: columns by header name, extras ignored; a bad row anywhere refuses the file
// with every bad line named, and nothing is written.
TEST_P(ReformaDb, LoadsAPublishedClassificationTable) {
    QTemporaryDir dir;
    auto escreve = [&](const char* name, const char* text) {
        QFile f(dir.filePath(QLatin1String(name)));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        return f.fileName();
    };
    const QString antes = estado();
    struct Ruim { const char* text; QStringList errors; };
    const Ruim ruins[] = {
        {"codigo,cst,nome\n200099,200,Novo\n201001,200,Prefixo errado\n12345,123,Curto\n",
         {QStringLiteral("Linha 3: o código 201001 não começa pelo seu CST 200."),
          QStringLiteral("Linha 4: código \"12345\" não tem seis dígitos.")}},
        {"codigo,cst,nome,reducao_ibs\n200099,200,Novo,sessenta\n", {QStringLiteral("Linha 2: reducao_ibs \"sessenta\" não é um percentual de 0 a 100.")}},
        {"codigo,cst,nome\n200099,200,Novo\n200099,200,De novo\n", {QStringLiteral("Linha 3: código 200099 repetido (já na linha 2).")}},
        {"codigo,nome\n200099,Novo\n", {QStringLiteral("Linha 1: o cabeçalho não tem a(s) coluna(s) cst.")}},
        {"codigo,cst,nome\n999001,999,CST que não existe\n", {QStringLiteral("Linha 2: CST 999 não cadastrado na tabela de CST do IBS/CBS.")}},
        {"codigo,cst,nome\n\"200099\",200,\"Nome em\nduas linhas\"\n20009X,200,Letra\n", {QStringLiteral("Linha 4: código \"20009X\" não tem seis dígitos.")}},
    };
    db_.setHandle(nullptr);
    conn_.reset();
    for (const Ruim& r : ruins) {
        SCOPED_TRACE(r.text);
        try {
            host::loadClassificacaoCsv(path_, escreve("ruim.csv", r.text));
            ADD_FAILURE() << "the file was taken";
        } catch (const host::ClassificacaoError& e) {
            EXPECT_EQ(e.errors(), r.errors);
        }
    }
    // a published file: semicolons, other column names and order, extra columns, a new code and a changed one
    EXPECT_EQ(host::loadClassificacaoCsv(path_, escreve("ok.csv", "\xEF\xBB\xBFNota;CST-IBS/CBS;cClassTrib;Descricao;pRedIBS;pRedCBS\n"
                                                                  "x;200;200099;Nova classificação;40,5;40\n"
                                                                  "y;200;200034;Alimentos (Anexo VII) - revisado;60;60\n"))
                  .gravadas,
              2);
    conn_ = testdb::connect(backend_, path_);
    db_.setHandle(conn_.get());
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM NAVIR_FIS.CLASSIFICACAO_TRIBUTARIA_IBS_CBS")), QStringLiteral("25"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT NOME FROM NAVIR_FIS.CLASSIFICACAO_TRIBUTARIA_IBS_CBS WHERE CODIGO_CLASSIFICACAO = '200099'")),
              QStringLiteral("Nova classificação"));
    // read as a whole number: the text of a decimal follows the locale
    EXPECT_EQ(scalar(QStringLiteral("SELECT REDUCAO_IBS * 10 FROM NAVIR_FIS.CLASSIFICACAO_TRIBUTARIA_IBS_CBS WHERE CODIGO_CLASSIFICACAO = '200099'")),
              QStringLiteral("405"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT NOME FROM NAVIR_FIS.CLASSIFICACAO_TRIBUTARIA_IBS_CBS WHERE CODIGO_CLASSIFICACAO = '200034'")),
              QStringLiteral("Alimentos (Anexo VII) - revisado"));
    EXPECT_NE(estado(), antes);
}

// The CSV dialect, strictly: quotes only around whole cells (doubled inside), every row as many
// cells as the header, UTF-8 or else Windows-1252. A file with any row the dialect refuses is refused
// whole, each bad row named by its line in order, and nothing is written; a good one is stored as the
// file holds it.
TEST_P(ReformaDb, ReadsTheCsvDialectStrictly) {
    QTemporaryDir dir;
    auto escreve = [&](const QByteArray& bytes) {
        QFile f(dir.filePath(QStringLiteral("tabela.csv")));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        return f.fileName();
    };
    struct Ruim { const char* caso; QByteArray bytes; std::vector<const char*> erros; };
    const Ruim ruins[] = {
        // an inch mark in an unquoted name: no longer the rest of the file as one name
        {"aspas soltas", "codigo;cst;nome\n200097;200;Tubos de 2\" de diametro\n200099;200;Outro\n",
         {"Linha 2: a célula 3 tem aspas no meio do texto"}},
        // an unquoted comma in a name: one cell more than the header
        {"célula a mais", "codigo,cst,nome\n200099,200,Tubos, conexões\n200034,200,Ok\n",
         {"Linha 2: 4 célula(s), e o cabeçalho tem 3"}},
        {"célula a menos", "codigo;cst;nome\n200099;200\n", {"Linha 2: 2 célula(s), e o cabeçalho tem 3"}},
        {"texto depois das aspas", "codigo;cst;nome\n200099;200;\"Tubos de 2\" de diametro\"\n",
         {"Linha 2: a célula 3 tem texto depois das aspas que a fecham"}},
        {"aspas que não fecham", "codigo;cst;nome\n200034;200;Ok\n200099;200;\"Tubos\n200098;200;x\n",
         {"Linha 3: as aspas que abrem a célula 3 não se fecham até o fim do arquivo"}},
        {"várias linhas ruins", "codigo,cst,nome\n200099,200,a\"b\n12345,123,Curto\n200098,200,x,y\n",
         {"Linha 2: a célula 3 tem aspas", "Linha 3: código \"12345\" não tem seis dígitos", "Linha 4: 4 célula(s)"}},
        {"nem UTF-8 nem Windows-1252", "codigo;cst;nome\n200099;200;Tubo\x81\n",
         {"Linha 2: o byte 0x81 não é texto em UTF-8 nem em Windows-1252"}},
        {"caractere de controle", QByteArray("codigo;cst;nome\n200099;200;a") + QByteArray(1, '\0') + "b\n", {"Linha 2: o arquivo traz o caractere de controle 0x00"}},
        {"cabeçalho", "cod\"igo;cst;nome\n200099;200;x\n", {"Linha 1 (cabeçalho): a célula 1 tem aspas"}},
    };
    const QString antes = estado();
    const QString nome200034 = scalar(QStringLiteral("SELECT NOME FROM NAVIR_FIS.CLASSIFICACAO_TRIBUTARIA_IBS_CBS WHERE CODIGO_CLASSIFICACAO = '200034'"));
    db_.setHandle(nullptr);
    conn_.reset();
    for (const Ruim& r : ruins) {
        SCOPED_TRACE(r.caso);
        try {
            host::loadClassificacaoCsv(path_, escreve(r.bytes));
            ADD_FAILURE() << "the file was taken";
        } catch (const host::ClassificacaoError& e) {
            ASSERT_EQ(e.errors().size(), qsizetype(r.erros.size())) << e.what();
            for (size_t i = 0; i < r.erros.size(); ++i)
                EXPECT_TRUE(e.errors()[qsizetype(i)].startsWith(QString::fromUtf8(r.erros[i]))) << e.errors()[qsizetype(i)].toStdString();
        }
    }
    conn_ = testdb::connect(backend_, path_);
    db_.setHandle(conn_.get());
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM NAVIR_FIS.CLASSIFICACAO_TRIBUTARIA_IBS_CBS WHERE CODIGO_CLASSIFICACAO IN "
                                    "('200097', '200099', '200098')")),
              QStringLiteral("0"));
    EXPECT_EQ(estado(), antes);
    EXPECT_EQ(scalar(QStringLiteral("SELECT NOME FROM NAVIR_FIS.CLASSIFICACAO_TRIBUTARIA_IBS_CBS WHERE CODIGO_CLASSIFICACAO = '200034'")), nome200034);

    struct Boa { const char* caso; QByteArray bytes; bool windows1252; const char* nome; };
    const Boa boas[] = {
        // what a spreadsheet saves: Windows-1252, accents and a dash stored as such, not as U+FFFD
        {"Windows-1252", "codigo;cst;nome\r\n200099;200;Classifica\xE7\xE3o \x96 a\xE7o e \x93tubos\x94\r\n", true,
         "Classificação – aço e “tubos”"},
        {"aspas dobradas", "\xEF\xBB\xBF" "codigo,cst,nome\n200099,200,\"Tubos de 2\"\" de diâmetro, aço\"\n\n", false,
         "Tubos de 2\" de diâmetro, aço"},
    };
    for (const Boa& b : boas) {
        SCOPED_TRACE(b.caso);
        db_.setHandle(nullptr);
        conn_.reset();
        const host::ClassificacaoCarga c = host::loadClassificacaoCsv(path_, escreve(b.bytes));
        EXPECT_EQ(c.gravadas, 1);
        EXPECT_EQ(c.windows1252, b.windows1252);
        conn_ = testdb::connect(backend_, path_);
        db_.setHandle(conn_.get());
        EXPECT_EQ(scalar(QStringLiteral("SELECT NOME FROM NAVIR_FIS.CLASSIFICACAO_TRIBUTARIA_IBS_CBS WHERE CODIGO_CLASSIFICACAO = '200099'")),
                  QString::fromUtf8(b.nome));
    }
}

// navir-dbtool: the same credits from the command line, and the loader's refusal with its lines.
TEST(NfeReformaCommandLine, GivesTheCreditsAndRefusesABadTable) {
    NAVIR_REQUIRE_BACKEND(testdb::kSqlite);
    const QString db = testdb::freshHostDatabase(testdb::kSqlite, true);
    QProcess p;
    p.start(navir_paths::caminho(navir_paths::dbtool), {QStringLiteral("nfe"), db, QStringLiteral("1"), filePath("nfe2026_ibscbs.xml"),
                                           filePath("nfe2026_simples.xml")});
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 1);  // 510 has no row in category 1
    QList<QJsonObject> heads;
    for (const QByteArray& l : p.readAllStandardOutput().split('\n')) {
        const QJsonObject o = QJsonDocument::fromJson(l).object();
        if (o[QStringLiteral("tipo")].toString() == u"nfe") heads << o;
    }
    ASSERT_EQ(heads.size(), 2);
    EXPECT_DOUBLE_EQ(heads[0][QStringLiteral("credito_ibs")].toDouble(), 0.23);
    EXPECT_DOUBLE_EQ(heads[0][QStringLiteral("credito_cbs")].toDouble(), 2.07);
    EXPECT_DOUBLE_EQ(heads[1][QStringLiteral("credito_icms_sn")].toDouble(), 12.50);

    QTemporaryDir dir;
    QFile f(dir.filePath(QStringLiteral("c.csv")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("codigo,cst,nome\n200099,200,Ok\n201001,200,Prefixo\n");
    f.close();
    QProcess r;
    r.start(navir_paths::caminho(navir_paths::dbtool), {QStringLiteral("refdata"), db, QStringLiteral("--cclasstrib"), f.fileName()});
    ASSERT_TRUE(r.waitForFinished(60000));
    EXPECT_EQ(r.exitCode(), 1);
    const QString err = QString::fromUtf8(r.readAllStandardError());
    EXPECT_TRUE(err.contains(QStringLiteral("nada foi gravado"))) << err.toStdString();
    EXPECT_TRUE(err.contains(QStringLiteral("Linha 3: o código 201001 não começa pelo seu CST 200."))) << err.toStdString();
    {
        auto c = testdb::connect(testdb::kSqlite, db);
        data::Database d;
        d.setDatabaseName(QStringLiteral("Data_Base"));
        d.setHandle(c.get());
        data::Query q;
        q.setDatabaseName(QStringLiteral("Data_Base"));
        q.SQL().setText(QStringLiteral("SELECT COUNT(*) FROM NAVIR_FIS.CLASSIFICACAO_TRIBUTARIA_IBS_CBS WHERE CODIGO_CLASSIFICACAO = '200099'"));
        q.Open();
        EXPECT_EQ(q.Fields(0).AsInteger(), 0);
        d.setHandle(nullptr);
    }
    testdb::dropHostDatabase(testdb::kSqlite, db);
}
