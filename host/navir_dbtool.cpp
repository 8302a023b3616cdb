// Builds host databases and runs statement files against them.
#include "ClassificacaoCsv.h"
#include "DfeCommands.h"
#include "HistoricoCommands.h"
#include "HostDatabase.h"
#include "TransferenciaCommands.h"
#include "data/Database.h"
#include "data/DataSet.h"
#include "data/Errors.h"
#include "nfe/Suggestion.h"
#include "nfe/Translation.h"
#include <QCoreApplication>
#include <QLocale>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>

// The results could not be written (a full disk, a closed pipe): the run is an error, not a result.
struct OutputError {
    // The errno of the failed write, copied at the throw before later calls can change it;
    // nfeCommand turns it into text.
    int err;
};

// OutputError does not derive from std::exception, so main's handler would not catch it: this and
// flushOutput may only be called beneath nfeCommand's try block. The ferror check also catches an
// error left on the stream by an earlier write.
static void printLine(const QByteArray& l) {
    if (std::fwrite(l.constData(), 1, size_t(l.size()), stdout) != size_t(l.size()) || std::fputc('\n', stdout) == EOF ||
        std::ferror(stdout))
        throw OutputError{errno};
}

// Standard output may be buffered, so a full disk can show only here. Callers flush before they
// work out their exit status, so that 0 or 1 is not returned for lines that were never written.
static void flushOutput() {
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) throw OutputError{errno};
}

// Sets the connection's name and parameters only. The nfe loaders take no connection argument, so
// the caller's Database object must outlive their calls.
static void openDatabase(data::Database& db, const QString& server) {
    db.setDatabaseName(QStringLiteral("Data_Base"));
    db.setParams({QStringLiteral("SERVER NAME=") + server,
                  QStringLiteral("USER NAME=") + (host::isServerName(server) ? QString() : QStringLiteral("NAVIR"))});
}

// Whether the database there is of this build's version; says why not on standard error.
static bool ofThisVersion(const QString& server) {
    // Only a version mismatch gives false; any other error, such as a locked file, goes on to main
    // and ends with status 1.
    try {
        host::requireCurrentVersion(server);
        return true;
    } catch (const host::VersionError& e) {
        std::fprintf(stderr, "erro: %s\n", e.message().toUtf8().constData());
        return false;
    }
}

// Prints what a category's FROM-TO lists do to each item of each NF-e, as JSON lines; with
// --resumo, the summary of the codes left untranslated instead. Exit status 1 when an item keeps a
// code without translation or a file is refused; a folder's files that are not .xml are skipped,
// listed with --lista-ignorados.
static int translateNfe(const QString& server, const QString& categoria, const QList<QByteArray>& paths, bool resumo, bool listSkipped) {
    // Whatever stops the run before the first file (a bad category, another version, no files)
    // returns 2, which keeps 1 for runs that finished but left something refused or untranslated.
    bool ok = false;
    const double key = categoria.toDouble(&ok);
    if (!ok) { std::fprintf(stderr, "erro: categoria \"%s\" não é um número\n", qPrintable(categoria)); return 2; }
    if (!ofThisVersion(server)) return 2;
    data::Database db;
    openDatabase(db, server);
    nfe::CategoryLists lists;
    try {
        lists = nfe::loadCategoryLists(key);
    } catch (const nfe::CategoryError& e) {
        std::fprintf(stderr, "erro: %s\n", e.message().toUtf8().constData());
        return 2;
    }
    const std::vector<nfe::FileEntry> files = nfe::listNativeFiles(paths);
    if (files.empty()) { std::fprintf(stderr, "erro: nenhum arquivo XML informado\n"); return 2; }
    // The summary covers all the files at once and prints no line for each NF-e; its status comes
    // from complete() instead of the failed flag used below.
    if (resumo) {
        const nfe::Summary s = nfe::summarise(files, lists);
        for (const QByteArray& l : nfe::summaryJsonLines(s, listSkipped)) printLine(l);
        flushOutput();
        return s.complete() ? 0 : 1;
    }
    bool failed = false;
    // Each entry is either skipped, refused already at listing, or read and translated here.
    // Skipped files leave the status alone; the other two can set failed, which is never cleared
    // again.
    for (const nfe::FileEntry& f : files) {
        QByteArrayList lines;
        if (f.skipped) {
            if (listSkipped) lines << nfe::jsonSkippedLine(f.path);
        } else if (!f.refused.isEmpty()) {
            failed = true;
            lines << nfe::jsonErrorLine(f.path, f.refused);
        } else {
            // A file that cannot be read costs only itself: it gets an error line and the loop
            // goes on. Since lines is assigned in one go after the translation succeeds, an error
            // line is never mixed with partial results of the same file.
            try {
                const nfe::Preview p = nfe::translate(nfe::readNfeFile(f), lists);
                failed = failed || p.anyUntranslated();
                lines = nfe::jsonLines(p, f.path);
            } catch (const nfe::ReadError& e) {
                failed = true;
                lines << nfe::jsonErrorLine(f.path, e.message());
            }
        }
        for (const QByteArray& l : lines) printLine(l);
    }
    flushOutput();
    return failed ? 1 : 0;
}

