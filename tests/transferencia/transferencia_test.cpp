// Categories moved between two host databases of one backend: what one exports the other imports
// with the same codes under its own keys, all or nothing.
#include "TestPaths.h"
#include "backend.h"
#include "data/Database.h"
#include "data/DataSet.h"
#include "nfe/Summary.h"
#include "nfe/Translation.h"
#include "transferencia/Categorias.h"
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

const QString kOrigem = QStringLiteral("Origem");
const QString kDestino = QStringLiteral("Destino");

// The category tables, for a before/after comparison of a refused import.
const char* const kTabelas[] = {"NAVIR_MAT.CATEGORIA_NOTA_ENTRADA", "NAVIR_MAT.DEPARA_NATUREZA_OPERACAO", "NAVIR_MAT.DEPARA_SITUACAO_TRIBUTARIA",
                                "NAVIR_MAT.DEPARA_SITUACAO_TRIBUTARIA_IPI", "NAVIR_MAT.DEPARA_ST_PIS_COFINS", "NAVIR_MAT.DEPARA_IBS_CBS",
                                "NAVIR_MAT.CATEGORIA_AJUSTES_EFD", "NAVIR_MAT.CATEGORIA_EXCECAO_UF_CFOP", "NAVIR_MAT.CATEGORIA_ENTRADA_NAT_FRETE",
                                "NAVIR_MAT.CATEGORIA_ENTRADA_USUARIO", "NAVIR_MAT.ESTADO", "NAVIR_FIS.LAYOUT_NOTA_FISCAL"};

