#include "TestPaths.h"
#include "nfe/NfeReader.h"
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QString filePath(const char* name) { return navir_paths::caminho(navir_paths::nfeFiles, "/") + QLatin1String(name); }

QByteArray fileBytes(const char* name) {
    QFile f(filePath(name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return f.readAll();
}

// The message a refused file gets, or "" when it is read.
QString refusal(const QByteArray& xml, const nfe::Limits& limits = {}) {
    try {
        nfe::read(xml, limits);
        return {};
    } catch (const nfe::ReadError& e) {
        return e.message();
    }
}

} // namespace

struct LayoutCase {
    const char* file;
    const char* versao;
    bool proc;
    const char* modFrete;
    QStringList tPag;
    const char* crt;
    size_t items;
};

TEST(NfeReader, ReadsTheHeaderOfEachLayout) {
    const LayoutCase cases[] = {
        {"nfe400_proc_misto.xml", "4.00", true, "1", {QStringLiteral("15")}, "3", 4},
        {"nfe400_grupos_icms.xml", "4.00", false, "0", {QStringLiteral("15")}, "1", 21},
        {"nfe310.xml", "3.10", true, "9", {QStringLiteral("01")}, "3", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const nfe::Invoice inv = nfe::readFile(filePath(c.file));
        EXPECT_EQ(inv.versao, QLatin1String(c.versao));
        EXPECT_EQ(inv.comProtocolo, c.proc);
        EXPECT_EQ(inv.chave, QStringLiteral("35261012345678000195550010000012341000012345"));
        EXPECT_EQ(inv.nNF, QStringLiteral("1234"));
        EXPECT_EQ(inv.serie, QStringLiteral("1"));
        EXPECT_EQ(inv.dhEmi, QStringLiteral("2026-10-05T10:20:30-03:00"));
        EXPECT_EQ(inv.emitCnpj, QStringLiteral("12345678000195"));
        EXPECT_TRUE(inv.emitCpf.isEmpty());
        EXPECT_EQ(inv.emitNome, QStringLiteral("FORNECEDOR DE TESTE LTDA"));
        EXPECT_EQ(inv.natOp, QStringLiteral("VENDA DE MERCADORIA"));
        EXPECT_EQ(inv.tpNF, QStringLiteral("1"));
        EXPECT_EQ(inv.finNFe, QStringLiteral("1"));
        EXPECT_EQ(inv.crt, QLatin1String(c.crt));
        EXPECT_EQ(inv.modFrete, QLatin1String(c.modFrete));
        EXPECT_EQ(inv.tPag, c.tPag);
        EXPECT_EQ(inv.items.size(), c.items);
        for (const auto& it : inv.items) EXPECT_TRUE(it.ok()) << it.problems.join(u' ').toStdString();
    }
}

struct ItemCase {
    int nItem;
    const char *cfop, *icmsGroup, *cst, *csosn, *ipiGroup, *cstIpi, *pisGroup, *cstPis, *cofinsGroup, *cstCofins;
};

TEST(NfeReader, ReadsAnIssuerWithCpfAndBlanksAroundTexts) {
    QByteArray xml = fileBytes("nfe310.xml");
    xml.replace("<CNPJ>12345678000195</CNPJ>", "<CPF>12345678909</CPF>");
    xml.replace("<CFOP>5102</CFOP>", "<CFOP>\n  5102  </CFOP>");
    const nfe::Invoice inv = nfe::read(xml);
    EXPECT_EQ(inv.emitCpf, QStringLiteral("12345678909"));
    EXPECT_TRUE(inv.emitCnpj.isEmpty());
    EXPECT_EQ(inv.items.at(0).cfop, QStringLiteral("5102"));
    EXPECT_TRUE(inv.items.at(0).ok());
}

TEST(NfeReader, ReadsTheCodesOfEachItemWithEveryIpiAndPisCofinsGroup) {
    const ItemCase cases[] = {
        {1, "5102", "ICMS00", "00", "", "IPITrib", "50", "PISAliq", "01", "COFINSAliq", "01"},
        {2, "6102", "ICMS10", "10", "", "IPINT", "52", "PISQtde", "03", "COFINSQtde", "03"},
        {3, "5405", "ICMS60", "60", "", "", "", "PISNT", "04", "COFINSNT", "06"},
        {4, "5949", "ICMS90", "90", "", "IPITrib", "99", "PISOutr", "99", "COFINSOutr", "99"},
    };
    const nfe::Invoice inv = nfe::readFile(filePath("nfe400_proc_misto.xml"));
    ASSERT_EQ(inv.items.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        const auto& it = inv.items[i];
        SCOPED_TRACE(c.nItem);
        EXPECT_EQ(it.nItem, c.nItem);
        EXPECT_EQ(it.cProd, QStringLiteral("P%1").arg(c.nItem, 4, 10, QLatin1Char('0')));
        EXPECT_EQ(it.xProd, QStringLiteral("PRODUTO DE TESTE %1").arg(c.nItem));
        EXPECT_EQ(it.ncm, QStringLiteral("84719012"));
        EXPECT_EQ(it.cfop, QLatin1String(c.cfop));
        EXPECT_EQ(it.orig, QStringLiteral("0"));
        EXPECT_EQ(it.icmsGroup, QLatin1String(c.icmsGroup));
        EXPECT_EQ(it.cstIcms, QLatin1String(c.cst));
        EXPECT_EQ(it.csosn, QLatin1String(c.csosn));
        EXPECT_EQ(it.ipiGroup, QLatin1String(c.ipiGroup));
        EXPECT_EQ(it.cstIpi, QLatin1String(c.cstIpi));
        EXPECT_EQ(it.pisGroup, QLatin1String(c.pisGroup));
        EXPECT_EQ(it.cstPis, QLatin1String(c.cstPis));
        EXPECT_EQ(it.cofinsGroup, QLatin1String(c.cofinsGroup));
        EXPECT_EQ(it.cstCofins, QLatin1String(c.cstCofins));
    }
}

TEST(NfeReader, ReadsEveryIcmsAndCsosnGroup) {
    struct G { const char *group, *cst, *csosn; };
    const G groups[] = {{"ICMS00", "00", ""},    {"ICMS02", "02", ""},    {"ICMS10", "10", ""},    {"ICMS15", "15", ""},
                        {"ICMS20", "20", ""},    {"ICMS30", "30", ""},    {"ICMS40", "41", ""},    {"ICMS51", "51", ""},
                        {"ICMS53", "53", ""},    {"ICMS60", "60", ""},    {"ICMS61", "61", ""},    {"ICMS70", "70", ""},
                        {"ICMS90", "90", ""},    {"ICMSPart", "10", ""},  {"ICMSST", "41", ""},    {"ICMSSN101", "", "101"},
                        {"ICMSSN102", "", "102"}, {"ICMSSN201", "", "201"}, {"ICMSSN202", "", "202"}, {"ICMSSN500", "", "500"},
                        {"ICMSSN900", "", "900"}};
    const nfe::Invoice inv = nfe::readFile(filePath("nfe400_grupos_icms.xml"));
    ASSERT_EQ(inv.items.size(), std::size(groups));
    for (size_t i = 0; i < std::size(groups); ++i) {
        const auto& it = inv.items[i];
        SCOPED_TRACE(groups[i].group);
        EXPECT_EQ(it.icmsGroup, QLatin1String(groups[i].group));
        EXPECT_EQ(it.cstIcms, QLatin1String(groups[i].cst));
        EXPECT_EQ(it.csosn, QLatin1String(groups[i].csosn));
        EXPECT_EQ(it.icmsCode(), QLatin1String(*groups[i].csosn ? groups[i].csosn : groups[i].cst));
        EXPECT_EQ(it.orig, QString::number(i % 9));
    }
}

TEST(NfeReader, KeepsTheGoodItemsAndMarksTheBadOnes) {
    const nfe::Invoice inv = nfe::readFile(filePath("nfe400_itens_com_erro.xml"));
    const char* expected[] = {"", "Item 2 sem CFOP.", "Item 3: CFOP \"51X2\" inválido.", "Item 4 sem grupo de ICMS.",
                              "Número de item (nItem) inválido: \"\".", "Item 1 repetido na NF-e."};
    ASSERT_EQ(inv.items.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(inv.items[i].problems.join(u' '), QString::fromUtf8(expected[i]));
    }
    EXPECT_EQ(inv.items[4].cfop, QStringLiteral("6102"));  // a marked item keeps what it does carry
}

TEST(NfeReader, RefusesHostileAndForeignFilesWithAClearMessage) {
    struct C { const char *file, *message; };
    const C cases[] = {
        {"hostil_dtd_entidade.xml", "O XML traz uma declaração DTD"},
        {"hostil_entidade_externa.xml", "O XML traz uma declaração DTD"},
        {"hostil_nao_xml.xml", "O arquivo não é um XML válido"},
        {"hostil_truncado.xml", "O arquivo XML está incompleto ou danificado"},
        {"hostil_nao_nfe.xml", "O arquivo não é uma NF-e (elemento raiz <cteProc>)."},
        {"hostil_namespace_errado.xml", "O elemento <NFe> não está no namespace da NF-e"},
        {"hostil_sem_namespace.xml", "O elemento <NFe> não está no namespace da NF-e"},
        {"hostil_versao_200.xml", "Versão de leiaute da NF-e não suportada: \"2.00\" (aceitas: 3.10 e 4.00)."},
        {"hostil_sem_itens.xml", "A NF-e não tem itens (det)."},
        // an item in a foreign namespace is no NF-e item, however it is shaped
        {"hostil_det_namespace_estranho.xml",
         "O elemento <e:det> (namespace \"urn:evil\") dentro de infNFe não pertence à NF-e; o arquivo foi recusado."},
        // a code split by markup is neither joined nor cut
        {"hostil_cfop_com_elemento.xml",
         "O valor de <CFOP> traz o elemento <b> dentro dele; um valor simples da NF-e só tem texto e o arquivo foi recusado."},
        // one invoice per file: a second one would go unseen
        {"hostil_dois_infnfe.xml", "A NF-e traz mais de um elemento infNFe; só um é permitido e o arquivo foi recusado."},
        {"hostil_proc_duas_nfe.xml", "O nfeProc traz mais de um elemento NFe; só um é permitido e o arquivo foi recusado."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const QString m = refusal(fileBytes(c.file));
        EXPECT_TRUE(m.startsWith(QString::fromUtf8(c.message))) << m.toStdString();
    }
    EXPECT_EQ(refusal(QByteArray("  \n")), QStringLiteral("O arquivo está vazio; não é uma NF-e."));
    // the external entity's target never shows in anything the reader gives back
    EXPECT_FALSE(refusal(fileBytes("hostil_entidade_externa.xml")).contains(QStringLiteral("root:")));
}

// A file cut short anywhere says so, in Portuguese; whatever else the cut leaves missing (the
// layout version, the items) is explained by it.
TEST(NfeReader, AFileCutShortSaysItIsIncomplete) {
    const QByteArray whole = fileBytes("nfe310.xml");
    const int tag = int(whole.indexOf("<infNFe"));
    const int versao = int(whole.indexOf("versao=\"3.10\" Id="));
    ASSERT_GT(tag, 0);
    ASSERT_GT(versao, tag);
    const struct { const char* name; int size; } cases[] = {
        {"in the declaration", 20},
        {"inside the infNFe tag, before its version", versao + 4},
        {"just after the infNFe tag", int(whole.indexOf('>', tag)) + 1},
        {"in the middle of the items", int(whole.indexOf("<det ")) + 40},
        {"without its last >", int(whole.lastIndexOf('>'))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString m = refusal(whole.left(c.size));
        EXPECT_TRUE(m.startsWith(QStringLiteral("O arquivo XML está incompleto ou danificado"))) << m.toStdString();
        EXPECT_FALSE(m.contains(QStringLiteral("Premature"))) << m.toStdString();
    }
    // a cut file whose version the reader has not met yet in full
    QByteArray semVersao = whole.left(int(whole.indexOf("<det ")) + 40);
    semVersao.replace("versao=\"3.10\" Id=", "Id=");
    const QString m = refusal(semVersao);
    EXPECT_TRUE(m.startsWith(QStringLiteral("O arquivo XML está incompleto ou danificado"))) << m.toStdString();
}

TEST(NfeReader, CapsSizeDepthAndItemCount) {
    const QByteArray good = fileBytes("nfe400_proc_misto.xml");
    nfe::Limits small;
    small.maxBytes = good.size() - 1;
    EXPECT_TRUE(refusal(good, small).startsWith(QStringLiteral("O arquivo tem "))) << refusal(good, small).toStdString();
    small.maxBytes = good.size();
    EXPECT_EQ(refusal(good, small), QString());

    // the same limit is checked on the file before it is read
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("grande.xml"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(good);
    f.close();
    small.maxBytes = 100;
    EXPECT_THROW(nfe::readFile(path, small), nfe::ReadError);

    QByteArray deep = good;
    const QByteArray nest = QByteArray("<a>").repeated(40) + "x" + QByteArray("</a>").repeated(40);
    deep.replace("<infAdic>", "<infAdic>" + nest);
    EXPECT_EQ(refusal(deep), QStringLiteral("O XML tem elementos aninhados em mais de 32 níveis; o arquivo foi recusado."));
    QByteArray shallow = good;
    shallow.replace("<infAdic>", "<infAdic>" + QByteArray("<a>").repeated(10) + "x" + QByteArray("</a>").repeated(10));
    EXPECT_EQ(refusal(shallow), QString());

    const int start = good.indexOf("<det ");
    const int end = good.indexOf("<total>");
    const QByteArray one = good.mid(start, good.indexOf("</det>", start) + 6 - start);
    QByteArray many = good.left(start) + one.repeated(991) + good.mid(end);
    EXPECT_EQ(refusal(many), QStringLiteral("A NF-e tem mais de 990 itens, o máximo do leiaute."));
    many = good.left(start) + one.repeated(990) + good.mid(end);
    EXPECT_EQ(refusal(many), QString());
}

TEST(NfeReader, ReadsPredefinedEntitiesAndCharacterReferencesInTexts) {
    QByteArray xml = fileBytes("nfe400_proc_misto.xml");
    xml.replace("FORNECEDOR DE TESTE LTDA", "A &amp; B COM&#201;RCIO &lt;LTDA&gt;");
    EXPECT_EQ(nfe::read(xml).emitNome, QStringLiteral("A & B COMÉRCIO <LTDA>"));
    xml.replace("A &amp; B", "A &desconhecida; B");
    EXPECT_TRUE(refusal(xml).startsWith(QStringLiteral("O arquivo não é um XML válido")));
}

// What a reader is told about a refused file reads as text: sizes in megabytes, not byte counts, and
// Qt's own XML message without a second full stop.
TEST(NfeReader, RefusalsReadAsText) {
    // the suite's language is given back at the end: the tests after this one read amounts in it
    const QLocale suite;
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    EXPECT_EQ(refusal(QByteArray(60017900, ' ')), QStringLiteral("O arquivo tem 57 MB, acima do limite de 16 MB para uma NF-e."));
    QLocale::setDefault(QLocale::c());
    const QString m = refusal("isto não é XML");
    EXPECT_TRUE(m.startsWith(QStringLiteral("O arquivo não é um XML válido (linha 1, coluna "))) << m.toStdString();
    EXPECT_TRUE(m.endsWith(QStringLiteral(").")) && !m.contains(QStringLiteral(".)"))) << m.toStdString();
    QLocale::setDefault(suite);
}