// Ranks every active category for each NF-e. Exit status 1 when a file is refused or no category
// translates every code of some NF-e.
static int suggestNfe(const QString& server, const QList<QByteArray>& paths, bool listSkipped) {
    if (!ofThisVersion(server)) return 2;
    data::Database db;
    openDatabase(db, server);
    // Loaded once and used for every file, so all the NF-es are ranked against the same set of
    // categories.
    const std::vector<nfe::Candidate> candidates = nfe::loadActiveCategories();
    const std::vector<nfe::FileEntry> files = nfe::listNativeFiles(paths);
    if (files.empty()) { std::fprintf(stderr, "erro: nenhum arquivo XML informado\n"); return 2; }
    bool failed = false;
    // Each suggestion is printed as it is handed over. An OutputError thrown by printLine leaves
    // through suggest, so the callback can end the run early.
    nfe::suggest(files, candidates, [&](nfe::FileSuggestion&& s) {
        // The order of the tests matters: front() may only be called once the ranking is known not
        // to be empty. Only the first category counts, so a leading share of 0.95 gives exit
        // status 1 and a share of 1.0 does not.
        failed = failed || !s.refused.isEmpty() || s.ranking.empty() || s.ranking.front().share() < 1.0;
        printLine(nfe::suggestionJsonLine(s));
    });
    // Skipped files are listed after all the suggestions, whereas translateNfe prints them in
    // their place among the other files. They do not affect the status.
    if (listSkipped)
        for (const nfe::FileEntry& f : files)
            if (f.skipped) printLine(nfe::jsonSkippedLine(f.path));
    flushOutput();
    return failed ? 1 : 0;
}

// The nfe command, its paths taken as the bytes given: a file name need not be text.
static int nfeCommand(int argc, char** argv, const std::function<int()>& usage) {
    QList<QByteArray> rest;
    bool resumo = false, sugere = false, listSkipped = false;
    // Starts at 2, past the program's name and the command. Options may stand anywhere, and what
    // remains keeps its order: the database, then the category unless --sugere is given, then the
    // paths.
    for (int i = 2; i < argc; ++i) {
        const QByteArray a(argv[i]);
        if (a == "--resumo") resumo = true;
        else if (a == "--sugere") sugere = true;
        else if (a == "--lista-ignorados") listSkipped = true;
        else rest << a;
    }
    try {
        // "nfe db --sugere a.xml" leaves two arguments and ranks; "nfe db 12 a.xml" leaves three
        // and translates. --sugere together with --resumo matches neither branch and ends in the
        // usage text. Only the database and the category are decoded to text.
        if (sugere && !resumo && rest.size() >= 2) return suggestNfe(QString::fromLocal8Bit(rest[0]), rest.mid(1), listSkipped);
        if (!sugere && rest.size() >= 3)
            return translateNfe(QString::fromLocal8Bit(rest[0]), QString::fromLocal8Bit(rest[1]), rest.mid(2), resumo, listSkipped);
    } catch (const OutputError& e) {
        // Status 2 sets lost output apart from 1, which is a valid result with untranslated codes
        // or refused files.
        std::fprintf(stderr, "%s\n",
                     QCoreApplication::translate("navir-dbtool", "erro: não foi possível gravar o resultado na saída padrão (%1); o resultado está incompleto.")
                         .arg(QString::fromLocal8Bit(std::strerror(e.err)))
                         .toUtf8()
                         .constData());
        return 2;
    }
    return usage();
}

