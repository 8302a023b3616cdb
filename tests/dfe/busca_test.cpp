// Fetch runs against the stand-in service, on both backends: pages, the hour, kills at random
// points, two sessions, merged duplicates, bad documents, gaps and every fault of the transport.
#include "Standin.h"
#include "backend.h"
#include "dfe/Distribuicao.h"
#include "host/HostDatabase.h"
#include <QTemporaryDir>
#include <QThread>
#include <random>
#include <set>

using namespace standin;

namespace {

// The month the stand-in hands out, by NSU; what the database must hold afterwards follows from it.
struct Mes {
    std::map<qint64, QByteArray> xml;            // NSU -> document
    std::map<qint64, const char*> especiais;     // NSU -> extension (raw: not gzip; bomb: 64 MB)
    std::set<QString> chaves, completas, canceladas;
    std::set<qint64> lacunas;
    std::set<std::pair<QString, QString>> eventos;
    void resumo(qint64 nsu, int n, int cSit = 1) {
        xml[nsu] = resNFe(chave(n), 100.0 + n, cSit);
        chaves.insert(chave(n));
        if (cSit == 3) canceladas.insert(chave(n));
    }
    void completa(qint64 nsu, int n) {
        xml[nsu] = nfeProc(chave(n));
        chaves.insert(chave(n));
        completas.insert(chave(n));
    }
    void evento(qint64 nsu, int n, bool resumo) {
        xml[nsu] = resumo ? resEvento(chave(n), QStringLiteral("110111"), 1, QStringLiteral("Cancelamento"))
                          : procEvento(chave(n), QStringLiteral("110111"), 1, QStringLiteral("Cancelamento"));
        eventos.insert({chave(n), QStringLiteral("110111")});
        canceladas.insert(chave(n));
    }
    qint64 documentos() const { return qint64(xml.size() + especiais.size()); }
};

// 119 documents in three pages: summaries, full NF-e replacing 31 of them, a full NF-e twice,
// cancellations by summary and by event, an event as summary and in full, three unreadable
// documents and a gap of two NSUs.
Mes mesPadrao() {
    Mes m;
    for (int i = 1; i <= 40; ++i) m.resumo(i, i, i == 5 ? 3 : 1);
    for (int i = 1; i <= 30; ++i) m.completa(40 + i, i);
    m.completa(71, 1);  // the same key again
    m.evento(72, 2, false);
    m.evento(73, 3, true);
    m.evento(74, 3, false);  // the same event in full
    m.especiais[75] = "raw";
    m.xml[76] = "<cteProc xmlns=\"http://www.portalfiscal.inf.br/cte\" versao=\"4.00\"/>";
    m.especiais[77] = "bomb";
    m.lacunas = {78, 79};
    for (int i = 0; i <= 40; ++i) m.resumo(80 + i, 41 + i);
    m.completa(121, 50);
    return m;
}

} // namespace

