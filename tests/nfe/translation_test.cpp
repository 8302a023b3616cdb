#include "TestPaths.h"
#include "NfeDbFixture.h"
#include "data/Database.h"
#include "data/DataSet.h"
#include "host/HostDatabase.h"
#include "nfe/Translation.h"
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QString filePath(const char* name) { return navir_paths::caminho(navir_paths::nfeFiles, "/") + QLatin1String(name); }

// The preview of a test file through a category of the demo database.
class NfeDb : public NfeDbFixture {
protected:
    nfe::Preview preview(const char* file, double categoria = 1) {
        return nfe::translate(nfe::readFile(filePath(file)), nfe::loadCategoryLists(categoria));
    }
};

using K = nfe::CodeKind;
using S = nfe::CodeStatus;

nfe::Item item(int n, const char* cfop, const char* icms, const char* ipi = "", const char* pis = "", const char* cofins = "") {
    nfe::Item it;
    it.nItem = n;
    it.cfop = QLatin1String(cfop);
    it.icmsGroup = QStringLiteral("ICMS00");
    (QLatin1String(icms).size() == 3 ? it.csosn : it.cstIcms) = QLatin1String(icms);
    it.cstIpi = QLatin1String(ipi);
    it.cstPis = QLatin1String(pis);
    it.cstCofins = QLatin1String(cofins);
    return it;
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Backends, NfeDb, ::testing::ValuesIn(testdb::backends()), testdb::paramName);

// Each code of each item of the mixed file, through the demo category 1's lists.
TEST_P(NfeDb, TranslatesEachCodeWithItsReason) {
    struct C { int item; K kind; S status; const char *from, *to; double row; };
    const C cases[] = {
        {1, K::Cfop, S::Translated, "5102", "1102", 1},     {1, K::CstIcms, S::Translated, "00", "90", 1},
        {1, K::CstIpi, S::Translated, "50", "00", 1},       {1, K::CstPis, S::Translated, "01", "50", 1},
        {1, K::CstCofins, S::Translated, "01", "50", 1},
        {2, K::Cfop, S::Translated, "6102", "2102", 2},     {2, K::CstIcms, S::Translated, "10", "60", 2},
        {2, K::CstIpi, S::Translated, "52", "02", 2},       {2, K::CstPis, S::Untranslated, "03", "03", 0},
        {2, K::CstCofins, S::Untranslated, "03", "03", 0},
        {3, K::Cfop, S::Translated, "5405", "1403", 3},     {3, K::CstIcms, S::Untranslated, "60", "60", 0},
        {3, K::CstIpi, S::Absent, "", "", 0},
        // PIS/COFINS compared as numbers: '04' → ' 70' and '06' → the row stored as '6'
        {3, K::CstPis, S::Translated, "04", "70", 3},       {3, K::CstCofins, S::Translated, "06", "73", 2},
        {4, K::Cfop, S::Untranslated, "5949", "5949", 0},   {4, K::CstIpi, S::Translated, "99", "49", 3},
    };
    const nfe::Preview p = preview("nfe400_proc_misto.xml");
    ASSERT_EQ(p.items.size(), 4u);
    EXPECT_EQ(p.descricaoCategoria, QStringLiteral("COMPRA PARA COMERCIALIZAÇÃO"));
    for (const auto& c : cases) {
        const nfe::CodeTranslation& t = p.items[size_t(c.item - 1)].code(c.kind);
        SCOPED_TRACE(QStringLiteral("item %1 %2").arg(c.item).arg(nfe::kindName(c.kind)).toStdString());
        EXPECT_EQ(t.status, c.status);
        EXPECT_EQ(t.from, QLatin1String(c.from));
        EXPECT_EQ(t.to, QLatin1String(c.to));
        EXPECT_EQ(t.rowKey, c.row);
        if (c.status == S::Translated) {
            EXPECT_TRUE(t.reason.startsWith(QStringLiteral("lista "))) << t.reason.toStdString();
            EXPECT_FALSE(t.descricaoDe.isEmpty());
            EXPECT_FALSE(t.descricaoPara.isEmpty());
        }
        if (c.status == S::Untranslated) {
            EXPECT_TRUE(t.reason.startsWith(QStringLiteral("sem tradução nesta categoria"))) << t.reason.toStdString();
        }
    }
    // the row named as the editor's list shows it (FROM → TO), never by its internal key
    EXPECT_EQ(p.items[0].code(K::Cfop).reason, QStringLiteral("lista CFOP: 5102 → 1102"));
    EXPECT_EQ(p.items[0].code(K::Cfop).descricaoPara, scalar(QStringLiteral("SELECT NOME FROM NAVIR_MAT.NATUREZA_OPERACAO WHERE CODIGO_NATUREZA_OPERACAO = 1102")));
    // an exit CFOP left untranslated is the booking error it would be; a translated one is not
    EXPECT_TRUE(p.items[3].code(K::Cfop).bookingError);
    EXPECT_FALSE(p.items[0].code(K::Cfop).bookingError);
    EXPECT_EQ(p.fullyTranslatedCount(), 1);
    EXPECT_TRUE(p.anyUntranslated());
    ASSERT_EQ(p.checks.size(), 3u);
    EXPECT_EQ(p.checks[0].status, nfe::CheckStatus::Ok);         // modFrete 1 = "F"
    EXPECT_EQ(p.checks[1].status, nfe::CheckStatus::Ok);         // tPag 15 = "15"
    EXPECT_EQ(p.checks[2].status, nfe::CheckStatus::Divergent);  // item 4: 5949
    EXPECT_EQ(p.checks[2].nfeValue, QStringLiteral("4"));
}

