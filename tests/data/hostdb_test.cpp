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

// A statements file's parameters bind their typed value, or are refused with the reason: a value
// not of its type never binds as 0 or as no date.
TEST(StatementFile, ParametersBindOnlyValuesOfTheirType) {
    const auto blocks = host::parseStatementFile(QStringLiteral(
        "-- @stmt tipos open\n-- @param I integer 42\n-- @param F float -1.5\n-- @param D date 2026-02-28\n"
        "-- @param S string O'Brien e cia\n-- @param N null\nSELECT 1 FROM DUAL\n-- @end\n"));
    ASSERT_EQ(blocks.size(), 1u);
    ASSERT_EQ(blocks[0].params.size(), 5u);
    const QVariant want[] = {qlonglong(42), -1.5, QDateTime(QDate(2026, 2, 28), QTime(0, 0)), QStringLiteral("O'Brien e cia"), QVariant()};
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(host::blockParamValue(blocks[0].params[i]), want[i]) << i;

    const struct {
        const char *type, *value, *message;
    } refused[] = {
        {"integer", "abc", "Parâmetro V: \"abc\" não é um número inteiro."},
        {"integer", "", "Parâmetro V: \"\" não é um número inteiro."},
        {"integer", "12x", "Parâmetro V: \"12x\" não é um número inteiro."},
        {"integer", "99999999999999999999", "Parâmetro V: \"99999999999999999999\" não é um número inteiro."},
        {"float", "1,5", "Parâmetro V: \"1,5\" não é um número."},
        {"float", "inf", "Parâmetro V: \"inf\" não é um número."},
        {"date", "2026-02-30", "Parâmetro V: \"2026-02-30\" não é uma data (aaaa-mm-dd)."},
        {"inteiro", "1", "Parâmetro V: tipo \"inteiro\" desconhecido (string, integer, float, date ou null)."},
    };
    for (const auto& c : refused) {
        const host::StatementBlock::P p{QStringLiteral("V"), QString::fromUtf8(c.type), QString::fromUtf8(c.value)};
        try {
            const QVariant v = host::blockParamValue(p);
            ADD_FAILURE() << c.type << " " << c.value << " bound as " << v.toString().toStdString();
        } catch (const data::DatabaseError& e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.message));
        }
    }
}

// The demo host database, built by the one call, on each backend.
class HostDatabase : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        backend_ = GetParam();
        NAVIR_REQUIRE_BACKEND(backend_);
        path_ = testdb::freshHostDatabase(backend_, true);
        conn_ = testdb::connect(backend_, path_);
        db_.setDatabaseName(QStringLiteral("Data_Base"));
        db_.setHandle(conn_.get());
    }
    void TearDown() override {
        db_.setHandle(nullptr);
        conn_.reset();
        if (!path_.isEmpty()) testdb::dropHostDatabase(backend_, path_);
    }
    std::string backend_;
    QString path_;
    std::unique_ptr<data::Connection> conn_;
    data::Database db_;
};