class TransferenciaTest : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        backend_ = GetParam();
        NAVIR_REQUIRE_BACKEND(backend_);
        origemPath_ = testdb::freshHostDatabase(backend_, true);
        destinoPath_ = testdb::freshHostDatabase(backend_, true);
        origemConn_ = testdb::connect(backend_, origemPath_);
        destinoConn_ = testdb::connect(backend_, destinoPath_);
        origem_.setDatabaseName(kOrigem);
        origem_.setHandle(origemConn_.get());
        destino_.setDatabaseName(kDestino);
        destino_.setHandle(destinoConn_.get());
        preparaDestino();
    }
    void TearDown() override {
        origem_.setHandle(nullptr);
        destino_.setHandle(nullptr);
        origemConn_.reset();
        destinoConn_.reset();
        if (!origemPath_.isEmpty()) testdb::dropHostDatabase(backend_, origemPath_);
        if (!destinoPath_.isEmpty()) testdb::dropHostDatabase(backend_, destinoPath_);
    }

    // Another company's database: no categories, and the tables the file names by code hold
    // those codes under other internal keys.
    void preparaDestino() {
        for (int i = 1; i < 10; ++i) exec(QStringLiteral("DELETE FROM %1").arg(QString::fromUtf8(kTabelas[i])));
        exec(QStringLiteral("DELETE FROM NAVIR_MAT.CATEGORIA_NOTA_ENTRADA"));
        exec(QStringLiteral("UPDATE NAVIR_FIN.ESPECIE_TITULO SET SEQUENCIAL_ESPECIE_TITULO = SEQUENCIAL_ESPECIE_TITULO + 500"));
        exec(QStringLiteral("UPDATE NAVIR_FIS.LAYOUT_NOTA_FISCAL SET ID_LAYOUT_NOTA_FISCAL = ID_LAYOUT_NOTA_FISCAL + 500"));
        exec(QStringLiteral("UPDATE NAVIR_FIS.MODELO_DOCUMENTO_EFD SET ID_MODELO_DOCUMENTO_EFD = ID_MODELO_DOCUMENTO_EFD + 500"));
        exec(QStringLiteral("UPDATE NAVIR_MAT.MODALIDADE_TRANSPORTE SET ID_MODALIDADE_TRANSPORTE = ID_MODALIDADE_TRANSPORTE + 500"));
        exec(QStringLiteral("UPDATE NAVIR_FIS.HISTORICO_ICMS SET ID_HISTORICO_ICMS = ID_HISTORICO_ICMS + 500"));
        exec(QStringLiteral("UPDATE NAVIR_FIS.CONTA_CONTABIL_OBJETO_CUSTO SET CODIGO_CONTA_CONTABIL = CODIGO_CONTA_CONTABIL + 500"));
        exec(QStringLiteral("UPDATE NAVIR_FIS.CONTA_CONTABIL SET CODIGO_CONTA_CONTABIL = CODIGO_CONTA_CONTABIL + 500 WHERE CODIGO_CONTA_CONTABIL NOT IN "
                            "(SELECT P.CODIGO_CONTA_CONTABIL_PAI FROM NAVIR_FIS.CONTA_CONTABIL P WHERE P.CODIGO_CONTA_CONTABIL_PAI IS NOT NULL)"));
    }
    // The codes the demo's first category uses without their rows in the code tables.
    void acrescentaCodigosDaDemo() {
        exec(QStringLiteral("INSERT INTO NAVIR_MAT.NATUREZA_OPERACAO (CODIGO_NATUREZA_OPERACAO, NOME, OPERACAO) VALUES (9999, 'OUTRA', 'S')"));
        exec(QStringLiteral("INSERT INTO NAVIR_FIS.SITUACAO_TRIBUTARIA (CODIGO_SITUACAO_TRIBUTARIA, DESCRICAO) VALUES ('99', 'OUTRAS')"));
    }
    void exec(const QString& sql) { destinoConn_->execute(sql, {}); }
    QString escalar(const QString& alias, const QString& sql) {
        data::Query q;
        q.setDatabaseName(alias);
        q.SQL().setText(sql);
        q.Open();
        return q.Eof() ? QString() : q.Fields(0).AsString();
    }
    QList<double> chaves(const QString& alias) {
        data::Query q;
        q.setDatabaseName(alias);
        q.SQL().setText(QStringLiteral("SELECT SEQUENCIAL_CATEGORIA_ENTRADA FROM NAVIR_MAT.CATEGORIA_NOTA_ENTRADA ORDER BY SEQUENCIAL_CATEGORIA_ENTRADA"));
        q.Open();
        QList<double> r;
        for (; !q.Eof(); q.Next()) r << q.Fields(0).AsFloat();
        return r;
    }
    double chavePorDescricao(const QString& alias, const QString& descricao) {
        data::Query q;
        q.setDatabaseName(alias);
        q.SQL().setText(QStringLiteral("SELECT SEQUENCIAL_CATEGORIA_ENTRADA FROM NAVIR_MAT.CATEGORIA_NOTA_ENTRADA WHERE DESCRICAO = :d"));
        q.ParamByName(QStringLiteral("d")).setAsString(descricao);
        q.Open();
        return q.Eof() ? 0 : q.Fields(0).AsFloat();
    }
    // Every row of the category tables, keys included.
    QString estado(const QString& alias) {
        QString s;
        for (const char* t : kTabelas) {
            data::Query q;
            q.setDatabaseName(alias);
            q.SQL().setText(QStringLiteral("SELECT * FROM %1").arg(QString::fromUtf8(t)));
            q.Open();
            QStringList linhas;
            for (; !q.Eof(); q.Next()) {
                QStringList l;
                for (int i = 0; i < q.FieldCount(); ++i) l << q.Fields(i).AsString();
                linhas << l.join(u'|');
            }
            linhas.sort();
            s += QString::fromUtf8(t) + u'\n' + linhas.join(u'\n') + u'\n';
        }
        return s;
    }
    QByteArray exportaDemo() { return transferencia::exporta(chaves(kOrigem), kOrigem); }
    // The same categories of the target, found by description, in the file's order.
    QList<double> chavesNoDestino(const QByteArray& arquivo) {
        QList<double> r;
        for (const QJsonValue& c : QJsonDocument::fromJson(arquivo).object()[QStringLiteral("categorias")].toArray())
            r << chavePorDescricao(kDestino, c.toObject()[QStringLiteral("categoria")].toObject()[QStringLiteral("DESCRICAO")].toString());
        return r;
    }

    std::string backend_;
    QString origemPath_, destinoPath_;
    std::unique_ptr<data::Connection> origemConn_, destinoConn_;
    data::Database origem_, destino_;
};