// Rows are read as the editor lists them: a row whose code left the code table translates nothing,
// and of two rows for one code the first (lowest key) counts.
TEST_P(NfeDb, ReadsTheListsAsTheEditorShowsThem) {
    nfe::Invoice inv;
    inv.items = {item(1, "9999", "99"), item(2, "5102", "00")};
    exec(QStringLiteral("INSERT INTO NAVIR_MAT.DEPARA_NATUREZA_OPERACAO (ID_DEPARA_NATUREZA_OPERACAO, SEQUENCIAL_CATEGORIA_ENTRADA, "
                        "CODIGO_NATUREZA_OPERACAO_DE, CODIGO_NATUREZA_OPERACAO_PARA) VALUES (50, 1, 5102, 1403)"));
    const nfe::Preview p = nfe::translate(inv, nfe::loadCategoryLists(1));
    // demo rows 4 (CFOP 9999) and 4 (CST '99') are stored but their FROM code is no code
    EXPECT_EQ(p.items[0].code(K::Cfop).status, S::Untranslated);
    EXPECT_EQ(p.items[0].code(K::CstIcms).status, S::Untranslated);
    EXPECT_EQ(p.items[1].code(K::Cfop).to, QStringLiteral("1102"));
    EXPECT_EQ(p.items[1].code(K::Cfop).rowKey, 1);
    EXPECT_EQ(p.items[1].code(K::Cfop).reason,
              QStringLiteral("lista CFOP: 5102 → 1102 (a lista tem outras linhas para o mesmo código, que não valem: 5102 → 1403)"));
    // other categories' rows never count
    const nfe::Preview p4 = nfe::translate(inv, nfe::loadCategoryLists(4));
    EXPECT_EQ(p4.items[1].code(K::Cfop).status, S::Untranslated);
}

// A Simples Nacional issuer's CSOSN goes through the CST ICMS list once the code table has it.
TEST_P(NfeDb, TranslatesACsosnIntoACst) {
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM NAVIR_FIS.SITUACAO_TRIBUTARIA WHERE CODIGO_SITUACAO_TRIBUTARIA IN "
                                    "('101','102','103','201','202','203','300','400','500','900','02','15','53','61')")),
              QStringLiteral("14"));
    exec(QStringLiteral("INSERT INTO NAVIR_MAT.DEPARA_SITUACAO_TRIBUTARIA (ID_DEPARA_ST, SEQUENCIAL_CATEGORIA_ENTRADA, CODIGO_ST_DE, "
                        "CODIGO_ST_PARA) VALUES (60, 1, '101', '90')"));
    exec(QStringLiteral("INSERT INTO NAVIR_MAT.DEPARA_SITUACAO_TRIBUTARIA (ID_DEPARA_ST, SEQUENCIAL_CATEGORIA_ENTRADA, CODIGO_ST_DE, "
                        "CODIGO_ST_PARA) VALUES (61, 1, '61', '60')"));
    const nfe::Preview p = preview("nfe400_grupos_icms.xml");
    int translated = 0;
    for (const auto& t : p.items) {
        const auto& c = t.code(K::CstIcms);
        if (t.item.icmsGroup == u"ICMSSN101") { EXPECT_EQ(c.to, QStringLiteral("90")); }
        if (t.item.icmsGroup == u"ICMS61") { EXPECT_EQ(c.to, QStringLiteral("60")); }
        if (t.item.icmsGroup == u"ICMSSN102") { EXPECT_EQ(c.status, S::Untranslated); }
        translated += c.status == S::Translated ? 1 : 0;
    }
    // 00, 10 and ICMSPart's 10, 41 twice (ICMS40, ICMSST), 101, 61
    EXPECT_EQ(translated, 7);
    EXPECT_EQ(p.checks[0].status, nfe::CheckStatus::Divergent);  // modFrete 0 = "C", the category has "F"
}