class DfeBusca : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        backend_ = GetParam();
        NAVIR_REQUIRE_BACKEND(backend_);
        path_ = testdb::freshHostDatabase(backend_, true);
        conn_ = testdb::connect(backend_, path_);
        svc_ = std::make_unique<Servico>();
        agora_ = QDateTime::currentSecsSinceEpoch();
        svc_->agora(agora_);
        cfg_.empresa = 1;
        cfg_.cnpj = kCnpj;
        cfg_.ambiente = 2;
        cfg_.ufAutor = dfe::ufDaEmpresa(*conn_, 1);
        cfg_.url = svc_->url();
        cfg_.certificado = cert("cliente-rc2.pfx");
        cfg_.ca = cert("ca.pem");
        dfe::gravaConfiguracao(*conn_, cfg_);
    }
    void TearDown() override {
        svc_.reset();
        conn_.reset();
        if (!path_.isEmpty()) testdb::dropHostDatabase(backend_, path_);
    }
    void publica(const Mes& m) {
        for (const auto& [nsu, x] : m.xml) svc_->documento(nsu, x);
        for (const auto& [nsu, ext] : m.especiais) svc_->documento(nsu, "isto não é gzip", ext);
    }
    void avanca(qint64 s) {
        agora_ += s;
        svc_->agora(agora_);
    }
    dfe::Opcoes opcoes() {
        dfe::Opcoes o;
        o.agora = [this] { return QDateTime::fromSecsSinceEpoch(agora_, Qt::UTC); };
        return o;
    }
    dfe::FabricaTransporte fabrica(QByteArray senha = kSenha, int limiteMs = 30000) {
        return [this, senha, limiteMs](const dfe::Configuracao& c) -> std::unique_ptr<dfe::Transporte> {
            const dfe::Certificado cert = dfe::carregaCertificado(c.certificado, senha, QDateTime::fromSecsSinceEpoch(agora_, Qt::UTC));
            return std::make_unique<dfe::TransporteHttps>(cert, c.ca, limiteMs);
        };
    }
    dfe::Resultado busca(data::Connection* c = nullptr) { return dfe::busca(c ? *c : *conn_, 1, fabrica(), opcoes()); }
    qint64 conta(const QString& sql) {
        const auto r = dfe::linhas(*conn_, sql);
        return r.empty() ? -1 : qint64(r.front()[0].toDouble());
    }
    // What the database must hold once the whole month is in.
    void confere(const Mes& m) {
        EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM NAVIR_FIS.DFE_DOCUMENTO")), m.documentos());
        EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(DISTINCT NSU) FROM NAVIR_FIS.DFE_DOCUMENTO")), m.documentos());
        EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM NAVIR_FIS.DFE_NFE")), qint64(m.chaves.size()));
        EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM NAVIR_FIS.DFE_NFE WHERE SITUACAO = 'C'")), qint64(m.completas.size()));
        EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM NAVIR_FIS.DFE_NFE WHERE CANCELADA = 1")), qint64(m.canceladas.size()));
        EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM NAVIR_FIS.DFE_EVENTO")), qint64(m.eventos.size()));
        // every full NF-e points at its own document, every summary at its summary
        EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM NAVIR_FIS.DFE_NFE N JOIN NAVIR_FIS.DFE_DOCUMENTO D ON D.CODIGO_EMPRESA = N.CODIGO_EMPRESA "
                                       "AND D.NSU = N.NSU_COMPLETA AND D.TIPO = 'nfeProc' AND D.CHAVE = N.CHAVE WHERE N.SITUACAO = 'C'")),
                  qint64(m.completas.size()));
        const auto recusados = dfe::listaRecusados(*conn_, 1);
        ASSERT_EQ(recusados.size(), 3u);
        EXPECT_TRUE(recusados[0].erro.contains(QStringLiteral("não é gzip"))) << recusados[0].erro.toStdString();
        EXPECT_TRUE(recusados[1].erro.contains(QStringLiteral("tipo desconhecido"))) << recusados[1].erro.toStdString();
        EXPECT_TRUE(recusados[2].erro.contains(QStringLiteral("passa de"))) << recusados[2].erro.toStdString();
        EXPECT_FALSE(dfe::xmlDocumento(*conn_, 1, 76).isEmpty());  // the unreadable document is kept as it came
        const auto lac = dfe::listaLacunas(*conn_, 1);
        ASSERT_EQ(lac.size(), 1u);
        EXPECT_EQ(lac[0].de, *m.lacunas.begin());
        EXPECT_EQ(lac[0].ate, *m.lacunas.rbegin());
        const dfe::Estado e = dfe::leEstado(*conn_, 1);
        EXPECT_EQ(e.ultNSU, m.xml.rbegin()->first);
        EXPECT_EQ(e.maxNSU, e.ultNSU);
    }

    std::string backend_;
    QString path_;
    std::unique_ptr<data::Connection> conn_;
    std::unique_ptr<Servico> svc_;
    qint64 agora_ = 0;
    dfe::Configuracao cfg_;
};

