#pragma once
// The national distribution service of DF-e of the recipient's interest (NFeDistribuicaoDFe):
// the request (distDFeInt 1.01 in a SOAP 1.2 envelope), the answer (retDistDFeInt), its docZip
// documents and what each one says. No network and no database here.
#include <QByteArray>
#include <QString>
#include <stdexcept>
#include <vector>

namespace dfe {

// A failure a user can act on: the message (Portuguese) says what to do. `enviado` tells whether
// the request may have reached the service (its answer then is unknown).
class DfeError : public std::runtime_error {
public:
    enum Kind { Configuracao, Certificado, Conexao, Resposta, Servico, Ocupado };
    DfeError(Kind kind, const QString& message, bool enviado = false)
        : std::runtime_error(message.toStdString()), kind_(kind), message_(message), enviado_(enviado) {}
    Kind kind() const { return kind_; }
    const QString& message() const { return message_; }
    bool enviado() const { return enviado_; }

private:
    Kind kind_;
    QString message_;
    bool enviado_;
};

inline constexpr const char* kNamespaceWsdl = "http://www.portalfiscal.inf.br/nfe/wsdl/NFeDistribuicaoDFe";
inline constexpr const char* kNamespaceNfe = "http://www.portalfiscal.inf.br/nfe";
inline constexpr int kDocumentosPorLote = 50;
inline constexpr int kSegundosEspera = 3600;       // after 137, ultNSU = maxNSU or 656
inline constexpr int kConsultasPontuaisPorHora = 20;
// A decompressed document larger than this is refused (an NF-e of a thousand items is a few MB).
inline constexpr qsizetype kTamanhoMaximoDocumento = 16 * 1024 * 1024;

// NSUs always travel as 15 digits.
QString nsu15(qint64 nsu);
// The IBGE code of a state's letters ("SP" -> 35); 0 when unknown.
int codigoUf(const QString& sigla);
// Whether a CNPJ has 14 digits and its two check digits are right.
bool cnpjValido(const QString& cnpj);
// Whether an NF-e's access key has 44 digits and its last one is the modulo-11 check digit.
bool chaveNFeValida(const QString& chave);

struct Pedido {
    enum Tipo { DistNsu, ConsNsu, ConsChave };
    int tpAmb = 2;
    int cUFAutor = 0;
    QString cnpj;
    Tipo tipo = DistNsu;
    qint64 nsu = 0;   // ultNSU (DistNsu) or NSU (ConsNsu)
    QString chave;    // ConsChave
};
// The whole SOAP 1.2 message, and the action of its Content-Type.
QByteArray envelope(const Pedido& p);
QByteArray soapAction();

struct DocZip {
    qint64 nsu = 0;
    QString schema;
    QByteArray base64;
};

struct Resposta {
    int cStat = 0;
    QString xMotivo;
    QString dhResp;
    qint64 ultNSU = -1;
    qint64 maxNSU = -1;
    std::vector<DocZip> docs;
};
// Finds retDistDFeInt by its local name in any envelope. Raises DfeError(Resposta) on an answer
// that is not XML, has no retDistDFeInt, or whose NSUs are not numbers.
Resposta leResposta(const QByteArray& body);

// A docZip's content: the document, or why it could not be had.
struct Conteudo {
    QByteArray xml;
    QString erro;
};
Conteudo descompacta(const QByteArray& base64, qsizetype limite = kTamanhoMaximoDocumento);

enum class Tipo { ResumoNFe, NFe, ResumoEvento, Evento, Desconhecido };
QString nomeTipo(Tipo t);

// What a document says, decided by its root element (never by the docZip's schema text).
struct Documento {
    Tipo tipo = Tipo::Desconhecido;
    QString raiz;
    QString chave;
    // NF-e (summary or full)
    QString cnpjEmitente, nomeEmitente, dataEmissao;
    qint64 numero = 0;
    int serie = 0;
    double valor = 0;
    int situacao = 0;   // resNFe cSitNFe: 1 authorised, 2 denied, 3 cancelled
    // events
    QString tipoEvento, descricaoEvento, dataEvento, protocolo;
    int sequenciaEvento = 0;
    QString erro;       // non-empty: the document was kept but could not be read
};
Documento interpreta(const QByteArray& xml);

} // namespace dfe
