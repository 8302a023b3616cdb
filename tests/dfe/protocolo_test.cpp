// The distribution service's messages and the certificate, without a database.
#include "Gzip.h"
#include "Standin.h"
#include "dfe/Protocolo.h"
#include "dfe/Transporte.h"
#include <QXmlStreamReader>

namespace {

// element local name -> (namespace, text) of a message
QMap<QString, QPair<QString, QString>> elementos(const QByteArray& xml) {
    QMap<QString, QPair<QString, QString>> out;
    QXmlStreamReader r(xml);
    QString atual;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            atual = r.name().toString();
            out[atual] = {r.namespaceUri().toString(), {}};
            if (atual == QLatin1String("distDFeInt")) out[QStringLiteral("@versao")] = {{}, r.attributes().value(QStringLiteral("versao")).toString()};
        } else if (r.isCharacters() && !r.isWhitespace()) {
            out[atual].second += r.text().toString();
        }
    }
    EXPECT_FALSE(r.hasError()) << r.errorString().toStdString();
    return out;
}

} // namespace

TEST(DfeProtocolo, RequestCarriesDistDFeInt101InASoap12Envelope) {
    struct Caso { dfe::Pedido::Tipo tipo; qint64 nsu; const char* grupo; const char* campo; const char* valor; };
    const Caso casos[] = {
        {dfe::Pedido::DistNsu, 0, "distNSU", "ultNSU", "000000000000000"},
        {dfe::Pedido::DistNsu, 123456, "distNSU", "ultNSU", "000000000123456"},
        {dfe::Pedido::ConsNsu, 77, "consNSU", "NSU", "000000000000077"},
    };
    for (const Caso& c : casos) {
        dfe::Pedido p;
        p.tpAmb = 2;
        p.cUFAutor = 35;
        p.cnpj = standin::kCnpj;
        p.tipo = c.tipo;
        p.nsu = c.nsu;
        const auto e = elementos(dfe::envelope(p));
        EXPECT_EQ(e.value(QStringLiteral("Envelope")).first, QStringLiteral("http://www.w3.org/2003/05/soap-envelope"));
        EXPECT_EQ(e.value(QStringLiteral("nfeDistDFeInteresse")).first, QLatin1String(dfe::kNamespaceWsdl));
        EXPECT_EQ(e.value(QStringLiteral("nfeDadosMsg")).first, QLatin1String(dfe::kNamespaceWsdl));
        EXPECT_EQ(e.value(QStringLiteral("distDFeInt")).first, QLatin1String(dfe::kNamespaceNfe));
        EXPECT_EQ(e.value(QStringLiteral("@versao")).second, QStringLiteral("1.01"));
        EXPECT_EQ(e.value(QStringLiteral("tpAmb")).second, QStringLiteral("2"));
        EXPECT_EQ(e.value(QStringLiteral("cUFAutor")).second, QStringLiteral("35"));
        EXPECT_EQ(e.value(QStringLiteral("CNPJ")).second, standin::kCnpj);
        EXPECT_TRUE(e.contains(QLatin1String(c.grupo)));
        EXPECT_EQ(e.value(QLatin1String(c.campo)).second, QLatin1String(c.valor));
    }
    EXPECT_EQ(dfe::soapAction(), QByteArray("http://www.portalfiscal.inf.br/nfe/wsdl/NFeDistribuicaoDFe/nfeDistDFeInteresse"));
}

