// navir-dbtool dfe configura | busca | lista | exporta against the stand-in, on both backends; the
// exported folder through navir-dbtool nfe --resumo and --sugere.
#include "TestPaths.h"
#include "Standin.h"
#include "backend.h"
#include "dfe/Armazem.h"
#include <QJsonArray>

using namespace standin;

namespace {
struct Saida {
    int status = -1;
    QList<QJsonObject> linhas;
    QString erro;
};
Saida dbtool(const QStringList& args, bool senha = true) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (senha) env.insert(QStringLiteral("NAVIR_CERTIFICADO_SENHA"), QString::fromLatin1(kSenha));
    else env.remove(QStringLiteral("NAVIR_CERTIFICADO_SENHA"));
    p.setProcessEnvironment(env);
    p.start(navir_paths::caminho(navir_paths::dbtool), args);
    p.waitForFinished(300000);
    Saida s;
    s.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    for (const QByteArray& l : p.readAllStandardOutput().split('\n'))
        if (!l.trimmed().isEmpty()) s.linhas << QJsonDocument::fromJson(l).object();
    s.erro = QString::fromUtf8(p.readAllStandardError());
    return s;
}
} // namespace

class DfeLinha : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        backend_ = GetParam();
        NAVIR_REQUIRE_BACKEND(backend_);
        path_ = testdb::freshHostDatabase(backend_, true);
    }
    void TearDown() override {
        if (!path_.isEmpty()) testdb::dropHostDatabase(backend_, path_);
    }
    QStringList configura(const QString& url, const QString& cnpj = kCnpj) {
        return {QStringLiteral("dfe"), QStringLiteral("configura"), path_, QStringLiteral("--empresa"), QStringLiteral("1"),
                QStringLiteral("--cnpj"), cnpj, QStringLiteral("--ambiente"), QStringLiteral("2"), QStringLiteral("--url"), url,
                QStringLiteral("--certificado"), cert("cliente.pfx"), QStringLiteral("--ca"), cert("ca.pem")};
    }
    QStringList cmd(const char* acao) {
        return {QStringLiteral("dfe"), QLatin1String(acao), path_, QStringLiteral("--empresa"), QStringLiteral("1")};
    }
    std::string backend_;
    QString path_;
};

TEST_P(DfeLinha, ConfigureFetchListExportAndSummarise) {
    Servico svc;
    // bad settings: status 2, the reason, nothing stored
    struct Ruim { QStringList args; const char* mensagem; };
    const Ruim ruins[] = {
        {configura(svc.url(), QStringLiteral("98765432000199")), "não é válido"},
        {configura(QStringLiteral("http://127.0.0.1:1/ws")), "não é um endereço https://"},
        {QStringList(configura(svc.url())).replaceInStrings(cert("cliente.pfx"), QStringLiteral("/nao/existe.pfx")), "não existe"},
        {[&] { QStringList a = configura(svc.url()); a[a.indexOf(QStringLiteral("--ambiente")) + 1] = QStringLiteral("3"); return a; }(),
         "ambiente deve ser 1"},
    };
    for (const Ruim& r : ruins) {
        const Saida s = dbtool(r.args);
        EXPECT_EQ(s.status, 2) << r.mensagem;
        ASSERT_FALSE(s.linhas.isEmpty()) << r.mensagem << s.erro.toStdString();
        EXPECT_TRUE(s.linhas.last().value(QStringLiteral("mensagem")).toString().contains(QString::fromUtf8(r.mensagem)))
            << s.linhas.last().value(QStringLiteral("mensagem")).toString().toStdString();
    }
    EXPECT_EQ(dbtool(cmd("busca")).status, 2);  // not configured yet
    const Saida cfg = dbtool(configura(svc.url()));
    ASSERT_EQ(cfg.status, 0) << cfg.erro.toStdString();
    EXPECT_EQ(cfg.linhas.last().value(QStringLiteral("cUFAutor")).toInt(), 35);  // from the company's state

    const int total = 60;
    for (int i = 1; i <= total; ++i) svc.documento(i, i % 3 ? nfeProc(chave(i)) : resNFe(chave(i), 10 * i));
    const Saida semSenha = dbtool(cmd("busca"), false);
    EXPECT_EQ(semSenha.status, 2);
    EXPECT_EQ(svc.chamadas(), 0);
    const Saida b = dbtool(cmd("busca"));
    ASSERT_EQ(b.status, 0) << b.erro.toStdString();
    const QJsonObject fim = b.linhas.last();
    EXPECT_EQ(fim.value(QStringLiteral("situacao")).toString(), QStringLiteral("concluida"));
    EXPECT_EQ(fim.value(QStringLiteral("ultNSU")).toString(), dfe::nsu15(total));
    EXPECT_EQ(fim.value(QStringLiteral("maxNSU")).toString(), dfe::nsu15(total));
    const QDateTime proxima = QDateTime::fromString(fim.value(QStringLiteral("proxima_consulta")).toString(), Qt::ISODate);
    EXPECT_NEAR(double(proxima.toSecsSinceEpoch()), double(QDateTime::currentSecsSinceEpoch() + 3600), 120.0);
    EXPECT_EQ(fim.value(QStringLiteral("chamadas")).toInt(), 2);

    const Saida cedo = dbtool(cmd("busca"));
    EXPECT_EQ(cedo.status, 1);
    EXPECT_EQ(cedo.linhas.last().value(QStringLiteral("situacao")).toString(), QStringLiteral("aguardando"));
    EXPECT_EQ(cedo.linhas.last().value(QStringLiteral("proxima_consulta")), fim.value(QStringLiteral("proxima_consulta")));
    EXPECT_EQ(svc.chamadas(), 2);
    EXPECT_EQ(svc.violacoes(), "");

    const Saida l = dbtool(cmd("lista"));
    ASSERT_EQ(l.status, 0);
    int completas = 0, nfes = 0;
    for (const QJsonObject& o : l.linhas) {
        if (o.value(QStringLiteral("tipo")).toString() != QLatin1String("nfe")) continue;
        ++nfes;
        completas += o.value(QStringLiteral("situacao")).toString() == QLatin1String("completa");
    }
    EXPECT_EQ(nfes, total);
    EXPECT_EQ(completas, total - total / 3);
    EXPECT_EQ(l.linhas.last().value(QStringLiteral("tipo")).toString(), QStringLiteral("estado"));

    QTemporaryDir pasta;
    const Saida e = dbtool(cmd("exporta") << pasta.path());
    ASSERT_EQ(e.status, 0) << e.erro.toStdString();
    EXPECT_EQ(e.linhas.last().value(QStringLiteral("arquivos")).toInt(), completas);
    EXPECT_EQ(QDir(pasta.path()).entryList({QStringLiteral("*-nfe.xml")}, QDir::Files).size(), completas);

    const Saida resumo = dbtool({QStringLiteral("nfe"), path_, QStringLiteral("1"), pasta.path(), QStringLiteral("--resumo")});
    ASSERT_FALSE(resumo.linhas.isEmpty()) << resumo.erro.toStdString();
    EXPECT_EQ(resumo.linhas.first().value(QStringLiteral("tipo")).toString(), QStringLiteral("resumo"));
    EXPECT_EQ(resumo.linhas.first().value(QStringLiteral("arquivos_lidos")).toInt(), completas);
    EXPECT_EQ(resumo.linhas.first().value(QStringLiteral("arquivos_recusados")).toInt(), 0);
    const Saida sugere = dbtool({QStringLiteral("nfe"), path_, QStringLiteral("--sugere"), pasta.path()});
    int sugestoes = 0;
    for (const QJsonObject& o : sugere.linhas) sugestoes += o.value(QStringLiteral("tipo")).toString() == QLatin1String("sugestao");
    EXPECT_EQ(sugestoes, completas) << sugere.erro.toStdString();
}

