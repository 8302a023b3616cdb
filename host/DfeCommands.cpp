/*
 * Runs the dfe subcommands of a command-line tool and reports their progress and results as one
 * JSON object per line on standard output. dfeCommand splits the arguments with separa, opens the
 * database and goes into the branch of the action, which calls the dfe functions over that one
 * connection and prints through linha. Failures go through erro, which prints an error object and
 * hands back the exit status, while usage text goes to standard error. The DfeError and
 * DatabaseError exceptions that leave a branch are turned into such an error at the end of
 * dfeCommand.
 */
#include "DfeCommands.h"
#include "HostDatabase.h"
#include "data/Database.h"
#include "data/Errors.h"
#include "dfe/Distribuicao.h"
#include "dfe/Manifestacao.h"
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <cstdio>

namespace host {

// Holds no "usage:" heading of its own; uso() prints that in front. The options named here are
// matched as literal strings in dfeCommand, so a renamed option has to change in both places.
const char* dfeUsage() {
    return "       navir-dbtool dfe configura <file.db | server> --empresa N --cnpj C --ambiente 1|2 --url URL\n"
           "                    --certificado FILE.pfx --ca FILE.pem [--uf UF]\n"
           "       navir-dbtool dfe configura <file.db | server> --empresa N --url-eventos URL [--ciencia-automatica sim|nao]\n"
           "       navir-dbtool dfe busca <file.db | server> --empresa N [--nsu NSU | --chave CHAVE]\n"
           "       navir-dbtool dfe lista <file.db | server> --empresa N\n"
           "       navir-dbtool dfe exporta <file.db | server> --empresa N <folder>\n"
           "       navir-dbtool dfe manifesta <file.db | server> --empresa N <chave>... ciencia|confirmacao|desconhecimento|nao-realizada\n"
           "                    [--justificativa TEXT]\n"
           "  (the received NF-e from the national distribution service; the certificate's password comes from\n"
           "   NAVIR_CERTIFICADO_SENHA)\n";
}

// Compact JSON escapes line breaks inside strings, so an object never spreads over two lines.
// QJsonObject keeps its keys sorted, so the output does not follow the order written in the calls.
// The flush lets a program reading a pipe see each page while a search is still running.
static void linha(const QJsonObject& o) {
    const QByteArray l = QJsonDocument(o).toJson(QJsonDocument::Compact);
    std::fwrite(l.constData(), 1, size_t(l.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// Returns the status it was given so that a caller can print and leave in one statement. Callers
// that carry on after an error ignore the result and keep their own status or count.
static int erro(const QString& mensagem, int status) {
    linha({{QStringLiteral("tipo"), QStringLiteral("erro")}, {QStringLiteral("mensagem"), mensagem}});
    return status;
}

// Zero or less means no time is set and gives an empty string in the JSON; 86400 gives
// 1970-01-02T00:00:00Z.
static QString utc(qint64 s) {
    return s > 0 ? QDateTime::fromSecsSinceEpoch(s, Qt::UTC).toString(Qt::ISODate) : QString();
}

// --name value pairs; the rest in order.
struct Argumentos {
    // Keyed by the name without its dashes; an option given twice keeps the last value.
    QHash<QString, QString> opcoes;
    QStringList resto;
    bool ok = true;
};
// Every option takes a value, so the argument after a --name is consumed whatever it looks like.
// For "--empresa 3 pasta" opcoes gets empresa=3 and resto gets pasta. A --name at the very end has
// no value and sets ok to false, which the caller answers with the usage text.
static Argumentos separa(const QStringList& a) {
    Argumentos out;
    for (int i = 0; i < a.size(); ++i) {
        if (a[i].startsWith(QLatin1String("--"))) {
            if (i + 1 >= a.size()) { out.ok = false; break; }
            out.opcoes.insert(a[i].mid(2), a[i + 1]);
            ++i;
        } else {
            out.resto << a[i];
        }
    }
    return out;
}

// These words are part of the output that other programs read, so changing one changes the format.
// The switch has no default, which lets a compiler warn when a new enumerator has no word; a value
// outside the list gives an empty string.
static const char* nomeSituacao(dfe::Resultado::Situacao s) {
    switch (s) {
    case dfe::Resultado::Concluido: return "concluida";
    case dfe::Resultado::Aguardando: return "aguardando";
    case dfe::Resultado::Bloqueado: return "bloqueada";
    case dfe::Resultado::Cancelado: return "cancelada";
    case dfe::Resultado::Rejeitado: return "rejeitada";
    }
    return "";
}

// The words for Invalido and Indefinido differ from the enumerator names: nao_enviado and
// sem_resposta are what the reader of the output sees.
static const char* nomeSituacao(dfe::ResultadoEvento::Situacao s) {
    switch (s) {
    case dfe::ResultadoEvento::Registrado: return "registrado";
    case dfe::ResultadoEvento::Duplicado: return "duplicado";
    case dfe::ResultadoEvento::Rejeitado: return "rejeitado";
    case dfe::ResultadoEvento::Invalido: return "nao_enviado";
    case dfe::ResultadoEvento::Indefinido: return "sem_resposta";
    }
    return "";
}

// One line per key; true when every event is done (registered now or before).
static bool linhasEventos(const std::vector<dfe::ResultadoEvento>& rs, const QString& tipo, dfe::Manifestacao m) {
    // An empty list gives true, so a run with nothing to register does not count as a failure.
    bool todos = true;
    for (const dfe::ResultadoEvento& r : rs) {
        // A failed event lowers the result but does not end the loop: each key still gets its
        // line.
        todos = todos && r.feito();
        linha({{QStringLiteral("tipo"), tipo},
               {QStringLiteral("chave"), r.chave},
               {QStringLiteral("evento"), dfe::codigoEvento(m)},
               {QStringLiteral("situacao"), QString::fromLatin1(nomeSituacao(r.situacao))},
               {QStringLiteral("feito"), r.feito()},
               {QStringLiteral("sequencia"), r.sequencia},
               {QStringLiteral("cStat"), r.cStat},
               {QStringLiteral("xMotivo"), r.xMotivo},
               {QStringLiteral("protocolo"), r.protocolo},
               {QStringLiteral("dhRegEvento"), r.dhRegEvento},
               {QStringLiteral("mensagem"), r.mensagem}});
    }
    return todos;
}

// Goes to standard error, which keeps standard output to JSON lines only.
static int uso() {
    std::fprintf(stderr, "usage:\n%s", dfeUsage());
    return 2;
}

// Expects the action, then the database, then options and positional arguments in any mix. Returns
// the exit status of the process: 2 for wrong arguments or settings, 1 for a run that failed or
// was not complete, 0 otherwise.
int dfeCommand(const QStringList& args) {
    if (args.size() < 2) return uso();
    const QString acao = args[0];
    const QString server = args[1];
    const Argumentos a = separa(args.mid(2));
    if (!a.ok) return uso();
    bool okEmpresa = false;
    const int empresa = a.opcoes.value(QStringLiteral("empresa")).toInt(&okEmpresa);
    // A missing --empresa arrives as an empty string, which toInt rejects, so absent, non-numeric
    // and non-positive values end in the same message.
    if (!okEmpresa || empresa <= 0) return erro(QStringLiteral("Informe a empresa: --empresa N."), 2);
    data::Database db;
    db.setDatabaseName(QStringLiteral("Data_Base_Dfe"));
    // The user name is filled in for a database file and left empty for a server name.
    db.setParams({QStringLiteral("SERVER NAME=") + server,
                  QStringLiteral("USER NAME=") + (isServerName(server) ? QString() : QStringLiteral("NAVIR"))});
    try {
        // Applies to file paths only, since a server name has nothing on disk to look for. It
        // comes before Open so that a mistyped path gets a plain message.
        if (!isServerName(server) && !QFileInfo::exists(server))
            return erro(QStringLiteral("O banco \"%1\" não existe.").arg(server), 2);
        db.Open();
        data::Connection& c = db.connection();
        if (acao == QLatin1String("configura")) {
            if (!a.resto.isEmpty()) return uso();
            const QString urlEventos = QStringLiteral("url-eventos"), ciencia = QStringLiteral("ciencia-automatica");
            // The event settings are stored apart from the distribution settings, and one command
            // may set either group or both.
            const bool eventos = a.opcoes.contains(urlEventos) || a.opcoes.contains(ciencia);
            if (eventos) {
                // Starts from the stored settings, so an option that was not given keeps its value
                // when the whole record is written back.
                dfe::ConfiguracaoEventos ce = dfe::leConfiguracaoEventos(c, empresa);
                if (a.opcoes.contains(urlEventos)) ce.url = a.opcoes.value(urlEventos);
                if (a.opcoes.contains(ciencia)) {
                    const QString v = a.opcoes.value(ciencia);
                    // Checked before the write, so a wrong word leaves the stored event settings
                    // as they were.
                    if (v != QLatin1String("sim") && v != QLatin1String("nao"))
                        return erro(QStringLiteral("--ciencia-automatica deve ser sim ou nao."), 2);
                    ce.cienciaAutomatica = v == QLatin1String("sim");
                }
                dfe::gravaConfiguracaoEventos(c, empresa, ce);
                linha({{QStringLiteral("tipo"), QStringLiteral("configuracao_eventos")},
                       {QStringLiteral("empresa"), empresa},
                       {QStringLiteral("url_eventos"), ce.url},
                       {QStringLiteral("ciencia_automatica"), ce.cienciaAutomatica}});
                // With event options alone the work ends here. Going on would hand
                // gravaConfiguracao a blank CNPJ, URL and certificate. When any option of the
                // other group is present, both groups are written and two lines are printed.
                bool outras = false;
                for (const char* o : {"cnpj", "ambiente", "url", "certificado", "ca", "uf"}) outras = outras || a.opcoes.contains(QLatin1String(o));
                if (!outras) return 0;
            }
            dfe::Configuracao cfg;
            cfg.empresa = empresa;
            cfg.cnpj = a.opcoes.value(QStringLiteral("cnpj"));
            bool okAmb = false;
            cfg.ambiente = a.opcoes.value(QStringLiteral("ambiente")).toInt(&okAmb);
            // A missing or non-numeric ambiente is passed on as 0, which is neither of the two
            // values in the usage text.
            if (!okAmb) cfg.ambiente = 0;
            cfg.url = a.opcoes.value(QStringLiteral("url"));
            cfg.certificado = a.opcoes.value(QStringLiteral("certificado"));
            cfg.ca = a.opcoes.value(QStringLiteral("ca"));
            // An explicit --uf wins; without it the code is looked up from the company's own
            // record.
            cfg.ufAutor = a.opcoes.contains(QStringLiteral("uf")) ? dfe::codigoUf(a.opcoes.value(QStringLiteral("uf"))) : dfe::ufDaEmpresa(c, empresa);
            dfe::gravaConfiguracao(c, cfg);
            // Printed after gravaConfiguracao has returned, so settings it rejects with an
            // exception produce an error line instead. The certificate and CA paths are not
            // echoed.
            linha({{QStringLiteral("tipo"), QStringLiteral("configuracao")},
                   {QStringLiteral("empresa"), empresa},
                   {QStringLiteral("cnpj"), cfg.cnpj},
                   {QStringLiteral("ambiente"), cfg.ambiente},
                   {QStringLiteral("cUFAutor"), cfg.ufAutor},
                   {QStringLiteral("url"), cfg.url}});
            return 0;
        }
        if (acao == QLatin1String("busca")) {
            if (!a.resto.isEmpty()) return uso();
            // The password comes from the environment and not from an option, so it does not show
            // up in the command line.
            if (!qEnvironmentVariableIsSet("NAVIR_CERTIFICADO_SENHA"))
                return erro(QStringLiteral("Defina a variável de ambiente NAVIR_CERTIFICADO_SENHA com a senha do certificado A1."), 2);
            const QByteArray senha = qgetenv("NAVIR_CERTIFICADO_SENHA");
            dfe::Opcoes o;
            // Prints a line for each progress report, so a long search shows how far it has come
            // before the final busca line.
            o.progresso = [](qint64 ult, qint64 max, int docs) {
                linha({{QStringLiteral("tipo"), QStringLiteral("pagina")},
                       {QStringLiteral("ultNSU"), dfe::nsu15(ult)},
                       {QStringLiteral("maxNSU"), dfe::nsu15(max)},
                       {QStringLiteral("documentos"), docs}});
                return true;
            };
            dfe::Resultado r;
            // The three searches exclude each other: one access key, one NSU, or, with neither
            // option, the general search.
            if (a.opcoes.contains(QStringLiteral("nsu")) && a.opcoes.contains(QStringLiteral("chave")))
                return erro(QStringLiteral("Use --nsu ou --chave, não os dois."), 2);
            if (a.opcoes.contains(QStringLiteral("chave"))) {
                const QString chave = a.opcoes.value(QStringLiteral("chave"));
                // The key is checked before the HTTPS transport is created, so a typing mistake
                // costs no request.
                if (!dfe::chaveNFeValida(chave))
                    return erro(QStringLiteral("--chave deve ser a chave de acesso da NF-e: 44 dígitos, o último o dígito verificador."), 2);
                r = dfe::buscaChave(c, empresa, chave, dfe::transporteHttps(senha), o);
            } else if (a.opcoes.contains(QStringLiteral("nsu"))) {
                bool okNsu = false;
                const qint64 nsu = a.opcoes.value(QStringLiteral("nsu")).toLongLong(&okNsu);
                if (!okNsu || nsu <= 0) return erro(QStringLiteral("--nsu deve ser um número de até 15 dígitos."), 2);
                r = dfe::buscaNsu(c, empresa, nsu, dfe::transporteHttps(senha), o);
            } else {
                r = dfe::busca(c, empresa, dfe::transporteHttps(senha), o);
            }
            // All three searches fill the same Resultado, so one summary line serves them all.
            linha({{QStringLiteral("tipo"), QStringLiteral("busca")},
                   {QStringLiteral("situacao"), QString::fromLatin1(nomeSituacao(r.situacao))},
                   {QStringLiteral("chamadas"), r.chamadas},
                   {QStringLiteral("documentos"), r.documentos},
                   {QStringLiteral("novos"), r.novos},
                   {QStringLiteral("recusados"), r.recusados},
                   {QStringLiteral("repetidos"), r.repetidos},
                   {QStringLiteral("cStat"), r.cStat},
                   {QStringLiteral("xMotivo"), r.xMotivo},
                   {QStringLiteral("ultNSU"), dfe::nsu15(r.ultNSU)},
                   {QStringLiteral("maxNSU"), dfe::nsu15(r.maxNSU)},
                   {QStringLiteral("proxima_consulta"), utc(r.proxima)},
                   {QStringLiteral("mensagem"), r.mensagem}});
            // Success needs a concluded search with no refused document: a concluded one with 40
            // documents and 2 refused gives 1, and so does one that has to wait.
            int status = r.situacao == dfe::Resultado::Concluido && r.recusados == 0 ? 0 : 1;
            // the setting "dar ciência automaticamente ao buscar": summaries that came get their ciência
            if (r.situacao == dfe::Resultado::Concluido || r.situacao == dfe::Resultado::Aguardando) {
                // The search is already reported, so a DfeError in this extra step is caught here:
                // it adds an error line and sets the status to 1 without replacing the result. A
                // DatabaseError still goes to the outer handler. The step can raise the status
                // from 0 to 1 but not lower it.
                try {
                    if (!linhasEventos(dfe::cienciaAutomatica(c, empresa, dfe::meiosHttps(senha)), QStringLiteral("ciencia_automatica"),
                                       dfe::Manifestacao::Ciencia))
                        status = 1;
                } catch (const dfe::DfeError& e) {
                    erro(QStringLiteral("Ciência automática: %1").arg(e.message()), 1);
                    status = 1;
                }
            }
            return status;
        }
        if (acao == QLatin1String("lista")) {
            if (!a.resto.isEmpty()) return uso();
            const std::vector<dfe::NfeRecebida> nfes = dfe::listaNfe(c, empresa);
            // Indexed by access key to join each NF-e with its manifestation state; a key with no
            // entry yields a default-constructed state in the lookups below.
            QHash<QString, dfe::EstadoManifestacao> manifestacoes;
            for (dfe::EstadoManifestacao& m : dfe::estadosManifestacao(c, empresa, QDateTime::currentSecsSinceEpoch()))
                manifestacoes.insert(m.chave, std::move(m));
            for (const dfe::NfeRecebida& n : nfes) {
                QJsonArray ev;
                for (const auto& e : n.eventos)
                    ev.append(QJsonObject{{QStringLiteral("tipo"), e.tipo},
                                          {QStringLiteral("sequencia"), e.sequencia},
                                          {QStringLiteral("descricao"), e.descricao},
                                          {QStringLiteral("data"), e.data},
                                          {QStringLiteral("protocolo"), e.protocolo}});
                // A cancelled note is shown as cancelada even when its full XML is there, because
                // that test comes first. The deadline is an empty string where none applies.
                linha({{QStringLiteral("tipo"), QStringLiteral("nfe")},
                       {QStringLiteral("chave"), n.chave},
                       {QStringLiteral("emitente"), n.nomeEmitente},
                       {QStringLiteral("cnpj_emitente"), n.cnpjEmitente},
                       {QStringLiteral("numero"), double(n.numero)},
                       {QStringLiteral("serie"), n.serie},
                       {QStringLiteral("emissao"), n.dataEmissao},
                       {QStringLiteral("valor"), n.valor},
                       {QStringLiteral("situacao"), n.cancelada ? QStringLiteral("cancelada")
                                                    : n.completa ? QStringLiteral("completa")
                                                                 : QStringLiteral("resumo")},
                       {QStringLiteral("eventos"), ev},
                       {QStringLiteral("manifestacao"), manifestacoes.value(n.chave).texto()},
                       {QStringLiteral("prazo_manifestacao"), manifestacoes.value(n.chave).prazo.aplica ? utc(manifestacoes.value(n.chave).prazo.limite) : QString()},
                       {QStringLiteral("prazo_proximo"), manifestacoes.value(n.chave).prazo.proximo},
                       {QStringLiteral("prazo_vencido"), manifestacoes.value(n.chave).prazo.vencido}});
            }
            // Kept in a variable because the closing estado line needs the count as well.
            const auto recusados = dfe::listaRecusados(c, empresa);
            for (const dfe::DocumentoRecusado& d : recusados)
                linha({{QStringLiteral("tipo"), QStringLiteral("recusado")},
                       {QStringLiteral("nsu"), dfe::nsu15(d.nsu)},
                       {QStringLiteral("schema"), d.schema},
                       {QStringLiteral("erro"), d.erro}});
            for (const dfe::Lacuna& l : dfe::listaLacunas(c, empresa))
                linha({{QStringLiteral("tipo"), QStringLiteral("lacuna")}, {QStringLiteral("de"), dfe::nsu15(l.de)}, {QStringLiteral("ate"), dfe::nsu15(l.ate)}});
            // The estado line comes last and closes the listing with its totals. The next query
            // time is the later of the two limits: with proximaConsulta at 1000 and bloqueadoAte
            // at 4600 it is 4600.
            const dfe::Estado e = dfe::leEstado(c, empresa);
            linha({{QStringLiteral("tipo"), QStringLiteral("estado")},
                   {QStringLiteral("nfe"), int(nfes.size())},
                   {QStringLiteral("recusados"), int(recusados.size())},
                   {QStringLiteral("ultNSU"), dfe::nsu15(e.ultNSU)},
                   {QStringLiteral("maxNSU"), dfe::nsu15(e.maxNSU)},
                   {QStringLiteral("proxima_consulta"), utc(std::max(e.proximaConsulta, e.bloqueadoAte))},
                   {QStringLiteral("bloqueado_ate"), utc(e.bloqueadoAte)}});
            // Listing refused documents or gaps is still a successful listing.
            return 0;
        }
        if (acao == QLatin1String("manifesta")) {
            // At least one key and the event name are needed; the last positional argument is the
            // event and those before it are the keys.
            if (a.resto.size() < 2) return uso();
            const auto m = dfe::manifestacaoDoNome(a.resto.last());
            if (!m) return erro(QStringLiteral("Depois das chaves, informe o evento: ciencia, confirmacao, desconhecimento ou nao-realizada."), 2);
            const QString just = a.opcoes.value(QStringLiteral("justificativa"));
            // An empty string means the justification is accepted for this event; otherwise the
            // text is the reason for the refusal. This runs before the password is read or any
            // request is made, which is what lets the message say that nothing was sent.
            const QString motivo = dfe::validaJustificativa(*m, just);
            if (!motivo.isEmpty()) return erro(motivo + QStringLiteral(" Nada foi enviado."), 2);
            if (!qEnvironmentVariableIsSet("NAVIR_CERTIFICADO_SENHA"))
                return erro(QStringLiteral("Defina a variável de ambiente NAVIR_CERTIFICADO_SENHA com a senha do certificado A1."), 2);
            const QByteArray senha = qgetenv("NAVIR_CERTIFICADO_SENHA");
            const auto rs = dfe::manifesta(c, empresa, a.resto.mid(0, a.resto.size() - 1), *m, just, dfe::meiosHttps(senha));
            // 0 only when every key is done; a partial success gives 1, and the printed lines tell
            // which keys are left.
            return linhasEventos(rs, QStringLiteral("manifestacao"), *m) ? 0 : 1;
        }
        if (acao == QLatin1String("exporta")) {
            if (a.resto.size() != 1) return uso();
            const QString pasta = a.resto[0];
            // mkpath creates missing parent folders and also succeeds when the folder is already
            // there.
            if (!QDir().mkpath(pasta)) return erro(QStringLiteral("A pasta \"%1\" não pôde ser criada.").arg(pasta), 1);
            int arquivos = 0, resumos = 0, falhas = 0;
            for (const dfe::NfeRecebida& n : dfe::listaNfe(c, empresa)) {
                // The order of these two tests decides the counts: a note with only a summary
                // counts in so_resumo even if cancelled, while a cancelled note with full XML is
                // skipped without being counted. Three complete notes, one summary and one
                // cancelled complete note give arquivos 3 and so_resumo 1.
                if (!n.completa) { ++resumos; continue; }
                if (n.cancelada) continue;
                const QString nome = QDir(pasta).filePath(n.chave + QStringLiteral("-nfe.xml"));
                // QSaveFile writes to a temporary file and puts it in place on commit, so a failed
                // write leaves an earlier export of the same note intact.
                QSaveFile f(nome);
                const QByteArray xml = dfe::xmlDocumento(c, empresa, n.nsuCompleta);
                if (!f.open(QIODevice::WriteOnly) || f.write(xml) != xml.size() || !f.commit()) {
                    ++falhas;
                    // The returned status is dropped on purpose of the loop: one failed file is
                    // reported and counted, and the export goes on with the next note.
                    erro(QStringLiteral("O arquivo \"%1\" não pôde ser gravado: %2").arg(nome, f.errorString()), 1);
                    continue;
                }
                ++arquivos;
                linha({{QStringLiteral("tipo"), QStringLiteral("arquivo")}, {QStringLiteral("chave"), n.chave}, {QStringLiteral("arquivo"), nome}});
            }
            linha({{QStringLiteral("tipo"), QStringLiteral("exporta")},
                   {QStringLiteral("arquivos"), arquivos},
                   {QStringLiteral("so_resumo"), resumos},
                   {QStringLiteral("falhas"), falhas}});
            return falhas ? 1 : 0;
        }
        // No action matched. The database has been opened by then, so a wrong path is reported
        // before a wrong action.
        return uso();
    } catch (const dfe::DfeError& e) {
        // Faults the user mends in the settings or the certificate give 2, like wrong arguments;
        // other DfeErrors give 1.
        const bool config = e.kind() == dfe::DfeError::Configuracao || e.kind() == dfe::DfeError::Certificado;
        return erro(e.message(), config ? 2 : 1);
    } catch (const data::DatabaseError& e) {
        return erro(QStringLiteral("Erro do banco de dados: %1").arg(e.message()), 1);
    }
}

} // namespace host