TEST_P(DfeBusca, PagesAreStoredOnceAndTheHourIsKept) {
    const Mes m = mesPadrao();
    publica(m);
    int paginas = 0;
    dfe::Opcoes o = opcoes();
    o.progresso = [&](qint64, qint64, int) { return ++paginas, true; };
    const dfe::Resultado r = dfe::busca(*conn_, 1, fabrica(), o);
    EXPECT_EQ(r.situacao, dfe::Resultado::Concluido) << r.mensagem.toStdString();
    EXPECT_EQ(r.chamadas, 3);
    EXPECT_EQ(paginas, 2);
    EXPECT_EQ(r.documentos, m.documentos());
    EXPECT_EQ(r.recusados, 3);
    EXPECT_EQ(r.proxima, agora_ + 3600);
    EXPECT_TRUE(r.mensagem.contains(QStringLiteral("a próxima busca pode ser feita a partir de"))) << r.mensagem.toStdString();
    confere(m);

    // too early: nothing is called, by this session or another one
    auto outra = testdb::connect(backend_, path_);
    avanca(3599);
    for (data::Connection* c : {conn_.get(), outra.get()}) {
        const dfe::Resultado espera = busca(c);
        EXPECT_EQ(espera.situacao, dfe::Resultado::Aguardando);
        EXPECT_EQ(espera.chamadas, 0);
        EXPECT_EQ(espera.proxima, r.proxima);
    }
    EXPECT_EQ(svc_->chamadas(), 3);
    // after the hour: a new document arrives; then nothing new (137) and the hour again
    avanca(1);
    svc_->documento(122, nfeProc(chave(60)));
    const dfe::Resultado mais = busca(outra.get());
    EXPECT_EQ(mais.situacao, dfe::Resultado::Concluido);
    EXPECT_EQ(mais.novos, 1);
    avanca(3600);
    const dfe::Resultado nada = busca();
    EXPECT_EQ(nada.cStat, 137);
    EXPECT_EQ(nada.proxima, agora_ + 3600);
    EXPECT_EQ(svc_->chamadas(), 5);
    EXPECT_EQ(svc_->violacoes(), "");
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM NAVIR_FIS.DFE_NFE WHERE SITUACAO = 'C'")), qint64(m.completas.size()) + 1);
}

// The program dies at random points (before or after the call, in the middle of a page, before or
// after the commit); each run starts again from what was stored. Nothing is lost, nothing is stored
// twice, no call breaks the service's rules.
TEST_P(DfeBusca, KilledAtRandomPointsAndRunAgain) {
    const Mes m = mesPadrao();
    publica(m);
    for (unsigned semente : {1u, 2u, 3u}) {
        SCOPED_TRACE(semente);
        if (semente > 1) {  // a fresh start for each seed
            conn_->execute(QStringLiteral("DELETE FROM NAVIR_FIS.DFE_DOCUMENTO"), {});
            conn_->execute(QStringLiteral("DELETE FROM NAVIR_FIS.DFE_NFE"), {});
            conn_->execute(QStringLiteral("DELETE FROM NAVIR_FIS.DFE_EVENTO"), {});
            conn_->execute(QStringLiteral("DELETE FROM NAVIR_FIS.DFE_LACUNA"), {});
            conn_->execute(QStringLiteral("DELETE FROM NAVIR_FIS.DFE_CONTROLE"), {});
            svc_ = std::make_unique<Servico>();
            publica(m);
            avanca(7200);
            cfg_.url = svc_->url();
            dfe::gravaConfiguracao(*conn_, cfg_);
        }
        std::mt19937 rng(semente);
        int mortes = 0;
        qint64 ultimo = 0;
        dfe::Opcoes o = opcoes();
        o.falha = [&](const char* ponto) {
            if (std::uniform_int_distribution<int>(0, 9)(rng) < 3) {
                ++mortes;
                throw std::runtime_error(ponto);
            }
        };
        bool pronto = false;
        for (int vez = 0; vez < 200 && !pronto; ++vez) {
            try {
                const dfe::Resultado r = dfe::busca(*conn_, 1, fabrica(), o);
                if (r.situacao == dfe::Resultado::Aguardando || r.situacao == dfe::Resultado::Bloqueado) avanca(3600);
                pronto = r.situacao == dfe::Resultado::Concluido;
            } catch (const dfe::DfeError& e) {
                ADD_FAILURE() << e.message().toStdString();
            } catch (const std::runtime_error&) {  // died at that point
            }
            const dfe::Estado e = dfe::leEstado(*conn_, 1);
            EXPECT_GE(e.ultNSU, ultimo);  // never back
            ultimo = e.ultNSU;
            avanca(1);
        }
        ASSERT_TRUE(pronto);
        EXPECT_GT(mortes, 0);
        confere(m);
        EXPECT_EQ(svc_->violacoes(), "");
    }
}