QStringList motivos(const std::function<void()>& f) {
    try {
        f();
    } catch (const transferencia::Recusa& r) {
        return r.motivos();
    }
    ADD_FAILURE() << "aceito";
    return {};
}

// Without the internal keys, which differ between databases: the category's and the list row's.
QJsonObject semChaves(QJsonObject o) {
    o.remove(QStringLiteral("categoria"));
    o.remove(QStringLiteral("linha"));
    for (auto it = o.begin(); it != o.end(); ++it)
        if (it.value().isObject()) it.value() = semChaves(it.value().toObject());
    return o;
}

// The lines of navir-dbtool nfe for an NF-e, keys left out.
QByteArrayList traducao(const QString& alias, double categoria, const QString& arquivo) {
    const nfe::CategoryLists l = nfe::loadCategoryLists(categoria, alias);
    QByteArrayList r;
    try {
        for (const QByteArray& linha : nfe::jsonLines(nfe::translate(nfe::readNfeFile(arquivo), l), arquivo)) {
            const QJsonObject o = QJsonDocument::fromJson(linha).object();
            EXPECT_FALSE(o.isEmpty()) << linha.constData();
            r << QJsonDocument(semChaves(o)).toJson(QJsonDocument::Compact);
        }
    } catch (const nfe::ReadError& e) {
        r << e.message().toUtf8();
    }
    return r;
}

TEST_P(TransferenciaTest, IdaEVoltaDaoOMesmoArquivoEAMesmaTraducao) {
    const QByteArray arquivo = exportaDemo();
    const QString antes = estado(kDestino);
    // the demo's first category keeps rows whose codes are not in the code tables: named, nothing written
    const QStringList m = motivos([&] { transferencia::importa(arquivo, false, kDestino); });
    EXPECT_EQ(m, (QStringList{QStringLiteral("Categoria \"COMPRA PARA COMERCIALIZAÇÃO\": CFOP 9999 não existe neste banco de dados."),
                              QStringLiteral("Categoria \"COMPRA PARA COMERCIALIZAÇÃO\": CST de ICMS \"99\" não existe neste banco de dados.")}));
    EXPECT_EQ(estado(kDestino), antes);
    EXPECT_FALSE(destinoConn_->inTransaction());

    acrescentaCodigosDaDemo();
    const QList<transferencia::Importada> feitas = transferencia::importa(arquivo, false, kDestino);
    ASSERT_EQ(feitas.size(), chaves(kOrigem).size());
    for (const auto& f : feitas) {
        EXPECT_FALSE(f.substituida);
        EXPECT_GE(f.chave, 100) << "a key of the target's sequence";
    }
    const QList<double> novas = chavesNoDestino(arquivo);
    EXPECT_EQ(transferencia::exporta(novas, kDestino), arquivo);
    // the references point at the target's own rows
    EXPECT_EQ(escalar(kDestino, QStringLiteral("SELECT COUNT(*) FROM NAVIR_MAT.CATEGORIA_NOTA_ENTRADA C WHERE C.SEQUENCIAL_ESPECIE_TITULO IS NOT NULL "
                                               "AND C.SEQUENCIAL_ESPECIE_TITULO < 500")),
              QStringLiteral("0"));
    EXPECT_NE(escalar(kDestino, QStringLiteral("SELECT COUNT(*) FROM NAVIR_MAT.CATEGORIA_NOTA_ENTRADA C JOIN NAVIR_FIS.CONTA_CONTABIL A "
                                               "ON A.CODIGO_CONTA_CONTABIL = C.CODIGO_CONTA_CONTABIL")),
              QStringLiteral("0"));

    // the imported categories translate the project's NF-e files as the originals do
    const QList<double> originais = chaves(kOrigem);
    const QDir pasta(navir_paths::caminho(navir_paths::nfeFiles));
    int comparadas = 0;
    for (int i = 0; i < originais.size(); ++i)
        for (const QString& f : pasta.entryList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name)) {
            const QString caminho = pasta.filePath(f);
            const QByteArrayList a = traducao(kOrigem, originais[i], caminho), b = traducao(kDestino, novas[i], caminho);
            ASSERT_EQ(a.size(), b.size()) << f.toStdString() << " categoria " << originais[i];
            for (int k = 0; k < a.size(); ++k) EXPECT_EQ(a[k].toStdString(), b[k].toStdString()) << f.toStdString() << " categoria " << originais[i];
            comparadas += a.isEmpty() ? 0 : 1;
        }
    EXPECT_GT(comparadas, 100);
}

