#include "TestPaths.h"
#include "fixture.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <algorithm>
#include <stdexcept>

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

namespace {

// A statement of the module, as its resource file holds it.
struct ModuleStatement {
    QString file;  // relative to resources/sql
    QString text;
    bool open = true;
    bool dml = false;  // INSERT, UPDATE or DELETE: its count of rows is the server's, not a block's
};

// Every file under resources/sql and resources/sql/update, in name order.
std::vector<ModuleStatement> moduleStatements() {
    std::vector<ModuleStatement> out;
    const QDir root(navir_paths::caminho(navir_paths::sourceDir, "/resources/sql"));
    for (const QString& sub : {QString(), QStringLiteral("update")}) {
        const QDir dir(root.filePath(sub));
        for (const QFileInfo& fi : dir.entryInfoList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name)) {
            QFile f(fi.filePath());
            if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot read " + fi.filePath().toStdString());
            ModuleStatement st;
            st.file = root.relativeFilePath(fi.filePath());
            st.text = QString::fromUtf8(f.readAll());
            // a statement that returns rows is opened, any other is executed
            static const QRegularExpression firstWord(QStringLiteral(R"(^\s*(?:/\*.*?\*/\s*)*(\w+))"),
                                                      QRegularExpression::DotMatchesEverythingOption);
            const QString w = firstWord.match(st.text).captured(1).toUpper();
            st.open = w == QLatin1String("SELECT") || w == QLatin1String("WITH");
            st.dml = w == QLatin1String("INSERT") || w == QLatin1String("UPDATE") || w == QLatin1String("DELETE");
            out.push_back(st);
        }
    }
    return out;
}

// The values bound to the statements (statement_params.txt): by parameter name, and per file.
class StatementParams {
public:
    StatementParams() {
        QFile f(navir_paths::caminho(navir_paths::testData, "/statement_params.txt"));
        if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot read statement_params.txt");
        QString file;
        for (QString l : QString::fromUtf8(f.readAll()).split(u'\n')) {
            if (l.endsWith(u'\r')) l.chop(1);
            if (l.trimmed().isEmpty() || l.startsWith(u'#')) continue;
            if (l.startsWith(QLatin1String("@ "))) {
                file = l.mid(2).trimmed();
                continue;
            }
            const int s1 = l.indexOf(u' ');
            const int s2 = s1 < 0 ? -1 : l.indexOf(u' ', s1 + 1);
            host::StatementBlock::P p;
            p.name = l.left(s1).toUpper();
            p.type = s1 < 0 ? QString() : (s2 < 0 ? l.mid(s1 + 1) : l.mid(s1 + 1, s2 - s1 - 1));
            p.value = s2 < 0 ? QString() : l.mid(s2 + 1);
            values_[file].insert(p.name, p);
        }
    }
    // Binds every parameter of the query; a parameter without a value is a failure of the table.
    void bind(data::Query& q, const QString& file) const {
        for (int i = 0; i < q.ParamCount(); ++i) {
            data::Param& p = q.params()[i];
            const QString name = p.Name().toUpper();
            const auto own = values_.value(file);
            const auto all = values_.value(QString());
            if (own.contains(name)) p.setValue(host::blockParamValue(own.value(name)));
            else if (all.contains(name)) p.setValue(host::blockParamValue(all.value(name)));
            else throw std::runtime_error("no value for :" + p.Name().toStdString() + " in statement_params.txt");
        }
    }

private:
    QHash<QString, QHash<QString, host::StatementBlock::P>> values_;
};

// What the module finds on its connection before it sends its statements: the host's hand-over
// rows, the company chosen, an accounting inconsistency and a key list of the IN clause.
void prepareSession(data::Connection& c) {
    c.execute(QStringLiteral("INSERT INTO NAVIR.NAVIR_SESSION (NAME, C_VALUE, N_VALUE)\n"
                             "SELECT '*BDE*LANGUAGE', '2', 2 FROM DUAL\nUNION ALL\n"
                             "SELECT '*BDE*SERVER NAME', 'NAVIRDB', 1 FROM DUAL"),
              {});
    c.execute(QStringLiteral("BEGIN NAVIR.PKG_NAVIR.SET_EMPRESA(1); END;"), {});
    c.execute(QStringLiteral("BEGIN NAVIR_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia; END;"), {});
    c.execute(QStringLiteral("INSERT INTO NAVIR.CLAUSULA_IN (CHAVE, NUMERO) VALUES (0, '12')"), {});
}

