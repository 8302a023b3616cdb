// The recipient's acknowledgement events: the signed XML checked by the xmlsec1 command-line tool,
// the justification, key and deadline rules, and batches sent to the stand-in on both backends
// through the library and navir-dbtool dfe manifesta.
#include "TestPaths.h"
#include "Standin.h"
#include "backend.h"
#include "dfe/Distribuicao.h"
#include "dfe/Evento.h"
#include "dfe/Manifestacao.h"
#include "host/HostDatabase.h"
#include <QJsonArray>
#include <QRegularExpression>

using namespace standin;

namespace {

// A key of the test suppliers with its check digit worked out here (module 11, weights 2 to 9).
QString chaveDv(int n) {
    const QString base = QStringLiteral("352610") + kEmitente + QStringLiteral("55001") + QStringLiteral("%1").arg(n, 9, 10, QLatin1Char('0')) +
                         QStringLiteral("1") + QStringLiteral("%1").arg(n, 8, 10, QLatin1Char('0'));
    int soma = 0, peso = 2;
    for (int i = base.size() - 1; i >= 0; --i) {
        soma += base[i].digitValue() * peso;
        peso = peso == 9 ? 2 : peso + 1;
    }
    const int r = soma % 11;
    return base + QString::number(r < 2 ? 0 : 11 - r);
}

QString iso(qint64 s) {
    return QDateTime::fromSecsSinceEpoch(s, Qt::UTC).toOffsetFromUtc(-3 * 3600).toString(Qt::ISODate);
}

// A summary authorised at `autorizacao`.
QByteArray resumo(const QString& ch, qint64 autorizacao, int cSit = 1) {
    QByteArray x = resNFe(ch, 250.0, cSit);
    x.replace("2026-10-05T10:00:05-03:00", iso(autorizacao).toUtf8());
    return x;
}

struct Execucao {
    int status = -1;
    QByteArray saida, erro;
};
Execucao roda(const QString& programa, const QStringList& args, const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment()) {
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(programa, args);
    p.waitForFinished(300000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(), p.readAllStandardError()};
}

// The independent check: xmlsec1 with the test CA.
Execucao xmlsec1(const QByteArray& evento) {
    QTemporaryDir d;
    const QString f = d.filePath(QStringLiteral("evento.xml"));
    QFile out(f);
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(evento);
    out.close();
    return roda(QStringLiteral("xmlsec1"), {QStringLiteral("--verify"), QStringLiteral("--trusted-pem"), cert("ca.pem"), QStringLiteral("--id-attr:Id"),
                                            QStringLiteral("infEvento"), f});
}

dfe::DadosEvento dados(dfe::Manifestacao m, const QString& just = {}) {
    dfe::DadosEvento d;
    d.chave = chaveDv(7);
    d.tpEvento = dfe::codigoEvento(m);
    d.descricao = dfe::descricaoEvento(m);
    d.sequencia = 1;
    d.cnpj = kCnpj;
    d.justificativa = just;
    d.dhEvento = QDateTime::currentDateTimeUtc();
    return d;
}

} // namespace

TEST(Evento, EveryTypeSignedAsTheServiceWantsAndCheckedByXmlsec1) {
    const QString pfx = standin::cert("cliente-rc2.pfx");  // made now: read after it exists
    const dfe::Certificado cert = dfe::carregaCertificado(pfx, kSenha, QDateTime::currentDateTimeUtc().addSecs(1));
    struct Caso { dfe::Manifestacao m; const char* tp; const char* desc; const char* just; };
    const Caso casos[] = {
        {dfe::Manifestacao::Confirmacao, "210200", "Confirmacao da Operacao", ""},
        {dfe::Manifestacao::Ciencia, "210210", "Ciencia da Operacao", ""},
        {dfe::Manifestacao::Desconhecimento, "210220", "Desconhecimento da Operacao", "Nao compramos nada deste fornecedor"},
        {dfe::Manifestacao::NaoRealizada, "210240", "Operacao nao Realizada", "Mercadoria recusada na portaria"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tp);
        const dfe::DadosEvento d = dados(c.m, QString::fromUtf8(c.just));
        const QByteArray x = dfe::assinaEvento(dfe::xmlEvento(d), cert);
        const QString id = QStringLiteral("ID%1%2%3").arg(QLatin1String(c.tp), chaveDv(7), QStringLiteral("01"));
        EXPECT_TRUE(x.startsWith("<evento xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"1.00\"><infEvento Id=\"" + id.toUtf8() + "\">")) << x.left(200).toStdString();
        EXPECT_TRUE(x.contains("<descEvento>" + QByteArray(c.desc) + "</descEvento>"));
        EXPECT_EQ(x.contains("<xJust>"), *c.just != '\0');
        EXPECT_TRUE(x.contains("<cOrgao>91</cOrgao><tpAmb>2</tpAmb><CNPJ>" + kCnpj.toUtf8() + "</CNPJ>"));
        EXPECT_TRUE(QRegularExpression(QStringLiteral("<dhEvento>\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d[+-]\\d\\d:\\d\\d</dhEvento>")).match(QString::fromUtf8(x)).hasMatch());
        EXPECT_TRUE(x.contains("<Reference URI=\"#" + id.toUtf8() + "\">"));
        EXPECT_TRUE(x.contains("<KeyInfo><X509Data><X509Certificate>"));
        EXPECT_FALSE(QRegularExpression(QStringLiteral(">\\s+<|\\n")).match(QString::fromUtf8(x)).hasMatch()) << x.toStdString();
        const Execucao v = xmlsec1(x);
        EXPECT_EQ(v.status, 0) << v.erro.toStdString();
        // the same check refuses the event once a byte of infEvento changes
        QByteArray mexido = x;
        mexido.replace("<tpAmb>2</tpAmb>", "<tpAmb>1</tpAmb>");
        EXPECT_NE(xmlsec1(mexido).status, 0);
    }
}