// Every statement the module sends runs once, unchanged, against the demo database.
TEST_P(HostDatabase, EveryQuotedStatementRunsOnTheDemoDatabase) {
    QFile f(QStringLiteral(NAVIR_TEST_DATA "/quoted_statements.sql"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const auto blocks = host::parseStatementFile(QString::fromUtf8(f.readAll()));
    ASSERT_GT(blocks.size(), 30u);
    conn_->execute(QStringLiteral("BEGIN NAVIR.PKG_NAVIR.SET_EMPRESA(1); END;"), {});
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

TEST_P(HostDatabase, DemoDataCoversTheScreens) {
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

INSTANTIATE_TEST_SUITE_P(Backends, HostDatabase, ::testing::ValuesIn(testdb::backends()), testdb::paramName);

// Grids and lookups title their columns by the names a statement returns: every statement the
// module opens gives the same names, types and number of rows on every backend. (SQLite types a
// computed column by its first value; the users of SYS.USER$ are the whole server's roles on
// PostgreSQL, so their number is not compared.)
TEST(HostDatabaseBackends, EveryQuotedStatementReturnsTheSameColumnsEverywhere) {
    NAVIR_REQUIRE_BACKEND(testdb::kPostgres);
    QFile f(QStringLiteral(NAVIR_TEST_DATA "/quoted_statements.sql"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const auto blocks = host::parseStatementFile(QString::fromUtf8(f.readAll()));
    struct Side {
        std::string backend;
        QString server;
        std::unique_ptr<data::Connection> conn;
        std::unique_ptr<data::Database> db;
    };
    Side sides[2];
    for (int i = 0; i < 2; ++i) {
        Side& s = sides[i];
        s.backend = testdb::backends()[size_t(i)];
        s.server = testdb::freshHostDatabase(s.backend, true);
        s.conn = testdb::connect(s.backend, s.server);
        s.db = std::make_unique<data::Database>();
        s.db->setDatabaseName(QStringLiteral("Base_%1").arg(i));
        s.db->setHandle(s.conn.get());
        s.conn->execute(QStringLiteral("BEGIN NAVIR.PKG_NAVIR.SET_EMPRESA(1); END;"), {});
    }
    for (const auto& b : blocks) {
        QStringList seen[2];
        for (int i = 0; i < 2; ++i) {
            data::Query q;
            q.setObjectName(b.name);
            q.setDatabaseName(QStringLiteral("Base_%1").arg(i));
            q.SQL().setLines(b.lines);
            try {
                for (const auto& p : b.params) q.ParamByName(p.name).setValue(host::blockParamValue(p));
                if (!b.open) {
                    q.ExecSQL();
                    continue;
                }
                q.Open();
                QStringList cols;
                for (int c = 0; c < q.FieldCount(); ++c) {
                    // a type read from a first value that is null is a guess on SQLite
                    const bool guessed = q.IsEmpty() || q.Fields(c).IsNull();
                    cols << q.Fields(c).FieldName() + u':' + (guessed ? QStringLiteral("?") : QString::number(int(q.Fields(c).DataType())));
                }
                if (!q.SQL().Text().contains(QLatin1String("sys.user$"), Qt::CaseInsensitive)) seen[i] << QString::number(q.RecordCount());
                seen[i] << cols;
            } catch (const std::exception& e) {
                ADD_FAILURE() << sides[i].backend << " " << b.name.toStdString() << ": " << e.what();
            }
        }
        EXPECT_EQ(seen[0].join(u' ').toStdString(), seen[1].join(u' ').toStdString()) << b.name.toStdString();
    }
    for (Side& s : sides) {
        s.db.reset();
        s.conn.reset();
        testdb::dropHostDatabase(s.backend, s.server);
    }
}

// The users list offers the server's login roles that hold NAVIR_USER, read through SYS.USER$ and
// SYS.SYSAUTH$, less those the category already has.
TEST_P(HostDatabase, TheUsersListOffersTheServersRolesHoldingNavirUser) {
    if (backend_ != testdb::kPostgres) GTEST_SKIP() << "a PostgreSQL server's roles";
    testdb::pgEnsureUser(QStringLiteral("MARIA"));
    testdb::pgAdmin(host::pgRoleLockStatement() + QStringLiteral(";DO $$ BEGIN CREATE ROLE \"ZE_SEM_PAPEL\" LOGIN; EXCEPTION WHEN duplicate_object OR unique_violation THEN NULL; END $$;"));
    QFile f(QStringLiteral(NAVIR_TEST_DATA "/quoted_statements.sql"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    for (const auto& b : host::parseStatementFile(QString::fromUtf8(f.readAll()))) {
        if (b.name != QLatin1String("usuarios_pesquisa")) continue;
        data::Query q;
        q.setDatabaseName(QStringLiteral("Data_Base"));
        q.SQL().setLines(b.lines);
        for (const auto& p : b.params) q.ParamByName(p.name).setValue(host::blockParamValue(p));
        q.Open();
        QStringList users;
        for (; !q.Eof(); q.Next()) users << q.FieldByName(QStringLiteral("Usuário")).AsString();
        for (const char* in : {"MARIA", "PCOSTA", "ALIMA", "RFERREIRA"}) EXPECT_TRUE(users.contains(QLatin1String(in))) << in;
        for (const char* out : {"ZE_SEM_PAPEL", "BACKUP_OPER", "RELATORIOS", "JSILVA", "NAVIR_USER"})
            EXPECT_FALSE(users.contains(QLatin1String(out))) << out;  // JSILVA is already in category 1
        return;
    }
    FAIL() << "usuarios_pesquisa not found";
}
