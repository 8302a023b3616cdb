#pragma once
#include "backend.h"
#include "categories/U_Categoria_Nota_Entrada.h"
#include "categories/U_Categoria_Nota_Entrada_Detalhe.h"
#include "data/DataSet.h"
#include "data/Errors.h"
#include "dbctrls/DBControls.h"
#include "grid/DataGrid.h"
#include "host/HandOver.h"
#include "module/Module.h"
#include "module/U_Datamodule_Library.h"
#include "i18n/LanguageDispatcher.h"
#include "ui/DialogService.h"
#include "ui/ModalResult.h"
#include "ui/ModuleApplication.h"
#include "ui/PageControl.h"
#include "ui/SpeedButton.h"
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

// Calls `attempt` from the event loop every 5 ms until it returns true. Each timer holds a copy of
// the poller and the poller no reference to itself, so nothing outlives the polling (a function
// that captured its own shared pointer was never freed).
struct Poller {
    std::function<bool()> attempt;
    void operator()() const {
        if (!attempt()) QTimer::singleShot(5, Poller{attempt});
    }
};
inline void poll(std::function<bool()> attempt) { QTimer::singleShot(0, Poller{std::move(attempt)}); }

// The module loaded and synchronised with a fresh demo host database of one backend, the category
// list shown, message boxes scripted, and what reaches the error dialog recorded.
class CategoryTest : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        NAVIR_REQUIRE_BACKEND(GetParam());
        server_ = testdb::freshHostDatabase(GetParam(), true);
        host_ = testdb::connect(GetParam(), server_);
        host_->execute(QStringLiteral("BEGIN NAVIR.PKG_NAVIR.SET_EMPRESA(1); END;"), {});
        DialogService::reset();
        DialogService::script({});
        ModuleLoad();
        host::writeHandOver(*host_, {QStringLiteral("LANGUAGE=1")});
        DBSyncImpl(host_.get());
        ModuleApplication::instance()->setExceptionHandler(
            [this](QObject*, const std::exception& e) { errors_ << QString::fromUtf8(e.what()); });
        loaded_ = true;
    }
    void TearDown() override {
        encerraEsperas();
        if (!loaded_) return;
        if (F_Categoria_Nota_Entrada) F_Categoria_Nota_Entrada->Free();
        if (DataModule_Library) LibExitImpl();
        ModuleUnload();
        EXPECT_TRUE(DialogService::failures().isEmpty()) << DialogService::failures().join(u'\n').toStdString();
        DialogService::reset();
        host_.reset();
        testdb::dropHostDatabase(GetParam(), server_);
    }

    // Opens the category list (not modal), as the host does.
    TF_Categoria_Nota_Entrada* abreLista() {
        ExCategoriaNotaEntradaImpl(false);
        F = F_Categoria_Nota_Entrada;
        E = F->editor();
        return F;
    }

    // Runs `body` once the editor is up (it is modal), then closes it if the body left it open.
    // A body still waiting when its test ends (the editor never opened) is dropped with the test:
    // its timers must not reach this fixture, freed by then, from the next test's event loop.
    void noEditor(std::function<void()> body) {
        auto done = std::make_shared<bool>(false);
        poll([this, body, done, vivo = vivo_] {
            if (!*vivo) return true;
            if (!(E && E->isVisible() && E->IsModal())) return false;
            body();
            *done = true;
            if (E->isVisible()) E->setModalResult(mrCancel);
            return true;
        });
        QTimer::singleShot(30000, [this, done, vivo = vivo_] {
            if (*vivo && !*done && E && E->isVisible()) E->setModalResult(mrCancel);  // never hang the suite
        });
    }

    // Ends every wait of noEditor begun so far (TearDown does it).
    void encerraEsperas() {
        *vivo_ = false;
        vivo_ = std::make_shared<bool>(true);
    }

    // Clicks a tool-bar button of the list and, when it opens the editor, runs `body` inside.
    void clica(SpeedButton* b, std::function<void()> body = {}) {
        if (body) noEditor(std::move(body));
        b->Click();
    }

    // The category's row and the counts of its child rows, as text: equal before and after when
    // nothing was written.
    QString fotoDoBanco(double chave) {
        QString out;
        auto c = host_->openCursor(QStringLiteral("SELECT * FROM NAVIR_MAT.CATEGORIA_NOTA_ENTRADA WHERE SEQUENCIAL_CATEGORIA_ENTRADA = %1").arg(chave), {});
        struct Sink : data::RowSink {
            QString* o;
            void null(int) override { *o += QStringLiteral("|null"); }
            void number(int, double d) override { *o += u'|' + QString::number(d, 'g', 15); }
            void text(int, const char* p, int n) override { *o += u'|' + QString::fromUtf8(p, n); }
            void blob(int, const void*, int n) override { *o += QStringLiteral("|blob%1").arg(n); }
        } s;
        s.o = &out;
        while (c->fetch(s)) out += u'\n';
        for (const char* t : {"NAVIR_MAT.CATEGORIA_ENTRADA_USUARIO", "NAVIR_MAT.CATEGORIA_EXCECAO_UF_CFOP", "NAVIR_MAT.CATEGORIA_ENTRADA_NAT_FRETE",
                              "NAVIR_MAT.CATEGORIA_AJUSTES_EFD"}) {
            const QString tabela = QString::fromUtf8(t);
            out += QStringLiteral("\n%1=%2").arg(tabela).arg(
                scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE SEQUENCIAL_CATEGORIA_ENTRADA = %2").arg(tabela).arg(chave)).toInt());
        }
        return out;
    }

    QVariant scalar(const QString& sql) {
        auto c = host_->openCursor(sql, {});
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
    QVariant coluna(double chave, const QString& column) {
        return scalar(QStringLiteral("SELECT %1 FROM NAVIR_MAT.CATEGORIA_NOTA_ENTRADA WHERE SEQUENCIAL_CATEGORIA_ENTRADA = %2")
                          .arg(column)
                          .arg(chave));
    }
    int categorias() { return scalar(QStringLiteral("SELECT COUNT(*) FROM NAVIR_MAT.CATEGORIA_NOTA_ENTRADA")).toInt(); }

    data::DataSet* Q() const { return F->Q_Categoria; }
    data::Field& campo(const char* name) const { return Q()->FieldByName(QString::fromUtf8(name)); }
    dbctrls::DBCheckBox* box(const char* column) const { return E->checkBox(QString::fromUtf8(column)); }
    QStringList mensagens() const {
        QStringList l;
        for (const ShownDialog& d : DialogService::shown()) l << d.text;
        return l;
    }
    // Renders a widget to a PNG when NAVIR_SCREENSHOT_DIR is set (NAVIR_SCREENSHOT_WIDTH scales it down).
    static void foto(QWidget* w, const QString& name) {
        const QString dir = qEnvironmentVariable("NAVIR_SCREENSHOT_DIR");
        if (dir.isEmpty()) return;
        QDir().mkpath(dir);
        QImage img = w->grab().toImage();
        const int width = qEnvironmentVariableIntValue("NAVIR_SCREENSHOT_WIDTH");
        if (width > 0 && img.width() > width) img = img.scaledToWidth(width, Qt::SmoothTransformation);
        img.save(dir + u'/' + name + QStringLiteral(".png"));
    }

    QString server_;
    std::unique_ptr<data::Connection> host_;
    QStringList errors_;
    bool loaded_ = false;
    std::shared_ptr<bool> vivo_ = std::make_shared<bool>(true);  // false once the test has ended
    TF_Categoria_Nota_Entrada* F = nullptr;
    TF_Categoria_Nota_Entrada_Detalhe* E = nullptr;
};
