#pragma once
// The recipient's acknowledgement of received NF-e (manifestação do destinatário): the four events,
// their deadlines, the state of each key, and sending them to the events service in batches of at
// most 20, each event stored before it is sent and with its answer afterwards (host/sql/eventos.sql).
// One session at a time sends for a company (a lock in the database), so a double click or two
// workstations never send the same event twice.
#include "Armazem.h"
#include "Transporte.h"
#include <QStringList>
#include <functional>
#include <optional>

namespace dfe {

enum class Manifestacao { Ciencia, Confirmacao, Desconhecimento, NaoRealizada };

// "210210" ...
QString codigoEvento(Manifestacao m);
// descEvento exactly as the schema enumerates it ("Ciencia da Operacao" ...).
QString descricaoEvento(Manifestacao m);
// For the user ("Ciência da operação" ...).
QString nomeManifestacao(Manifestacao m);
// The command line's words: ciencia, confirmacao, desconhecimento, nao-realizada.
std::optional<Manifestacao> manifestacaoDoNome(const QString& nome);
std::optional<Manifestacao> manifestacaoDoCodigo(const QString& tpEvento);
// Confirmation, "desconhecimento" and "operação não realizada" close the matter; ciência does not.
bool conclusiva(Manifestacao m);

inline constexpr int kEventosPorLote = 20;
inline constexpr int kJustificativaMinima = 15;
inline constexpr int kJustificativaMaxima = 255;
// A deadline this close (days) is shown as due soon.
inline constexpr int kDiasPrazoProximo = 5;

// Empty when the justification suits the event; else the Portuguese reason. Required (15 to 255
// characters, no blanks at either end) for "operação não realizada", optional with the same rules
// for "desconhecimento", not sent with the others.
QString validaJustificativa(Manifestacao m, const QString& justificativa);

// The deadline that applies to a key: the ciência's while nothing was registered, the conclusive
// event's after the ciência, none once a conclusive event is registered (or the NF-e is cancelled).
struct Prazo {
    bool aplica = false;
    Manifestacao devido = Manifestacao::Ciencia;  // what is due: Ciencia, or Confirmacao standing for any conclusive event
    qint64 limite = 0;      // seconds since 1970 (UTC), end of the last day
    int diasRestantes = 0;  // negative once passed
    bool proximo = false;   // within kDiasPrazoProximo days
    bool vencido = false;
};
// From the NF-e's authorisation (seconds since 1970) and what is registered.
Prazo calculaPrazo(qint64 autorizacao, bool cienciaRegistrada, bool conclusivaRegistrada, qint64 agora);
// Days from the authorisation; the sources are named where the table is.
int diasDoPrazo(Manifestacao devido);

// Per key, from what was stored.
struct EstadoManifestacao {
    QString chave;
    bool ciencia = false;                    // ciência registered (or duplicate)
    std::optional<Manifestacao> conclusiva;  // the last conclusive event registered
    QString protocolo, dhRegEvento;          // of the last registered event
    bool emEnvio = false;                    // sent, its answer never stored (sent again, the service tells)
    int ultimoCStat = 0;                     // the last answer, registered or not
    QString ultimaRecusa;                    // its text when the last attempt was refused
    qint64 autorizacao = 0;
    Prazo prazo;
    // "Sem manifestação", "Ciência da operação", "Confirmação da operação", ... for a column.
    QString texto() const;
};
std::vector<EstadoManifestacao> estadosManifestacao(data::Connection& c, int empresa, qint64 agora);
EstadoManifestacao estadoManifestacao(data::Connection& c, int empresa, const QString& chave, qint64 agora);

// The events service's settings, per company (beside the distribution's).
struct ConfiguracaoEventos {
    QString url;                      // https://, the national environment's NFeRecepcaoEvento4
    bool cienciaAutomatica = false;   // "dar ciência automaticamente ao buscar"
};
// Raises DfeError(Configuracao) when the company has no distribution settings or the URL is wrong.
void gravaConfiguracaoEventos(data::Connection& c, int empresa, const ConfiguracaoEventos& cfg);
// Empty URL when never set.
ConfiguracaoEventos leConfiguracaoEventos(data::Connection& c, int empresa);

// The answer per key.
struct ResultadoEvento {
    QString chave;
    enum Situacao {
        Registrado,   // 135 or 136 now
        Duplicado,    // 573 or already registered here: nothing sent now
        Rejeitado,    // the service refused it (cStat, xMotivo)
        Invalido,     // not sent: the key or the request is wrong here (mensagem)
        Indefinido    // sent, the answer lost: not marked done; sending again tells
    };
    Situacao situacao = Invalido;
    bool feito() const { return situacao == Registrado || situacao == Duplicado; }
    int cStat = 0;
    QString xMotivo, protocolo, dhRegEvento;
    int sequencia = 0;
    QString mensagem;  // Portuguese, for the user
};

// What signs and carries the events: the company's certificate and the HTTPS transport.
struct Meios {
    Certificado certificado;
    std::unique_ptr<Transporte> transporte;
};
using FabricaMeios = std::function<Meios(const Configuracao&)>;
FabricaMeios meiosHttps(const QByteArray& senha, std::function<QDateTime()> agora = {});

struct OpcoesEnvio {
    std::function<QDateTime()> agora = [] { return QDateTime::currentDateTimeUtc(); };
    // After each batch's answer is stored; false stops before the next batch.
    std::function<bool(int feitos, int total)> progresso;
    // Called at named points; throwing there stands for the program dying there.
    std::function<void(const char* ponto)> falha;
};

// Sends `m` for each key, in batches of kEventosPorLote. Keys checked here first (length, check
// digit, known to this company and addressed to its CNPJ, not cancelled, deadline, justification)
// come back Invalido without being sent. Raises DfeError(Ocupado) when another session is sending
// for the company, DfeError(Configuracao/Certificado) before anything is sent.
std::vector<ResultadoEvento> manifesta(data::Connection& c, int empresa, const QStringList& chaves, Manifestacao m,
                                       const QString& justificativa, const FabricaMeios& meios, const OpcoesEnvio& o = {});

// After a fetch, when the setting is on: ciência for each summary-only NF-e with no event yet,
// not cancelled and within the deadline. Empty when the setting is off or none is due.
std::vector<ResultadoEvento> cienciaAutomatica(data::Connection& c, int empresa, const FabricaMeios& meios, const OpcoesEnvio& o = {});

} // namespace dfe
