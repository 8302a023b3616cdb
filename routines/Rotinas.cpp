#include "Rotinas.h"
#include "data/DataSet.h"
#include "data/Errors.h"
#include <QFile>
#include <QWidget>
#include "i18n/Tr.h"

namespace {

// A temporary query on the module's connection, freed on every path.
std::unique_ptr<data::Query> tempQuery(const QStringList& lines) {
    auto q = std::make_unique<data::Query>();
    q->setDatabaseName(QStringLiteral("Data_Base"));
    q->SQL().setLines(lines);
    return q;
}

// The same, on a statement kept in the resources.
std::unique_ptr<data::Query> resourceQuery(const QString& nome) {
    auto q = std::make_unique<data::Query>();
    q->setDatabaseName(QStringLiteral("Data_Base"));
    q->SQL().setText(TextoRecurso(nome));
    return q;
}

} // namespace

QString TextoRecurso(const QString& nome) {
    QFile f(QStringLiteral(":/sql/") + nome);
    if (!f.open(QIODevice::ReadOnly)) throw data::DatabaseError(QStringLiteral("Missing resource %1").arg(nome));
    return QString::fromUtf8(f.readAll());
}

QString RazaoSocialPorCodigo(double codigo) {
    if (codigo <= 0) return Navir::tr("<Todas>");
    auto q = resourceQuery(QStringLiteral("RazaoSocialPorCodigo.sql"));
    q->ParamByName(QStringLiteral("empresa")).setAsFloat(codigo);
    q->Open();
    return q->FieldByName(QStringLiteral("NOME")).AsString().toUpper();
}

std::unique_ptr<QImage> LogotipoEmpresaAtual() {
    try {
        auto q = resourceQuery(QStringLiteral("LogotipoEmpresaAtual.sql"));
        q->Open();
        if (q->IsEmpty() || q->FieldByName(QStringLiteral("LOGOTIPO")).IsNull()) return nullptr;
        auto img = std::make_unique<QImage>();
        if (!img->loadFromData(q->FieldByName(QStringLiteral("LOGOTIPO")).AsBytes())) return nullptr;
        return img;
    } catch (...) {
        return nullptr;  // a missing logo never stops a report
    }
}

QVariant ValorPorChave(const QString& tabela, const QString& coluna, const QString& colunaChave, const QVariant& chave,
                       const QString& extra) {
    QStringList lines{QStringLiteral("SELECT ") + coluna + QStringLiteral(" FROM ") + tabela + QStringLiteral(" WHERE ") +
                      colunaChave + QStringLiteral(" = :1")};
    if (!extra.isEmpty()) lines << QStringLiteral("AND (") + extra + u')';
    auto q = tempQuery(lines);
    // the key goes as text; the server converts it for numeric key columns
    const QString key = chave.typeId() == QMetaType::Double ? data::formatFloat(chave.toDouble()).replace(u',', u'.') : chave.toString();
    q->ParamByName(QStringLiteral("1")).setAsString(key);
    q->Open();
    if (q->IsEmpty()) return {};
    return q->Fields(0).AsVariant();
}

QVariant ValorConfiguracao(const QString& coluna) {
    auto q = tempQuery({QStringLiteral("SELECT ") + coluna + QStringLiteral(" FROM NAVIR.CONFIG_NAVIR")});
    q->Open();
    if (q->IsEmpty()) return {};
    return q->Fields(0).AsVariant();
}

QVariant CodigoEmpresaAtual() {
    auto q = resourceQuery(QStringLiteral("CodigoEmpresaAtual.sql"));
    q->Open();
    return QVariant(int(q->FieldByName(QStringLiteral("EMPRESA")).AsInteger()));
}