int main(int argc, char** argv) {
    // Has to exist before arguments() is called below.
    QCoreApplication app(argc, argv);
    // its messages are the Portuguese source: numbers in them are written the Brazilian way
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    const QStringList args = app.arguments();
    // Returns 2 so that callers can write "return usage()"; nfeCommand receives it as a function
    // for the same use. The two %s take the lines that the dfe and transfer commands supply for
    // themselves.
    auto usage = [] {
        std::fprintf(stderr, "usage: navir-dbtool create <file.db | server> [--empty]\n"
                             "       navir-dbtool upgrade <file.db | server>   (applies the pending upgrade steps, then adds\n"
                             "  missing reference codes; run it after installing a new version)\n"
                             "       navir-dbtool version <file.db | server>\n"
                             "       navir-dbtool run <file.db | server> <statements.sql>\n"
                             "       navir-dbtool refdata <file.db | server>   (adds missing reference codes)\n"
                             "       navir-dbtool refdata <file.db | server> --cclasstrib <file.csv>\n"
                             "  (loads the published IBS/CBS classification table: columns by header name, all rows or none)\n"
                             "       navir-dbtool nfe <file.db | server> <category> <nfe.xml | folder>... [--resumo] [--lista-ignorados]\n"
                             "       navir-dbtool nfe <file.db | server> --sugere <nfe.xml | folder>... [--lista-ignorados]\n"
                             "  (--resumo: the codes the category leaves untranslated, over every file; --sugere: every\n"
                             "   active category ranked for each NF-e; folders are read recursively, their files that are\n"
                             "   not .xml skipped and listed with --lista-ignorados)\n"
                             "       navir-dbtool historico <file.db | server> <category> [--desde AAAA-MM-DD]\n"
                             "  (the category's change history, newest first, as JSON lines)\n"
                             "       navir-dbtool plano-contas-unificado <file.db | server> <0 | 1>\n"
                             "  (1: the freight commitment is an account of the unified chart of accounts)\n"
                             "%s%s"
                             "A server is a PostgreSQL connection string (\"host=... dbname=...\" or postgresql://...);\n"
                             "its password comes from PGPASSWORD or the password file.\n", host::dfeUsage(), host::transferenciaUsage());
        return 2;
    };
    // args[0] is the program, args[1] the command and args[2] the database. This check is what
    // lets the branches below read args[2] without testing the size again.
    if (args.size() < 3) return usage();
    try {
        // No question is asked before what is already at that place gets replaced. The demo data
        // is loaded unless --empty is among the arguments.
        if (args[1] == QLatin1String("create")) {
            host::CreateOptions o;
            o.demo = !args.contains(QStringLiteral("--empty"));
            o.rolePassword = host::installationRolePassword();
            host::createHostDatabase(args[2], o);
            std::printf("created %s\n", qPrintable(args[2]));
            return 0;
        }
        // The count must match exactly: with an extra argument no branch applies and the usage
        // text at the end is printed.
        if (args[1] == QLatin1String("upgrade") && args.size() == 3) {
            try {
                // Going from version 3 to 5 prints steps 4 and 5, then the line with both
                // versions. With nothing pending only the current version is named, but the count
                // of reference codes is still printed, as they are added in either case.
                const host::UpgradeResult r = host::upgradeHostDatabase(args[2]);
                for (int v : r.applied) std::printf("passo %d aplicado\n", v);
                // the server's string is not echoed: it may hold a password
                if (r.applied.empty()) std::printf("o banco já está na versão %d; nenhum passo pendente\n", r.to);
                else std::printf("banco atualizado da versão %d para a %d\n", r.from, r.to);
                std::printf("%d códigos de referência acrescentados\n", r.referenceRows);
                return 0;
            } catch (const host::VersionError& e) {
                // Caught here rather than by the outer handler so that the user's message is
                // printed as UTF-8 with the Portuguese prefix.
                std::fprintf(stderr, "erro: %s\n", e.message().toUtf8().constData());
                return 1;
            }
        }
        if (args[1] == QLatin1String("version") && args.size() == 3) {
            // Makes no version check first, so it also answers for databases that the other
            // commands refuse.
            std::printf("%d (estes programas: %d)\n", host::hostDatabaseVersion(args[2]), host::hostVersion());
            return 0;
        }
        // This form needs five arguments and the plain refdata below exactly three, so the two
        // cannot both match. Another version gives status 1 here, not the 2 of the nfe command.
        if (args[1] == QLatin1String("refdata") && args.size() >= 5 && args[3] == QLatin1String("--cclasstrib")) {
            if (!ofThisVersion(args[2])) return 1;
            try {
                const host::ClassificacaoCarga c = host::loadClassificacaoCsv(args[2], args[4]);
                if (c.windows1252)
                    std::printf("%s\n", QCoreApplication::translate("navir-dbtool", "O arquivo não está em UTF-8: foi lido como Windows-1252 (o que uma planilha grava como CSV).")
                                             .toUtf8().constData());
                std::printf("%d classificações de IBS/CBS gravadas em %s\n", c.gravadas, qPrintable(args[2]));
                return 0;
            } catch (const host::ClassificacaoError& e) {
                std::fprintf(stderr, "%s\n", qPrintable(QCoreApplication::translate("navir-dbtool", "arquivo recusado, nada foi gravado:")));
                // The error carries a list, so every problem found in the file is shown in one
                // run.
                for (const QString& l : e.errors()) std::fprintf(stderr, "  %s\n", l.toUtf8().constData());
                return 1;
            }
        }
        if (args[1] == QLatin1String("refdata") && args.size() == 3) {
            try {
                // Checks the version itself, raising VersionError, so no call to ofThisVersion is
                // needed before it.
                const int added = host::refreshReferenceData(args[2]);
                std::printf("%d reference rows added to %s\n", added, qPrintable(args[2]));
                return 0;
            } catch (const host::VersionError& e) {
                std::fprintf(stderr, "erro: %s\n", e.message().toUtf8().constData());
                return 1;
            }
        }
        // mid(2) drops the program and the command, so the receiving function sees the database as
        // its args[0].
        if (args[1] == QLatin1String("dfe") && args.size() >= 4) {
            return host::dfeCommand(args.mid(2));
        }
        if (args[1] == QLatin1String("nfe")) return nfeCommand(argc, argv, usage);
        if (args[1] == QLatin1String("historico")) return host::historicoCommand(args.mid(2));
        // A negative result is not an exit status: it means the arguments did not fit, and the
        // usage text is printed instead. importa follows the same convention.
        if (args[1] == QLatin1String("exporta")) { const int r = host::exportaCommand(args.mid(2)); return r < 0 ? usage() : r; }
        if (args[1] == QLatin1String("importa")) { const int r = host::importaCommand(args.mid(2)); return r < 0 ? usage() : r; }
        if (args[1] == QLatin1String("plano-contas-unificado") && args.size() >= 4) {
            if (args[3] != QLatin1String("0") && args[3] != QLatin1String("1")) return usage();
            data::Database db;
            db.setDatabaseName(QStringLiteral("Data_Base"));
            db.setParams({QStringLiteral("SERVER NAME=") + args[2],
                          QStringLiteral("USER NAME=") + (host::isServerName(args[2]) ? QString() : QStringLiteral("NAVIR"))});
            data::Query q;
            q.setDatabaseName(QStringLiteral("Data_Base"));
            // There is no WHERE clause, so the command counts on the table holding a single row.
            // Status 0 requires exactly one row changed; an empty table gives 0 rows and status 1.
            q.SQL().setText(QStringLiteral("UPDATE NAVIR.CONFIG_NAVIR SET PLANO_CONTAS_UNIFICADO = :valor"));
            q.ParamByName(QStringLiteral("valor")).setAsFloat(args[3].toDouble());
            const int n = q.ExecSQL();
            std::printf("plano_contas_unificado = %s (%d row)\n", qPrintable(args[3]), n);
            return n == 1 ? 0 : 1;
        }
        if (args[1] == QLatin1String("run") && args.size() >= 4) {
            // Opened before the connection is set up, so an unreadable statements file ends the
            // run with 2 without reaching the database.
            QFile f(args[3]);
            if (!f.open(QIODevice::ReadOnly)) { std::fprintf(stderr, "cannot read %s\n", qPrintable(args[3])); return 2; }
            data::Database db;
            db.setDatabaseName(QStringLiteral("Data_Base"));
            // on a server the connection's own role, in a file the host's user NAVIR
            db.setParams({QStringLiteral("SERVER NAME=") + args[2],
                          QStringLiteral("USER NAME=") + (host::isServerName(args[2]) ? QString() : QStringLiteral("NAVIR"))});
            // Has to be set before the first query connects, as the hook works on the connected
            // handle; changes made by the statements then carry this tool's name in the history.
            db.AfterConnect = [](data::Database& d) { host::setToolHistoryContext(*d.Handle(), QStringLiteral("navir-dbtool run")); };
            int failures = 0, count = 0;
            for (const auto& b : host::parseStatementFile(QString::fromUtf8(f.readAll()))) {
                ++count;
                // A fresh query for each block, so that no SQL text or parameter carries over from
                // the one before.
                data::Query q;
                q.setObjectName(b.name);
                q.setDatabaseName(QStringLiteral("Data_Base"));
                q.SQL().setLines(b.lines);
                // A failing block is counted and reported, and the run goes on with the next one.
                // Setting the parameters is inside the try as well, so a value that cannot be
                // converted fails only its own statement.
                try {
                    for (const auto& p : b.params) q.ParamByName(p.name).setValue(host::blockParamValue(p));
                    // An open block returns rows and reports how many; an exec block reports the
                    // rows it affected.
                    if (b.open) {
                        q.Open();
                        std::printf("ok   %-40s %d rows\n", qPrintable(b.name), q.RecordCount());
                    } else {
                        const int n = q.ExecSQL();
                        std::printf("ok   %-40s %d affected\n", qPrintable(b.name), n);
                    }
                } catch (const std::exception& e) {
                    ++failures;
                    std::printf("FAIL %-40s (line %d): %s\n", qPrintable(b.name), b.line, e.what());
                }
            }
            std::printf("%d statements, %d failed\n", count, failures);
            // Twelve statements with two failures give status 1. A file without blocks prints zero
            // for both counts and gives 0.
            return failures ? 1 : 0;
        }
    } catch (const std::exception& e) {
        // Last stop for errors the commands did not handle themselves, such as a server that
        // cannot be reached.
        std::fprintf(stderr, "error: %s\n", e.what());
        return 1;
    }
    // Reached by an unknown command and by a known one with the wrong number of arguments, such as
    // run without a statements file.
    return usage();
}
