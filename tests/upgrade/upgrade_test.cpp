// Host databases built by earlier versions of the project, upgraded to this one on each backend:
// nothing of theirs lost, the same shape as a new database, twice the same as once, a run cut
// short goes on from its last step, and the programs refuse a database of another version
// without touching it.
#include "TestPaths.h"
#include "Fixtures.h"
#include <QCryptographicHash>
#include <QDir>
#include <QRandomGenerator>
#include <QTest>
#include <csignal>

namespace {

using Param = std::tuple<std::string, std::string>;  // backend, fixture

class Upgrade : public ::testing::TestWithParam<Param> {
protected:
    void SetUp() override {
        backend_ = std::get<0>(GetParam());
        NAVIR_REQUIRE_BACKEND(backend_);
        fixture_ = &upgrade::fixture(std::get<1>(GetParam()));
        server_ = upgrade::load(backend_, fixture_->name);
    }
    void TearDown() override { upgrade::drop(backend_, server_); }
    // Every table of `before` still there with each of its rows, same values.
    void keeps(const upgrade::Picture& before) {
        const upgrade::Picture after = upgrade::picture(backend_, server_, &before);
        for (const auto& [table, rows] : before.rows) {
            ASSERT_TRUE(after.rows.count(table)) << table.toStdString() << " is gone";
            QStringList missing;
            std::set_difference(rows.begin(), rows.end(), after.rows.at(table).begin(), after.rows.at(table).end(), std::back_inserter(missing));
            EXPECT_TRUE(missing.isEmpty()) << table.toStdString() << " lost or changed:\n" << missing.join(u'\n').toStdString();
        }
    }
    std::string backend_;
    const upgrade::Fixture* fixture_ = nullptr;
    QString server_;
};

// What the fixture holds: the users' changes made on it by the version that built it.
TEST_P(Upgrade, TheFixtureIsWhatItsVersionBuilt) {
    EXPECT_EQ(host::hostDatabaseVersion(server_), fixture_->version);
    const upgrade::Picture p = upgrade::picture(backend_, server_);
    EXPECT_FALSE(p.rows.count(backend_ == testdb::kSqlite ? QStringLiteral("NAVIR_MAT.DEPARA_IBS_CBS") : QStringLiteral("navir_mat.depara_ibs_cbs")));
    const QString categorias = backend_ == testdb::kSqlite ? QStringLiteral("NAVIR_MAT.CATEGORIA_NOTA_ENTRADA") : QStringLiteral("navir_mat.categoria_nota_entrada");
    EXPECT_EQ(p.rows.at(categorias).size(), 8u);
    EXPECT_TRUE(p.rows.at(categorias).join(u'\n').contains(QStringLiteral("COMPRA P/ INDUSTRIALIZAÇÃO — REVISADA")));
}

TEST_P(Upgrade, KeepsEveryRowAndEndsInTheShapeOfANewDatabase) {
    const upgrade::Picture before = upgrade::picture(backend_, server_);
    const host::UpgradeResult r = host::upgradeHostDatabase(server_);
    EXPECT_EQ(r.from, fixture_->version);
    EXPECT_EQ(r.to, host::hostVersion());
    EXPECT_EQ(r.applied, fixture_->steps);
    EXPECT_EQ(r.referenceRows, 42);  // the reform's 18 CSTs and 24 classifications
    EXPECT_EQ(host::hostDatabaseVersion(server_), host::hostVersion());
    EXPECT_NO_THROW(host::requireCurrentVersion(server_));
    keeps(before);

    const QString fresh = testdb::freshHostDatabase(backend_, true);
    const QStringList want = upgrade::shape(backend_, fresh), got = upgrade::shape(backend_, server_);
    testdb::dropHostDatabase(backend_, fresh);
    QStringList missing, extra;
    std::set_difference(want.begin(), want.end(), got.begin(), got.end(), std::back_inserter(missing));
    std::set_difference(got.begin(), got.end(), want.begin(), want.end(), std::back_inserter(extra));
    EXPECT_TRUE(missing.isEmpty()) << "missing after the upgrade:\n" << missing.join(u'\n').toStdString();
    EXPECT_TRUE(extra.isEmpty()) << "not in a new database:\n" << extra.join(u'\n').toStdString();
}

TEST_P(Upgrade, TwiceIsOnce) {
    host::upgradeHostDatabase(server_);
    const upgrade::Picture once = upgrade::picture(backend_, server_);
    const host::UpgradeResult again = host::upgradeHostDatabase(server_);
    EXPECT_TRUE(again.applied.empty());
    EXPECT_EQ(again.from, host::hostVersion());
    EXPECT_EQ(again.referenceRows, 0);
    const upgrade::Picture twice = upgrade::picture(backend_, server_);
    EXPECT_EQ(twice.columns, once.columns);
    EXPECT_EQ(twice.rows, once.rows);
}

// A step that fails is undone alone: the database stays at the step before, and the next run
// applies the rest.
TEST_P(Upgrade, AFailedStepLeavesTheLastCompletedAndTheNextRunGoesOn) {
    const upgrade::Picture before = upgrade::picture(backend_, server_);
    host::UpgradeOptions o;
    o.beforeCommit = [](int step) {
        if (step == 3) throw data::DatabaseError(QStringLiteral("ORA-00600: interrompido no passo 3"));
    };
    try {
        host::upgradeHostDatabase(server_, o);
        ADD_FAILURE() << "the upgrade did not fail";
    } catch (const data::DatabaseError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("O passo 3 da atualização"))) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("ficou na versão 2"))) << e.message().toStdString();
    }
    EXPECT_EQ(host::hostDatabaseVersion(server_), 2);
    const upgrade::Picture half = upgrade::picture(backend_, server_);
    EXPECT_FALSE(half.rows.count(backend_ == testdb::kSqlite ? QStringLiteral("NAVIR_MAT.DEPARA_IBS_CBS") : QStringLiteral("navir_mat.depara_ibs_cbs")));
    const host::UpgradeResult r = host::upgradeHostDatabase(server_);
    EXPECT_EQ(r.from, 2);
    EXPECT_EQ(r.applied, (std::vector<int>{3, 4, 5, 6, 7}));
    EXPECT_EQ(host::hostDatabaseVersion(server_), host::hostVersion());
    keeps(before);
}