TEST_P(DfeBusca, TwoSessionsNeverCallAtOnce) {
    publica(mesPadrao());
    auto outra = testdb::connect(backend_, path_);
    {
        dfe::Trava trava(*conn_, 1, agora_);
        try {
            busca(outra.get());
            ADD_FAILURE() << "both fetched";
        } catch (const dfe::DfeError& e) {
            EXPECT_EQ(e.kind(), dfe::DfeError::Ocupado);
            EXPECT_TRUE(e.message().contains(QStringLiteral("Outra estação está buscando"))) << e.message().toStdString();
        }
        EXPECT_EQ(svc_->chamadas(), 0);
    }
    EXPECT_EQ(busca(outra.get()).situacao, dfe::Resultado::Concluido);  // released
    EXPECT_EQ(svc_->violacoes(), "");
}

TEST_P(DfeBusca, GapsAreFetchedOneByOneWithinTwentyAnHour) {
    const Mes m = mesPadrao();
    publica(m);
    ASSERT_EQ(busca().situacao, dfe::Resultado::Concluido);
    const int antes = svc_->chamadas();
    svc_->documento(78, nfeProc(chave(90)));  // another system had fetched it; now it comes alone
    const dfe::Resultado r = dfe::buscaNsu(*conn_, 1, 78, fabrica(), opcoes());
    EXPECT_EQ(r.cStat, 138);
    EXPECT_EQ(r.novos, 1);
    auto lac = dfe::listaLacunas(*conn_, 1);
    ASSERT_EQ(lac.size(), 1u);
    EXPECT_EQ(lac[0].de, 79);
    EXPECT_EQ(lac[0].ate, 79);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM NAVIR_FIS.DFE_NFE WHERE CHAVE = '") + chave(90) + u'\''), 1);
    // 19 more point queries are made; the 21st waits for the hour without calling
    for (int i = 0; i < 19; ++i) {
        avanca(10);
        EXPECT_NE(dfe::buscaNsu(*conn_, 1, 79, fabrica(), opcoes()).situacao, dfe::Resultado::Aguardando);
    }
    avanca(10);
    const dfe::Resultado limite = dfe::buscaNsu(*conn_, 1, 79, fabrica(), opcoes());
    EXPECT_EQ(limite.situacao, dfe::Resultado::Aguardando);
    EXPECT_TRUE(limite.mensagem.contains(QStringLiteral("consultas pontuais (por NSU ou por chave) na última hora"))) << limite.mensagem.toStdString();
    EXPECT_EQ(svc_->chamadas(), antes + 20);
    EXPECT_EQ(svc_->violacoes(), "");
}

