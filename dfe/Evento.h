#pragma once
// The recipient's events as the national events service (NFeRecepcaoEvento4) takes them: the
// evento XML, its enveloped XMLDSig signature with the company's certificate (xmlsec, OpenSSL),
// the envEvento batch in a SOAP 1.2 envelope, and the retEnvEvento answer. No database here.
#include "Transporte.h"
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <vector>

namespace dfe {

inline constexpr const char* kNamespaceEventos = "http://www.portalfiscal.inf.br/nfe/wsdl/NFeRecepcaoEvento4";
inline constexpr int kOrgaoAmbienteNacional = 91;

struct DadosEvento {
    QString chave;
    QString tpEvento;      // 210200, 210210, 210220, 210240
    QString descricao;     // descEvento, as the schema enumerates it
    int sequencia = 1;
    QString cnpj;          // the author: the recipient
    int tpAmb = 2;
    QString justificativa; // xJust, empty: none
    QDateTime dhEvento;    // written in local time with its offset
};

// "ID" + tpEvento + chNFe + nSeqEvento in two digits.
QString idEvento(const DadosEvento& d);
// <evento versao="1.00" xmlns="…/nfe"><infEvento Id="…">…</infEvento></evento>, no blanks between tags.
QByteArray xmlEvento(const DadosEvento& d);
// The evento with its Signature (enveloped, of infEvento) as the last child. Raises
// DfeError(Certificado) when the key cannot sign.
QByteArray assinaEvento(const QByteArray& evento, const Certificado& cert);
// The SOAP 1.2 message of one batch (at most 20 signed events) and its action.
QByteArray envelopeEventos(qint64 idLote, const std::vector<QByteArray>& eventos);
QByteArray soapActionEventos();

struct RetornoEvento {
    QString chave, tpEvento, xMotivo, protocolo, dhRegEvento;
    int sequencia = 0;
    int cStat = 0;
};
struct RespostaEventos {
    int cStat = 0;
    QString xMotivo;
    std::vector<RetornoEvento> eventos;
};
// Finds retEnvEvento by its local name. Raises DfeError(Resposta) when there is none or it is not XML.
RespostaEventos leRespostaEventos(const QByteArray& corpo);

} // namespace dfe