// Runs a statement that writes in a transaction that is rolled back, so every statement finds the
// same database whatever ran before it.
int execRolledBack(data::Connection& c, data::Query& q) {
    c.startTransaction();
    try {
        const int n = q.ExecSQL();
        c.rollback();
        return n;
    } catch (...) {
        if (c.inTransaction()) c.rollback();
        throw;
    }
}

} // namespace

// Every statement the module keeps in its resources runs, unchanged, against the demo database.
TEST_P(HostDatabase, EveryModuleStatementRunsOnTheDemoDatabase) {
    const auto statements = moduleStatements();
    ASSERT_GT(statements.size(), 90u);
    const StatementParams params;
    prepareSession(*conn_);
    for (const auto& st : statements) {
        data::Query q;
        q.setObjectName(st.file);
        q.setDatabaseName(QStringLiteral("Data_Base"));
        q.SQL().setText(st.text);
        try {
            params.bind(q, st.file);
            if (st.open) {
                q.Open();
                q.RecordCount();
            } else {
                execRolledBack(*conn_, q);
            }
        } catch (const std::exception& e) {
            ADD_FAILURE() << st.file.toStdString() << ": " << e.what();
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
// PostgreSQL, so their number is not compared.) A statement that writes touches as many rows on both.
TEST(HostDatabaseBackends, EveryModuleStatementReturnsTheSameColumnsEverywhere) {
    NAVIR_REQUIRE_BACKEND(testdb::kPostgres);
    const auto statements = moduleStatements();
    ASSERT_GT(statements.size(), 90u);
    const StatementParams params;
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
        prepareSession(*s.conn);
    }
    for (const auto& st : statements) {
        QStringList seen[2];
        for (int i = 0; i < 2; ++i) {
            data::Query q;
            q.setObjectName(st.file);
            q.setDatabaseName(QStringLiteral("Base_%1").arg(i));
            q.SQL().setText(st.text);
            try {
                params.bind(q, st.file);
                if (!st.open) {
                    const int n = execRolledBack(*sides[i].conn, q);
                    if (st.dml) seen[i] << QString::number(n);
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
                ADD_FAILURE() << sides[i].backend << " " << st.file.toStdString() << ": " << e.what();
            }
        }
        EXPECT_EQ(seen[0].join(u' ').toStdString(), seen[1].join(u' ').toStdString()) << st.file.toStdString();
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
    const auto statements = moduleStatements();
    const auto it = std::find_if(statements.begin(), statements.end(),
                                 [](const ModuleStatement& st) { return st.file == QLatin1String("PesquisaUsuarios.sql"); });
    ASSERT_NE(it, statements.end()) << "PesquisaUsuarios.sql";
    data::Query q;
    q.setDatabaseName(QStringLiteral("Data_Base"));
    q.SQL().setText(it->text);
    q.ParamByName(QStringLiteral("sequencial_categoria_entrada")).setValue(1.0);
    q.ParamByName(QStringLiteral("WordSearch")).setValue(QStringLiteral("%%"));
    q.Open();
    QStringList users;
    for (; !q.Eof(); q.Next()) users << q.FieldByName(QStringLiteral("Usuário")).AsString();
    for (const char* in : {"MARIA", "PCOSTA", "ALIMA", "RFERREIRA"}) EXPECT_TRUE(users.contains(QLatin1String(in))) << in;
    for (const char* out : {"ZE_SEM_PAPEL", "BACKUP_OPER", "RELATORIOS", "JSILVA", "NAVIR_USER"})
        EXPECT_FALSE(users.contains(QLatin1String(out))) << out;  // JSILVA is already in category 1
}
