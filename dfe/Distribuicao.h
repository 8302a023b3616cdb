#pragma once
// One fetch run for a company: from the stored ultNSU, call the distribution service until ultNSU
// reaches maxNSU or the service says to wait, each answer stored in one transaction with the new
// ultNSU and the time before which no call may be made. Nothing calls before that time.
#include "Armazem.h"
#include "Transporte.h"
#include <functional>

namespace dfe {

struct Opcoes {
    // The clock (UTC); tests move it.
    std::function<QDateTime()> agora = [] { return QDateTime::currentDateTimeUtc(); };
    // Called at named points of the run; throwing there stands for the program dying there.
    std::function<void(const char* ponto)> falha;
    // After each stored answer; false stops the run (cancelled) before the next call.
    std::function<bool(qint64 ultNSU, qint64 maxNSU, int documentos)> progresso;
};

struct Resultado {
    enum Situacao {
        Concluido,   // up to maxNSU (or nothing new): the next call waits until `proxima`
        Aguardando,  // not called: too early
        Bloqueado,   // 656: the CNPJ is blocked until `proxima`
        Cancelado,
        Rejeitado    // the service refused the request (cStat, xMotivo)
    };
    Situacao situacao = Concluido;
    int chamadas = 0;
    int documentos = 0, novos = 0, recusados = 0, repetidos = 0;
    qint64 ultNSU = 0, maxNSU = 0;
    qint64 proxima = 0;  // seconds since 1970 (UTC)
    int cStat = 0;
    QString xMotivo;
    QString mensagem;    // Portuguese, for the user
};

// Builds the request's transport from the company's settings and the certificate's password.
using FabricaTransporte = std::function<std::unique_ptr<Transporte>(const Configuracao&)>;
FabricaTransporte transporteHttps(const QByteArray& senha, std::function<QDateTime()> agora = {});

// Raises DfeError on configuration, certificate, connection and answer faults (the database as it
// was, but for the record that a call was made); Ocupado when another session is fetching.
Resultado busca(data::Connection& c, int empresa, const FabricaTransporte& transporte, const Opcoes& o = {});
// One NSU asked for alone (a gap), within 20 point queries an hour.
Resultado buscaNsu(data::Connection& c, int empresa, qint64 nsu, const FabricaTransporte& transporte, const Opcoes& o = {});
// The documents of one access key (consChNFe), within the same 20 point queries an hour. Raises
// DfeError(Configuracao) on a key that is not 44 digits with its check digit.
Resultado buscaChave(data::Connection& c, int empresa, const QString& chave, const FabricaTransporte& transporte, const Opcoes& o = {});

QString horaLocal(qint64 segundos);

} // namespace dfe
