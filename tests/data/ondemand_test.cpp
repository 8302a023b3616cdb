// Lists longer than one batch of rows, read on demand, on each backend.
#include "fixture.h"

namespace {
constexpr int kRows = 1500;  // several of the batches a list reads
}

class OnDemand : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        conn_->startTransaction();
        for (int i = 4; i <= kRows; ++i)
            exec(QStringLiteral("INSERT INTO NAVIR.TESTE (ID, NOME, VALOR) VALUES (:I, :N, :V)"),
                 {{QStringLiteral("I"), double(i)}, {QStringLiteral("N"), QStringLiteral("NOME %1").arg(i)}, {QStringLiteral("V"), i * 0.5}});
        conn_->commit();
    }
    // reads the rest of the list and checks that it holds 1..kRows in order, as they were
    static void expectWholeList(data::Query& q, int extra = 0) {
        int n = q.RecordCount();
        int expected = 1;
        for (q.First(); !q.Eof(); q.Next(), ++expected) {
            ASSERT_EQ(q.FieldByName(QStringLiteral("ID")).AsInteger(), expected);
            if (expected > 3) {
                ASSERT_EQ(q.FieldByName(QStringLiteral("NOME")).AsString(), QStringLiteral("NOME %1").arg(expected));
            }
        }
        EXPECT_EQ(n, kRows + extra);
    }
};

// A list opened before a save on the same connection still reads every row it had, after the save,
// and none written after it opened.
TEST_P(OnDemand, AListOpenedBeforeASaveReadsEveryRowItHadAfterIt) {
    auto q = query(QStringLiteral("SELECT ID, NOME FROM NAVIR.TESTE ORDER BY ID"));
    q->Open();
    for (int i = 0; i < 10; ++i) q->Next();
    EXPECT_FALSE(q->AllFetched());
    db_->StartTransaction();
    exec(QStringLiteral("UPDATE NAVIR.TESTE SET NOME = 'MUDOU' WHERE ID = 1400"));
    exec(QStringLiteral("INSERT INTO NAVIR.TESTE (ID, NOME) VALUES (:I, 'DEPOIS')"), {{QStringLiteral("I"), double(kRows + 1)}});
    db_->Commit();
    expectWholeList(*q);
    EXPECT_EQ(scalar(QStringLiteral("SELECT NOME FROM NAVIR.TESTE WHERE ID = 1400")).toString(), QStringLiteral("MUDOU"));
}

// Two lists on one connection, both read in part: opening the second keeps the first whole.
TEST_P(OnDemand, TwoListsReadInTurnOnOneConnection) {
    auto a = query(QStringLiteral("SELECT ID, NOME FROM NAVIR.TESTE ORDER BY ID"));
    auto b = query(QStringLiteral("SELECT ID, NOME FROM NAVIR.TESTE WHERE ID > :DE ORDER BY ID"));
    a->Open();
    a->Next();
    b->ParamByName(QStringLiteral("DE")).setAsFloat(0);
    b->Open();
    for (int i = 0; i < 100; ++i) b->Next();
    expectWholeList(*a);
    expectWholeList(*b);
}

// A list closed half read frees the connection for what comes next.
TEST_P(OnDemand, AListClosedHalfReadLeavesTheConnectionUsable) {
    auto q = query(QStringLiteral("SELECT ID, NOME FROM NAVIR.TESTE ORDER BY ID"));
    q->Open();
    for (int i = 0; i < 200; ++i) q->Next();
    q->Close();
    db_->StartTransaction();
    exec(QStringLiteral("DELETE NAVIR.TESTE WHERE ID > 1000"));
    db_->Commit();
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM NAVIR.TESTE")).toInt(), 1000);
    q->Open();
    int n = 0;
    for (; !q->Eof(); q->Next()) ++n;
    EXPECT_EQ(n, 1000);
}

// A failure in the middle of a list (a row the server cannot compute) reaches the reader, and the
// connection goes on working.
TEST_P(OnDemand, AFailureMidListReachesTheReaderAndTheConnectionGoesOn) {
    if (!postgres()) GTEST_SKIP() << "SQLite divides by zero into NULL";
    auto q = query(QStringLiteral("SELECT ID, 1 / (ID - 1200) AS X FROM NAVIR.TESTE ORDER BY ID"));
    q->Open();
    EXPECT_THROW({ for (; !q->Eof(); q->Next()) {} }, data::DatabaseError);
    q->Close();
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM NAVIR.TESTE")).toInt(), kRows);
    db_->StartTransaction();
    exec(QStringLiteral("DELETE NAVIR.TESTE WHERE ID = 1"));
    db_->Commit();
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM NAVIR.TESTE")).toInt(), kRows - 1);
}

INSTANTIATE_TEST_SUITE_P(Backends, OnDemand, ::testing::ValuesIn(testdb::backends()), testdb::paramName);
