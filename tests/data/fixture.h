#pragma once
#include "data/Database.h"
#include "data/DataSet.h"
#include "data/Errors.h"
#include "backend.h"
#include "host/HostDatabase.h"
#include <gtest/gtest.h>
#include <memory>

// A fresh host database (without demo data) and an own table per test, on each backend: cases are
// TEST_P(DbTest, ...).
class DbTest : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        backend_ = GetParam();
        NAVIR_REQUIRE_BACKEND(backend_);
        path_ = testdb::freshHostDatabase(backend_, false);
        conn_ = testdb::connect(backend_, path_);
        db_ = std::make_unique<data::Database>();
        db_->setDatabaseName(QStringLiteral("Data_Base"));
        db_->setHandle(conn_.get());
        exec("CREATE TABLE NAVIR.TESTE (ID NUMBER PRIMARY KEY, NOME VARCHAR2(50) NOT NULL, VALOR NUMBER, "
             "DATA DATE, FOTO BLOB)");
        exec("INSERT INTO NAVIR.TESTE (ID, NOME, VALOR, DATA) VALUES (1, 'UM', 1.5, TO_DATE('2026-01-31','YYYY-MM-DD'))");
        exec("INSERT INTO NAVIR.TESTE (ID, NOME, VALOR) VALUES (2, 'DOIS', 2)");
        exec("INSERT INTO NAVIR.TESTE (ID, NOME, VALOR) VALUES (3, 'TRES', NULL)");
    }
    void TearDown() override {
        db_.reset();
        conn_.reset();
        if (!path_.isEmpty()) testdb::dropHostDatabase(backend_, path_);
    }
    bool postgres() const { return backend_ == testdb::kPostgres; }
    int exec(const QString& sql, data::ParamValues p = {}) { return conn_->execute(sql, p); }
    QVariant scalar(const QString& sql) {
        data::Query q;
        q.setDatabaseName(QStringLiteral("data_base"));
        q.SQL().Add(sql);
        q.Open();
        return q.Fields(0).Value();
    }
    std::unique_ptr<data::Query> query(const QString& sql) {
        auto q = std::make_unique<data::Query>();
        q->setObjectName(QStringLiteral("Q_Teste"));
        q->setDatabaseName(QStringLiteral("DATA_BASE"));
        q->SQL().setText(sql);
        return q;
    }
    // An editable query over the test table with cached updates and its update object.
    struct Editable {
        std::unique_ptr<data::Query> q;
        std::unique_ptr<data::UpdateSQL> u;
    };
    Editable editable(bool cached = true) {
        Editable e{query(QStringLiteral("SELECT ID, NOME, VALOR, DATA FROM NAVIR.TESTE ORDER BY ID")),
                   std::make_unique<data::UpdateSQL>()};
        e.u->setObjectName(QStringLiteral("Upd_Teste"));
        e.u->InsertSQL().setText(QStringLiteral("INSERT INTO NAVIR.TESTE (ID, NOME, VALOR, DATA) VALUES (:ID, :NOME, :VALOR, :DATA)"));
        e.u->ModifySQL().setText(QStringLiteral("UPDATE NAVIR.TESTE SET ID = :ID, NOME = :NOME, VALOR = :VALOR, DATA = :DATA WHERE ID = :OLD_ID"));
        e.u->DeleteSQL().setText(QStringLiteral("DELETE NAVIR.TESTE WHERE ID = :OLD_ID"));
        e.q->setCachedUpdates(cached);
        e.q->setUpdateObject(e.u.get());
        return e;
    }
    QString names() {
        data::Query q;
        q.setDatabaseName(QStringLiteral("Data_Base"));
        q.SQL().Add(QStringLiteral("SELECT ID, NOME FROM NAVIR.TESTE ORDER BY ID"));
        q.Open();
        QStringList out;
        for (; !q.Eof(); q.Next()) out << q.FieldByName(QStringLiteral("ID")).AsString() + u'=' + q.FieldByName(QStringLiteral("NOME")).AsString();
        return out.join(u',');
    }

    std::string backend_;
    QString path_;  // the server name of this test's host database
    std::unique_ptr<data::Connection> conn_;
    std::unique_ptr<data::Database> db_;
};
