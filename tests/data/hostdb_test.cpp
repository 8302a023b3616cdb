#include "fixture.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>

TEST(Csv, QuotedCellsAndLineEnds) {
    const auto rows = host::parseCsv(QStringLiteral("codigo,nome\r\n1101,\"Compra, para \"\"industrialização\"\"\"\n02,Cheque\n"));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1][1], QStringLiteral("Compra, para \"industrialização\""));
    EXPECT_EQ(rows[2][0], QStringLiteral("02"));
}

// Every statement the module sends runs once, unchanged, against the demo database.
TEST(HostDatabase, EveryQuotedStatementRunsOnTheDemoDatabase) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("demo.db"));
    host::createHostDatabase(path);
    QFile f(QStringLiteral(NAVIR_TEST_DATA "/quoted_statements.sql"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const auto blocks = host::parseStatementFile(QString::fromUtf8(f.readAll()));
    ASSERT_GT(blocks.size(), 30u);
    data::SqliteConnection conn(path, QStringLiteral("NAVIR"));
    data::Database db;
    db.setDatabaseName(QStringLiteral("Data_Base"));
    db.setHandle(&conn);
    conn.execute(QStringLiteral("BEGIN NAVIR.PKG_NAVIR.SET_EMPRESA(1); END;"), {});
    // the module's own statement files run as well
    std::vector<host::StatementBlock> all = blocks;
    for (const QFileInfo& fi : QDir(QStringLiteral(NAVIR_SOURCE_DIR "/resources/sql")).entryInfoList({QStringLiteral("*.sql")})) {
        QFile sf(fi.filePath());
        ASSERT_TRUE(sf.open(QIODevice::ReadOnly));
        host::StatementBlock b;
        b.name = fi.fileName();
        b.lines = QString::fromUtf8(sf.readAll()).split(u'\n');
        all.push_back(b);
    }
    for (const auto& b : all) {
        data::Query q;
        q.setObjectName(b.name);
        q.setDatabaseName(QStringLiteral("Data_Base"));
        q.SQL().setLines(b.lines);
        try {
            for (const auto& p : b.params) q.ParamByName(p.name).setValue(host::blockParamValue(p));
            if (b.open) {
                q.Open();
                q.RecordCount();
            } else {
                q.ExecSQL();
            }
        } catch (const std::exception& e) {
            ADD_FAILURE() << b.name.toStdString() << " (line " << b.line << "): " << e.what();
        }
    }
}

TEST(HostDatabase, DemoDataCoversTheScreens) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("demo.db"));
    host::createHostDatabase(path);
    data::SqliteConnection conn(path, QStringLiteral("NAVIR"));
    data::Database db;
    db.setDatabaseName(QStringLiteral("Data_Base"));
    db.setHandle(&conn);
    auto count = [&](const QString& sql) {
        data::Query q;
        q.setDatabaseName(QStringLiteral("Data_Base"));
        q.SQL().Add(sql);
        q.Open();
        return q.Fields(0).AsInteger();
    };
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM navir_fis.empresa")), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM navir_fis.empresa WHERE logotipo IS NOT NULL")), 1);
    EXPECT_GE(count(QStringLiteral("SELECT COUNT(*) FROM navir_mat.categoria_nota_entrada")), 3);
    EXPECT_GT(count(QStringLiteral("SELECT COUNT(*) FROM navir_mat.natureza_operacao")), 500);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM navir_mat.estado")), 28);  // 26 states, DF and EX (abroad)
    EXPECT_GT(count(QStringLiteral("SELECT COUNT(*) FROM navir_fis.conta_contabil c WHERE NAVIR_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(c.codigo_conta_contabil) > 0")), 0);
    for (const char* child : {"navir_mat.depara_natureza_operacao", "navir_mat.depara_situacao_tributaria",
                              "navir_mat.depara_situacao_tributaria_ipi", "navir_mat.depara_st_pis_cofins",
                              "navir_mat.categoria_ajustes_efd", "navir_mat.categoria_excecao_uf_cfop",
                              "navir_mat.categoria_entrada_nat_frete", "navir_mat.categoria_entrada_usuario"})
        EXPECT_GT(count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(child))), 0) << child;
}