// The stand-in's check is live: a signed event changed after signing is refused (297) and recorded.
TEST(Evento, TheStandinsIndependentCheckRefusesAChangedEvent) {
    Servico svc;
    const QString pfx = standin::cert("cliente.pfx");
    const dfe::Certificado cert = dfe::carregaCertificado(pfx, kSenha, QDateTime::currentDateTimeUtc().addSecs(1));
    const QByteArray x = dfe::assinaEvento(dfe::xmlEvento(dados(dfe::Manifestacao::Ciencia)), cert);
    QByteArray mexido = x;
    mexido.replace("<tpAmb>2</tpAmb>", "<tpAmb>1</tpAmb>");
    dfe::TransporteHttps t(cert, standin::cert("ca.pem"));
    const dfe::RespostaEventos r =
        dfe::leRespostaEventos(t.envia(QUrl(svc.urlEventos()), dfe::envelopeEventos(1, {mexido}), dfe::soapActionEventos()));
    EXPECT_EQ(r.cStat, 128);
    ASSERT_EQ(r.eventos.size(), 1u);
    EXPECT_EQ(r.eventos[0].cStat, 297);
    EXPECT_NE(svc.violacoes().find("xmlsec1 recusou a assinatura"), std::string::npos) << svc.violacoes();
}

// An answer cut after an event's cStat but before its protocol is no answer at all.
TEST(Evento, ACutAnswerIsNotRead) {
    const QByteArray inteira = "<soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\"><soap:Body><retEnvEvento "
                               "xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"1.00\"><idLote>1</idLote><cStat>128</cStat>"
                               "<xMotivo>Lote de Evento Processado</xMotivo><retEvento versao=\"1.00\"><infEvento><cStat>135</cStat>"
                               "<chNFe>" + chaveDv(1).toUtf8() + "</chNFe><tpEvento>210210</tpEvento><nSeqEvento>1</nSeqEvento>"
                               "<dhRegEvento>2026-12-18T08:00:00-03:00</dhRegEvento><nProt>891000000000001</nProt></infEvento></retEvento>"
                               "</retEnvEvento></soap:Body></soap:Envelope>";
    const dfe::RespostaEventos r = dfe::leRespostaEventos(inteira);
    ASSERT_EQ(r.eventos.size(), 1u);
    EXPECT_EQ(r.eventos[0].protocolo, QStringLiteral("891000000000001"));
    EXPECT_EQ(r.eventos[0].sequencia, 1);
    const QByteArray cortada = inteira.left(inteira.indexOf("<dhRegEvento>"));
    try {
        dfe::leRespostaEventos(cortada);
        ADD_FAILURE() << "a cut answer was read";
    } catch (const dfe::DfeError& e) {
        EXPECT_TRUE(e.enviado());
        EXPECT_TRUE(e.message().contains(QStringLiteral("resultado destes eventos é desconhecido"))) << e.message().toStdString();
    }
}