TEST(DfeProtocolo, AnswersAreReadOrRefusedWithAReason) {
    const QByteArray base = "<s:Envelope xmlns:s=\"http://www.w3.org/2003/05/soap-envelope\"><s:Body><x:Qualquer xmlns:x=\"urn:outro\">"
                            "<retDistDFeInt xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"1.01\"><tpAmb>2</tpAmb><cStat>%C</cStat>"
                            "<xMotivo>Documento localizado</xMotivo><dhResp>2026-10-01T10:00:00-03:00</dhResp>%N"
                            "<loteDistDFeInt><docZip NSU=\"000000000000051\" schema=\"resNFe_v1.01.xsd\">QUJD</docZip>"
                            "<docZip NSU=\"000000000000052\" schema=\"procNFe_v4.00.xsd\">REVG</docZip></loteDistDFeInt>"
                            "</retDistDFeInt></x:Qualquer></s:Body></s:Envelope>";
    auto msg = [&](const char* cstat, const char* nsus) { return QByteArray(base).replace("%C", cstat).replace("%N", nsus); };
    const dfe::Resposta r = dfe::leResposta(msg("138", "<ultNSU>000000000000052</ultNSU><maxNSU>000000000000100</maxNSU>"));
    EXPECT_EQ(r.cStat, 138);
    EXPECT_EQ(r.ultNSU, 52);
    EXPECT_EQ(r.maxNSU, 100);
    ASSERT_EQ(r.docs.size(), 2u);
    EXPECT_EQ(r.docs[1].nsu, 52);
    EXPECT_EQ(r.docs[0].base64, QByteArray("QUJD"));

    struct Ruim { QByteArray corpo; const char* motivo; };
    const Ruim ruins[] = {
        {"<html><body>Serviço indisponível", "não é XML"},
        {"<a><b/></a>", "sem retDistDFeInt"},
        {msg("138", "<ultNSU>12a</ultNSU><maxNSU>000000000000100</maxNSU>"), "ultNSU inválido"},
        {msg("138", ""), "sem ultNSU ou maxNSU"},
        {msg("abc", "<ultNSU>1</ultNSU><maxNSU>1</maxNSU>"), "cStat"},
        {"<!DOCTYPE a [<!ENTITY x \"y\">]><retDistDFeInt/>", "DTD"},
    };
    for (const Ruim& c : ruins) {
        try {
            dfe::leResposta(c.corpo);
            ADD_FAILURE() << "accepted: " << c.corpo.toStdString();
        } catch (const dfe::DfeError& e) {
            EXPECT_EQ(e.kind(), dfe::DfeError::Resposta);
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.motivo))) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QStringLiteral("Nada foi gravado"))) << e.message().toStdString();
        }
    }
}

TEST(DfeProtocolo, DocZipIsGzipUnderACap) {
    const QByteArray xml = standin::resNFe(standin::chave(1), 10);
    EXPECT_EQ(dfe::descompacta(gzip(xml).toBase64()).xml, xml);
    struct Caso { QByteArray base64; qsizetype limite; const char* erro; };
    const Caso casos[] = {
        {"isto não é base64!", dfe::kTamanhoMaximoDocumento, "não é base64"},
        {QByteArray("texto puro, sem gzip").toBase64(), dfe::kTamanhoMaximoDocumento, "não é gzip"},
        {gzip(xml).left(20).toBase64(), dfe::kTamanhoMaximoDocumento, "incompleto"},
        {gzip(QByteArray(3 * 1024 * 1024, 'a')).toBase64(), 2 * 1024 * 1024, "passa de 2 MB"},
    };
    for (const Caso& c : casos) {
        const dfe::Conteudo r = dfe::descompacta(c.base64, c.limite);
        EXPECT_TRUE(r.xml.isEmpty());
        EXPECT_TRUE(r.erro.contains(QString::fromUtf8(c.erro))) << r.erro.toStdString();
    }
}

