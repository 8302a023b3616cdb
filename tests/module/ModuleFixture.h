/*
 * Gives a test its own copy of a demo host database and a freshly loaded module. The suite builds
 * one template file; SetUp copies it, opens the copy as the host connection and loads the module,
 * and TearDown undoes this in reverse. Tests call sync() to pass the connection to the module,
 * then compare what the host and the module read.
 */
#pragma once
#include "data/Database.h"
#include "data/DataSet.h"
#include "data/Errors.h"
#include "data/SqliteConnection.h"
#include "host/HandOver.h"
#include "host/HostDatabase.h"
#include "module/Module.h"
#include "module/U_Datamodule_Library.h"
#include "ui/DialogService.h"
#include "ui/ModuleApplication.h"
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

// The module loaded in this process, synchronised with a host connection on a fresh demo database.
class ModuleTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = new QTemporaryDir;
        template_ = dir_->filePath(QStringLiteral("template.db"));
        // The role password set here must match the one the login test puts in
        // NAVIR_ROLE_PASSWORD.
        host::createHostDatabase(template_, {true, QStringLiteral("ROLEPASSWORD0123456789ABCDEFG")});
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }
    void SetUp() override {
        // Names run m1.db, m2.db and so on; QFile::copy does not overwrite, so a reused name would
        // keep old data.
        path_ = dir_->filePath(QStringLiteral("m%1.db").arg(++counter_));
        QFile::copy(template_, path_);
        host_ = std::make_unique<data::SqliteConnection>(path_, QStringLiteral("NAVIR"));
        host_->execute(QStringLiteral("BEGIN NAVIR.PKG_NAVIR.SET_EMPRESA(1); END;"), {});
        DialogService::reset();
        DialogService::script({});
        ModuleLoad();
    }
    void TearDown() override {
        // A test may have called LibExitImpl itself, hence the condition.
        if (DataModule_Library) LibExitImpl();
        ModuleUnload();
        EXPECT_TRUE(DialogService::failures().isEmpty()) << DialogService::failures().join(u'\n').toStdString();
        DialogService::reset();
        // Released after the unload, because the module's database holds this raw pointer as its
        // handle.
        host_.reset();
    }
    void sync(const QStringList& params = {QStringLiteral("LANGUAGE=1")}) {
        // The rows must be there before DBSyncImpl, which reads and deletes them.
        host::writeHandOver(*host_, params);
        DBSyncImpl(host_.get());
    }
    QVariant hostScalar(const QString& sql) {
        auto c = host_->openCursor(sql, {});
        // NULL and blob values leave v untouched; if nothing else arrives it is an invalid
        // QVariant, whose toInt() gives 0.
        struct Sink : data::RowSink {
            QVariant v;
            void null(int) override {}
            void number(int, double d) override { v = d; }
            void text(int, const char* p, int n) override { v = QString::fromUtf8(p, n); }
            void blob(int, const void*, int) override {}
        } s;
        c->fetch(s);
        return s.v;
    }
    QVariant moduleScalar(const QString& sql) {
        data::Query q;
        q.setDatabaseName(QStringLiteral("Data_Base"));
        q.SQL().setText(sql);
        q.Open();
        return q.Fields(0).Value();
    }

    static inline QTemporaryDir* dir_ = nullptr;
    static inline QString template_;
    static inline int counter_ = 0;
    QString path_;
    std::unique_ptr<data::SqliteConnection> host_;
};