TEST_P(TransferenciaTest, CategoriaExistenteSoESubstituidaQuandoPedido) {
    acrescentaCodigosDaDemo();
    const QByteArray arquivo = exportaDemo();
    transferencia::importa(arquivo, false, kDestino);
    const QList<double> novas = chavesNoDestino(arquivo);
    // someone changes a copy in the target
    exec(QStringLiteral("UPDATE NAVIR_MAT.CATEGORIA_NOTA_ENTRADA SET ATIVA = 0, REGIME_ESPECIAL = 'LOCAL'"));
    exec(QStringLiteral("DELETE FROM NAVIR_MAT.DEPARA_NATUREZA_OPERACAO"));
    exec(QStringLiteral("INSERT INTO NAVIR_MAT.CATEGORIA_EXCECAO_UF_CFOP (ID_CATEGORIA_EXCECAO_UF_CFOP, SEQUENCIAL_CATEGORIA_ENTRADA, UF) VALUES (9001, %1, 'AC')")
             .arg(novas[0]));
    const QString alterado = estado(kDestino);
    try {
        transferencia::importa(arquivo, false, kDestino);
        ADD_FAILURE() << "sobrescreveu sem pedir";
    } catch (const transferencia::Recusa& r) {
        EXPECT_TRUE(r.soExistentes());
        EXPECT_EQ(r.existentes().size(), novas.size());
        EXPECT_TRUE(r.motivos().first().startsWith(QStringLiteral("A categoria \"COMPRA PARA COMERCIALIZAÇÃO\" já existe neste banco de dados")))
            << r.motivos().first().toStdString();
    }
    EXPECT_EQ(estado(kDestino), alterado);

    const QList<transferencia::Importada> feitas = transferencia::importa(arquivo, true, kDestino);
    ASSERT_EQ(feitas.size(), novas.size());
    for (int i = 0; i < feitas.size(); ++i) {
        EXPECT_TRUE(feitas[i].substituida);
        EXPECT_EQ(feitas[i].chave, novas[i]) << "the category keeps its key";
    }
    EXPECT_EQ(chavesNoDestino(arquivo), novas);
    EXPECT_EQ(transferencia::exporta(novas, kDestino), arquivo);
}

