/*
 * Sets who a tool's changes are recorded as, and prints one category's history as JSON lines.
 * historicoCommand checks its arguments and the database's version before it connects, then runs
 * kHistorico, whose left join returns one row per changed column. Adjacent rows with the same
 * ID_HISTORICO are folded into one object, which linha writes to standard output, while errors go
 * to standard error. The folding holds only as long as the query keeps the rows of one change
 * together.
 */
#include "HistoricoCommands.h"
#include "HostDatabase.h"
#include "data/Database.h"
#include "data/DataSet.h"
#include "data/Errors.h"
#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSysInfo>
#include <cstdio>

namespace host {

void setToolHistoryContext(data::Connection& c, const QString& origem) {
    c.setHistoryContext({c.userName(), QSysInfo::machineHostName(), origem});
}

// One change and its columns in the editor's order; newest first (a server's clock may give two
// transactions one second, the key then orders them).
static const char* const kHistorico =
    "SELECT H.ID_HISTORICO, H.MOMENTO, H.USUARIO, H.ESTACAO, H.ORIGEM, H.LOGIN, H.ACAO, H.TABELA, H.ID_LINHA,\n"
    "       V.COLUNA, V.TITULO, V.VALOR_ANTES, V.VALOR_DEPOIS\n"
    "  FROM NAVIR_MAT.HISTORICO_CATEGORIA H\n"
    "  LEFT JOIN NAVIR_MAT.HISTORICO_CATEGORIA_VALOR V ON V.ID_HISTORICO = H.ID_HISTORICO\n"
    "  LEFT JOIN NAVIR_MAT.HISTORICO_CAMPO C ON C.TABELA = H.TABELA AND C.COLUNA = V.COLUNA\n"
    " WHERE H.SEQUENCIAL_CATEGORIA_ENTRADA = :categoria AND H.MOMENTO >= :desde\n"
    " ORDER BY H.MOMENTO DESC, H.ID_HISTORICO DESC, C.ORDEM";

// Maps the stored letter to the word printed: "I" and "E" have their own, and whatever else is
// stored is reported as "alteração".
static QString acao(const QString& a) {
    if (a == QLatin1String("I")) return QStringLiteral("inclusão");
    if (a == QLatin1String("E")) return QStringLiteral("exclusão");
    return QStringLiteral("alteração");
}

// Compact JSON has no line breaks of its own, since those inside strings are escaped, so a record
// takes exactly one line.
static void linha(const QJsonObject& o) {
    const QByteArray l = QJsonDocument(o).toJson(QJsonDocument::Compact);
    std::fwrite(l.constData(), 1, size_t(l.size()), stdout);
    std::fputc('\n', stdout);
}

static QJsonValue texto(const data::Field& f) { return f.IsNull() ? QJsonValue() : QJsonValue(f.AsString()); }

int historicoCommand(const QStringList& args) {
    if (args.size() != 2 && !(args.size() == 4 && args[2] == QLatin1String("--desde"))) {
        std::fprintf(stderr, "usage: navir-dbtool historico <file.db | server> <category> [--desde AAAA-MM-DD]\n");
        return 2;
    }
    bool ok = false;
    const double categoria = args[1].toDouble(&ok);
    if (!ok) {
        std::fprintf(stderr, "erro: categoria \"%s\" não é um número\n", qPrintable(args[1]));
        return 2;
    }
    QDate desde(1900, 1, 1);
    if (args.size() == 4) {
        desde = QDate::fromString(args[3], QStringLiteral("yyyy-MM-dd"));
        if (!desde.isValid()) {
            std::fprintf(stderr, "erro: \"%s\" não é uma data (AAAA-MM-DD)\n", qPrintable(args[3]));
            return 2;
        }
    }
    try {
        // Checked before the query's connection is set up, so that a database of another version
        // is refused with status 2 rather than queried. Other exceptions pass to the caller.
        requireCurrentVersion(args[0]);
    } catch (const VersionError& e) {
        std::fprintf(stderr, "erro: %s\n", e.message().toUtf8().constData());
        return 2;
    }
    data::Database db;
    db.setDatabaseName(QStringLiteral("Data_Base"));
    db.setParams({QStringLiteral("SERVER NAME=") + args[0],
                  QStringLiteral("USER NAME=") + (isServerName(args[0]) ? QString() : QStringLiteral("NAVIR"))});
    data::Query q;
    q.setDatabaseName(QStringLiteral("Data_Base"));
    q.SQL().setText(QString::fromLatin1(kHistorico));
    q.ParamByName(QStringLiteral("categoria")).setAsFloat(categoria);
    // Midnight makes the bound inclusive: --desde 2026-03-10 keeps a change made at 2026-03-10
    // 00:00:00.
    q.ParamByName(QStringLiteral("desde")).setAsDateTime(QDateTime(desde, QTime(0, 0)));
    q.Open();
    // No rows may only mean that nothing changed since --desde. The second query ignores the date
    // and so tells that case (status 0, no output) from an unknown category (status 2).
    if (q.IsEmpty()) {
        // a deleted category still has its history; one that never existed has none
        data::Query e;
        e.setDatabaseName(QStringLiteral("Data_Base"));
        e.SQL().setText(QStringLiteral("SELECT 1 FROM NAVIR_MAT.CATEGORIA_NOTA_ENTRADA WHERE SEQUENCIAL_CATEGORIA_ENTRADA = :c "
                                       "UNION ALL SELECT 1 FROM NAVIR_MAT.HISTORICO_CATEGORIA WHERE SEQUENCIAL_CATEGORIA_ENTRADA = :c"));
        e.ParamByName(QStringLiteral("c")).setAsFloat(categoria);
        e.Open();
        if (e.IsEmpty()) {
            std::fprintf(stderr, "erro: a categoria %s não existe e não tem histórico\n", qPrintable(args[1]));
            return 2;
        }
        return 0;
    }
    QJsonObject atual;
    QJsonArray campos;
    // -1 means that no change is open yet, so the first call of fecha prints nothing. This relies
    // on stored keys being zero or more.
    double id = -1;
    auto fecha = [&] {
        if (id < 0) return;
        atual.insert(QStringLiteral("campos"), campos);
        linha(atual);
    };
    for (; !q.Eof(); q.Next()) {
        const double este = q.FieldByName(QStringLiteral("ID_HISTORICO")).AsFloat();
        // A new key closes the record before it. Rows with keys 9, 9, 8 give two objects: the
        // first with the columns of both 9 rows, the second with those of 8.
        if (este != id) {
            fecha();
            id = este;
            campos = QJsonArray();
            atual = QJsonObject{
                {QStringLiteral("id"), este},
                {QStringLiteral("categoria"), categoria},
                {QStringLiteral("momento"), q.FieldByName(QStringLiteral("MOMENTO")).AsDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))},
                {QStringLiteral("usuario"), q.FieldByName(QStringLiteral("USUARIO")).AsString()},
                {QStringLiteral("estacao"), q.FieldByName(QStringLiteral("ESTACAO")).AsString()},
                {QStringLiteral("origem"), q.FieldByName(QStringLiteral("ORIGEM")).AsString()},
                {QStringLiteral("login"), texto(q.FieldByName(QStringLiteral("LOGIN")))},
                {QStringLiteral("acao"), acao(q.FieldByName(QStringLiteral("ACAO")).AsString())},
                {QStringLiteral("tabela"), q.FieldByName(QStringLiteral("TABELA")).AsString()},
                {QStringLiteral("linha"), q.FieldByName(QStringLiteral("ID_LINHA")).IsNull()
                                              ? QJsonValue()
                                              : QJsonValue(q.FieldByName(QStringLiteral("ID_LINHA")).AsFloat())},
            };
        }
        // A change without value rows still yields one row from the left join, with COLUNA null;
        // its record is printed with an empty campos array.
        if (!q.FieldByName(QStringLiteral("COLUNA")).IsNull())
            campos.append(QJsonObject{{QStringLiteral("coluna"), q.FieldByName(QStringLiteral("COLUNA")).AsString()},
                                      {QStringLiteral("titulo"), q.FieldByName(QStringLiteral("TITULO")).AsString()},
                                      {QStringLiteral("antes"), texto(q.FieldByName(QStringLiteral("VALOR_ANTES")))},
                                      {QStringLiteral("depois"), texto(q.FieldByName(QStringLiteral("VALOR_DEPOIS")))}});
    }
    // The loop closes a record only when the next one begins, so the last is written here.
    fecha();
    std::fflush(stdout);
    return 0;
}

} // namespace host
