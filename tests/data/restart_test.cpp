// The shared server restarts while a workstation edits: the session it ended is found lost before
// the save sends anything, and the save runs on a new session (a session lost in the middle of a
// save fails that save: shared_faults_test). It restarts the test server, so it runs alone.
#include "TestPaths.h"
#include "fixture.h"
#include <QRegularExpression>
#include <cstdlib>

TEST_P(DbTest, AServerRestartMidEditKeepsTheValuesAndTheSaveWorksOnANewSession) {
    if (!postgres()) GTEST_SKIP() << "a restart of a shared server";
    const auto m = QRegularExpression(QStringLiteral("host=(\\S+)")).match(testdb::pgServer());
    if (!m.hasMatch() || !m.captured(1).startsWith(u'/')) GTEST_SKIP() << "not the throw-away server on a local socket";
    Editable e = editable();
    e.q->Open();
    e.q->Next();
    e.q->Edit();
    e.q->FieldByName(QStringLiteral("NOME")).setAsString(QStringLiteral("DOIS DEPOIS"));
    e.q->Post();
    const double before = scalar(QStringLiteral("SELECT pg_backend_pid() FROM DUAL")).toDouble();
    const QByteArray restart = QByteArray("bash ") + navir_paths::sourceDir + "/tests/pg/server.sh restart " + m.captured(1).toUtf8();
    ASSERT_EQ(std::system(restart.constData()), 0);
    EXPECT_TRUE(e.q->UpdatesPending());
    EXPECT_EQ(e.q->FieldByName(QStringLiteral("NOME")).AsString().toStdString(), "DOIS DEPOIS");
    db_->StartTransaction();
    e.q->ApplyUpdates();
    db_->Commit();
    e.q->CommitUpdates();
    EXPECT_NE(scalar(QStringLiteral("SELECT pg_backend_pid() FROM DUAL")).toDouble(), before);
    EXPECT_EQ(names().toStdString(), "1=UM,2=DOIS DEPOIS,3=TRES");
}