TEST(DfeProtocolo, KindComesFromTheRootElement) {
    const QString ch = standin::chave(7);
    const QByteArray ns = "<resNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"1.01\">";
    struct Caso { QByteArray xml; dfe::Tipo tipo; const char* erro; };
    const Caso casos[] = {
        {standin::resNFe(ch, 1234.5, 3), dfe::Tipo::ResumoNFe, ""},
        {standin::nfeProc(ch), dfe::Tipo::NFe, ""},
        {standin::resEvento(ch, QStringLiteral("110111"), 1, QStringLiteral("Cancelamento")), dfe::Tipo::ResumoEvento, ""},
        {standin::procEvento(ch, QStringLiteral("110111"), 1, QStringLiteral("Cancelamento")), dfe::Tipo::Evento, ""},
        {"<cteProc xmlns=\"http://www.portalfiscal.inf.br/cte\"/>", dfe::Tipo::Desconhecido, "tipo desconhecido: <cteProc>"},
        {"não é xml", dfe::Tipo::Desconhecido, "não é XML"},
        {"", dfe::Tipo::Desconhecido, "documento vazio"},
        {ns + "<chNFe>123</chNFe></resNFe>", dfe::Tipo::ResumoNFe, "chave de acesso"},
        {ns + "<chNFe>" + ch.toUtf8() + "</chNFe>", dfe::Tipo::ResumoNFe, "XML inválido"},
        {ns + "<chNFe>" + ch.toUtf8() + "</chNFe><xNome>A &amp; B &e;</xNome></resNFe>", dfe::Tipo::ResumoNFe, "XML inválido"},
        {ns + "<chNFe>" + ch.toUtf8() + "</chNFe><x:y/></resNFe>", dfe::Tipo::ResumoNFe, "XML inválido"},
        {ns + "<chNFe>" + ch.toUtf8() + "<b>1</b></chNFe></resNFe>", dfe::Tipo::ResumoNFe, "XML inválido"},
        {ns + "<chNFe>" + ch.toUtf8() + "</chNFe></resNFe><resNFe/>", dfe::Tipo::ResumoNFe, "XML inválido"},
        // the kind is the root's name in the NF-e's namespace
        {"<resNFe><chNFe>" + ch.toUtf8() + "</chNFe></resNFe>", dfe::Tipo::Desconhecido, "fora do namespace da NF-e"},
        {"<resNFe xmlns=\"http://www.portalfiscal.inf.br/cte\"><chNFe>" + ch.toUtf8() + "</chNFe></resNFe>", dfe::Tipo::Desconhecido,
         "fora do namespace da NF-e (\"http://www.portalfiscal.inf.br/cte\")"},
        {"<n:resNFe xmlns:n=\"http://www.portalfiscal.inf.br/nfe\"><n:chNFe>" + ch.toUtf8() + "</n:chNFe></n:resNFe>", dfe::Tipo::ResumoNFe, ""},
        // a DTD is refused where it starts: no entity of it is declared, expanded or fetched
        {"<!DOCTYPE resNFe [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><resNFe>&e;</resNFe>", dfe::Tipo::Desconhecido, "DTD"},
        {"<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
         "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\"><!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">]>" + ns + "<xNome>&d;&d;&d;</xNome></resNFe>",
         dfe::Tipo::Desconhecido, "DTD"},
        {"<!DOCTYPE resNFe SYSTEM \"http://127.0.0.1:9/nfe.dtd\">" + ns + "<chNFe>" + ch.toUtf8() + "</chNFe></resNFe>", dfe::Tipo::Desconhecido, "DTD"},
    };
    for (const Caso& c : casos) {
        const dfe::Documento d = dfe::interpreta(c.xml);
        EXPECT_EQ(d.tipo, c.tipo) << c.xml.left(60).toStdString();
        EXPECT_TRUE(QString::fromUtf8(c.erro).isEmpty() ? d.erro.isEmpty() : d.erro.contains(QString::fromUtf8(c.erro)))
            << d.erro.toStdString();
    }
    const dfe::Documento r = dfe::interpreta(standin::resNFe(ch, 1234.5, 3));
    EXPECT_EQ(r.chave, ch);
    EXPECT_EQ(r.cnpjEmitente, standin::kEmitente);
    EXPECT_DOUBLE_EQ(r.valor, 1234.5);
    EXPECT_EQ(r.situacao, 3);
    const dfe::Documento n = dfe::interpreta(standin::nfeProc(ch));
    EXPECT_EQ(n.chave, ch);
    EXPECT_EQ(n.numero, 7);
    EXPECT_EQ(n.nomeEmitente, QStringLiteral("FORNECEDOR DE TESTE LTDA"));
    const dfe::Documento e = dfe::interpreta(standin::procEvento(ch, QStringLiteral("110111"), 2, QStringLiteral("Cancelamento")));
    EXPECT_EQ(e.tipoEvento, QStringLiteral("110111"));
    EXPECT_EQ(e.sequenciaEvento, 2);
    EXPECT_EQ(e.protocolo, QStringLiteral("135260000000777"));
    // what the document says, in the encodings and forms XML allows
    struct Texto { QByteArray xml; const char* nome; };
    const Texto textos[] = {
        {ns + "<chNFe>" + ch.toUtf8() + "</chNFe><xNome> A&amp;B &#x00C7;A\u00c7A </xNome></resNFe>", "A&B ÇAÇA"},
        {ns + "<chNFe>" + ch.toUtf8() + "</chNFe><xNome><![CDATA[<ÓTICA>]]> & CIA</xNome></resNFe>", nullptr},
        {ns + "<chNFe>" + ch.toUtf8() + "</chNFe><xNome><![CDATA[<ÓTICA>]]> &amp; CIA</xNome></resNFe>", "<ÓTICA> & CIA"},
        {"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>" + ns + "<chNFe>" + ch.toUtf8() + "</chNFe><xNome>PAP\xc9IS</xNome></resNFe>", "PAPÉIS"},
    };
    for (const Texto& t : textos) {
        const dfe::Documento d = dfe::interpreta(t.xml);
        if (!t.nome) {
            EXPECT_TRUE(d.erro.contains(QStringLiteral("XML inválido"))) << d.erro.toStdString();
            continue;
        }
        EXPECT_TRUE(d.erro.isEmpty()) << d.erro.toStdString();
        EXPECT_EQ(d.chave, ch);
        EXPECT_EQ(d.nomeEmitente, QString::fromUtf8(t.nome));
    }
}

