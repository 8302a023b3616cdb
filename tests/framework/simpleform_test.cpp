/*
 * Checks the keys of a simple form: Enter moves from one line edit to the next but leaves the
 * focus in a table view, and Esc closes the form, which lets ShowModal return.
 */
#include "EditorFixture.h"
#include "framework/C_Form5.h"
#include "ui/SpeedButton.h"
#include <QLayout>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

TEST_F(EditorTest, SimpleFormEscClosesAndEnterMovesOn) {
    auto* f = app_->createForm<TF_Single_Form5>();
    auto* a = new QLineEdit(f);
    auto* b = new QLineEdit(f);
    auto* view = new QTableView(f);
    f->layout()->addWidget(a);
    f->layout()->addWidget(b);
    f->layout()->addWidget(view);
    bool enterReachedView = false;
    whenShown([&] {
        a->setFocus();
        QTest::keyClick(a, Qt::Key_Return);
        EXPECT_TRUE(b->hasFocus());
        view->setFocus();
        view->installEventFilter(f);
        QTest::keyClick(view, Qt::Key_Return);
        enterReachedView = view->hasFocus();
        // Without this key the form would stay open and ShowModal would not return.
        QTest::keyClick(b, Qt::Key_Escape);
    });
    f->ShowModal();
    EXPECT_TRUE(enterReachedView);
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(f->B_Sair->text(), QStringLiteral("&Sair"));
}