// navir-dbtool upgrade killed at moments spread over its run: each time the database is at a
// version whose shape it has, and a run left to finish completes it.
TEST_P(Upgrade, KilledAnywhereTheNextRunFinishes) {
    const upgrade::Picture before = upgrade::picture(backend_, server_);
    int finished = 0, killed = 0;
    for (int delay = 5; finished == 0 && delay < 20000; delay = delay * 3 / 2 + QRandomGenerator::global()->bounded(5)) {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(navir_paths::caminho(navir_paths::dbtool), {QStringLiteral("upgrade"), server_});
        ASSERT_TRUE(p.waitForStarted());
        if (p.waitForFinished(delay)) {
            ASSERT_EQ(p.exitCode(), 0) << p.readAll().toStdString();
            ++finished;
        } else {
            ::kill(pid_t(p.processId()), SIGKILL);
            p.waitForFinished();
            ++killed;
        }
        const int v = host::hostDatabaseVersion(server_);
        EXPECT_GE(v, fixture_->version);
        EXPECT_LE(v, host::hostVersion());
        const upgrade::Picture now = upgrade::picture(backend_, server_);
        const bool reform = now.rows.count(backend_ == testdb::kSqlite ? QStringLiteral("NAVIR_MAT.DEPARA_IBS_CBS")
                                                                        : QStringLiteral("navir_mat.depara_ibs_cbs"));
        EXPECT_EQ(reform, v >= 3) << "version " << v;
    }
    EXPECT_EQ(finished, 1);
    EXPECT_GT(killed, 0);
    EXPECT_EQ(host::hostDatabaseVersion(server_), host::hostVersion());
    keeps(before);
}

struct ProgramRun {
    int code = -1;
    QString err;
};
ProgramRun runProgram(const QString& program, const QStringList& args) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    p.start(program, args);
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
        ADD_FAILURE() << program.toStdString() << " did not finish";
    }
    ProgramRun r;
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// The file's bytes (and its companions'), or on a server every row and the shape.
QString fingerprint(const std::string& backend, const QString& server) {
    if (backend == testdb::kSqlite) {
        QCryptographicHash h(QCryptographicHash::Sha256);
        for (const char* s : {"", "-wal", "-shm", "-journal"}) {
            QFile f(server + QLatin1String(s));
            h.addData(QByteArray(s));
            if (f.open(QIODevice::ReadOnly)) h.addData(f.readAll());
        }
        return QString::fromLatin1(h.result().toHex());
    }
    const upgrade::Picture p = upgrade::picture(backend, server);
    QString out = upgrade::shape(backend, server).join(u'\n');
    for (const auto& [t, rows] : p.rows) out += t + u'\n' + rows.join(u'\n');
    return out;
}