// busca --chave: one key's documents (consChNFe); a key that is not one, or --nsu with it, is a
// usage error that calls nothing.
TEST_P(DfeLinha, FetchByAccessKey) {
    Servico svc;
    ASSERT_EQ(dbtool(configura(svc.url())).status, 0);
    const QString k = chaveComDigito(12);
    svc.documento(1, resNFe(chave(1), 10));
    svc.documento(2, resNFe(k, 120));
    svc.documento(3, nfeProc(k));
    auto porChave = [&](const QString& ch, QStringList extra = {}) { return dbtool(cmd("busca") << QStringLiteral("--chave") << ch << extra); };
    struct Ruim { QString chave; QStringList extra; const char* mensagem; };
    const Ruim ruins[] = {{chave(12), {}, "44 dígitos"},
                          {k.left(40), {}, "44 dígitos"},
                          {k, {QStringLiteral("--nsu"), QStringLiteral("2")}, "não os dois"}};
    for (const Ruim& r : ruins) {
        const Saida s = porChave(r.chave, r.extra);
        EXPECT_EQ(s.status, 2) << r.mensagem;
        ASSERT_FALSE(s.linhas.isEmpty()) << r.mensagem;
        EXPECT_TRUE(s.linhas.last().value(QStringLiteral("mensagem")).toString().contains(QString::fromUtf8(r.mensagem)))
            << s.linhas.last().value(QStringLiteral("mensagem")).toString().toStdString();
    }
    EXPECT_EQ(svc.chamadas(), 0);
    const Saida s = porChave(k);
    ASSERT_EQ(s.status, 0) << s.erro.toStdString();
    EXPECT_EQ(s.linhas.last().value(QStringLiteral("cStat")).toInt(), 138);
    EXPECT_EQ(s.linhas.last().value(QStringLiteral("novos")).toInt(), 2);
    EXPECT_EQ(svc.log("calls.log").last().value(QStringLiteral("tipo")).toString(), QStringLiteral("consChNFe"));
    const Saida l = dbtool(cmd("lista"));
    int nfes = 0;
    for (const QJsonObject& o : l.linhas)
        if (o.value(QStringLiteral("tipo")).toString() == QLatin1String("nfe")) {
            ++nfes;
            EXPECT_EQ(o.value(QStringLiteral("chave")).toString(), k);
            EXPECT_EQ(o.value(QStringLiteral("situacao")).toString(), QStringLiteral("completa"));
        }
    EXPECT_EQ(nfes, 1);
    EXPECT_EQ(svc.violacoes(), "");
}

INSTANTIATE_TEST_SUITE_P(Backends, DfeLinha, ::testing::ValuesIn(testdb::backends()), testdb::paramName);
