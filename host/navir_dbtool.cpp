// Builds host databases and runs statement files against them.
#include "ClassificacaoCsv.h"
#include "HostDatabase.h"
#include "data/Database.h"
#include "data/DataSet.h"
#include "data/Errors.h"
#include "nfe/Suggestion.h"
#include "nfe/Translation.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

// The XML files named on the command line, a folder standing for its *.xml files in name order.
static QStringList nfeFiles(const QStringList& args) {
    QStringList out;
    for (const QString& a : args) {
        const QFileInfo fi(a);
        if (!fi.isDir()) { out << a; continue; }
        const QDir dir(a);
        for (const QString& f : dir.entryList({QStringLiteral("*.xml"), QStringLiteral("*.XML")}, QDir::Files, QDir::Name))
            out << dir.filePath(f);
    }
    out.removeDuplicates();
    return out;
}

static void printLine(const QByteArray& l) {
    std::fwrite(l.constData(), 1, size_t(l.size()), stdout);
    std::fputc('\n', stdout);
}

static void openDatabase(data::Database& db, const QString& server) {
    db.setDatabaseName(QStringLiteral("Data_Base"));
    db.setParams({QStringLiteral("SERVER NAME=") + server,
                  QStringLiteral("USER NAME=") + (host::isServerName(server) ? QString() : QStringLiteral("NAVIR"))});
}