// The history tells an import from a change by hand, under the session's own user, and the mark
// ends with the import: on a server a session setting that lingered would put every later change
// on the import.
TEST_P(TransferenciaTest, AHistoriaDizQueFoiImportacaoESoDaImportacao) {
    acrescentaCodigosDaDemo();
    const QByteArray arquivo = exportaDemo();
    struct Caso {
        data::HistoryContext sessao;
        QString origemImportacao;
    };
    const Caso casos[] = {
        {{QStringLiteral("ANA"), QStringLiteral("PC-07"), QStringLiteral("navir-host")}, QStringLiteral("navir-host: importação")},
        {{}, QStringLiteral("importação")},
    };
    bool primeira = true;
    for (const Caso& c : casos) {
        destinoConn_->setHistoryContext(c.sessao);
        transferencia::importa(arquivo, !primeira, kDestino);
        primeira = false;
        const double chave = chaves(kDestino).first();
        const QString ultima = QStringLiteral("SELECT %1 FROM NAVIR_MAT.HISTORICO_CATEGORIA WHERE SEQUENCIAL_CATEGORIA_ENTRADA = %2 "
                                              "AND ID_HISTORICO = (SELECT MAX(ID_HISTORICO) FROM NAVIR_MAT.HISTORICO_CATEGORIA WHERE SEQUENCIAL_CATEGORIA_ENTRADA = %2)");
        EXPECT_EQ(escalar(kDestino, ultima.arg(QStringLiteral("ORIGEM")).arg(chave)), c.origemImportacao);
        if (!c.sessao.empty()) {
            EXPECT_EQ(escalar(kDestino, ultima.arg(QStringLiteral("USUARIO")).arg(chave)), QStringLiteral("ANA"));
        }
        EXPECT_EQ(destinoConn_->historyContext().origem, c.sessao.origem);
        // the next change, typed by hand, is not an import
        destino_.StartTransaction();
        exec(QStringLiteral("UPDATE NAVIR_MAT.CATEGORIA_NOTA_ENTRADA SET OBSERVACAO_LIVRO_FISCAL = 'À MÃO' WHERE SEQUENCIAL_CATEGORIA_ENTRADA = %1").arg(chave));
        destino_.Commit();
        const QString depois = escalar(kDestino, ultima.arg(QStringLiteral("ORIGEM")).arg(chave));
        EXPECT_FALSE(depois.contains(QStringLiteral("importação"))) << depois.toStdString();
        if (!c.sessao.empty()) {
            EXPECT_EQ(depois, c.sessao.origem);
        }
    }
    destinoConn_->setHistoryContext({});
}

// A file's text with one change made to its parsed form.
QByteArray alterado(const QByteArray& arquivo, const std::function<void(QJsonObject& primeira)>& muda) {
    QJsonObject raiz = QJsonDocument::fromJson(arquivo).object();
    QJsonArray cats = raiz[QStringLiteral("categorias")].toArray();
    QJsonObject primeira = cats[0].toObject();
    muda(primeira);
    cats[0] = primeira;
    raiz[QStringLiteral("categorias")] = cats;
    return QJsonDocument(raiz).toJson();
}

void campo(QJsonObject& item, const char* nome, const QJsonValue& v) {
    QJsonObject c = item[QStringLiteral("categoria")].toObject();
    c[QString::fromUtf8(nome)] = v;
    item[QStringLiteral("categoria")] = c;
}

void linha(QJsonObject& item, const char* lista, const char* nome, const QJsonValue& v) {
    QJsonArray a = item[QString::fromUtf8(lista)].toArray();
    QJsonObject l = a.isEmpty() ? QJsonObject() : a[0].toObject();
    l[QString::fromUtf8(nome)] = v;
    if (a.isEmpty()) a.append(l);
    else a[0] = l;
    item[QString::fromUtf8(lista)] = a;
}

