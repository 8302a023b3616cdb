#include "EditorFixture.h"
#include "dbctrls/GridViews.h"
#include "errors/U_Erro.h"
#include "errors/U_ProcessarContabilizacaoInconsistencia.h"
#include "report/Report.h"
#include "ui/MenuItem.h"
#include "ui/PopupMenu.h"
#include "ui/SpeedButton.h"
#include <QClipboard>
#include <QContextMenuEvent>
#include <QPlainTextEdit>
#include <QProcess>

namespace {

// Pictures of the screens, for looking at them: NAVIR_SCREENSHOT_DIR=<dir>.
void screenshot(const QImage& img, const QString& name) {
    const QString dir = qEnvironmentVariable("NAVIR_SCREENSHOT_DIR");
    if (!dir.isEmpty()) img.save(dir + u'/' + name + QStringLiteral(".png"));
}

class ErrorTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        F_Erro = app_->createForm<TF_Erro>();
        app_->setExceptionHandler([](QObject* s, const std::exception& e) { F_Erro->Translate(s, e); });
        exec("BEGIN NAVIR.PKG_NAVIR.SET_EMPRESA(1); END;");
        exec("INSERT INTO NAVIR_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'Navir Comércio Ltda')");
    }
    int inconsistencies() {
        auto c = conn_->openCursor(QStringLiteral("SELECT COUNT(*) FROM NAVIR_FIS.INCONSISTENCIA_CONTABILIZACAO"), {});
        struct S : data::RowSink {
            int n = -1;
            void null(int) override {}
            void number(int, double d) override { n = int(d); }
            void text(int, const char*, int) override {}
            void blob(int, const void*, int) override {}
        } s;
        c->fetch(s);
        return s.n;
    }
    void registra(int n, const QString& descricao = QStringLiteral("Conta sem centro de custo")) {
        for (int i = 0; i < n; ++i)
            conn_->execute(QStringLiteral("BEGIN NAVIR_FIS.PKG_INCONSISTENCIA_CONTABIL.REGISTRA_INCONSISTENCIA(1, TO_DATE(:d,'YYYY-MM-DD'), :c, :e, 'DOC', :t); END;"),
                           {{QStringLiteral("d"), QStringLiteral("2026-02-%1").arg(1 + i % 28, 2, 10, QLatin1Char('0'))},
                            {QStringLiteral("c"), double(i + 1)},
                            {QStringLiteral("e"), i % 2 ? QStringLiteral("NFE") : QStringLiteral("CTE")},
                            {QStringLiteral("t"), descricao}});
    }
};

} // namespace

TEST_F(ErrorTest, ShowsTheHostTranslationAndKeepsTheRawTextForCopying) {
    QString shownText;
    whenShown([&] {
        shownText = F_Erro->Memo1->toPlainText();
        screenshot(F_Erro->grab().toImage(), QStringLiteral("erro"));
        F_Erro->SpeedButton1->Click();
    });
    app_->handleException(nullptr, data::DatabaseError(QStringLiteral("ORA-20001: Primeira linha\nSegunda linha\nORA-06512: at line 3")));
    EXPECT_EQ(shownText, QStringLiteral("Primeira linha\nSegunda linha"));
    EXPECT_EQ(F_Erro->Memo1->document()->blockCount(), 2);
    EXPECT_FALSE(F_Erro->isVisible());
    // a second error replaces both texts; Enter in the pop-up menu closes like OK
    whenShown([&] {
        shownText = F_Erro->Memo1->toPlainText();
        F_Erro->Fechar1->Click();
    });
    app_->handleException(nullptr, data::DatabaseError(QStringLiteral("ORA-00001: UNIQUE constraint failed: NAVIR.TESTE.ID")));
    EXPECT_EQ(shownText, QStringLiteral("Registro já cadastrado: a chave informada já existe."));
    EXPECT_EQ(F_Erro->Fechar1->shortcut(), QKeySequence(Qt::Key_Return));
    F_Erro->Copiarinformaestcnicas1Click();
    EXPECT_EQ(QApplication::clipboard()->text(),
              QStringLiteral("****** Mensagem Exibida ******\nRegistro já cadastrado: a chave informada já existe.\n\n"
                             "****** Mensagem Técnica ******\nORA-00001: UNIQUE constraint failed: NAVIR.TESTE.ID\n"));
    // the marker only in lower case takes the normal path
    whenShown([&] { F_Erro->SpeedButton1->Click(); });
    app_->handleException(nullptr, data::DatabaseError(QStringLiteral("ORA-20100: ctb_online falhou")));
    EXPECT_EQ(F_Erro->sMensagemTecnica, QStringLiteral("ORA-20100: ctb_online falhou"));
    // a silent abort never reaches it
    app_->handleException(nullptr, Abort());
    EXPECT_EQ(F_Erro->sMensagemTecnica, QStringLiteral("ORA-20100: ctb_online falhou"));
}