TEST(Evento, JustificationKeyAndDeadlineRules) {
    using M = dfe::Manifestacao;
    struct Just { M m; QString texto; const char* erro; };
    const Just js[] = {
        {M::NaoRealizada, QString(), "Informe a justificativa"},
        {M::NaoRealizada, QStringLiteral("curta demais"), "escreva pelo menos 15"},
        {M::NaoRealizada, QString(256, u'x'), "o máximo é 255"},
        {M::NaoRealizada, QStringLiteral(" mercadoria recusada na portaria"), "começar nem terminar com espaços"},
        {M::Desconhecimento, QStringLiteral("mercadoria recusada na portaria "), "começar nem terminar com espaços"},
        {M::Desconhecimento, QStringLiteral("mercadoria recusada\nna portaria"), "quebras de linha"},
        {M::Confirmacao, QStringLiteral("mercadoria recebida conforme pedido"), "não leva justificativa"},
        {M::Ciencia, QStringLiteral("mercadoria recebida conforme pedido"), "não leva justificativa"},
        {M::NaoRealizada, QString(255, u'ç'), nullptr},
        {M::NaoRealizada, QStringLiteral("Mercadoria devolvida"), nullptr},
        {M::Desconhecimento, QString(), nullptr},
        {M::Ciencia, QString(), nullptr},
    };
    for (const Just& j : js) {
        const QString r = dfe::validaJustificativa(j.m, j.texto);
        if (j.erro) {
            EXPECT_TRUE(r.contains(QString::fromUtf8(j.erro))) << j.texto.toStdString() << " -> " << r.toStdString();
        } else {
            EXPECT_TRUE(r.isEmpty()) << j.texto.toStdString() << " -> " << r.toStdString();
        }
    }
    QString trocado = chaveDv(3);
    trocado[43] = QChar(u'0' + (trocado[43].digitValue() + 1) % 10);
    // one check of a key for the events and the point queries
    EXPECT_TRUE(dfe::chaveNFeValida(chaveDv(3)));
    for (const QString& ruim : {trocado, chaveDv(3).left(43), chaveDv(3) + u'1', chaveDv(3).left(43) + u'x', QString(chaveDv(3)).replace(0, 1, u'٣')})
        EXPECT_FALSE(dfe::chaveNFeValida(ruim)) << ruim.toStdString();
    const qint64 aut = 1'800'000'000, dia = 86400;
    struct Prazo { qint64 agora; bool ciencia, conclusiva; bool aplica; M devido; int dias; bool proximo, vencido; };
    const Prazo ps[] = {
        {aut + 1 * dia, false, false, true, M::Ciencia, 9, false, false},
        {aut + 6 * dia, false, false, true, M::Ciencia, 4, true, false},
        {aut + 10 * dia, false, false, true, M::Ciencia, 0, true, false},
        {aut + 11 * dia, false, false, true, M::Confirmacao, 169, false, false},
        {aut + 2 * dia, true, false, true, M::Confirmacao, 178, false, false},
        {aut + 176 * dia, true, false, true, M::Confirmacao, 4, true, false},
        {aut + 181 * dia, true, false, true, M::Confirmacao, -1, false, true},
        {aut + 2 * dia, true, true, false, M::Ciencia, 0, false, false},
    };
    for (const Prazo& p : ps) {
        SCOPED_TRACE((p.agora - aut) / dia);
        const dfe::Prazo r = dfe::calculaPrazo(aut, p.ciencia, p.conclusiva, p.agora);
        EXPECT_EQ(r.aplica, p.aplica);
        if (!p.aplica) continue;
        EXPECT_EQ(r.devido, p.devido);
        EXPECT_EQ(r.diasRestantes, p.dias);
        EXPECT_EQ(r.proximo, p.proximo);
        EXPECT_EQ(r.vencido, p.vencido);
    }
}

