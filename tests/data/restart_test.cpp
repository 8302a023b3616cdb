// The shared server restarts while a workstation edits: its save reports the lost session in
// Portuguese, keeps the user's values, and the next save works on a new session. It restarts the
// test server, so it runs alone.
#include "fixture.h"
#include <QRegularExpression>
#include <cstdlib>

TEST_P(DbTest, AServerRestartMidEditKeepsTheValuesAndTheNextSaveWorks) {
    if (!postgres()) GTEST_SKIP() << "a restart of a shared server";
    const auto m = QRegularExpression(QStringLiteral("host=(\\S+)")).match(testdb::pgServer());
    if (!m.hasMatch() || !m.captured(1).startsWith(u'/')) GTEST_SKIP() << "not the throw-away server on a local socket";
    Editable e = editable();
    e.q->Open();
    e.q->Next();
    e.q->Edit();
    e.q->FieldByName(QStringLiteral("NOME")).setAsString(QStringLiteral("DOIS DEPOIS"));
    e.q->Post();
    const QByteArray restart = "bash " NAVIR_SOURCE_DIR "/tests/pg/server.sh restart " + m.captured(1).toUtf8();
    ASSERT_EQ(std::system(restart.constData()), 0);
    QString raw;
    try {
        db_->StartTransaction();
        e.q->ApplyUpdates();
        db_->Commit();
    } catch (const data::DatabaseError& err) {
        raw = err.message();
        if (db_->InTransaction()) db_->Rollback();
    }
    EXPECT_TRUE(raw.startsWith(QLatin1String("ORA-03113"))) << raw.toStdString();
    EXPECT_TRUE(e.q->UpdatesPending());
    EXPECT_EQ(e.q->FieldByName(QStringLiteral("NOME")).AsString().toStdString(), "DOIS DEPOIS");
    // the error dialog's text, read on the new session
    data::Query msg;
    msg.setDatabaseName(QStringLiteral("Data_Base"));
    msg.SQL().setText(QStringLiteral("select navir.pkg_erro.mensagem_erro(:1) mensagem from dual"));
    msg.ParamByName(QStringLiteral("1")).setAsString(raw);
    msg.Open();
    EXPECT_TRUE(msg.Fields(0).AsString().contains(QString::fromUtf8("conexão"))) << msg.Fields(0).AsString().toStdString();
    EXPECT_EQ(names().toStdString(), "1=UM,2=DOIS,3=TRES");
    db_->StartTransaction();
    e.q->ApplyUpdates();
    db_->Commit();
    e.q->CommitUpdates();
    EXPECT_EQ(names().toStdString(), "1=UM,2=DOIS DEPOIS,3=TRES");
}