// consChNFe brings every document of one key (the summary and the full NF-e merged, a gap it
// fills closed) and shares the 20 point queries an hour with consNSU; a bad key calls nothing.
TEST_P(DfeBusca, PointQueriesByKeyShareTheHourlyLimit) {
    const QString k = chaveComDigito(7);
    ASSERT_TRUE(dfe::chaveNFeValida(k));
    EXPECT_FALSE(dfe::chaveNFeValida(chave(7)));
    svc_->documento(1, resNFe(chave(1), 10));
    svc_->documento(3, resNFe(chave(3), 30));
    svc_->maxNsu(4);
    ASSERT_EQ(busca().situacao, dfe::Resultado::Concluido);
    ASSERT_EQ(dfe::listaLacunas(*conn_, 1).size(), 2u);  // NSUs 2 and 4, taken by another system
    svc_->documento(2, resNFe(k, 70));
    svc_->documento(4, nfeProc(k));
    const int antes = svc_->chamadas();
    for (const QString& ruim : {chave(7), k.left(43), k + QStringLiteral("0"), QString(k).replace(0, 1, u'x')}) {
        try {
            dfe::buscaChave(*conn_, 1, ruim, fabrica(), opcoes());
            ADD_FAILURE() << "accepted " << ruim.toStdString();
        } catch (const dfe::DfeError& e) {
            EXPECT_EQ(e.kind(), dfe::DfeError::Configuracao);
            EXPECT_TRUE(e.message().contains(QStringLiteral("44 dígitos"))) << e.message().toStdString();
        }
    }
    EXPECT_EQ(svc_->chamadas(), antes);

    const dfe::Resultado r = dfe::buscaChave(*conn_, 1, k, fabrica(), opcoes());
    EXPECT_EQ(r.cStat, 138);
    EXPECT_EQ(r.documentos, 2);
    EXPECT_EQ(r.novos, 2);
    EXPECT_TRUE(dfe::listaLacunas(*conn_, 1).empty());
    EXPECT_EQ(svc_->log("calls.log").last().value(QStringLiteral("tipo")).toString(), QStringLiteral("consChNFe"));
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM NAVIR_FIS.DFE_NFE WHERE SITUACAO = 'C' AND CHAVE = '") + k + u'\''), 1);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM NAVIR_FIS.DFE_NFE")), 3);
    avanca(10);
    const dfe::Resultado outra = dfe::buscaChave(*conn_, 1, k, fabrica(), opcoes());
    EXPECT_EQ(outra.repetidos, 2);  // asked again: nothing stored twice
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM NAVIR_FIS.DFE_DOCUMENTO")), 4);
    avanca(10);
    EXPECT_EQ(dfe::buscaChave(*conn_, 1, chaveComDigito(99), fabrica(), opcoes()).cStat, 137);
    // 17 more by NSU make 20; the 21st, by key, waits without calling
    for (int i = 0; i < 17; ++i) {
        avanca(10);
        EXPECT_NE(dfe::buscaNsu(*conn_, 1, 2, fabrica(), opcoes()).situacao, dfe::Resultado::Aguardando);
    }
    avanca(10);
    const dfe::Resultado limite = dfe::buscaChave(*conn_, 1, k, fabrica(), opcoes());
    EXPECT_EQ(limite.situacao, dfe::Resultado::Aguardando);
    EXPECT_EQ(svc_->chamadas(), antes + 20);
    EXPECT_EQ(svc_->violacoes(), "");
}

TEST_P(DfeBusca, A656BlocksEveryCallForTheHour) {
    publica(mesPadrao());
    svc_->modo("erro 656 Rejeicao: Consumo Indevido");
    const dfe::Resultado r = busca();
    EXPECT_EQ(r.situacao, dfe::Resultado::Bloqueado);
    EXPECT_TRUE(r.mensagem.contains(QStringLiteral("656"))) << r.mensagem.toStdString();
    avanca(3599);
    EXPECT_EQ(busca().situacao, dfe::Resultado::Bloqueado);
    EXPECT_EQ(dfe::buscaNsu(*conn_, 1, 1, fabrica(), opcoes()).situacao, dfe::Resultado::Bloqueado);
    EXPECT_EQ(svc_->chamadas(), 1);
    avanca(1);
    EXPECT_EQ(busca().situacao, dfe::Resultado::Concluido);
    EXPECT_EQ(svc_->violacoes(), "");
}