class DfeManifesta : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        backend_ = GetParam();
        NAVIR_REQUIRE_BACKEND(backend_);
        path_ = testdb::freshHostDatabase(backend_, true);
        conn_ = testdb::connect(backend_, path_);
        svc_ = std::make_unique<Servico>();
        agora_ = QDateTime::currentSecsSinceEpoch();
        svc_->agora(agora_);
        dfe::Configuracao cfg;
        cfg.empresa = 1;
        cfg.cnpj = kCnpj;
        cfg.ambiente = 2;
        cfg.ufAutor = 35;
        cfg.url = svc_->url();
        cfg.certificado = cert("cliente-rc2.pfx");
        cfg.ca = cert("ca.pem");
        dfe::gravaConfiguracao(*conn_, cfg);
        dfe::gravaConfiguracaoEventos(*conn_, 1, {svc_->urlEventos(), false});
    }
    void TearDown() override {
        if (svc_) {
            EXPECT_EQ(svc_->violacoes(), "");
        }
        svc_.reset();
        conn_.reset();
        if (!path_.isEmpty()) testdb::dropHostDatabase(backend_, path_);
    }
    void avanca(qint64 s) {
        agora_ += s;
        svc_->agora(agora_);
    }
    dfe::Opcoes opcoesBusca() {
        dfe::Opcoes o;
        o.agora = [this] { return QDateTime::fromSecsSinceEpoch(agora_, Qt::UTC); };
        return o;
    }
    dfe::OpcoesEnvio opcoes() {
        dfe::OpcoesEnvio o;
        o.agora = [this] { return QDateTime::fromSecsSinceEpoch(agora_, Qt::UTC); };
        return o;
    }
    dfe::Resultado busca() {
        const QByteArray senha = kSenha;
        return dfe::busca(*conn_, 1, dfe::transporteHttps(senha, [this] { return QDateTime::fromSecsSinceEpoch(agora_, Qt::UTC); }), opcoesBusca());
    }
    std::vector<dfe::ResultadoEvento> manifesta(const QStringList& chaves, dfe::Manifestacao m, const QString& just = {}) {
        return dfe::manifesta(*conn_, 1, chaves, m, just, dfe::meiosHttps(kSenha, [this] { return QDateTime::fromSecsSinceEpoch(agora_, Qt::UTC); }), opcoes());
    }
    qint64 conta(const QString& sql) {
        const auto r = dfe::linhas(*conn_, sql);
        return r.empty() ? -1 : qint64(r.front()[0].toDouble());
    }
    int chamadasEventos() const {
        int n = 0;
        for (const QJsonObject& o : svc_->log("calls.log")) n += o.value(QStringLiteral("tipo")).toString() == QLatin1String("evento");
        return n;
    }
    // Keys 1..n as summaries authorised `dias` days ago, the full NF-e waiting in the stand-in.
    QStringList publica(int de, int ate, double dias = 2, int cSit = 1) {
        QStringList out;
        for (int i = de; i <= ate; ++i) {
            const QString ch = chaveDv(i);
            svc_->documento(i, resumo(ch, agora_ - qint64(dias * 86400), cSit));
            svc_->completaAposCiencia(ch, nfeProc(ch));
            out << ch;
        }
        return out;
    }
    std::string backend_;
    QString path_;
    std::unique_ptr<data::Connection> conn_;
    std::unique_ptr<Servico> svc_;
    qint64 agora_ = 0;
};