TEST_P(NfeDb, ChecksFreightAndPaymentAgainstTheCategory) {
    struct C { const char* modFrete; const char* tipoFrete; QStringList tPag; const char* forma; nfe::CheckStatus frete, pgto; };
    using CS = nfe::CheckStatus;
    const C cases[] = {
        {"0", "C", {QStringLiteral("15")}, "15", CS::Ok, CS::Ok},
        {"1", "C", {QStringLiteral("01"), QStringLiteral("15")}, "15", CS::Divergent, CS::Divergent},
        {"9", "9", {}, "15", CS::Ok, CS::NotApplicable},
        {"", "F", {QStringLiteral("99")}, "99", CS::NotApplicable, CS::Ok},
        {"2", nullptr, {QStringLiteral("01")}, nullptr, CS::NotApplicable, CS::NotApplicable},
    };
    nfe::Invoice inv;
    inv.items = {item(1, "5102", "00")};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.modFrete);
        data::Query u;
        u.setDatabaseName(QStringLiteral("Data_Base"));
        u.SQL().setText(QStringLiteral("UPDATE NAVIR_MAT.CATEGORIA_NOTA_ENTRADA SET TIPO_FRETE = :T, FORMA_PGTO_SEFAZ = :F "
                                       "WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 1"));
        u.ParamByName(QStringLiteral("T")).setValue(c.tipoFrete ? QVariant(QString::fromLatin1(c.tipoFrete)) : QVariant());
        u.ParamByName(QStringLiteral("F")).setValue(c.forma ? QVariant(QString::fromLatin1(c.forma)) : QVariant());
        u.ExecSQL();
        inv.modFrete = QLatin1String(c.modFrete);
        inv.tPag = c.tPag;
        const nfe::Preview p = nfe::translate(inv, nfe::loadCategoryLists(1));
        EXPECT_EQ(p.checks[0].status, c.frete) << p.checks[0].message.toStdString();
        EXPECT_EQ(p.checks[1].status, c.pgto) << p.checks[1].message.toStdString();
        EXPECT_FALSE(p.checks[0].message.isEmpty());
        EXPECT_FALSE(p.checks[1].message.isEmpty());
    }
}

TEST_P(NfeDb, MarkedItemsAndUnknownCategories) {
    const nfe::Preview p = preview("nfe400_itens_com_erro.xml");
    ASSERT_EQ(p.items.size(), 6u);
    EXPECT_TRUE(p.items[0].fullyTranslated());
    EXPECT_FALSE(p.items[1].fullyTranslated());                      // no CFOP
    EXPECT_EQ(p.items[1].code(K::Cfop).status, S::Absent);
    EXPECT_EQ(p.items[2].code(K::Cfop).status, S::Invalid);          // "51X2"
    EXPECT_FALSE(p.items[4].fullyTranslated());                      // its codes translate, its nItem is missing
    EXPECT_EQ(p.items[4].code(K::Cfop).status, S::Translated);
    EXPECT_EQ(p.fullyTranslatedCount(), 1);
    try {
        nfe::loadCategoryLists(999);
        FAIL() << "no error for a missing category";
    } catch (const nfe::CategoryError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Categoria 999 não encontrada."));
    }
}

