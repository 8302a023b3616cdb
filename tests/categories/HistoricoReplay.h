#pragma once
// The categories' change history played back: a copy of the category tables kept only from the
// history's rows, compared with the tables themselves. Equal after every step means that the history
// holds every change, with its values before (checked against the copy) and after, and nothing more.
#include "data/Connection.h"
#include <QMap>
#include <QStringList>
#include <cmath>

namespace historico {

inline const char* const kTabelas[][2] = {
    {"CATEGORIA_NOTA_ENTRADA", "SEQUENCIAL_CATEGORIA_ENTRADA"},
    {"DEPARA_NATUREZA_OPERACAO", "ID_DEPARA_NATUREZA_OPERACAO"},
    {"DEPARA_SITUACAO_TRIBUTARIA", "ID_DEPARA_ST"},
    {"DEPARA_SITUACAO_TRIBUTARIA_IPI", "ID_DEPARA_ST_IPI"},
    {"DEPARA_ST_PIS_COFINS", "ID_DEPARA_ST_PIS_COFINS"},
    {"DEPARA_IBS_CBS", "ID_DEPARA_IBS_CBS"},
    {"CATEGORIA_AJUSTES_EFD", "ID_CATEGORIA_AJUSTES_EFD"},
    {"CATEGORIA_EXCECAO_UF_CFOP", "ID_CATEGORIA_EXCECAO_UF_CFOP"},
    {"CATEGORIA_ENTRADA_NAT_FRETE", "ID_CATEGORIA_ENTRADA_NAT_FRETE"},
    {"CATEGORIA_ENTRADA_USUARIO", "ID_CATEGORIA_ENTRADA_USUARIO"},
};

// "TABELA:chave" -> column -> value as text; a null (or, as on Oracle, an empty text) is no entry.
// The category a list's row belongs to is kept as the column "#CATEGORIA".
using Estado = QMap<QString, QMap<QString, QString>>;

inline QString numero(double d) {
    return d == std::floor(d) && std::fabs(d) < 1e15 ? QString::number(qint64(d)) : QString::number(d, 'g', 15);
}

struct Linhas : data::RowSink {
    std::vector<QStringList> rows;
    QStringList atual;
    std::vector<bool> nulos;
    void null(int) override { atual << QString(); }
    void number(int, double d) override { atual << numero(d); }
    void text(int, const char* p, int n) override { atual << QString::fromUtf8(p, n); }
    void blob(int, const void*, int) override { atual << QStringLiteral("blob"); }
};

// Every row of the category tables, as the database holds them now.
inline Estado fotografa(data::Connection& c) {
    Estado e;
    for (const auto& t : kTabelas) {
        const QString tabela = QString::fromLatin1(t[0]), chave = QString::fromLatin1(t[1]);
        auto cur = c.openCursor(QStringLiteral("SELECT * FROM NAVIR_MAT.") + tabela, {});
        Linhas l;
        QStringList nomes;
        while (true) {
            l.atual.clear();
            if (!cur->fetch(l)) break;
            if (nomes.isEmpty())
                for (int i = 0; i < cur->columnCount(); ++i) nomes << cur->column(i).name.toUpper();
            QMap<QString, QString> valores;
            QString id;
            for (int i = 0; i < nomes.size(); ++i) {
                const QString& v = l.atual.value(i);
                if (nomes[i] == chave) id = v;
                else if (nomes[i] == QLatin1String("SEQUENCIAL_CATEGORIA_ENTRADA")) valores.insert(QStringLiteral("#CATEGORIA"), v);
                else if (!v.isEmpty()) valores.insert(nomes[i], v);
            }
            e.insert(tabela + u':' + id, valores);
        }
    }
    return e;
}

struct Evento {
    double id = 0;
    QString tabela, acao, usuario, estacao, origem;
    QString linha, categoria;
    QMap<QString, QString> antes, depois;
    QStringList colunas;  // every column the change names (also those from or to null)
};

// The history's rows after `depois` (the key), in the order they were written.
inline std::vector<Evento> eventos(data::Connection& c, double depois) {
    auto cur = c.openCursor(
        QStringLiteral("SELECT H.ID_HISTORICO, H.TABELA, H.ACAO, H.USUARIO, H.ESTACAO, H.ORIGEM, H.ID_LINHA, H.SEQUENCIAL_CATEGORIA_ENTRADA, "
                       "V.COLUNA, V.VALOR_ANTES, V.VALOR_DEPOIS FROM NAVIR_MAT.HISTORICO_CATEGORIA H "
                       "LEFT JOIN NAVIR_MAT.HISTORICO_CATEGORIA_VALOR V ON V.ID_HISTORICO = H.ID_HISTORICO "
                       "WHERE H.ID_HISTORICO > %1 ORDER BY H.ID_HISTORICO, V.COLUNA")
            .arg(numero(depois)),
        {});
    std::vector<Evento> out;
    Linhas l;
    while (true) {
        l.atual.clear();
        if (!cur->fetch(l)) break;
        const QStringList& r = l.atual;
        const double id = r[0].toDouble();
        if (out.empty() || out.back().id != id) {
            Evento e;
            e.id = id;
            e.tabela = r[1];
            e.acao = r[2];
            e.usuario = r[3];
            e.estacao = r[4];
            e.origem = r[5];
            e.linha = r[6];
            e.categoria = r[7];
            out.push_back(e);
        }
        if (r[8].isEmpty()) continue;
        Evento& e = out.back();
        e.colunas << r[8];
        if (!r[9].isEmpty()) e.antes.insert(r[8], r[9]);
        if (!r[10].isEmpty()) e.depois.insert(r[8], r[10]);
    }
    return out;
}

// Plays the events on `copia`; what does not fit (a row added twice, values before that are not
// the copy's, a change that changes nothing) is told in the list returned.
inline QStringList reproduz(Estado& copia, const std::vector<Evento>& evs) {
    QStringList erros;
    for (const Evento& e : evs) {
        const QString k = e.tabela + u':' + e.linha;
        const QString onde = QStringLiteral("histórico %1 (%2 %3)").arg(numero(e.id)).arg(e.acao, k);
        if (e.acao == QLatin1String("I")) {
            if (copia.contains(k)) erros << onde + QStringLiteral(": a linha já existia");
            QMap<QString, QString> v = e.depois;
            if (e.tabela != QLatin1String("CATEGORIA_NOTA_ENTRADA")) v.insert(QStringLiteral("#CATEGORIA"), e.categoria);
            copia.insert(k, v);
        } else if (!copia.contains(k)) {
            erros << onde + QStringLiteral(": a linha não existia");
        } else if (e.acao == QLatin1String("E")) {
            QMap<QString, QString> v = copia.take(k);
            v.remove(QStringLiteral("#CATEGORIA"));
            if (v != e.antes) erros << onde + QStringLiteral(": valores antes da exclusão diferentes da linha");
        } else {
            QMap<QString, QString>& v = copia[k];
            if (e.colunas.isEmpty() && v.value(QStringLiteral("#CATEGORIA")) == e.categoria)
                erros << onde + QStringLiteral(": alteração sem nenhuma coluna alterada");
            for (const QString& c : e.colunas) {
                if (v.value(c) != e.antes.value(c))
                    erros << onde + QStringLiteral(": %1 antes \"%2\", a linha tinha \"%3\"").arg(c, e.antes.value(c), v.value(c));
                if (e.antes.value(c) == e.depois.value(c)) erros << onde + QStringLiteral(": %1 não mudou").arg(c);
                if (e.depois.contains(c)) v.insert(c, e.depois.value(c));
                else v.remove(c);
            }
            if (e.tabela != QLatin1String("CATEGORIA_NOTA_ENTRADA")) v.insert(QStringLiteral("#CATEGORIA"), e.categoria);
        }
    }
    return erros;
}

// Where the copy and the tables differ, in words.
inline QStringList diferencas(const Estado& copia, const Estado& banco) {
    QStringList out;
    for (auto it = banco.cbegin(); it != banco.cend(); ++it) {
        if (!copia.contains(it.key())) out << it.key() + QStringLiteral(": no banco, sem inclusão no histórico");
        else if (copia.value(it.key()) != it.value()) {
            const auto& a = copia.value(it.key());
            QStringList cols;
            for (auto c = it.value().cbegin(); c != it.value().cend(); ++c)
                if (a.value(c.key()) != c.value()) cols << QStringLiteral("%1 \"%2\" (histórico \"%3\")").arg(c.key(), c.value(), a.value(c.key()));
            for (auto c = a.cbegin(); c != a.cend(); ++c)
                if (!it.value().contains(c.key())) cols << QStringLiteral("%1 vazio (histórico \"%2\")").arg(c.key(), c.value());
            out << it.key() + QStringLiteral(": ") + cols.join(QStringLiteral(", "));
        }
    }
    for (auto it = copia.cbegin(); it != copia.cend(); ++it)
        if (!banco.contains(it.key())) out << it.key() + QStringLiteral(": no histórico, sem exclusão");
    return out;
}

} // namespace historico