TEST_P(DfeManifesta, BatchAcknowledgedRepeatsDoneAndTheFullNfeFollows) {
    const QStringList chaves = publica(1, 25);
    ASSERT_EQ(busca().novos, 25);
    for (const dfe::EstadoManifestacao& e : dfe::estadosManifestacao(*conn_, 1, agora_)) {
        EXPECT_FALSE(e.ciencia);
        EXPECT_EQ(e.texto(), QStringLiteral("Sem manifestação"));
        EXPECT_TRUE(e.prazo.aplica && e.prazo.devido == dfe::Manifestacao::Ciencia);
        EXPECT_EQ(e.prazo.diasRestantes, 8);
    }
    // 25 keys: batches of 20 and 5, every signature checked by the stand-in with xmlsec1
    auto rs = manifesta(chaves + QStringList{chaves[0]}, dfe::Manifestacao::Ciencia);
    ASSERT_EQ(rs.size(), 25u);
    for (const auto& r : rs) {
        EXPECT_EQ(r.situacao, dfe::ResultadoEvento::Registrado) << r.mensagem.toStdString();
        EXPECT_EQ(r.cStat, 135);
        EXPECT_EQ(r.protocolo.size(), 15);
    }
    const auto calls = svc_->log("calls.log");
    std::vector<int> lotes;
    for (const QJsonObject& o : calls)
        if (o.value(QStringLiteral("tipo")).toString() == QLatin1String("evento")) lotes.push_back(o.value(QStringLiteral("eventos")).toInt());
    EXPECT_EQ(lotes, (std::vector<int>{20, 5}));
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM NAVIR_FIS.DFE_MANIFESTACAO WHERE SITUACAO = 'R' AND TIPO_EVENTO = '210210' "
                                   "AND PROTOCOLO IS NOT NULL AND XML_ASSINADO IS NOT NULL")),
              25);
    const dfe::EstadoManifestacao e = dfe::estadoManifestacao(*conn_, 1, chaves[3], agora_);
    EXPECT_TRUE(e.ciencia);
    EXPECT_EQ(e.prazo.devido, dfe::Manifestacao::Confirmacao);
    EXPECT_EQ(e.prazo.diasRestantes, 178);
    // a double click: nothing sent again, read as done
    rs = manifesta(chaves.mid(0, 3), dfe::Manifestacao::Ciencia);
    for (const auto& r : rs) EXPECT_EQ(r.situacao, dfe::ResultadoEvento::Duplicado) << r.mensagem.toStdString();
    EXPECT_EQ(chamadasEventos(), 2);

    // the answer lost on the way back: not done; sent again, the service's 573 means done
    svc_->modo("corte");
    rs = manifesta({chaves[0], chaves[1]}, dfe::Manifestacao::Confirmacao);
    for (const auto& r : rs) EXPECT_EQ(r.situacao, dfe::ResultadoEvento::Indefinido) << r.mensagem.toStdString();
    EXPECT_FALSE(dfe::estadoManifestacao(*conn_, 1, chaves[0], agora_).conclusiva.has_value());
    EXPECT_TRUE(dfe::estadoManifestacao(*conn_, 1, chaves[0], agora_).emEnvio);
    rs = manifesta({chaves[0], chaves[1]}, dfe::Manifestacao::Confirmacao);
    for (const auto& r : rs) {
        EXPECT_EQ(r.situacao, dfe::ResultadoEvento::Duplicado) << r.mensagem.toStdString();
        EXPECT_EQ(r.cStat, 573);
        EXPECT_TRUE(r.feito());
    }
    const auto e0 = dfe::estadoManifestacao(*conn_, 1, chaves[0], agora_);
    EXPECT_EQ(e0.conclusiva, dfe::Manifestacao::Confirmacao);
    EXPECT_FALSE(e0.emEnvio);
    EXPECT_FALSE(e0.prazo.aplica);

    // the next fetch (after the hour) brings the full NF-e of every acknowledged key
    avanca(3601);
    const dfe::Resultado b = busca();
    EXPECT_EQ(b.novos, 25) << b.mensagem.toStdString();
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM NAVIR_FIS.DFE_NFE WHERE SITUACAO = 'C'")), 25);

    // conclusive events: another one counts over the first, the same one twice is done, a third of a kind is refused
    const QString ch = chaves[5];
    const QString just = QStringLiteral("Mercadoria nao foi entregue");
    EXPECT_EQ(manifesta({ch}, dfe::Manifestacao::Confirmacao)[0].situacao, dfe::ResultadoEvento::Registrado);
    EXPECT_EQ(manifesta({ch}, dfe::Manifestacao::NaoRealizada, just)[0].situacao, dfe::ResultadoEvento::Registrado);
    EXPECT_EQ(dfe::estadoManifestacao(*conn_, 1, ch, agora_).conclusiva, dfe::Manifestacao::NaoRealizada);
    EXPECT_EQ(manifesta({ch}, dfe::Manifestacao::NaoRealizada, just)[0].situacao, dfe::ResultadoEvento::Duplicado);
    auto r2 = manifesta({ch}, dfe::Manifestacao::Confirmacao)[0];
    EXPECT_EQ(r2.situacao, dfe::ResultadoEvento::Registrado);
    EXPECT_EQ(r2.sequencia, 2);
    EXPECT_EQ(dfe::estadoManifestacao(*conn_, 1, ch, agora_).conclusiva, dfe::Manifestacao::Confirmacao);
    EXPECT_EQ(manifesta({ch}, dfe::Manifestacao::NaoRealizada, just)[0].sequencia, 2);
    r2 = manifesta({ch}, dfe::Manifestacao::Confirmacao)[0];
    EXPECT_EQ(r2.situacao, dfe::ResultadoEvento::Invalido);
    EXPECT_TRUE(r2.mensagem.contains(QStringLiteral("o limite do serviço"))) << r2.mensagem.toStdString();
}