// navir-host and navir-dbtool nfe refuse an older database, naming the command that upgrades it,
// and a newer one, and leave it exactly as it was.
TEST_P(Upgrade, ProgramsRefuseAnotherVersionAndTouchNothing) {
    const QString nfe = navir_paths::caminho(navir_paths::nfeFiles, "/nfe2026_ibscbs.xml");
    const QStringList hostArgs = backend_ == testdb::kSqlite
                                     ? QStringList{QStringLiteral("--db"), server_, QStringLiteral("--module"), QStringLiteral("/nao/existe.so")}
                                     : QStringList{QStringLiteral("--server"), server_, QStringLiteral("--module"), QStringLiteral("/nao/existe.so")};
    auto refused = [&](const QString& says) {
        const QString before = fingerprint(backend_, server_);
        const ProgramRun h = runProgram(navir_paths::caminho(navir_paths::host), hostArgs);
        EXPECT_EQ(h.code, 1);
        EXPECT_TRUE(h.err.contains(says)) << h.err.toStdString();
        const ProgramRun n = runProgram(navir_paths::caminho(navir_paths::dbtool), {QStringLiteral("nfe"), server_, QStringLiteral("1"), nfe});
        EXPECT_EQ(n.code, 2);
        EXPECT_TRUE(n.err.contains(says)) << n.err.toStdString();
        const ProgramRun s = runProgram(navir_paths::caminho(navir_paths::dbtool), {QStringLiteral("nfe"), server_, QStringLiteral("--sugere"), nfe});
        EXPECT_EQ(s.code, 2);
        EXPECT_TRUE(s.err.contains(says)) << s.err.toStdString();
        const ProgramRun d = runProgram(navir_paths::caminho(navir_paths::dbtool), {QStringLiteral("refdata"), server_});
        EXPECT_EQ(d.code, 1);
        EXPECT_TRUE(d.err.contains(says)) << d.err.toStdString();
        EXPECT_EQ(fingerprint(backend_, server_), before);
    };
    refused(QStringLiteral("O banco de dados do host está na versão %1 e este programa precisa da versão %2. "
                           "Atualize-o com \"navir-dbtool upgrade <arquivo.db | servidor>\"")
                .arg(fixture_->version)
                .arg(host::hostVersion()));

    const ProgramRun u = runProgram(navir_paths::caminho(navir_paths::dbtool), {QStringLiteral("upgrade"), server_});
    ASSERT_EQ(u.code, 0) << u.err.toStdString();
    // once upgraded, the same programs run on it
    const ProgramRun n = runProgram(navir_paths::caminho(navir_paths::dbtool), {QStringLiteral("nfe"), server_, QStringLiteral("1"), nfe});
    EXPECT_EQ(n.code, 1) << n.err.toStdString();  // an item without translation, as on a new database
    EXPECT_TRUE(n.err.isEmpty()) << n.err.toStdString();

    // a later version's database
    {
        auto c = testdb::connect(backend_, server_);
        c->execute(QStringLiteral("INSERT INTO NAVIR.VERSAO_BANCO (VERSAO, DESCRICAO, APLICADO_EM) VALUES (:V, 'Versão futura', SYSDATE)"),
                   {{QStringLiteral("V"), double(host::hostVersion() + 1)}});
    }
    refused(QStringLiteral("O banco de dados do host está na versão %1, feita por uma versão posterior").arg(host::hostVersion() + 1));
    const QString before = fingerprint(backend_, server_);
    const ProgramRun again = runProgram(navir_paths::caminho(navir_paths::dbtool), {QStringLiteral("upgrade"), server_});
    EXPECT_EQ(again.code, 1);
    EXPECT_TRUE(again.err.contains(QStringLiteral("feita por uma versão posterior"))) << again.err.toStdString();
    EXPECT_EQ(fingerprint(backend_, server_), before);
}

std::string name(const ::testing::TestParamInfo<Param>& info) {
    std::string n = std::get<0>(info.param) + "_" + std::get<1>(info.param);
    std::replace(n.begin(), n.end(), '-', '_');
    return n;
}

std::vector<std::string> fixtureNames() {
    std::vector<std::string> out;
    for (const upgrade::Fixture& f : upgrade::kFixtures) out.push_back(f.name);
    return out;
}

INSTANTIATE_TEST_SUITE_P(Fixtures, Upgrade, ::testing::Combine(::testing::ValuesIn(testdb::backends()), ::testing::ValuesIn(fixtureNames())), name);

// A new database records this build's version.
TEST(Versions, ANewDatabaseIsOfThisVersion) {
    for (const std::string& backend : testdb::backends()) {
        if (!testdb::unavailable(backend).isEmpty()) continue;
        const QString server = testdb::freshHostDatabase(backend, false);
        EXPECT_EQ(host::hostDatabaseVersion(server), host::hostVersion()) << backend;
        const host::UpgradeResult r = host::upgradeHostDatabase(server);
        EXPECT_TRUE(r.applied.empty()) << backend;
        EXPECT_EQ(r.referenceRows, 0) << backend;
        testdb::dropHostDatabase(backend, server);
    }
}

} // namespace
