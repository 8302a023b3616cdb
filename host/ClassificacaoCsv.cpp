#include "ClassificacaoCsv.h"
#include "CsvEstrito.h"
#include "HostDatabase.h"
#include "data/Connection.h"
#include "data/Errors.h"
#include "data/SqliteConnection.h"
#ifdef NAVIR_HAVE_POSTGRESQL
#include "data/PgConnection.h"
#endif
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <memory>
#include <tuple>

namespace host {

namespace {

QString chave(QString h) {
    h = h.trimmed().toLower();
    h.remove(u'"');
    h.replace(u' ', u'_');
    h.replace(u'-', u'_');
    h.replace(u'/', u'_');
    return h;
}

int coluna(const QStringList& header, std::initializer_list<const char*> names) {
    for (int i = 0; i < header.size(); ++i)
        for (const char* n : names)
            if (chave(header[i]) == QLatin1String(n)) return i;
    return -1;
}

bool digitos(const QString& s, int n) {
    static const QRegularExpression re(QStringLiteral("^[0-9]+$"));
    return s.size() == n && re.match(s).hasMatch();
}

// A percent: digits with a point or a comma for decimals, 0 to 100.
bool percentual(QString s, double& out) {
    static const QRegularExpression re(QStringLiteral("^[0-9]{1,3}([.,][0-9]{1,4})?$"));
    s = s.trimmed();
    if (!re.match(s).hasMatch()) return false;
    s.replace(u',', u'.');
    bool ok = false;
    out = s.toDouble(&ok);
    return ok && out >= 0 && out <= 100;
}

// Whether the query finds a row (execute counts rows changed, not rows found, on every backend).
bool existe(data::Connection& c, const QString& sql, const QString& codigo) {
    struct Nada : data::RowSink {
        void null(int) override {}
        void number(int, double) override {}
        void text(int, const char*, int) override {}
        void blob(int, const void*, int) override {}
    } nada;
    auto cur = c.openCursor(sql, {{QStringLiteral("C"), codigo}});
    const bool found = cur->fetch(nada);
    cur->close();
    return found;
}

} // namespace

std::vector<ClassificacaoLinha> parseClassificacaoCsv(const QByteArray& bytes, bool* windows1252) {
    const CsvTabela tabela = lerCsvEstrito(bytes);
    if (windows1252) *windows1252 = tabela.windows1252;
    auto mensagens = [](const std::vector<CsvErro>& e) {
        QStringList out;
        for (const CsvErro& x : e) out << x.message;
        return out;
    };
    if (tabela.refusedWhole()) throw ClassificacaoError(mensagens(tabela.errors));
    if (tabela.header.isEmpty()) throw ClassificacaoError({QCoreApplication::translate("ClassificacaoCsv", "O arquivo está vazio: falta a linha de cabeçalho.")});
    const QStringList& header = tabela.header;
    const int cCodigo = coluna(header, {"codigo", "cclasstrib", "c_class_trib", "codigo_classificacao"});
    const int cCst = coluna(header, {"cst", "cst_ibs_cbs", "cst_ibscbs"});
    const int cNome = coluna(header, {"nome", "descricao", "nome_cclasstrib", "descricao_cclasstrib"});
    const int cIbs = coluna(header, {"reducao_ibs", "predibs", "p_red_ibs"});
    const int cCbs = coluna(header, {"reducao_cbs", "predcbs", "p_red_cbs"});
    QStringList faltam;
    if (cCodigo < 0) faltam << QStringLiteral("codigo");
    if (cCst < 0) faltam << QStringLiteral("cst");
    if (cNome < 0) faltam << QStringLiteral("nome");
    if (!faltam.isEmpty())
        throw ClassificacaoError({QCoreApplication::translate("ClassificacaoCsv", "Linha 1: o cabeçalho não tem a(s) coluna(s) %1.").arg(faltam.join(QStringLiteral(", ")))});

    std::vector<ClassificacaoLinha> out;
    // the dialect's faults and the rows' own, in line order
    std::vector<CsvErro> erros = tabela.errors;
    QHash<QString, int> vistos;
    for (const CsvLinha& r : tabela.rows) {
        ClassificacaoLinha l;
        l.line = r.line;
        l.codigo = r.cells.value(cCodigo).trimmed();
        l.cst = r.cells.value(cCst).trimmed();
        l.nome = r.cells.value(cNome).trimmed();
        QStringList p;
        if (!digitos(l.codigo, 6)) p << QCoreApplication::translate("ClassificacaoCsv", "código \"%1\" não tem seis dígitos").arg(l.codigo);
        if (!digitos(l.cst, 3)) p << QCoreApplication::translate("ClassificacaoCsv", "CST \"%1\" não tem três dígitos").arg(l.cst);
        else if (digitos(l.codigo, 6) && !l.codigo.startsWith(l.cst))
            p << QCoreApplication::translate("ClassificacaoCsv", "o código %1 não começa pelo seu CST %2").arg(l.codigo, l.cst);
        if (l.nome.isEmpty()) p << QCoreApplication::translate("ClassificacaoCsv", "sem nome");
        if (l.nome.size() > 500) p << QCoreApplication::translate("ClassificacaoCsv", "nome com mais de 500 caracteres");
        for (auto [col, dest, nomeCol] : {std::tuple{cIbs, &l.reducaoIbs, "reducao_ibs"}, std::tuple{cCbs, &l.reducaoCbs, "reducao_cbs"}}) {
            if (col < 0) continue;
            const QString v = r.cells.value(col).trimmed();
            if (v.isEmpty()) { *dest = 0.0; continue; }
            double d = 0;
            if (!percentual(v, d)) p << QCoreApplication::translate("ClassificacaoCsv", "%1 \"%2\" não é um percentual de 0 a 100").arg(QLatin1String(nomeCol), v);
            else *dest = d;
        }
        if (p.isEmpty() && vistos.contains(l.codigo))
            p << QCoreApplication::translate("ClassificacaoCsv", "código %1 repetido (já na linha %2)").arg(l.codigo).arg(vistos.value(l.codigo));
        if (!p.isEmpty()) {
            erros.push_back({r.line, QCoreApplication::translate("ClassificacaoCsv", "Linha %1: %2.").arg(r.line).arg(p.join(QStringLiteral("; ")))});
            continue;
        }
        vistos.insert(l.codigo, l.line);
        out.push_back(l);
    }
    if (!erros.empty()) {
        std::stable_sort(erros.begin(), erros.end(), [](const CsvErro& x, const CsvErro& y) { return x.line < y.line; });
        throw ClassificacaoError(mensagens(erros));
    }
    if (out.empty()) throw ClassificacaoError({QCoreApplication::translate("ClassificacaoCsv", "O arquivo não tem nenhuma classificação abaixo do cabeçalho.")});
    return out;
}

ClassificacaoCarga loadClassificacaoCsv(const QString& serverName, const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw ClassificacaoError({QCoreApplication::translate("ClassificacaoCsv", "Não foi possível ler o arquivo %1: %2").arg(path, f.errorString())});
    ClassificacaoCarga carga;
    const auto linhas = parseClassificacaoCsv(f.readAll(), &carga.windows1252);
    // the tables themselves come with the ordinary reference data
    refreshReferenceData(serverName);

    std::unique_ptr<data::Connection> c;
    if (isServerName(serverName)) {
#ifdef NAVIR_HAVE_POSTGRESQL
        c = std::make_unique<data::PgConnection>(serverName.trimmed());
#else
        throw data::DatabaseError(QStringLiteral("ORA-12154: this build has no PostgreSQL backend (%1)").arg(serverName));
#endif
    } else {
        c = std::make_unique<data::SqliteConnection>(serverName, QStringLiteral("NAVIR"));
    }
    c->startTransaction();
    try {
        QSet<QString> csts;
        for (const ClassificacaoLinha& l : linhas) csts.insert(l.cst);
        QStringList erros;
        QSet<QString> conhecidos;
        for (const QString& cst : csts)
            if (existe(*c, QStringLiteral("SELECT 1 FROM NAVIR_FIS.SITUACAO_TRIBUTARIA_IBS_CBS WHERE CODIGO_SITUACAO_IBS_CBS = :C"), cst))
                conhecidos.insert(cst);
        for (const ClassificacaoLinha& l : linhas)
            if (!conhecidos.contains(l.cst)) erros << QCoreApplication::translate("ClassificacaoCsv", "Linha %1: CST %2 não cadastrado na tabela de CST do IBS/CBS.").arg(l.line).arg(l.cst);
        if (!erros.isEmpty()) throw ClassificacaoError(erros);
        int n = 0;
        for (const ClassificacaoLinha& l : linhas) {
            data::ParamValues pv{{QStringLiteral("CODIGO"), l.codigo}, {QStringLiteral("CST"), l.cst}, {QStringLiteral("NOME"), l.nome}};
            if (!l.reducaoIbs.isNull()) pv.push_back({QStringLiteral("IBS"), l.reducaoIbs, data::FieldType::Float});
            if (!l.reducaoCbs.isNull()) pv.push_back({QStringLiteral("CBS"), l.reducaoCbs, data::FieldType::Float});
            const bool ja = existe(*c, QStringLiteral("SELECT 1 FROM NAVIR_FIS.CLASSIFICACAO_TRIBUTARIA_IBS_CBS WHERE CODIGO_CLASSIFICACAO = :C"),
                                   l.codigo);
            // a column the file lacks keeps what the database holds
            const QString ibs = l.reducaoIbs.isNull() ? QStringLiteral("REDUCAO_IBS") : QStringLiteral(":IBS");
            const QString cbs = l.reducaoCbs.isNull() ? QStringLiteral("REDUCAO_CBS") : QStringLiteral(":CBS");
            if (ja)
                n += c->execute(QStringLiteral("UPDATE NAVIR_FIS.CLASSIFICACAO_TRIBUTARIA_IBS_CBS SET CODIGO_SITUACAO_IBS_CBS = :CST, NOME = :NOME, "
                                               "REDUCAO_IBS = %1, REDUCAO_CBS = %2 WHERE CODIGO_CLASSIFICACAO = :CODIGO").arg(ibs, cbs),
                                pv);
            else
                n += c->execute(QStringLiteral("INSERT INTO NAVIR_FIS.CLASSIFICACAO_TRIBUTARIA_IBS_CBS (CODIGO_CLASSIFICACAO, CODIGO_SITUACAO_IBS_CBS, "
                                               "NOME, REDUCAO_IBS, REDUCAO_CBS) VALUES (:CODIGO, :CST, :NOME, %1, %2)")
                                    .arg(l.reducaoIbs.isNull() ? QStringLiteral("0") : ibs, l.reducaoCbs.isNull() ? QStringLiteral("0") : cbs),
                                pv);
        }
        c->commit();
        carga.gravadas = n;
        return carga;
    } catch (...) {
        if (c->inTransaction()) c->rollback();
        throw;
    }
}

} // namespace host