TEST_P(DfeManifesta, BadInputsRefusedWithTheirReasonAndNothingMarkedDone) {
    const QStringList boas = publica(1, 3);
    const QStringList antiga = publica(4, 4, 12);        // ciência's 10 days gone
    const QStringList cancelada = publica(5, 5, 2, 3);   // cancelled, known here
    const QStringList velha = publica(6, 6, 9.9);        // within the deadline here; the service's clock says otherwise
    ASSERT_EQ(busca().novos, 6);
    // cancelled after the fetch: only the service knows
    svc_->documento(7, procEvento(boas[2], QStringLiteral("110111"), 1, QStringLiteral("Cancelamento")));
    svc_->agora(agora_ + 3 * 3600);  // the service's clock ahead of the client's
    QString trocado = boas[0];
    trocado[43] = QChar(u'0' + (trocado[43].digitValue() + 1) % 10);
    const QString outra = chaveDv(900);  // a right key, of a document not addressed to this company
    struct Caso { QString chave; dfe::ResultadoEvento::Situacao s; int cStat; const char* mensagem; };
    const Caso casos[] = {
        {boas[0].left(40), dfe::ResultadoEvento::Invalido, 0, "não é uma chave de acesso válida"},
        {trocado, dfe::ResultadoEvento::Invalido, 0, "dígito verificador"},
        {outra, dfe::ResultadoEvento::Invalido, 0, "não está entre as recebidas pela empresa 1"},
        {cancelada[0], dfe::ResultadoEvento::Invalido, 0, "está cancelada"},
        {antiga[0], dfe::ResultadoEvento::Invalido, 0, "terminou em"},
        {boas[2], dfe::ResultadoEvento::Rejeitado, 650, "recusou a ciência da operação"},
        {velha[0], dfe::ResultadoEvento::Rejeitado, 501, "Prazo do evento expirado"},
        {boas[1], dfe::ResultadoEvento::Registrado, 135, "registrada"},
    };
    QStringList todas;
    for (const Caso& c : casos) todas << c.chave;
    const auto rs = manifesta(todas, dfe::Manifestacao::Ciencia);
    ASSERT_EQ(rs.size(), std::size(casos));
    for (size_t i = 0; i < rs.size(); ++i) {
        SCOPED_TRACE(casos[i].mensagem);
        EXPECT_EQ(rs[i].situacao, casos[i].s) << rs[i].mensagem.toStdString();
        EXPECT_EQ(rs[i].cStat, casos[i].cStat);
        EXPECT_TRUE(rs[i].mensagem.contains(QString::fromUtf8(casos[i].mensagem))) << rs[i].mensagem.toStdString();
    }
    EXPECT_EQ(chamadasEventos(), 1);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM NAVIR_FIS.DFE_MANIFESTACAO WHERE SITUACAO IN ('R', 'D')")), 1);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM NAVIR_FIS.DFE_MANIFESTACAO WHERE SITUACAO = 'X'")), 2);
    const auto recusada = dfe::estadoManifestacao(*conn_, 1, boas[2], agora_);
    EXPECT_FALSE(recusada.ciencia);
    EXPECT_TRUE(recusada.texto().contains(QStringLiteral("recusada: 650"))) << recusada.texto().toStdString();

    // a signature the service refuses: shown with its text, nothing done
    svc_->modo("assinatura");
    auto r = manifesta({boas[0]}, dfe::Manifestacao::Ciencia)[0];
    EXPECT_EQ(r.situacao, dfe::ResultadoEvento::Rejeitado);
    EXPECT_EQ(r.cStat, 297);
    EXPECT_TRUE(r.mensagem.contains(QStringLiteral("Assinatura difere do calculado"))) << r.mensagem.toStdString();
    EXPECT_FALSE(dfe::estadoManifestacao(*conn_, 1, boas[0], agora_).ciencia);
    // a justification out of the rules: nothing sent for any key
    const int antes = chamadasEventos();
    for (const auto& x : manifesta({boas[0]}, dfe::Manifestacao::NaoRealizada, QStringLiteral(" curta ")))
        EXPECT_TRUE(x.mensagem.contains(QStringLiteral("Nada foi enviado"))) << x.mensagem.toStdString();
    EXPECT_EQ(chamadasEventos(), antes);

    // another session sending for the company: this one waits, nothing sent
    auto outraSessao = testdb::connect(backend_, path_);
    if (backend_ == testdb::kSqlite)
        outraSessao->execute(QStringLiteral("UPDATE NAVIR_FIS.DFE_EVENTO_CONFIGURACAO SET TRAVA_DONO = 'outra', TRAVA_ATE = :ATE WHERE CODIGO_EMPRESA = 1"),
                             {{QStringLiteral("ATE"), double(agora_ + 600), data::FieldType::Float}});
    else
        dfe::linhas(*outraSessao, QStringLiteral("SELECT CASE WHEN pg_try_advisory_lock(1145455922, 1) THEN 1 ELSE 0 END FROM DUAL"));
    try {
        manifesta({boas[0]}, dfe::Manifestacao::Ciencia);
        ADD_FAILURE() << "sent while another session held the lock";
    } catch (const dfe::DfeError& e) {
        EXPECT_EQ(e.kind(), dfe::DfeError::Ocupado);
        EXPECT_TRUE(e.message().contains(QStringLiteral("está enviando manifestações"))) << e.message().toStdString();
    }
    EXPECT_EQ(chamadasEventos(), antes);
}

TEST_P(DfeManifesta, KilledAtAnyPointNothingLostNothingDoneTwice) {
    const QStringList chaves = publica(1, 9);
    ASSERT_EQ(busca().novos, 9);
    // where the program dies, and what sending the same keys again then gets
    struct Caso { const char* ponto; dfe::ResultadoEvento::Situacao depois; int cStat; int envios; };
    const Caso casos[] = {
        {"antes-do-envio", dfe::ResultadoEvento::Registrado, 135, 1},   // stored, never sent: sent now
        {"depois-do-envio", dfe::ResultadoEvento::Duplicado, 573, 1},   // registered, answer lost: the service says so
        {"depois-do-commit", dfe::ResultadoEvento::Duplicado, 0, 0},    // answer stored: nothing to send
    };
    int i = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.ponto);
        const QStringList lote = chaves.mid(i, 3);
        i += 3;
        dfe::OpcoesEnvio o = opcoes();
        o.falha = [&](const char* p) {
            if (QByteArray(p) == c.ponto) throw std::runtime_error("morto");
        };
        EXPECT_THROW(dfe::manifesta(*conn_, 1, lote, dfe::Manifestacao::Ciencia, {}, dfe::meiosHttps(kSenha), o), std::runtime_error);
        for (const QString& ch : lote) EXPECT_EQ(dfe::estadoManifestacao(*conn_, 1, ch, agora_).ciencia, QByteArray(c.ponto) == "depois-do-commit");
        const int antes = chamadasEventos();
        for (const auto& r : manifesta(lote, dfe::Manifestacao::Ciencia)) {
            EXPECT_EQ(r.situacao, c.depois) << r.mensagem.toStdString();
            EXPECT_EQ(r.cStat, c.cStat);
            EXPECT_TRUE(dfe::estadoManifestacao(*conn_, 1, r.chave, agora_).ciencia);
        }
        EXPECT_EQ(chamadasEventos() - antes, c.envios);
    }
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM NAVIR_FIS.DFE_MANIFESTACAO WHERE SITUACAO IN ('R', 'D')")), 9);
}