TEST_F(ErrorTest, AccountingErrorsShowTheInconsistencyListInstead) {
    registra(3);
    int rows = -1;
    QString footer;
    when([] { return F_ProcessarContabilizacaoInconsistencia && F_ProcessarContabilizacaoInconsistencia->isVisible(); }, [&] {
        auto* list = F_ProcessarContabilizacaoInconsistencia.data();
        rows = list->Q_Inconsistencia->RecordCount();
        footer = list->cxGrid1DBTableView1->FooterText(list->cxGrid1DBTableView1->column(0));
        list->B_Sair->Click();
    });
    const QString before = F_Erro->sMensagemTecnica;
    app_->handleException(nullptr, data::DatabaseError(QStringLiteral("ORA-20500: CTB_ONLINE - lançamento recusado")));
    EXPECT_EQ(rows, 3);
    EXPECT_EQ(footer, QStringLiteral("Total:3"));
    EXPECT_EQ(F_Erro->sMensagemTecnica, before);  // the dialog is not used
    EXPECT_FALSE(F_Erro->isVisible());
    EXPECT_EQ(inconsistencies(), 0);  // cleaned up afterwards
    // nothing collected: nothing shown at all
    app_->handleException(nullptr, data::DatabaseError(QStringLiteral("ORA-20500: CTB_ONLINE")));
    EXPECT_EQ(inconsistencies(), 0);
    EXPECT_TRUE(DialogService::shown().isEmpty());
}

TEST_F(ErrorTest, InconsistencyListGridAndPrintedReport) {
    registra(1233);
    registra(1, QString(600, u'x').replace(100, 1, QStringLiteral(" ")));
    conn_->execute(QStringLiteral("BEGIN NAVIR_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia; END;"), {});
    exec("UPDATE NAVIR.RELOGIO_SERVIDOR SET HORA_FIXA = TO_DATE('2026-03-10 10:00:00','YYYY-MM-DD HH24:MI:SS')");
    auto* list = app_->createForm<TF_ProcessarContabilizacaoInconsistencia>();
    EXPECT_EQ(list->sEmpresaContabil, QStringLiteral("NAVIR COMÉRCIO LTDA"));
    EXPECT_EQ(list->sPeriodoContabil, QStringLiteral("10/03/2026 a 10/03/2026"));
    list->Q_Inconsistencia->Open();
    list->Show();
    // the view fetches what it shows once it has laid out; on a loaded machine that takes a while
    for (int i = 0; i < 100 && list->cxGrid1DBTableView1->model()->rowCount() <= 20; ++i) QTest::qWait(50);
    EXPECT_GT(list->cxGrid1DBTableView1->model()->rowCount(), 20);
    screenshot(list->grab().toImage(), QStringLiteral("inconsistencias"));
    EXPECT_EQ(list->cxGrid1DBTableView1->FooterText(list->cxGrid1DBTableView1->column(0)), QStringLiteral("Total:1.234"));
    // sorted by date then kind; the grid's description is cut at 250, the report prints it whole
    auto& q = *list->Q_Inconsistencia;
    QString lastKey;
    bool sorted = true;
    int longest = 0;
    for (q.First(); !q.Eof(); q.Next()) {
        const QString key = q.FieldByName(QStringLiteral("DATA")).AsDateTime().toString(Qt::ISODate) + q.FieldByName(QStringLiteral("ESPECIE")).AsString();
        sorted = sorted && key >= lastKey;
        lastKey = key;
        longest = std::max<int>(longest, q.FieldByName(QStringLiteral("DESCRICAO")).AsString().size());
    }
    EXPECT_TRUE(sorted);
    EXPECT_EQ(longest, 250);

    QTemporaryDir out;
    const QString pdf = out.filePath(QStringLiteral("inconsistencias.pdf"));
    qputenv("NAVIR_PRINTER_PDF", pdf.toUtf8());
    list->B_Imprime->Click();
    qunsetenv("NAVIR_PRINTER_PDF");
    EXPECT_EQ(list->lastPrintTarget(), pdf);
    const report::RenderResult& r = list->Relatorio->lastRender();
    ASSERT_GT(r.pageCount(), 10);
    screenshot(list->Relatorio->renderPage(0, 80), QStringLiteral("inconsistencias_relatorio"));
    const QString page1 = r.pages[0].plainText();
    EXPECT_TRUE(page1.contains(QStringLiteral("Relação Inconsistências Contabilização")));
    EXPECT_TRUE(page1.contains(QStringLiteral("NAVIR COMÉRCIO LTDA")));
    EXPECT_TRUE(page1.contains(QStringLiteral("10/03/2026 a 10/03/2026")));
    EXPECT_TRUE(page1.contains(QStringLiteral("Pag.: 1")));
    EXPECT_TRUE(page1.contains(QStringLiteral("Navir - Sistemas Corporativos - RB")));
    QString all;
    for (const auto& p : r.pages) all += p.plainText();
    EXPECT_EQ(all.count(u'x'), 599);  // the 600-character text printed whole, wrapped
    // the PDF holds the text too
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(pdftotext.waitForFinished(20000));
    EXPECT_TRUE(QString::fromUtf8(pdftotext.readAllStandardOutput()).contains(QStringLiteral("Relação Inconsistências Contabilização")));
    list->Free();
}