TEST_P(TransferenciaTest, ArquivosHostisSaoRecusadosSemGravarNada) {
    acrescentaCodigosDaDemo();
    const QByteArray bom = exportaDemo();
    const QString sql = QStringLiteral("X'); DELETE FROM NAVIR_MAT.ESTADO; --");
    struct Caso {
        const char* nome;
        QByteArray texto;
        QString motivo;  // the start of the first reason
    };
    const std::vector<Caso> casos = {
        {"vazio", QByteArray(), QStringLiteral("O arquivo não é um JSON válido")},
        {"truncado", bom.left(bom.size() / 2), QStringLiteral("O arquivo não é um JSON válido")},
        {"lista na raiz", "[1, 2]", QStringLiteral("O arquivo não é de categorias de nota de entrada")},
        {"outro formato", R"({"formato": "nfe", "versao": 1, "categorias": []})", QStringLiteral("O arquivo não é de categorias de nota de entrada")},
        {"versão futura", QByteArray(bom).replace("\"versao\": 1", "\"versao\": 2"), QStringLiteral("Versão do arquivo não suportada")},
        {"versão em texto", QByteArray(bom).replace("\"versao\": 1", "\"versao\": \"1\""), QStringLiteral("Versão do arquivo não suportada")},
        {"categorias não lista", R"({"formato": "navir-categorias-nota-entrada", "versao": 1, "categorias": {}})",
         QStringLiteral("O campo \"categorias\" deve ser uma lista.")},
        {"número no texto", alterado(bom, [](QJsonObject& c) { campo(c, "DESCRICAO", 5); }),
         QStringLiteral("categorias[0].categoria.DESCRICAO: deve ser um texto.")},
        {"texto no número", alterado(bom, [](QJsonObject& c) { campo(c, "ATIVA", QStringLiteral("1")); }),
         QStringLiteral("categorias[0].categoria.ATIVA: deve ser um número.")},
        {"número quebrado", alterado(bom, [](QJsonObject& c) { campo(c, "ATIVA", 0.5); }),
         QStringLiteral("categorias[0].categoria.ATIVA: deve ser um número inteiro de até 1 dígitos.")},
        {"número grande", alterado(bom, [](QJsonObject& c) { campo(c, "CONTA_CONTABIL", 1e15); }),
         QStringLiteral("categorias[0].categoria.CONTA_CONTABIL: deve ser um número inteiro de até 12 dígitos.")},
        {"objeto no lugar do valor", alterado(bom, [](QJsonObject& c) { campo(c, "SERVICOS", QJsonObject{{QStringLiteral("a"), 1}}); }),
         QStringLiteral("categorias[0].categoria.SERVICOS: deve ser um número.")},
        {"descrição longa", alterado(bom, [](QJsonObject& c) { campo(c, "DESCRICAO", QString(61, u'A')); }),
         QStringLiteral("categorias[0].categoria.DESCRICAO: texto de 61 caracteres; o máximo é 60.")},
        {"sem descrição", alterado(bom, [](QJsonObject& c) { campo(c, "DESCRICAO", QJsonValue::Null); }),
         QStringLiteral("categorias[0].categoria.DESCRICAO: campo obrigatório sem valor.")},
        {"chave interna", alterado(bom, [](QJsonObject& c) { campo(c, "CODIGO_CONTA_CONTABIL", 12); }),
         QStringLiteral("categorias[0].categoria: campo desconhecido \"CODIGO_CONTA_CONTABIL\".")},
        {"lista não lista", alterado(bom, [](QJsonObject& c) { c[QStringLiteral("depara_cfop")] = QStringLiteral("5102"); }),
         QStringLiteral("categorias[0].depara_cfop: deve ser uma lista.")},
        {"código com SQL", alterado(bom, [&](QJsonObject& c) { campo(c, "LAYOUT_NOTA_FISCAL", sql); }),
         QStringLiteral("Categoria \"COMPRA PARA COMERCIALIZAÇÃO\": layout de nota fiscal \"%1\" não existe neste banco de dados.").arg(sql)},
        {"histórico com SQL", alterado(bom, [&](QJsonObject& c) { linha(c, "ajustes_efd", "HISTORICO_ICMS", QStringLiteral("' OR '1'='1")); }),
         QStringLiteral("Categoria \"COMPRA PARA COMERCIALIZAÇÃO\": histórico de ICMS \"' OR '1'='1\" não existe neste banco de dados.")},
        {"usuário com SQL", alterado(bom, [](QJsonObject& c) { linha(c, "usuarios", "USUARIO", QStringLiteral("NAVIR' OR NAME LIKE '%")); }),
         QStringLiteral("Categoria \"COMPRA PARA COMERCIALIZAÇÃO\": usuário \"NAVIR' OR NAME LIKE '%\" não existe neste banco de dados.")},
        {"CST PIS com SQL", alterado(bom, [](QJsonObject& c) { linha(c, "depara_cst_pis_cofins", "CODIGO_ST_PIS_COFINS_DE", QStringLiteral("1;-")); }),
         QStringLiteral("Categoria \"COMPRA PARA COMERCIALIZAÇÃO\": CST de PIS/COFINS \"1;-\" não existe neste banco de dados.")},
        {"enorme", QByteArray(transferencia::kTamanhoMaximo + 1, ' '), QStringLiteral("O arquivo tem %1 bytes").arg(transferencia::kTamanhoMaximo + 1)},
    };
    const QString antes = estado(kDestino);
    for (const Caso& c : casos) {
        const QStringList m = motivos([&] { transferencia::importa(c.texto, true, kDestino); });
        ASSERT_FALSE(m.isEmpty()) << c.nome;
        EXPECT_TRUE(m.first().startsWith(c.motivo)) << c.nome << ": " << m.join(u'\n').toStdString();
        EXPECT_FALSE(destinoConn_->inTransaction()) << c.nome;
    }
    EXPECT_EQ(estado(kDestino), antes);
    // the good file still goes in whole
    EXPECT_EQ(transferencia::importa(bom, false, kDestino).size(), chaves(kOrigem).size());

    // a file above the limit is not even read whole
    QTemporaryDir dir;
    QFile f(dir.filePath(QStringLiteral("grande.json")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.resize(transferencia::kTamanhoMaximo + 10);
    f.close();
    const QStringList m = motivos([&] { transferencia::leArquivo(f.fileName()); });
    ASSERT_EQ(m.size(), 1);
    EXPECT_TRUE(m[0].contains(QStringLiteral("não foi lido"))) << m[0].toStdString();
}

// One bad category refuses the file: the good ones before it are not written either.
TEST_P(TransferenciaTest, UmCodigoQueFaltaRecusaOArquivoInteiro) {
    acrescentaCodigosDaDemo();
    const QByteArray bom = exportaDemo();
    exec(QStringLiteral("DELETE FROM NAVIR_MAT.ESTADO WHERE UF = 'AC'"));
    exec(QStringLiteral("DELETE FROM NAVIR_FIN.ESPECIE_TITULO WHERE CODIGO_ESPECIE = 'DP'"));
    const QString antes = estado(kDestino);
    QByteArray ruim = alterado(bom, [](QJsonObject& c) { linha(c, "excecoes_uf", "UF", QStringLiteral("AC")); });
    const QStringList m = motivos([&] { transferencia::importa(ruim, false, kDestino); });
    EXPECT_TRUE(m.contains(QStringLiteral("Categoria \"COMPRA PARA COMERCIALIZAÇÃO\": estado \"AC\" não existe neste banco de dados."))) << m.join(u'\n').toStdString();
    EXPECT_TRUE(m.contains(QStringLiteral("Categoria \"COMPRA PARA COMERCIALIZAÇÃO\": espécie de título \"DP\" não existe neste banco de dados.")))
        << m.join(u'\n').toStdString();
    EXPECT_EQ(estado(kDestino), antes);
}

// navir-dbtool exporta | importa: JSON on standard output, messages on standard error, 0 / 1 / 2.
TEST_P(TransferenciaTest, LinhaDeComando) {
    auto roda = [](const QStringList& args, QByteArray* saida = nullptr, QByteArray* erros = nullptr) {
        QProcess p;
        p.start(navir_paths::caminho(navir_paths::dbtool), args);
        EXPECT_TRUE(p.waitForFinished(120000));
        if (saida) *saida = p.readAllStandardOutput();
        if (erros) *erros = p.readAllStandardError();
        return p.exitCode();
    };
    // the connections of the fixture hold the file's locks on SQLite: release them for the tool
    origem_.setHandle(nullptr);
    destino_.setHandle(nullptr);
    origemConn_.reset();
    destinoConn_.reset();

    QByteArray json, err;
    EXPECT_EQ(roda({QStringLiteral("exporta"), origemPath_, QStringLiteral("1"), QStringLiteral("3")}, &json), 0);
    EXPECT_EQ(QJsonDocument::fromJson(json).object()[QStringLiteral("categorias")].toArray().size(), 2);
    EXPECT_EQ(roda({QStringLiteral("exporta"), origemPath_, QStringLiteral("12345")}, nullptr, &err), 2);
    EXPECT_TRUE(err.contains("Categoria 12345 não encontrada.")) << err.constData();
    EXPECT_EQ(roda({QStringLiteral("exporta"), origemPath_, QStringLiteral("um")}), 2);
    EXPECT_EQ(roda({QStringLiteral("importa"), destinoPath_}), 2);

    QTemporaryDir dir;
    const QString arquivo = dir.filePath(QStringLiteral("categorias.json"));
    {
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(json);
    }
    // the demo's first category names codes the target lacks
    EXPECT_EQ(roda({QStringLiteral("importa"), destinoPath_, arquivo}, nullptr, &err), 1);
    EXPECT_TRUE(err.contains("arquivo recusado, nada foi gravado:")) << err.constData();
    EXPECT_TRUE(err.contains("CFOP 9999 não existe neste banco de dados.")) << err.constData();
    {
        auto c = testdb::connect(backend_, destinoPath_);
        c->execute(QStringLiteral("INSERT INTO NAVIR_MAT.NATUREZA_OPERACAO (CODIGO_NATUREZA_OPERACAO, NOME, OPERACAO) VALUES (9999, 'OUTRA', 'S')"), {});
        c->execute(QStringLiteral("INSERT INTO NAVIR_FIS.SITUACAO_TRIBUTARIA (CODIGO_SITUACAO_TRIBUTARIA, DESCRICAO) VALUES ('99', 'OUTRAS')"), {});
    }
    QByteArray out;
    EXPECT_EQ(roda({QStringLiteral("importa"), destinoPath_, arquivo}, &out, &err), 0) << err.constData();
    EXPECT_TRUE(out.contains("categoria \"COMPRA PARA COMERCIALIZAÇÃO\" importada (chave ")) << out.constData();
    EXPECT_EQ(roda({QStringLiteral("importa"), destinoPath_, arquivo}, nullptr, &err), 1);
    EXPECT_TRUE(err.contains("Para substituí-las, repita com --substitui.")) << err.constData();
    EXPECT_EQ(roda({QStringLiteral("importa"), destinoPath_, arquivo, QStringLiteral("--substitui")}, &out), 0);
    EXPECT_TRUE(out.contains("categoria \"NOTA DE SERVIÇOS TOMADOS\" substituída (chave ")) << out.constData();
    {
        // the history says which tool imported
        auto c = testdb::connect(backend_, destinoPath_);
        data::Database d;
        d.setDatabaseName(QStringLiteral("Conferencia"));
        d.setHandle(c.get());
        EXPECT_EQ(escalar(QStringLiteral("Conferencia"), QStringLiteral("SELECT COUNT(*) FROM NAVIR_MAT.HISTORICO_CATEGORIA WHERE ORIGEM = 'navir-dbtool: importação' "
                                                                        "AND TABELA = 'CATEGORIA_NOTA_ENTRADA' AND ACAO = 'I'")),
                  QString::number(chaves(QStringLiteral("Conferencia")).size()));
        d.setHandle(nullptr);
    }
    EXPECT_EQ(roda({QStringLiteral("importa"), destinoPath_, dir.filePath(QStringLiteral("nao-existe.json"))}, nullptr, &err), 1);
    EXPECT_TRUE(err.contains("Não foi possível ler o arquivo")) << err.constData();
}

INSTANTIATE_TEST_SUITE_P(Backends, TransferenciaTest, ::testing::ValuesIn(testdb::backends()), testdb::paramName);

} // namespace