namespace {
QList<QJsonObject> jsonLinhas(const QByteArray& saida) {
    QList<QJsonObject> out;
    for (const QByteArray& l : saida.split('\n'))
        if (!l.trimmed().isEmpty()) out << QJsonDocument::fromJson(l).object();
    return out;
}
} // namespace

TEST_P(DfeManifesta, CommandLineSettingsAndOneLinePerKey) {
    const QStringList chaves = publica(1, 3);
    ASSERT_EQ(busca().novos, 3);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("NAVIR_CERTIFICADO_SENHA"), QString::fromLatin1(kSenha));
    const QString tool = navir_paths::caminho(navir_paths::dbtool);
    auto dbtool = [&](QStringList args) {
        args.prepend(QStringLiteral("dfe"));
        return roda(tool, args, env);
    };
    // settings: a bad address refused, the good one stored with the automatic ciência on
    Execucao x = dbtool({QStringLiteral("configura"), path_, QStringLiteral("--empresa"), QStringLiteral("1"), QStringLiteral("--url-eventos"),
                         QStringLiteral("http://sem-tls/ws")});
    EXPECT_EQ(x.status, 2);
    EXPECT_TRUE(QString::fromUtf8(x.saida).contains(QStringLiteral("não é um endereço https://"))) << x.saida.toStdString();
    x = dbtool({QStringLiteral("configura"), path_, QStringLiteral("--empresa"), QStringLiteral("1"), QStringLiteral("--url-eventos"), svc_->urlEventos(),
                QStringLiteral("--ciencia-automatica"), QStringLiteral("sim")});
    EXPECT_EQ(x.status, 0) << x.saida.toStdString();
    EXPECT_TRUE(dfe::leConfiguracaoEventos(*conn_, 1).cienciaAutomatica);
    EXPECT_EQ(dfe::leConfiguracaoEventos(*conn_, 1).url, svc_->urlEventos());

    const QStringList base{QStringLiteral("manifesta"), path_, QStringLiteral("--empresa"), QStringLiteral("1")};
    // usage and justification errors: status 2, nothing sent
    x = dbtool(base + QStringList{chaves[0], QStringLiteral("aceite")});
    EXPECT_EQ(x.status, 2);
    x = dbtool(base + QStringList{chaves[0], QStringLiteral("nao-realizada"), QStringLiteral("--justificativa"), QStringLiteral("curta")});
    EXPECT_EQ(x.status, 2);
    EXPECT_TRUE(QString::fromUtf8(x.saida).contains(QStringLiteral("pelo menos 15"))) << x.saida.toStdString();
    EXPECT_EQ(chamadasEventos(), 0);

    x = dbtool(base + QStringList{chaves[0], chaves[1], QStringLiteral("ciencia")});
    EXPECT_EQ(x.status, 0) << x.saida.toStdString() << x.erro.toStdString();
    auto ls = jsonLinhas(x.saida);
    ASSERT_EQ(ls.size(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(ls[i].value(QStringLiteral("chave")).toString(), chaves[i]);
        EXPECT_EQ(ls[i].value(QStringLiteral("situacao")).toString(), QStringLiteral("registrado"));
        EXPECT_EQ(ls[i].value(QStringLiteral("cStat")).toInt(), 135);
        EXPECT_TRUE(ls[i].value(QStringLiteral("feito")).toBool());
    }
    // one refused among done ones: status 1, each line says its own
    x = dbtool(base + QStringList{chaves[0], chaves[1].left(43), QStringLiteral("desconhecimento"), QStringLiteral("--justificativa"),
                                  QStringLiteral("Nao reconhecemos esta compra")});
    EXPECT_EQ(x.status, 1);
    ls = jsonLinhas(x.saida);
    ASSERT_EQ(ls.size(), 2);
    EXPECT_EQ(ls[0].value(QStringLiteral("situacao")).toString(), QStringLiteral("registrado"));
    EXPECT_EQ(ls[1].value(QStringLiteral("situacao")).toString(), QStringLiteral("nao_enviado"));

    // the fetch with the automatic ciência: the remaining summary gets it; the full NF-e comes on the next fetch
    avanca(3601);
    x = dbtool({QStringLiteral("busca"), path_, QStringLiteral("--empresa"), QStringLiteral("1")});
    ls = jsonLinhas(x.saida);
    QStringList automaticas;
    for (const QJsonObject& o : ls)
        if (o.value(QStringLiteral("tipo")).toString() == QLatin1String("ciencia_automatica")) {
            automaticas << o.value(QStringLiteral("chave")).toString();
            EXPECT_EQ(o.value(QStringLiteral("situacao")).toString(), QStringLiteral("registrado")) << x.saida.toStdString();
        }
    EXPECT_EQ(automaticas, QStringList{chaves[2]}) << x.saida.toStdString();
    // the list shows each key's state and the deadline that applies
    x = dbtool({QStringLiteral("lista"), path_, QStringLiteral("--empresa"), QStringLiteral("1")});
    QHash<QString, QJsonObject> porChave;
    for (const QJsonObject& o : jsonLinhas(x.saida))
        if (o.value(QStringLiteral("tipo")).toString() == QLatin1String("nfe")) porChave.insert(o.value(QStringLiteral("chave")).toString(), o);
    EXPECT_EQ(porChave.value(chaves[0]).value(QStringLiteral("manifestacao")).toString(), QStringLiteral("Desconhecimento da operação"));
    EXPECT_EQ(porChave.value(chaves[0]).value(QStringLiteral("prazo_manifestacao")).toString(), QString());
    EXPECT_EQ(porChave.value(chaves[1]).value(QStringLiteral("manifestacao")).toString(), QStringLiteral("Ciência da operação"));
    EXPECT_FALSE(porChave.value(chaves[1]).value(QStringLiteral("prazo_manifestacao")).toString().isEmpty());
    EXPECT_FALSE(porChave.value(chaves[1]).value(QStringLiteral("prazo_proximo")).toBool());
    EXPECT_TRUE(dfe::estadoManifestacao(*conn_, 1, chaves[2], agora_).ciencia);
}

