/*
 * Runs a modal lookup over a statement the caller has already put in Query and returns one column
 * of the confirmed row. Open shows the form, FormShow prepares the search word and opens the
 * query, and each later search binds a new word and reopens it. WordSearch and ResultField must be
 * set before Open, because both are read during that call. The confirmed row is copied into
 * Results, which stays readable after the query is closed.
 */
#include "C_PesquisaGlobal.h"
#include "LookupForm.h"
#include "OrdenaGrid.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include "i18n/Tr.h"

QPointer<TF_PesquisaGlobal> F_PesquisaGlobal;

TF_PesquisaGlobal::TF_PesquisaGlobal(QWidget* parent) : FormBase(parent) {
    lookup::MontaTopo(this, QStringLiteral("F_PesquisaGlobal"), 560);

    QGridLayout* search = lookup::MontaPainel(this, 10);
    Label1 = new QLabel(Navir::tr("Modo de Pesquisa:"), Panel1);
    Label1->setObjectName(QStringLiteral("Label1"));
    RadioButton1 = new QRadioButton(Navir::tr("Conteúdo"), Panel1);
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    RadioButton1->setToolTip(Navir::tr("Considera o conteúdo do campo para executar a pesquisa"));
    // The three buttons exclude one another because they share the parent Panel1. Starting with
    // one checked means setWordSearchParam can treat "neither of the first two" as the third mode.
    RadioButton1->setChecked(true);
    RadioButton2 = new QRadioButton(Navir::tr("Iniciado por"), Panel1);
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    RadioButton2->setToolTip(Navir::tr("Considera o início do campo para executar a pesquisa"));
    RadioButton3 = new QRadioButton(Navir::tr("Finalizado por"), Panel1);
    RadioButton3->setObjectName(QStringLiteral("RadioButton3"));
    RadioButton3->setToolTip(Navir::tr("Considera o final do campo para executar a pesquisa"));
    auto* modes = new QHBoxLayout;
    modes->setSpacing(12);
    modes->addWidget(Label1);
    modes->addWidget(RadioButton1);
    modes->addWidget(RadioButton2);
    modes->addWidget(RadioButton3);
    modes->addStretch(1);
    search->addLayout(modes, 0, 0, 1, 2);
    Word_Search = new QLineEdit(Panel1);
    Word_Search->setObjectName(QStringLiteral("Word_Search"));
    search->addWidget(Word_Search, 1, 0);
    B_Pesquisa = lookup::BotaoPesquisar(this);
    search->addWidget(B_Pesquisa, 1, 1);
    search->setColumnStretch(0, 1);

    // DBGrid1 is null until the grid is built, and the menu below is attached to it, so this order
    // matters.
    lookup::MontaGrade(this);
    // the grid's menu answers its keys only while the grid has the focus
    lookup::MontaMenu(this, DBGrid1, Navir::tr("&Pesquisar"), B_Pesquisa);
    Pesquisar2 = lookup::MontaMenuBusca(this, Panel1, QStringLiteral("Pesquisar2"), Navir::tr("&Localizar"),
                                        B_Pesquisa);
}

QVariant TF_PesquisaGlobal::Open() {
    lookup::FechaAoSair closing(Query);
    // A cancel returns a null value and leaves Results as the last confirmed lookup filled it.
    if (ShowModal() != mrOk) return {};
    Results.resize(Query->FieldCount());
    for (int i = 0; i < Query->FieldCount(); ++i) Results[i] = Query->Fields(i).Value();
    // ResultField counts from 1 and Fields from 0. The value is read before the guard declared at
    // the top is destroyed.
    return Query->Fields(ResultField - 1).Value();
}

// An index outside the row, or a call before any confirmed lookup, gives a null value instead of
// failing.
QVariant TF_PesquisaGlobal::GetResults(int index) const { return Results.value(index - 1); }

void TF_PesquisaGlobal::setWordSearchParam() {
    // For "abc " the three modes give "%ABC%", "ABC%" and "%ABC". An empty word leaves only the
    // wildcards.
    const QString word = Word_Search->text().toUpper().trimmed();
    QString value;
    if (RadioButton1->isChecked()) value = u'%' + word + u'%';
    else if (RadioButton2->isChecked()) value = word + u'%';
    else value = u'%' + word;
    Query->ParamByName(QStringLiteral("WordSearch")).setAsString(value);
}

void TF_PesquisaGlobal::FormShow() {
    FormBase::FormShow();
    // Without WordSearch the parameter is never touched here, so the statement need not contain
    // :WordSearch.
    Pesquisar1->setEnabled(WordSearch);
    Word_Search->clear();
    if (WordSearch) {
        Panel1->show();
        Word_Search->setFocus();
        setWordSearchParam();
    } else {
        Panel1->hide();
        DBGrid1->setFocus();
    }
    // Reopening makes the query run with the parameter value just set.
    Query->Close();
    Query->Open();
}

void TF_PesquisaGlobal::B_PesquisaClick() {
    setWordSearchParam();
    Query->Close();
    Query->Open();
}

void TF_PesquisaGlobal::DBGrid1TitleClick(int column) { OrdenaGrid(DBGrid1, column); }

void TF_PesquisaGlobal::DBGrid1DblClick() { B_OK->Click(); }
