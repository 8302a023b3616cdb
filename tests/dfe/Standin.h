#pragma once
// The distribution service's stand-in (standin.py) on 127.0.0.1 with certificates made for this
// process (certs.sh), and documents written as the service would hand them out.
#include "TestPaths.h"
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace standin {

inline const QString kCnpj = QStringLiteral("98765432000198");      // the company (recipient)
inline const QString kEmitente = QStringLiteral("12345678000195");  // the suppliers
inline const QByteArray kSenha = "senha-teste";

// Certificates of the whole process (made once).
inline const QString& certs() {
    static QTemporaryDir dir;
    static const bool feito = [] {
        QProcess p;
        p.start(QStringLiteral("bash"), {navir_paths::caminho(navir_paths::dfeTests, "/certs.sh"), dir.path(), kCnpj});
        p.waitForFinished(120000);
        if (p.exitCode() != 0) ADD_FAILURE() << p.readAllStandardError().toStdString();
        return true;
    }();
    (void)feito;
    static const QString path = dir.path();
    return path;
}
inline QString cert(const char* name) { return certs() + u'/' + QLatin1String(name); }

class Servico {
public:
    Servico() {
        QDir(dir_.path()).mkpath(QStringLiteral("certs"));
        QDir(dir_.path()).mkpath(QStringLiteral("docs"));
        for (const char* f : {"server.pem", "server.key", "ca.pem"}) QFile::copy(cert(f), dir_.filePath(QStringLiteral("certs/") + QLatin1String(f)));
        proc_.start(QStringLiteral("python3"), {navir_paths::caminho(navir_paths::dfeTests, "/standin.py"), dir_.path()});
        if (!proc_.waitForReadyRead(20000)) {
            ADD_FAILURE() << "stand-in did not start: " << proc_.readAllStandardError().toStdString();
            return;
        }
        port_ = proc_.readLine().trimmed().toInt();
    }
    ~Servico() {
        proc_.kill();
        proc_.waitForFinished(5000);
    }
    QString url() const { return QStringLiteral("https://127.0.0.1:%1/ws/NFeDistribuicaoDFe.asmx").arg(port_); }
    QString urlEventos() const { return QStringLiteral("https://127.0.0.1:%1/ws/NFeRecepcaoEvento4.asmx").arg(port_); }
    // The full NF-e the distribution hands out once the key is acknowledged.
    void completaAposCiencia(const QString& chave, const QByteArray& xml) {
        QDir(dir_.path()).mkpath(QStringLiteral("completas"));
        escreve(QStringLiteral("completas/") + chave + QStringLiteral(".xml"), xml);
    }
    void agora(qint64 segundos) { escreve(QStringLiteral("now"), QByteArray::number(segundos)); }
    void modo(const QByteArray& m) { escreve(QStringLiteral("mode"), m); }
    void maxNsu(qint64 n) { escreve(QStringLiteral("maxnsu"), QByteArray::number(n)); }
    void documento(qint64 nsu, const QByteArray& xml, const char* ext = "xml") {
        escreve(QStringLiteral("docs/%1.%2").arg(nsu, 15, 10, QLatin1Char('0')).arg(QLatin1String(ext)), xml);
    }
    QList<QJsonObject> log(const char* nome) const {
        QList<QJsonObject> out;
        QFile f(dir_.filePath(QLatin1String(nome)));
        if (!f.open(QIODevice::ReadOnly)) return out;
        for (const QByteArray& l : f.readAll().split('\n'))
            if (!l.trimmed().isEmpty()) out << QJsonDocument::fromJson(l).object();
        return out;
    }
    int chamadas() const { return int(log("calls.log").size()); }
    // The calls the service's rules forbid, as text (empty: none).
    std::string violacoes() const {
        std::string s;
        for (const QJsonObject& o : log("violations.log")) s += QJsonDocument(o).toJson(QJsonDocument::Compact).toStdString() + "\n";
        return s;
    }
    QString pasta() const { return dir_.path(); }

private:
    void escreve(const QString& nome, const QByteArray& b) {
        QFile f(dir_.filePath(nome + QStringLiteral(".tmp")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(b);
        f.close();
        QFile::remove(dir_.filePath(nome));
        QFile::rename(dir_.filePath(nome + QStringLiteral(".tmp")), dir_.filePath(nome));
    }
    QTemporaryDir dir_;
    QProcess proc_;
    int port_ = 0;
};

// Access keys of the test suppliers: number n, 44 digits.
inline QString chave(int n) {
    return QStringLiteral("352610") + kEmitente + QStringLiteral("55001") + QStringLiteral("%1").arg(n, 9, 10, QLatin1Char('0')) +
           QStringLiteral("1") + QStringLiteral("%1").arg(n, 8, 10, QLatin1Char('0')) + QStringLiteral("5");
}

// The same key with its real modulo-11 check digit (chave() ends in a fixed digit).
inline QString chaveComDigito(int n) {
    const QString c = chave(n).left(43);
    int soma = 0, peso = 2;
    for (int i = 42; i >= 0; --i) {
        soma += (c[i].unicode() - '0') * peso;
        peso = peso == 9 ? 2 : peso + 1;
    }
    return c + QString::number(soma % 11 < 2 ? 0 : 11 - soma % 11);
}

inline QByteArray resNFe(const QString& ch, double valor, int cSit = 1) {
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><resNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"1.01\">"
                          "<chNFe>%1</chNFe><CNPJ>%2</CNPJ><xNome>FORNECEDOR DE TESTE LTDA</xNome><IE>111111111111</IE>"
                          "<dhEmi>2026-10-%3T10:00:00-03:00</dhEmi><tpNF>1</tpNF><vNF>%4</vNF><digVal>abc=</digVal>"
                          "<dhRecbto>2026-10-05T10:00:05-03:00</dhRecbto><nProt>135260000000001</nProt><cSitNFe>%5</cSitNFe></resNFe>")
        .arg(ch, kEmitente)
        .arg(1 + ch.mid(25, 9).toInt() % 28, 2, 10, QLatin1Char('0'))
        .arg(valor, 0, 'f', 2)
        .arg(cSit)
        .toUtf8();
}

// A full NF-e (nfeProc) from the NF-e suites' file, under another key and number.
inline QByteArray nfeProc(const QString& ch) {
    QFile f(navir_paths::caminho(navir_paths::nfeFiles, "/nfe400_proc_misto.xml"));
    if (!f.open(QIODevice::ReadOnly)) return {};
    QString x = QString::fromUtf8(f.readAll());
    x.replace(QStringLiteral("35261012345678000195550010000012341000012345"), ch);
    x.replace(QStringLiteral("<nNF>1234</nNF>"), QStringLiteral("<nNF>%1</nNF>").arg(ch.mid(25, 9).toInt()));
    return x.toUtf8();
}

inline QByteArray resEvento(const QString& ch, const QString& tp, int seq, const QString& desc) {
    return QStringLiteral("<resEvento xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"1.01\"><cOrgao>35</cOrgao><CNPJ>%2</CNPJ>"
                          "<chNFe>%1</chNFe><dhEvento>2026-10-06T09:00:00-03:00</dhEvento><tpEvento>%3</tpEvento><nSeqEvento>%4</nSeqEvento>"
                          "<xEvento>%5</xEvento><dhRecbto>2026-10-06T09:00:01-03:00</dhRecbto><nProt>135260000000099</nProt></resEvento>")
        .arg(ch, kEmitente, tp)
        .arg(seq)
        .arg(desc)
        .toUtf8();
}

inline QByteArray procEvento(const QString& ch, const QString& tp, int seq, const QString& desc) {
    return QStringLiteral("<procEventoNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"1.00\"><evento versao=\"1.00\">"
                          "<infEvento Id=\"ID%3%1%4\"><cOrgao>35</cOrgao><tpAmb>2</tpAmb><CNPJ>%2</CNPJ><chNFe>%1</chNFe>"
                          "<dhEvento>2026-10-07T09:00:00-03:00</dhEvento><tpEvento>%3</tpEvento><nSeqEvento>%5</nSeqEvento><verEvento>1.00</verEvento>"
                          "<detEvento versao=\"1.00\"><descEvento>%6</descEvento></detEvento></infEvento></evento>"
                          "<retEvento versao=\"1.00\"><infEvento><cStat>135</cStat><chNFe>%1</chNFe><tpEvento>%3</tpEvento>"
                          "<nProt>135260000000777</nProt></infEvento></retEvento></procEventoNFe>")
        .arg(ch, kEmitente, tp)
        .arg(seq, 2, 10, QLatin1Char('0'))
        .arg(seq)
        .arg(desc)
        .toUtf8();
}

} // namespace standin