// Documents that carry a DTD (an entity of a local file, a billion laughs, an outside DTD) are
// kept as they came, marked unreadable, and nothing in them is expanded or fetched; the documents
// around them are stored as usual.
TEST_P(DfeBusca, ADocumentWithADtdIsKeptUnreadAndNothingExpanded) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile segredo(dir.filePath(QStringLiteral("segredo.txt")));
    ASSERT_TRUE(segredo.open(QIODevice::WriteOnly));
    segredo.write("SEGREDO-DO-SERVIDOR");
    segredo.close();
    const QByteArray abre = "<resNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"1.01\"><chNFe>" + chave(2).toUtf8() + "</chNFe>";
    const QByteArray comDtd[] = {
        "<!DOCTYPE resNFe [<!ENTITY s SYSTEM \"file://" + segredo.fileName().toUtf8() + "\">]>" + abre + "<xNome>&s;</xNome></resNFe>",
        "<!DOCTYPE resNFe [<!ENTITY a \"LOL\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\"><!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">"
        "<!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\"><!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\">]>" + abre + "<xNome>&e;&e;&e;</xNome></resNFe>",
        "<!DOCTYPE resNFe SYSTEM \"file://" + segredo.fileName().toUtf8() + "\">" + abre + "<xNome>X</xNome></resNFe>",
    };
    svc_->documento(1, resNFe(chave(1), 10.0, 1));
    for (int i = 0; i < 3; ++i) svc_->documento(2 + i, comDtd[i]);
    svc_->documento(5, resNFe(chave(3), 30.0, 1));
    const dfe::Resultado r = busca();
    EXPECT_EQ(r.situacao, dfe::Resultado::Concluido) << r.mensagem.toStdString();
    EXPECT_EQ(r.documentos, 5);
    EXPECT_EQ(r.recusados, 3);
    const auto recusados = dfe::listaRecusados(*conn_, 1);
    ASSERT_EQ(recusados.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(recusados[size_t(i)].nsu, 2 + i);
        EXPECT_TRUE(recusados[size_t(i)].erro.contains(QStringLiteral("DTD"))) << recusados[size_t(i)].erro.toStdString();
        EXPECT_EQ(dfe::xmlDocumento(*conn_, 1, 2 + i), comDtd[i]);  // as it came
    }
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM NAVIR_FIS.DFE_DOCUMENTO WHERE TIPO = 'ilegivel' AND CHAVE IS NULL")), 3);
    const auto nfe = dfe::listaNfe(*conn_, 1);
    ASSERT_EQ(nfe.size(), 2u);  // the key of the documents with a DTD is not filed
    for (const auto& n : nfe) {
        EXPECT_NE(n.chave, chave(2));
        EXPECT_FALSE(n.nomeEmitente.contains(QStringLiteral("SEGREDO"))) << n.nomeEmitente.toStdString();
        EXPECT_FALSE(n.nomeEmitente.contains(QStringLiteral("LOL"))) << n.nomeEmitente.toStdString();
    }
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM NAVIR_FIS.DFE_DOCUMENTO WHERE ERRO LIKE '%SEGREDO%' OR ERRO LIKE '%LOL%'")), 0);
    EXPECT_EQ(svc_->violacoes(), "");
}