TEST(DfeProtocolo, CnpjAndStates) {
    EXPECT_TRUE(dfe::cnpjValido(standin::kCnpj));
    for (const char* ruim : {"98765432000199", "9876543200019", "98.765.432/0001-98", "", "abcdefghijklmn"})
        EXPECT_FALSE(dfe::cnpjValido(QString::fromLatin1(ruim))) << ruim;
    EXPECT_EQ(dfe::codigoUf(QStringLiteral("sp")), 35);
    EXPECT_EQ(dfe::codigoUf(QStringLiteral("PR")), 41);
    EXPECT_EQ(dfe::codigoUf(QStringLiteral("XX")), 0);
    EXPECT_EQ(dfe::nsu15(42), QStringLiteral("000000000000042"));
}

// Both files hold the same certificate; the RC2-40 one needs OpenSSL's legacy provider.
TEST(DfeCertificado, ModernAndRc240FilesLoad) {
    QProcess info;
    info.start(QStringLiteral("openssl"), {QStringLiteral("pkcs12"), QStringLiteral("-info"), QStringLiteral("-noout"), QStringLiteral("-legacy"),
                                           QStringLiteral("-in"), standin::cert("cliente-rc2.pfx"), QStringLiteral("-passin"),
                                           QStringLiteral("pass:senha-teste")});
    info.waitForFinished(30000);
    ASSERT_TRUE(info.readAllStandardError().contains("pbeWithSHA1And40BitRC2-CBC"));
    const QDateTime agora = QDateTime::currentDateTimeUtc();
    for (const char* f : {"cliente.pfx", "cliente-rc2.pfx"}) {
        const dfe::Certificado c = dfe::carregaCertificado(standin::cert(f), standin::kSenha, agora);
        EXPECT_TRUE(c.titular.contains(standin::kCnpj)) << f;
        EXPECT_TRUE(c.chavePem.startsWith("-----BEGIN PRIVATE KEY")) << f;
        EXPECT_EQ(c.cadeiaPem.size(), 1) << f;
    }
}

TEST(DfeCertificado, BadCertificatesSayWhatToDo) {
    const QDateTime agora = QDateTime::currentDateTimeUtc();
    struct Caso { QString arquivo; QByteArray senha; const char* mensagem; };
    const Caso casos[] = {
        {standin::cert("cliente-rc2.pfx"), "Zq7-ruim", "A senha do certificado está errada"},
        {standin::cert("cliente.pfx"), "", "A senha do certificado está errada"},
        {standin::cert("vencido.pfx"), standin::kSenha, "O certificado venceu em"},
        {standin::cert("ca.pem"), standin::kSenha, "não é um certificado A1"},
        {standin::cert("nao-existe.pfx"), standin::kSenha, "não pôde ser aberto"},
    };
    for (const Caso& c : casos) {
        try {
            dfe::carregaCertificado(c.arquivo, c.senha, agora);
            ADD_FAILURE() << "loaded " << c.arquivo.toStdString();
        } catch (const dfe::DfeError& e) {
            EXPECT_EQ(e.kind(), dfe::DfeError::Certificado);
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.mensagem))) << e.message().toStdString();
            EXPECT_FALSE(e.message().contains(QString::fromUtf8(c.senha.isEmpty() ? QByteArray("\x01") : c.senha)));
        }
    }
}
