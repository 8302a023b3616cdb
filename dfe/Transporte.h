#pragma once
// HTTPS to the tax authority's services with the company's A1 certificate as the client
// certificate. The PKCS#12 file is read by OpenSSL with its legacy provider loaded (RC2-40 files);
// the server is verified against the configured CA bundle only, never skipped.
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QUrl>
#include <memory>

namespace dfe {

// The certificate and its key, in memory only (PEM), never written anywhere.
struct Certificado {
    QByteArray certificadoPem;
    QByteArray chavePem;
    QList<QByteArray> cadeiaPem;
    bool chaveEc = false;
    QString titular;
    QDateTime validoDe, validoAte;
    ~Certificado();
};

// Reads a .pfx with its password. Raises DfeError(Certificado) with what to do: a wrong password,
// a file that is missing or not PKCS#12, a certificate not yet valid or expired at `agora`.
Certificado carregaCertificado(const QString& arquivo, const QByteArray& senha, const QDateTime& agora);

// One POST of a SOAP 1.2 message; returns the answer's body or raises DfeError(Conexao) saying
// whether the request may have reached the service.
class Transporte {
public:
    virtual ~Transporte() = default;
    virtual QByteArray envia(const QUrl& url, const QByteArray& corpo, const QByteArray& acao) = 0;
};

class TransporteHttps : public Transporte {
public:
    // `ca`: the PEM bundle the server's certificate must chain to. Raises DfeError(Configuracao)
    // when it holds no certificate.
    TransporteHttps(const Certificado& cert, const QString& ca, int limiteMs = 60000);
    ~TransporteHttps() override;
    QByteArray envia(const QUrl& url, const QByteArray& corpo, const QByteArray& acao) override;

private:
    struct Dados;
    std::unique_ptr<Dados> d_;
};

} // namespace dfe