// Each fault gets its Portuguese message; what was stored stays as it was, and the next run
// (after the hour where the lost answer may have asked for it) goes on from there.
TEST_P(DfeBusca, FaultsChangeNothingStored) {
    Mes m = mesPadrao();
    publica(m);
    ASSERT_EQ(busca().situacao, dfe::Resultado::Concluido);
    struct Caso {
        const char* nome;
        QByteArray modo;
        QString certificado, ca;
        QByteArray senha;
        int limiteMs;
        dfe::DfeError::Kind tipo;
        const char* mensagem;
    };
    const QString pfx = cert("cliente-rc2.pfx"), ca = cert("ca.pem");
    const Caso casos[] = {
        {"nao-xml", "naoxml", pfx, ca, kSenha, 30000, dfe::DfeError::Resposta, "não pôde ser lida"},
        {"corte", "corte", pfx, ca, kSenha, 30000, dfe::DfeError::Conexao, "A conexão caiu antes do fim da resposta"},
        {"http-500", "http500", pfx, ca, kSenha, 30000, dfe::DfeError::Servico, "estado HTTP 500"},
        {"ult-menor", "ultmenor", pfx, ca, kSenha, 30000, dfe::DfeError::Resposta, "menor que o último já gravado"},
        {"tempo", "lento", pfx, ca, kSenha, 1500, dfe::DfeError::Conexao, "não respondeu em 1 s"},
        {"ca-estranha", "", pfx, cert("outra-ca.pem"), kSenha, 30000, dfe::DfeError::Conexao, "não é confiável"},
        {"senha", "", pfx, ca, "errada", 30000, dfe::DfeError::Certificado, "senha do certificado está errada"},
        {"vencido", "", cert("vencido.pfx"), ca, kSenha, 30000, dfe::DfeError::Certificado, "venceu"},
        {"ca-vazia", "", pfx, cert("server.key"), kSenha, 30000, dfe::DfeError::Configuracao, "não tem certificados PEM"},
    };
    qint64 nsu = 200;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        avanca(3600);
        ++nsu;
        svc_->documento(nsu, resNFe(chave(int(nsu)), 1));
        m.resumo(nsu, int(nsu));
        const qint64 docs = conta(QStringLiteral("SELECT COUNT(*) FROM NAVIR_FIS.DFE_DOCUMENTO"));
        const dfe::Estado antes = dfe::leEstado(*conn_, 1);
        cfg_.certificado = c.certificado;
        cfg_.ca = c.ca;
        dfe::gravaConfiguracao(*conn_, cfg_);
        if (!c.modo.isEmpty()) svc_->modo(c.modo);
        try {
            dfe::busca(*conn_, 1, fabrica(c.senha, c.limiteMs), opcoes());
            ADD_FAILURE() << "no fault";
        } catch (const dfe::DfeError& e) {
            EXPECT_EQ(e.kind(), c.tipo) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.mensagem))) << e.message().toStdString();
        }
        const dfe::Estado depois = dfe::leEstado(*conn_, 1);
        EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM NAVIR_FIS.DFE_DOCUMENTO")), docs);
        EXPECT_EQ(depois.ultNSU, antes.ultNSU);
        EXPECT_EQ(depois.maxNSU, antes.maxNSU);
        EXPECT_EQ(depois.chamadaEm, 0);
        cfg_.certificado = pfx;
        cfg_.ca = ca;
        dfe::gravaConfiguracao(*conn_, cfg_);
        if (c.tipo == dfe::DfeError::Conexao && QByteArray(c.nome) == "tempo") QThread::msleep(3000);  // the stand-in's slow answer ends
        avanca(3600);
        const dfe::Resultado r = busca();
        EXPECT_EQ(r.situacao, dfe::Resultado::Concluido) << r.mensagem.toStdString();
        EXPECT_EQ(dfe::leEstado(*conn_, 1).ultNSU, nsu);
    }
    // a refusal of the service is no fault of the transport: its text, and nothing else changes
    avanca(3600);
    ++nsu;
        svc_->documento(nsu, resNFe(chave(int(nsu)), 1));
    svc_->modo("erro 215 Rejeicao: Falha no schema XML");
    const dfe::Resultado r = busca();
    EXPECT_EQ(r.situacao, dfe::Resultado::Rejeitado);
    EXPECT_TRUE(r.mensagem.contains(QStringLiteral("215 - Rejeicao: Falha no schema XML"))) << r.mensagem.toStdString();
    EXPECT_EQ(dfe::leEstado(*conn_, 1).ultNSU, nsu - 1);
    EXPECT_EQ(svc_->violacoes(), "");
}

INSTANTIATE_TEST_SUITE_P(Backends, DfeBusca, ::testing::ValuesIn(testdb::backends()), testdb::paramName);
