#include "Transporte.h"
#include "Protocolo.h"
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>
#include <QTimer>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/provider.h>
#include <openssl/x509.h>

namespace dfe {

Certificado::~Certificado() {
    // the key's copy in memory does not outlive its use
    chavePem.fill('\0');
}

// Many A1 files still use RC2-40, which OpenSSL 3 keeps in its legacy provider. Loading any
// provider explicitly stops the default one from loading by itself, so both are loaded. They are let
// go at exit, before OpenSSL's own cleanup (registered earlier, so run later): a provider still held
// then is never freed.
static void carregaProvedores() {
    struct Provedores {
        OSSL_PROVIDER* padrao = OSSL_PROVIDER_load(nullptr, "default");
        OSSL_PROVIDER* legado = OSSL_PROVIDER_load(nullptr, "legacy");
        ~Provedores() {
            if (legado) OSSL_PROVIDER_unload(legado);
            if (padrao) OSSL_PROVIDER_unload(padrao);
        }
    };
    static const Provedores provedores;
    (void)provedores;
}

static QByteArray pem(BIO* b) {
    char* p = nullptr;
    const long n = BIO_get_mem_data(b, &p);
    return QByteArray(p, int(n));
}

static QDateTime dataAsn1(const ASN1_TIME* t) {
    struct tm tm {};
    if (!t || ASN1_TIME_to_tm(t, &tm) != 1) return {};
    return QDateTime(QDate(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday), QTime(tm.tm_hour, tm.tm_min, tm.tm_sec), Qt::UTC);
}

Certificado carregaCertificado(const QString& arquivo, const QByteArray& senha, const QDateTime& agora) {
    carregaProvedores();
    auto erro = [&](const QString& m) { return DfeError(DfeError::Certificado, m); };
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        throw erro(QStringLiteral("O arquivo do certificado \"%1\" não pôde ser aberto (%2). Confira o caminho na configuração da empresa.")
                       .arg(arquivo, f.errorString()));
    const QByteArray der = f.readAll();
    const unsigned char* p = reinterpret_cast<const unsigned char*>(der.constData());
    PKCS12* p12 = d2i_PKCS12(nullptr, &p, long(der.size()));
    if (!p12) {
        ERR_clear_error();
        throw erro(QStringLiteral("O arquivo \"%1\" não é um certificado A1 (PKCS#12, .pfx). Exporte o certificado com a chave privada e "
                                  "informe o arquivo .pfx na configuração.")
                       .arg(arquivo));
    }
    if (PKCS12_verify_mac(p12, senha.constData(), int(senha.size())) != 1) {
        PKCS12_free(p12);
        ERR_clear_error();
        throw erro(QStringLiteral("A senha do certificado está errada. Informe a senha do arquivo .pfx (na linha de comando, em "
                                  "NAVIR_CERTIFICADO_SENHA)."));
    }
    EVP_PKEY* key = nullptr;
    X509* cert = nullptr;
    STACK_OF(X509)* ca = nullptr;
    const int ok = PKCS12_parse(p12, senha.constData(), &key, &cert, &ca);
    PKCS12_free(p12);
    if (ok != 1 || !key || !cert) {
        unsigned long e = ERR_peek_last_error();
        char buf[256] = {};
        ERR_error_string_n(e, buf, sizeof buf);
        ERR_clear_error();
        EVP_PKEY_free(key);
        X509_free(cert);
        sk_X509_pop_free(ca, X509_free);
        throw erro(QStringLiteral("O certificado não pôde ser lido (%1). Exporte-o de novo com a chave privada.").arg(QString::fromLatin1(buf)));
    }
    Certificado c;
    BIO* b = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(b, cert);
    c.certificadoPem = pem(b);
    BIO_free(b);
    b = BIO_new(BIO_s_mem());
    PEM_write_bio_PrivateKey(b, key, nullptr, nullptr, 0, nullptr, nullptr);
    c.chavePem = pem(b);
    BIO_free_all(b);
    c.chaveEc = EVP_PKEY_get_base_id(key) == EVP_PKEY_EC;
    for (int i = 0; ca && i < sk_X509_num(ca); ++i) {
        b = BIO_new(BIO_s_mem());
        PEM_write_bio_X509(b, sk_X509_value(ca, i));
        c.cadeiaPem << pem(b);
        BIO_free(b);
    }
    char nome[512] = {};
    X509_NAME_oneline(X509_get_subject_name(cert), nome, sizeof nome);
    c.titular = QString::fromUtf8(nome);
    c.validoDe = dataAsn1(X509_get0_notBefore(cert));
    c.validoAte = dataAsn1(X509_get0_notAfter(cert));
    EVP_PKEY_free(key);
    X509_free(cert);
    sk_X509_pop_free(ca, X509_free);
    if (c.validoAte.isValid() && agora > c.validoAte)
        throw erro(QStringLiteral("O certificado venceu em %1. Instale o certificado A1 renovado e informe o novo arquivo na configuração.")
                       .arg(c.validoAte.toLocalTime().toString(QStringLiteral("dd/MM/yyyy HH:mm"))));
    if (c.validoDe.isValid() && agora < c.validoDe)
        throw erro(QStringLiteral("O certificado só vale a partir de %1. Confira o relógio deste computador.")
                       .arg(c.validoDe.toLocalTime().toString(QStringLiteral("dd/MM/yyyy HH:mm"))));
    return c;
}

struct TransporteHttps::Dados {
    QSslConfiguration ssl;
    int limiteMs = 60000;
};

TransporteHttps::TransporteHttps(const Certificado& cert, const QString& ca, int limiteMs) : d_(std::make_unique<Dados>()) {
    if (!QSslSocket::supportsSsl())
        throw DfeError(DfeError::Configuracao, QStringLiteral("Esta instalação não tem suporte a TLS (OpenSSL). Instale o pacote libssl3."));
    const QList<QSslCertificate> cas = QSslCertificate::fromPath(ca, QSsl::Pem, QSslCertificate::PatternSyntax::FixedString);
    if (cas.isEmpty()) {
        throw DfeError(DfeError::Configuracao,
                       QStringLiteral("O arquivo de certificados de autoridade \"%1\" não existe ou não tem certificados PEM. Informe na "
                                      "configuração o arquivo da cadeia ICP-Brasil que assina o servidor do serviço.")
                           .arg(ca));
    }
    d_->ssl = QSslConfiguration::defaultConfiguration();
    d_->ssl.setCaCertificates(cas);  // only these: the system's list is not consulted
    d_->ssl.setPeerVerifyMode(QSslSocket::VerifyPeer);
    d_->ssl.setProtocol(QSsl::TlsV1_2OrLater);
    d_->ssl.setLocalCertificate(QSslCertificate(cert.certificadoPem, QSsl::Pem));
    QList<QSslCertificate> cadeia{QSslCertificate(cert.certificadoPem, QSsl::Pem)};
    for (const QByteArray& c : cert.cadeiaPem) cadeia << QSslCertificate(c, QSsl::Pem);
    d_->ssl.setLocalCertificateChain(cadeia);
    d_->ssl.setPrivateKey(QSslKey(cert.chavePem, cert.chaveEc ? QSsl::Ec : QSsl::Rsa, QSsl::Pem));
    d_->limiteMs = limiteMs;
}

TransporteHttps::~TransporteHttps() = default;

QByteArray TransporteHttps::envia(const QUrl& url, const QByteArray& corpo, const QByteArray& acao) {
    if (url.scheme() != QLatin1String("https"))
        throw DfeError(DfeError::Configuracao,
                       QStringLiteral("O endereço do serviço \"%1\" não é https://. Corrija-o na configuração da empresa.").arg(url.toString()));
    QNetworkAccessManager nam;
    nam.setAutoDeleteReplies(false);
    QNetworkRequest req(url);
    req.setSslConfiguration(d_->ssl);
    req.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/soap+xml; charset=utf-8; action=\"") + acao + '"');
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    req.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    QNetworkReply* reply = nam.post(req, corpo);
    bool cifrado = false, esgotado = false;
    QList<QSslError> errosSsl;
    QObject::connect(reply, &QNetworkReply::encrypted, reply, [&] { cifrado = true; });
    QObject::connect(reply, &QNetworkReply::sslErrors, reply, [&](const QList<QSslError>& e) { errosSsl = e; });
    QEventLoop loop;
    QTimer limite;
    limite.setSingleShot(true);
    QObject::connect(&limite, &QTimer::timeout, &loop, [&] {
        esgotado = true;
        reply->abort();
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    limite.start(d_->limiteMs);
    if (!reply->isFinished()) loop.exec(QEventLoop::ExcludeUserInputEvents);
    limite.stop();
    const QByteArray corpoResposta = reply->isOpen() ? reply->readAll() : QByteArray();
    const auto erro = reply->error();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QString texto = reply->errorString();
    delete reply;
    if (esgotado)
        throw DfeError(DfeError::Conexao,
                       QStringLiteral("O serviço não respondeu em %1 s. Tente de novo mais tarde; nada foi gravado.").arg(d_->limiteMs / 1000),
                       cifrado);
    if (!errosSsl.isEmpty()) {
        QStringList l;
        for (const QSslError& e : errosSsl) l << e.errorString();
        throw DfeError(DfeError::Conexao,
                       QStringLiteral("O certificado do servidor não é confiável para o arquivo de autoridades configurado (%1). Confira o "
                                      "endereço do serviço e o arquivo de CAs na configuração; a verificação não é desligada.")
                           .arg(l.join(QStringLiteral("; "))));
    }
    if (erro == QNetworkReply::NoError && status == 200) return corpoResposta;
    if (erro == QNetworkReply::NoError || erro >= QNetworkReply::ContentAccessDenied)
        throw DfeError(DfeError::Servico,
                       QStringLiteral("O serviço respondeu com o estado HTTP %1 (%2). Confira o endereço na configuração; tente mais tarde.")
                           .arg(status)
                           .arg(texto),
                       true);
    if (!cifrado)
        throw DfeError(DfeError::Conexao,
                       QStringLiteral("Não foi possível conectar ao serviço em %1 (%2). Confira o endereço, a rede e o certificado; nada "
                                      "foi enviado.")
                           .arg(url.host(), texto));
    throw DfeError(DfeError::Conexao,
                   QStringLiteral("A conexão caiu antes do fim da resposta (%1). Nada foi gravado; tente de novo mais tarde.").arg(texto), true);
}

} // namespace dfe