// Enter pressed as a key while the memo's pop-up menu is open closes the dialog like OK.
TEST_F(ErrorTest, EnterOnTheOpenPopUpMenuClosesTheDialog) {
    QObject scope;  // ends the timers below with the test
    bool menuOpen = false, closedByKey = true;
    QTimer poll;
    poll.setInterval(5);
    int step = 0;
    QObject::connect(&poll, &QTimer::timeout, &scope, [&] {
        if (step == 0 && F_Erro->isVisible() && QApplication::activeWindow()) {
            step = 1;
            F_Erro->Memo1->setFocus();
            const QPoint at = F_Erro->Memo1->rect().center();
            QContextMenuEvent ev(QContextMenuEvent::Keyboard, at, F_Erro->Memo1->mapToGlobal(at));
            QApplication::sendEvent(F_Erro->Memo1, &ev);
        } else if (step == 1 && QApplication::activePopupWidget()) {
            step = 2;
            menuOpen = QApplication::activePopupWidget() == F_Erro->PopupMenu1;
            QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Return);
            // should the key not have closed it, close it so that the test ends
            QTimer::singleShot(1000, &scope, [&] {
                if (!F_Erro->isVisible()) return;
                closedByKey = false;
                if (QWidget* p = QApplication::activePopupWidget()) p->close();
                F_Erro->SpeedButton1Click();
            });
        }
    });
    poll.start();
    app_->handleException(nullptr, data::DatabaseError(QStringLiteral("ORA-20001: Uma mensagem")));
    poll.stop();
    EXPECT_TRUE(menuOpen);
    EXPECT_TRUE(closedByKey);
    EXPECT_FALSE(F_Erro->isVisible());
    EXPECT_EQ(F_Erro->ModalResult(), mrOk);
}

// A translation query that fails: that error leaves the handler, the dialog is not shown and the
// query does not stay behind.
TEST_F(ErrorTest, AFailingTranslationLeavesTheHandlerWithoutTheDialog) {
    const QString memoBefore = F_Erro->Memo1->toPlainText();
    db_->setHandle(nullptr);  // the connection is gone; an own login finds no server
    db_->setParams({QStringLiteral("SERVER NAME=/nao/existe.db")});
    QObject scope;
    bool shown = false;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, &scope, [&] {
        if (!F_Erro->isVisible()) return;
        shown = true;
        F_Erro->SpeedButton1Click();
    });
    poll.start();
    EXPECT_THROW(app_->handleException(nullptr, data::DatabaseError(QStringLiteral("ORA-20001: Original"))), data::DatabaseError);
    QCoreApplication::processEvents();
    EXPECT_FALSE(shown);
    EXPECT_EQ(F_Erro->sMensagemTecnica, QStringLiteral("ORA-20001: Original"));
    EXPECT_EQ(F_Erro->Memo1->toPlainText(), memoBefore);
    EXPECT_TRUE(F_Erro->findChildren<data::DataSet*>().isEmpty());
    db_->setHandle(conn_.get());
}

// The inconsistency list whose creation fails (the company cannot be read): no nested error, no
// list with a blank company; the clean-up still runs and the error leaves the handler.
TEST_F(ErrorTest, AFailingListCreationStillCleansUpAndLeavesTheHandler) {
    registra(2);
    exec("ALTER TABLE NAVIR_FIS.EMPRESA RENAME TO EMPRESA_OUTRA");
    QObject scope;
    int nested = 0, lists = 0;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, &scope, [&] {
        if (F_Erro->isVisible()) {
            ++nested;
            F_Erro->SpeedButton1Click();
        }
        if (F_ProcessarContabilizacaoInconsistencia && F_ProcessarContabilizacaoInconsistencia->isVisible()) {
            ++lists;
            F_ProcessarContabilizacaoInconsistencia->B_Sair->Click();
        }
    });
    poll.start();
    EXPECT_THROW(app_->handleException(nullptr, data::DatabaseError(QStringLiteral("ORA-20500: CTB_ONLINE - lançamento recusado"))),
                 data::DatabaseError);
    poll.stop();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(nested, 0);
    EXPECT_EQ(lists, 0);
    EXPECT_EQ(inconsistencies(), 0);  // cleaned up
    EXPECT_TRUE(F_ProcessarContabilizacaoInconsistencia.isNull());
    bool left = false;
    for (QObject* o : app_->owned()) left = left || qobject_cast<TF_ProcessarContabilizacaoInconsistencia*>(o);
    EXPECT_FALSE(left);
    EXPECT_TRUE(DialogService::shown().isEmpty());
}
