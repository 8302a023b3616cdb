// Builds host databases and runs statement files against them.
#include "HostDatabase.h"
#include "data/Database.h"
#include "data/DataSet.h"
#include "data/Errors.h"
#include <QCoreApplication>
#include <QFile>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    auto usage = [] {
        std::fprintf(stderr, "usage: navir-dbtool create <file.db | server> [--empty]\n"
                             "       navir-dbtool run <file.db | server> <statements.sql>\n"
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
