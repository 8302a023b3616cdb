/*
 * Moves categories between a host database and JSON, one command writing to standard output and
 * the other reading a file. Both check the database's version through daVersao before abre sets up
 * the connection named Data_Base. The transferencia calls are passed no connection, so the
 * Database object has to stay in scope around them. A Recusa they throw is printed reason by
 * reason and becomes an exit status, while a wrong number of arguments returns -1, which main
 * turns into the usage text.
 */
#include "TransferenciaCommands.h"
#include "HistoricoCommands.h"
#include "HostDatabase.h"
#include "data/Database.h"
#include "transferencia/Categorias.h"
#include <QCoreApplication>
#include <cstdio>

namespace host {
namespace {

QString tr(const char* s) { return QCoreApplication::translate("navir-dbtool", s); }

void erro(const QString& m) { std::fprintf(stderr, "%s\n", m.toUtf8().constData()); }

// Must run before the first query: the history context is set by the AfterConnect hook, which
// needs the connected handle. The user name stays empty for a connection string.
void abre(data::Database& db, const QString& server) {
    db.setDatabaseName(QStringLiteral("Data_Base"));
    db.setParams({QStringLiteral("SERVER NAME=") + server, QStringLiteral("USER NAME=") + (isServerName(server) ? QString() : QStringLiteral("NAVIR"))});
    // an import goes into the history as this tool's ("navir-dbtool: importação")
    db.AfterConnect = [](data::Database& d) { setToolHistoryContext(*d.Handle(), QStringLiteral("navir-dbtool")); };
}

// Turns only VersionError into false; other failures, such as an unreachable server, pass on to
// main's handler and end with status 1.
bool daVersao(const QString& server) {
    try {
        requireCurrentVersion(server);
        return true;
    } catch (const VersionError& e) {
        erro(QStringLiteral("erro: ") + e.message());
        return false;
    }
}

} // namespace

const char* transferenciaUsage() {
    return "       navir-dbtool exporta <file.db | server> <category>... > categorias.json\n"
           "       navir-dbtool importa <file.db | server> <categorias.json> [--substitui]\n"
           "  (categories with all their lists, references as codes; an import is all or nothing, and a\n"
           "   category of the same description is replaced only with --substitui)\n";
}

int exportaCommand(const QStringList& args) {
    if (args.size() < 2) return -1;
    QList<double> chaves;
    // Every key is checked before the database is touched: "12" passes, while "abc", "0" or "-3"
    // ends the command with 2.
    for (const QString& a : args.mid(1)) {
        bool ok = false;
        const double k = a.toDouble(&ok);
        if (!ok || k <= 0) {
            erro(tr("erro: categoria \"%1\" não é um número").arg(a));
            return 2;
        }
        chaves << k;
    }
    if (!daVersao(args[0])) return 2;
    data::Database db;
    abre(db, args[0]);
    try {
        // The whole JSON is built before the first byte is written, so a refusal leaves standard
        // output empty.
        const QByteArray json = transferencia::exporta(chaves);
        if (std::fwrite(json.constData(), 1, size_t(json.size()), stdout) != size_t(json.size()) || std::fflush(stdout) != 0) {
            erro(tr("erro: não foi possível gravar o resultado na saída padrão; o resultado está incompleto."));
            return 2;
        }
        return 0;
    } catch (const transferencia::Recusa& r) {
        for (const QString& m : r.motivos()) erro(QStringLiteral("erro: ") + m);
        return 2;
    }
}

int importaCommand(const QStringList& args) {
    QStringList rest;
    bool substitui = false;
    for (const QString& a : args) {
        if (a == QLatin1String("--substitui")) substitui = true;
        else rest << a;
    }
    if (rest.size() != 2) return -1;
    if (!daVersao(rest[0])) return 2;
    try {
        const QByteArray texto = transferencia::leArquivo(rest[1]);
        data::Database db;
        abre(db, rest[0]);
        // The range expression runs the whole import once, before any line is printed. The
        // two-string form of arg substitutes in one pass, so a "%2" inside a description stays as
        // it is.
        for (const transferencia::Importada& i : transferencia::importa(texto, substitui))
            std::printf("%s\n", (i.substituida ? tr("categoria \"%1\" substituída (chave %2)") : tr("categoria \"%1\" importada (chave %2)"))
                                    .arg(i.descricao, QString::number(i.chave, 'f', 0))
                                    .toUtf8()
                                    .constData());
        return 0;
    } catch (const transferencia::Recusa& r) {
        erro(tr("arquivo recusado, nada foi gravado:"));
        for (const QString& m : r.motivos()) erro(QStringLiteral("  ") + m);
        if (r.soExistentes()) erro(tr("Para substituí-las, repita com --substitui."));
        return 1;
    }
}

} // namespace host