// Whether the database there is of this build's version; says why not on standard error.
static bool ofThisVersion(const QString& server) {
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
// code without translation or a file is refused.
static int translateNfe(const QString& server, const QString& categoria, const QStringList& args, bool resumo) {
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
    if (resumo) {
        const std::vector<nfe::FileEntry> files = nfe::listFiles(args);
        if (files.empty()) { std::fprintf(stderr, "erro: nenhum arquivo XML informado\n"); return 2; }
        const nfe::Summary s = nfe::summarise(files, lists);
        for (const QByteArray& l : nfe::summaryJsonLines(s)) printLine(l);
        return s.complete() ? 0 : 1;
    }
    const QStringList files = nfeFiles(args);
    if (files.isEmpty()) { std::fprintf(stderr, "erro: nenhum arquivo XML informado\n"); return 2; }
    bool failed = false;
    for (const QString& f : files) {
        QByteArrayList lines;
        try {
            const nfe::Preview p = nfe::translate(nfe::readFile(f), lists);
            failed = failed || p.anyUntranslated();
            lines = nfe::jsonLines(p, f);
        } catch (const nfe::ReadError& e) {
            failed = true;
            lines << nfe::jsonErrorLine(f, e.message());
        }
        for (const QByteArray& l : lines) printLine(l);
    }
    return failed ? 1 : 0;
}

// Ranks every active category for each NF-e. Exit status 1 when a file is refused or no category
// translates every code of some NF-e.
static int suggestNfe(const QString& server, const QStringList& args) {
    if (!ofThisVersion(server)) return 2;
    data::Database db;
    openDatabase(db, server);
    const std::vector<nfe::Candidate> candidates = nfe::loadActiveCategories();
    const std::vector<nfe::FileEntry> files = nfe::listFiles(args);
    if (files.empty()) { std::fprintf(stderr, "erro: nenhum arquivo XML informado\n"); return 2; }
    bool failed = false;
    nfe::suggest(files, candidates, [&](nfe::FileSuggestion&& s) {
        failed = failed || !s.refused.isEmpty() || s.ranking.empty() || s.ranking.front().share() < 1.0;
        printLine(nfe::suggestionJsonLine(s));
    });
    return failed ? 1 : 0;
}

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    auto usage = [] {
        std::fprintf(stderr, "usage: navir-dbtool create <file.db | server> [--empty]\n"
                             "       navir-dbtool upgrade <file.db | server>   (applies the pending upgrade steps, then adds\n"
                             "  missing reference codes; run it after installing a new version)\n"
                             "       navir-dbtool version <file.db | server>\n"
                             "       navir-dbtool run <file.db | server> <statements.sql>\n"
                             "       navir-dbtool refdata <file.db | server>   (adds missing reference codes)\n"
                             "       navir-dbtool refdata <file.db | server> --cclasstrib <file.csv>\n"
                             "  (loads the published IBS/CBS classification table: columns by header name, all rows or none)\n"
                             "       navir-dbtool nfe <file.db | server> <category> <nfe.xml | folder>... [--resumo]\n"
                             "       navir-dbtool nfe <file.db | server> --sugere <nfe.xml | folder>...\n"
                             "  (--resumo: the codes the category leaves untranslated, over every file, folders read\n"
                             "   recursively; --sugere: every active category ranked for each NF-e)\n"
                             "       navir-dbtool plano-contas-unificado <file.db | server> <0 | 1>\n"
                             "  (1: the freight commitment is an account of the unified chart of accounts)\n"
                             "A server is a PostgreSQL connection string (\"host=... dbname=...\" or postgresql://...);\n"
                             "its password comes from PGPASSWORD or the password file.\n");
        return 2;
    };
    if (args.size() < 3) return usage();
    try {
        if (args[1] == QLatin1String("create")) {
            host::CreateOptions o;
            o.demo = !args.contains(QStringLiteral("--empty"));
            o.rolePassword = host::installationRolePassword();
            host::createHostDatabase(args[2], o);
            std::printf("created %s\n", qPrintable(args[2]));
            return 0;
        }
        if (args[1] == QLatin1String("upgrade") && args.size() == 3) {
            try {
                const host::UpgradeResult r = host::upgradeHostDatabase(args[2]);
                for (int v : r.applied) std::printf("passo %d aplicado\n", v);
                // the server's string is not echoed: it may hold a password
                if (r.applied.empty()) std::printf("o banco já está na versão %d; nenhum passo pendente\n", r.to);
                else std::printf("banco atualizado da versão %d para a %d\n", r.from, r.to);
                std::printf("%d códigos de referência acrescentados\n", r.referenceRows);
                return 0;
            } catch (const host::VersionError& e) {
                std::fprintf(stderr, "erro: %s\n", e.message().toUtf8().constData());
                return 1;
            }
        }
        if (args[1] == QLatin1String("version") && args.size() == 3) {
            std::printf("%d (estes programas: %d)\n", host::hostDatabaseVersion(args[2]), host::hostVersion());
            return 0;
        }
        if (args[1] == QLatin1String("refdata") && args.size() >= 5 && args[3] == QLatin1String("--cclasstrib")) {
            if (!ofThisVersion(args[2])) return 1;
            try {
                const int n = host::loadClassificacaoCsv(args[2], args[4]);
                std::printf("%d classificações de IBS/CBS gravadas em %s\n", n, qPrintable(args[2]));
                return 0;
            } catch (const host::ClassificacaoError& e) {
                std::fprintf(stderr, "%s\n", qPrintable(QCoreApplication::translate("navir-dbtool", "arquivo recusado, nada foi gravado:")));
                for (const QString& l : e.errors()) std::fprintf(stderr, "  %s\n", l.toUtf8().constData());
                return 1;
            }
        }
        if (args[1] == QLatin1String("refdata") && args.size() == 3) {
            try {
                const int added = host::refreshReferenceData(args[2]);
                std::printf("%d reference rows added to %s\n", added, qPrintable(args[2]));
                return 0;
            } catch (const host::VersionError& e) {
                std::fprintf(stderr, "erro: %s\n", e.message().toUtf8().constData());
                return 1;
            }
        }
        if (args[1] == QLatin1String("nfe")) {
            QStringList rest = args.mid(2);
            const bool resumo = rest.removeAll(QStringLiteral("--resumo")) > 0;
            const bool sugere = rest.removeAll(QStringLiteral("--sugere")) > 0;
            if (sugere && !resumo && rest.size() >= 2) return suggestNfe(rest[0], rest.mid(1));
            if (!sugere && rest.size() >= 3) return translateNfe(rest[0], rest[1], rest.mid(2), resumo);
            return usage();
        }
        if (args[1] == QLatin1String("plano-contas-unificado") && args.size() >= 4) {
            if (args[3] != QLatin1String("0") && args[3] != QLatin1String("1")) return usage();
            data::Database db;
            db.setDatabaseName(QStringLiteral("Data_Base"));
            db.setParams({QStringLiteral("SERVER NAME=") + args[2],
                          QStringLiteral("USER NAME=") + (host::isServerName(args[2]) ? QString() : QStringLiteral("NAVIR"))});
            data::Query q;
            q.setDatabaseName(QStringLiteral("Data_Base"));
            q.SQL().setText(QStringLiteral("UPDATE NAVIR.CONFIG_NAVIR SET PLANO_CONTAS_UNIFICADO = :valor"));
            q.ParamByName(QStringLiteral("valor")).setAsFloat(args[3].toDouble());
            const int n = q.ExecSQL();
            std::printf("plano_contas_unificado = %s (%d row)\n", qPrintable(args[3]), n);
            return n == 1 ? 0 : 1;
        }
        if (args[1] == QLatin1String("run") && args.size() >= 4) {
            QFile f(args[3]);
            if (!f.open(QIODevice::ReadOnly)) { std::fprintf(stderr, "cannot read %s\n", qPrintable(args[3])); return 2; }
            data::Database db;
            db.setDatabaseName(QStringLiteral("Data_Base"));
            // on a server the connection's own role, in a file the host's user NAVIR
            db.setParams({QStringLiteral("SERVER NAME=") + args[2],
                          QStringLiteral("USER NAME=") + (host::isServerName(args[2]) ? QString() : QStringLiteral("NAVIR"))});
            int failures = 0, count = 0;
            for (const auto& b : host::parseStatementFile(QString::fromUtf8(f.readAll()))) {
                ++count;
                data::Query q;
                q.setObjectName(b.name);
                q.setDatabaseName(QStringLiteral("Data_Base"));
                q.SQL().setLines(b.lines);
                try {
                    for (const auto& p : b.params) q.ParamByName(p.name).setValue(host::blockParamValue(p));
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
            return failures ? 1 : 0;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "error: %s\n", e.what());
        return 1;
    }
    return usage();
}