double ProximoValorSequencia(const QString& nome) {
    const QString n = nome.trimmed();
    try {
        auto q = tempQuery({QStringLiteral("SELECT ") + n + QStringLiteral(".NEXTVAL SEQUENCIAL FROM DUAL")});
        q->Open();
        return q->FieldByName(QStringLiteral("SEQUENCIAL")).AsFloat();
    } catch (const data::DatabaseError& e) {
        // only a missing sequence is told as such (PostgreSQL names it a missing relation); any
        // other failure (a locked or damaged database, a lost connection) reaches the user as it is
        const QString& m = e.message();
        if (m.startsWith(QLatin1String("ORA-02289")) || m.startsWith(QLatin1String("ORA-00942")))
            throw data::DatabaseError(QStringLiteral("Sequence ") + n + QStringLiteral(" não existe!"));
        throw;
    }
}

QDateTime DataHoraServidor() {
    auto q = resourceQuery(QStringLiteral("DataHoraServidor.sql"));
    q->Open();
    return q->FieldByName(QStringLiteral("Data")).AsDateTime();
}

bool RegistroAlterado(data::DataSet* q) {
    if (!q || !q->Active() || (q->IsEmpty() && q->State() != data::DataSetState::Insert)) return false;
    const data::DataSetState st = q->State();
    auto text = [](const QVariant& v) { return v.isNull() ? QString() : v.toString(); };
    for (int i = 0; i < q->FieldCount(); ++i) {
        data::Field& f = q->Fields(i);
        if (f.Kind() == data::FieldKind::Lookup) continue;
        if (f.IsBlob() && f.Modified()) return true;
        if (st == data::DataSetState::Edit) {
            if (text(f.NewValue()) != text(f.OldValue())) return true;
        } else if (st == data::DataSetState::Insert) {
            if (!f.IsNull()) return true;
        }
    }
    return false;
}

void ApagaListaIn(int chave) {
    auto q = resourceQuery(QStringLiteral("ApagaListaIn.sql"));
    q->ParamByName(QStringLiteral("Chave")).setAsInteger(chave);
    q->ExecSQL();
}

void IncluiListaIn(int chave, const QVariant& valor) {
    QString coluna;
    QString dados;
    switch (valor.isNull() ? QMetaType::UnknownType : valor.typeId()) {
    case QMetaType::Short:
    case QMetaType::Int:
    case QMetaType::Float:
    case QMetaType::Double:
    case QMetaType::UChar:
    case QMetaType::Char:
    case QMetaType::SChar:
        coluna = QStringLiteral("NUMERO ) ");
        dados = valor.typeId() == QMetaType::Double || valor.typeId() == QMetaType::Float ? data::formatFloat(valor.toDouble())
                                                                                           : valor.toString();
        break;
    case QMetaType::QDate:
    case QMetaType::QDateTime:
        coluna = QStringLiteral("DATA )");
        dados = data::formatDateTime(valor.typeId() == QMetaType::QDate ? QDateTime(valor.toDate(), QTime(0, 0)) : valor.toDateTime());
        break;
    case QMetaType::QString:
    case QMetaType::QByteArray:
        coluna = QStringLiteral("CARACTER ) ");
        dados = valor.toString();
        break;
    default:
        throw data::DatabaseError(QStringLiteral("Tipo de dado inválido!"));
    }
    auto q = tempQuery({QStringLiteral("INSERT INTO NAVIR.CLAUSULA_IN ( CHAVE , "), coluna,
                        QStringLiteral("VALUES ( :CHAVE , :DADOS )")});
    q->ParamByName(QStringLiteral("CHAVE")).setAsInteger(chave);
    q->ParamByName(QStringLiteral("DADOS")).setAsString(dados);
    q->ExecSQL();
}

Permissoes LePermissoes(QObject* owner) {
    // a query of the form's own, freed also when the read fails
    auto q = std::make_unique<data::Query>(owner);
    q->setDatabaseName(QStringLiteral("Data_Base"));
    q->SQL().setText(TextoRecurso(QStringLiteral("LePermissoes.sql")));
    q->Open();
    Permissoes p;
    p.NO_Insert = q->FieldByName(QStringLiteral("NO_INSERT")).AsInteger() == 1;
    p.NO_Update = q->FieldByName(QStringLiteral("NO_UPDATE")).AsInteger() == 1;
    p.NO_Delete = q->FieldByName(QStringLiteral("NO_DELETE")).AsInteger() == 1;
    return p;
}
