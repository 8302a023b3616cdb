#pragma once
// What the distribution client keeps in the host database (host/sql/dfe.sql): the company's
// settings, the sequence's state, the documents as received, one NF-e per key, events, gaps, and
// the lock that lets one workstation at a time call the service for a company.
#include "Protocolo.h"
#include "data/Connection.h"
#include <QVariant>
#include <memory>
#include <unordered_map>
#include <vector>

namespace dfe {

struct Configuracao {
    int empresa = 0;
    QString cnpj;
    int ambiente = 2;
    int ufAutor = 0;
    QString url;
    QString certificado;
    QString ca;
};

struct Estado {
    qint64 ultNSU = 0;
    qint64 maxNSU = 0;
    qint64 proximaConsulta = 0;  // seconds since 1970, UTC; 0: none
    qint64 bloqueadoAte = 0;
    qint64 chamadaEm = 0;
    int ultimoCStat = 0;
    QString ultimoMotivo;
};

// Raises DfeError(Configuracao) with the Portuguese reason when a setting is wrong. Files are
// checked to exist; the CNPJ by its check digits.
void validaConfiguracao(const Configuracao& c);
void gravaConfiguracao(data::Connection& c, const Configuracao& cfg);
// Raises DfeError(Configuracao) when the company has none.
Configuracao leConfiguracao(data::Connection& c, int empresa);
// The IBGE code of the company's state (NAVIR_FIS.EMPRESA.UF); 0 when unknown.
int ufDaEmpresa(data::Connection& c, int empresa);

Estado leEstado(data::Connection& c, int empresa);

// A docZip read before the transaction that stores it: decoded, decompressed (capped) and what it
// says, or why it could not be read.
struct Lido {
    qint64 nsu = 0;
    QString schema;
    Conteudo conteudo;
    Documento documento;
    // A large document's bytes are not held while the rest of the page is read: the writer
    // decompresses it again.
    const QByteArray* base64 = nullptr;
};
// Reads a page's documents on worker threads, before its transaction opens, so the transaction
// only writes. The result keeps the page's order; no database is touched. `docs` must outlive it.
std::vector<Lido> lePagina(const std::vector<DocZip>& docs);
inline constexpr qsizetype kTamanhoRetidoNaLeitura = 1024 * 1024;

// Writes of one answer, inside the caller's transaction. Every method raises on a database error.
class Gravacao {
public:
    Gravacao(data::Connection& c, int empresa, qint64 agora) : c_(c), empresa_(empresa), agora_(agora) {}
    // Looks up once the page's NSUs already stored and the NF-e its keys already have, so each
    // document below runs only the statements its outcome needs. Optional: without it every
    // statement checks for itself. Good for this transaction only.
    void conhece(const std::vector<Lido>& pagina);
    // Stores the raw document (or its reason) and then what it says. Returns false when that NSU
    // was already stored (a repeated answer): nothing is written then.
    bool documento(const Lido& lido);
    bool documento(qint64 nsu, const QString& schema, const Conteudo& conteudo);
    // The NSUs in (de, ate] that `recebidos` lacks become gaps; the received ones stop being gaps.
    void lacunas(qint64 de, qint64 ate, const std::vector<qint64>& recebidos);
    void removeLacuna(qint64 nsu);
    void estado(const Estado& e);

    int novos = 0, recusados = 0, repetidos = 0;

private:
    void nfe(qint64 nsu, const Documento& d);
    void evento(qint64 nsu, const Documento& d);
    void atualizaResumo(qint64 nsu, const Documento& d);
    data::Connection& c_;
    int empresa_;
    qint64 agora_;
    // what DFE_NFE has for the keys looked up or written in this transaction: 'R' summary, 'C'
    // full, 0 none; a key not here is not known
    std::unordered_map<QString, char> situacao_;
    // the NSUs looked up in this transaction: whether DFE_DOCUMENTO has them
    std::unordered_map<qint64, bool> guardado_;
};

// Held while one run calls the service and stores its answers: on PostgreSQL a session advisory
// lock of the database (released when the session ends, however it ends); on the embedded file a
// lease row that expires by itself if its holder dies.
class Trava {
public:
    // Raises DfeError(Ocupado) when another session holds it.
    Trava(data::Connection& c, int empresa, qint64 agora);
    ~Trava();
    // Keeps the lease of the embedded file alive during a long run.
    void renova(qint64 agora);
    Trava(const Trava&) = delete;
    Trava& operator=(const Trava&) = delete;

private:
    data::Connection& c_;
    int empresa_;
    bool pg_ = false;
    QString dono_;
};
inline constexpr int kSegundosTrava = 900;

// Reading back.
struct NfeRecebida {
    QString chave, cnpjEmitente, nomeEmitente, dataEmissao;
    qint64 numero = 0;
    int serie = 0;
    double valor = 0;
    bool completa = false, cancelada = false;
    qint64 nsuResumo = 0, nsuCompleta = 0;
    struct Evento { QString tipo, descricao, data, protocolo; int sequencia = 0; };
    std::vector<Evento> eventos;
};
// Newest first.
std::vector<NfeRecebida> listaNfe(data::Connection& c, int empresa);
struct DocumentoRecusado { qint64 nsu = 0; QString schema, erro; };
std::vector<DocumentoRecusado> listaRecusados(data::Connection& c, int empresa);
struct Lacuna { qint64 de = 0, ate = 0; };
std::vector<Lacuna> listaLacunas(data::Connection& c, int empresa);
// The stored document of an NSU (empty when none).
QByteArray xmlDocumento(data::Connection& c, int empresa, qint64 nsu);

// Rows of a query as values (small results only).
std::vector<std::vector<QVariant>> linhas(data::Connection& c, const QString& sql, const data::ParamValues& p = {});

} // namespace dfe
