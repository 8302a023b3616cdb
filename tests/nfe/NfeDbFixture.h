#pragma once
// The demo host database of one backend, adopted by the connection alias "Data_Base": what the
// NF-e suites read the categories' lists from.
#include "backend.h"
#include "data/Database.h"
#include "data/DataSet.h"
#include "host/HostDatabase.h"
#include <gtest/gtest.h>
#include <memory>
#include <string>

class NfeDbFixture : public ::testing::TestWithParam<std::string> {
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
    void exec(const QString& sql) { conn_->execute(sql, {}); }
    QString scalar(const QString& sql) {
        data::Query q;
        q.setDatabaseName(QStringLiteral("Data_Base"));
        q.SQL().setText(sql);
        q.Open();
        return q.Eof() ? QString() : q.Fields(0).AsString();
    }

    std::string backend_;
    QString path_;
    std::unique_ptr<data::Connection> conn_;
    data::Database db_;
};