// Two workstations acknowledging the same keys at the same moment: each event reaches the service once.
TEST_P(DfeManifesta, TwoWorkstationsAtOnceSendEachEventOnce) {
    const QStringList chaves = publica(1, 20);
    ASSERT_EQ(busca().novos, 20);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("NAVIR_CERTIFICADO_SENHA"), QString::fromLatin1(kSenha));
    const QStringList args = QStringList{QStringLiteral("dfe"), QStringLiteral("manifesta"), path_, QStringLiteral("--empresa"), QStringLiteral("1")} +
                             chaves + QStringList{QStringLiteral("ciencia")};
    QProcess a, b;
    for (QProcess* p : {&a, &b}) {
        p->setProcessEnvironment(env);
        p->start(navir_paths::caminho(navir_paths::dbtool), args);
    }
    for (QProcess* p : {&a, &b}) ASSERT_TRUE(p->waitForFinished(300000));
    const QByteArray sa = a.readAllStandardOutput(), sb = b.readAllStandardOutput();
    int registrados = 0;
    for (const QByteArray& saida : {sa, sb})
        for (const QJsonObject& o : jsonLinhas(saida)) {
            const QString t = o.value(QStringLiteral("tipo")).toString();
            if (t == QLatin1String("erro")) {
                EXPECT_TRUE(o.value(QStringLiteral("mensagem")).toString().contains(QStringLiteral("está enviando manifestações"))) << saida.toStdString();
                continue;
            }
            EXPECT_TRUE(o.value(QStringLiteral("feito")).toBool()) << saida.toStdString();
            registrados += o.value(QStringLiteral("situacao")).toString() == QLatin1String("registrado");
        }
    EXPECT_EQ(registrados, 20) << sa.toStdString() << sb.toStdString();
    std::map<QString, int> porChave;
    for (const QJsonObject& o : svc_->log("events.log")) ++porChave[o.value(QStringLiteral("chave")).toString()];
    EXPECT_EQ(porChave.size(), 20u);
    for (const auto& [ch, n] : porChave) EXPECT_EQ(n, 1) << ch.toStdString();
    for (const QString& ch : chaves) EXPECT_TRUE(dfe::estadoManifestacao(*conn_, 1, ch, agora_).ciencia);
}

INSTANTIATE_TEST_SUITE_P(Backends, DfeManifesta, ::testing::ValuesIn(testdb::backends()), testdb::paramName);