// An older host database gets the new codes through the same seeding, keeping its own rows.
TEST_P(NfeDb, ReseedingAddsMissingCodesAndKeepsRows) {
    const QString codes = QStringLiteral("('101','102','103','201','202','203','300','400','500','900','02','15','53','61')");
    exec(QStringLiteral("DELETE NAVIR_FIS.SITUACAO_TRIBUTARIA WHERE CODIGO_SITUACAO_TRIBUTARIA IN ") + codes);
    exec(QStringLiteral("UPDATE NAVIR_FIS.SITUACAO_TRIBUTARIA SET DESCRICAO = 'TEXTO DA CASA' WHERE CODIGO_SITUACAO_TRIBUTARIA = '00'"));
    exec(QStringLiteral("INSERT INTO NAVIR_FIS.SITUACAO_TRIBUTARIA (CODIGO_SITUACAO_TRIBUTARIA, DESCRICAO) VALUES ('ZZ', 'PROPRIO')"));
    exec(QStringLiteral("DELETE NAVIR_MAT.ESTADO WHERE UF = 'SP'"));
    exec(QStringLiteral("DROP TABLE REFDATA.CSOSN"));  // built before the CSOSN file existed
    const QString before = scalar(QStringLiteral("SELECT COUNT(*) FROM NAVIR_FIS.SITUACAO_TRIBUTARIA"));
    const QString cfops = scalar(QStringLiteral("SELECT COUNT(*) FROM NAVIR_MAT.NATUREZA_OPERACAO"));

    EXPECT_EQ(host::refreshReferenceData(path_), 15);  // 10 CSOSN, 4 fuel CSTs, SP
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM NAVIR_FIS.SITUACAO_TRIBUTARIA WHERE CODIGO_SITUACAO_TRIBUTARIA IN ") + codes),
              QStringLiteral("14"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM NAVIR_FIS.SITUACAO_TRIBUTARIA")), QString::number(before.toInt() + 14));
    EXPECT_EQ(scalar(QStringLiteral("SELECT DESCRICAO FROM NAVIR_FIS.SITUACAO_TRIBUTARIA WHERE CODIGO_SITUACAO_TRIBUTARIA = '00'")),
              QStringLiteral("TEXTO DA CASA"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT DESCRICAO FROM NAVIR_FIS.SITUACAO_TRIBUTARIA WHERE CODIGO_SITUACAO_TRIBUTARIA = 'ZZ'")),
              QStringLiteral("PROPRIO"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT DESCRICAO FROM NAVIR_FIS.SITUACAO_TRIBUTARIA WHERE CODIGO_SITUACAO_TRIBUTARIA = '101'")),
              QStringLiteral("Tributada pelo Simples Nacional com permissão de crédito"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM NAVIR_MAT.NATUREZA_OPERACAO")), cfops);
    EXPECT_EQ(host::refreshReferenceData(path_), 0);  // a second run finds nothing to add
}

// A preview changes nothing of the category or its lists.
TEST_P(NfeDb, APreviewWritesNothing) {
    auto state = [this] {
        QStringList out;
        for (const char* t : {"NAVIR_MAT.DEPARA_NATUREZA_OPERACAO", "NAVIR_MAT.DEPARA_SITUACAO_TRIBUTARIA",
                              "NAVIR_MAT.DEPARA_SITUACAO_TRIBUTARIA_IPI", "NAVIR_MAT.DEPARA_ST_PIS_COFINS"})
            out << scalar(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(t));
        out << scalar(QStringLiteral("SELECT TIPO_FRETE || FORMA_PGTO_SEFAZ FROM NAVIR_MAT.CATEGORIA_NOTA_ENTRADA WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 1"));
        return out.join(u'/');
    };
    const QString before = state();
    preview("nfe400_proc_misto.xml");
    preview("nfe400_grupos_icms.xml");
    EXPECT_EQ(state(), before);
    EXPECT_FALSE(conn_->inTransaction());
}

// navir-dbtool nfe: JSON lines per file and item, exit 1 while some code has no translation.
TEST(NfeCommandLine, PrintsJsonLinesAndFailsOnUntranslatedCodes) {
    NAVIR_REQUIRE_BACKEND(testdb::kSqlite);
    const QString db = testdb::freshHostDatabase(testdb::kSqlite, true);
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
    EXPECT_EQ(run({QStringLiteral("1"), filePath("nfe400_proc_misto.xml")}, &lines), 1);
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[0][QStringLiteral("tipo")].toString(), QStringLiteral("nfe"));
    EXPECT_EQ(lines[0][QStringLiteral("itens_traduzidos")].toInt(), 1);
    EXPECT_EQ(lines[1][QStringLiteral("cfop")].toObject()[QStringLiteral("para")].toString(), QStringLiteral("1102"));
    EXPECT_TRUE(lines[4][QStringLiteral("cfop")].toObject()[QStringLiteral("erro_lancamento")].toBool());

    // every code of the 3.10 file translated once CST 20 has its row: exit 0
    {
        auto c = testdb::connect(testdb::kSqlite, db);
        c->execute(QStringLiteral("INSERT INTO NAVIR_MAT.DEPARA_SITUACAO_TRIBUTARIA (ID_DEPARA_ST, SEQUENCIAL_CATEGORIA_ENTRADA, "
                                  "CODIGO_ST_DE, CODIGO_ST_PARA) VALUES (70, 1, '20', '20')"), {});
    }
    EXPECT_EQ(run({QStringLiteral("1"), filePath("nfe310.xml")}), 0);

    // a folder: each file in name order, the refused ones as error lines
    lines.clear();
    EXPECT_EQ(run({QStringLiteral("1"), navir_paths::caminho(navir_paths::nfeFiles)}, &lines), 1);
    int errors = 0, heads = 0;
    for (const auto& o : lines) {
        errors += o[QStringLiteral("tipo")].toString() == u"erro" ? 1 : 0;
        heads += o[QStringLiteral("tipo")].toString() == u"nfe" ? 1 : 0;
    }
    const int files = QDir(navir_paths::caminho(navir_paths::nfeFiles)).entryList({QStringLiteral("*.xml")}).size();
    EXPECT_EQ(errors, QDir(navir_paths::caminho(navir_paths::nfeFiles)).entryList({QStringLiteral("hostil_*.xml")}).size());
    EXPECT_EQ(heads + errors, files);

    EXPECT_EQ(run({QStringLiteral("999"), filePath("nfe310.xml")}), 2);  // unknown category
    testdb::dropHostDatabase(testdb::kSqlite, db);
}

// The summary asks for no texts: every code comes out the same, only its reason and descriptions
// are left empty.
TEST_P(NfeDb, WithoutReasonsEveryCodeTranslatesTheSame) {
    int codes = 0, reasonsLeft = 0, described = 0;
    for (const char* file : {"nfe400_proc_misto.xml", "nfe400_grupos_icms.xml", "nfe400_itens_com_erro.xml", "nfe310.xml",
                             "nfe2026_ibscbs.xml", "nfe2026_simples.xml", "nfe2026_itens_com_erro.xml", "nfe2026_totais_divergentes.xml"}) {
        const nfe::Invoice inv = nfe::readFile(filePath(file));
        for (double categoria : {1.0, 2.0, 4.0}) {
            const nfe::CategoryLists lists = nfe::loadCategoryLists(categoria);
            const nfe::Preview built = nfe::translate(inv, lists);
            const nfe::Preview left = nfe::translate(inv, lists, nfe::Reasons::Left);
            ASSERT_EQ(built.items.size(), left.items.size()) << file;
            EXPECT_EQ(built.fullyTranslatedCount(), left.fullyTranslatedCount()) << file;
            for (size_t i = 0; i < built.items.size(); ++i)
                for (size_t k = 0; k < nfe::kCodeKinds; ++k) {
                    const nfe::CodeTranslation &b = built.items[i].codes[k], &l = left.items[i].codes[k];
                    const QString where = QStringLiteral("%1 categoria %2 item %3 código %4").arg(QLatin1String(file)).arg(categoria).arg(i).arg(k);
                    EXPECT_EQ(b.status, l.status) << qPrintable(where);
                    EXPECT_EQ(b.from, l.from) << qPrintable(where);
                    EXPECT_EQ(b.to, l.to) << qPrintable(where);
                    EXPECT_EQ(b.rowKey, l.rowKey) << qPrintable(where);
                    EXPECT_EQ(b.bookingError, l.bookingError) << qPrintable(where);
                    EXPECT_EQ(b.classPara, l.classPara) << qPrintable(where);
                    EXPECT_EQ(b.credito, l.credito) << qPrintable(where);
                    EXPECT_EQ(b.creditoIbs, l.creditoIbs) << qPrintable(where);
                    EXPECT_EQ(b.creditoCbs, l.creditoCbs) << qPrintable(where);
                    EXPECT_TRUE(l.reason.isEmpty()) << qPrintable(where);
                    EXPECT_TRUE(l.descricaoDe.isEmpty() && l.descricaoPara.isEmpty()) << qPrintable(where);
                    ++codes;
                    reasonsLeft += b.reason.isEmpty() ? 0 : 1;
                    described += b.descricaoDe.isEmpty() ? 0 : 1;
                }
            EXPECT_EQ(built.creditoIbs, left.creditoIbs) << file;
            EXPECT_EQ(built.creditoCbs, left.creditoCbs) << file;
        }
    }
    EXPECT_GT(codes, 100);
    EXPECT_EQ(reasonsLeft, codes);  // with reasons, every code has one
    EXPECT_GT(described, 50);       // and a translated code its descriptions
}
