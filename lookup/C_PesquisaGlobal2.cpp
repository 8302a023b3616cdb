/*
 * Runs a modal lookup over a SELECT passed to Open, with a panel to search by column, operator and
 * word. Open loads the statement, fills the column list from the result, preselects the search and
 * then shows the dialog through Confirma. The shared lookup functions do the searching and
 * sorting, while this form wires its buttons, menus and keys to them.
 */
#include "C_PesquisaGlobal2.h"
#include "LookupForm.h"
#include <QKeyEvent>
#include "i18n/Tr.h"

QPointer<TF_PesquisaGlobal2> F_PesquisaGlobal2;

TF_PesquisaGlobal2::TF_PesquisaGlobal2(QWidget* parent) : FormBase(parent) {
    lookup::MontaTopo(this, QStringLiteral("F_PesquisaGlobal2"), 600);

    // The order of this list is part of the interface: DefaultOperator 1 means "Contendo" here,
    // whereas TF_PesquisaGlobal5 starts its list with "Iniciado".
    QGridLayout* search = lookup::MontaPainelColunas(
        this, QStringList{Navir::tr("Contendo"), Navir::tr("Iniciado"), Navir::tr("Finalizado")} +
                  lookup::Comparacoes);
    B_Pesquisa = lookup::BotaoPesquisar(this);
    search->addWidget(B_Pesquisa, 0, 3);
    lookup::MontaModos(this, search);

    lookup::MontaGrade(this);
    // the form's menu (also the grid's, whose right click reaches the form) answers anywhere
    lookup::MontaMenu(this, this, Navir::tr("&Pesquisar"), B_Pesquisa);
    Localizar1 = lookup::MontaMenuBusca(this, Panel1, QStringLiteral("Localizar1"), Navir::tr("&Localizar"),
                                        B_Pesquisa);
}

QVariant TF_PesquisaGlobal2::Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator,
                                  pgStyle Style) {
    lookup::FechaAoSair closing(Query);
    lookup::PalavraDaConsulta(Word_Search, ultimaConsulta_, SQL);
    if (lookup::AbreConsulta(this, SQL, {}, B_Pesquisa, Style)) {
        // The list must be filled before an entry can be selected. Both defaults count from 1, so
        // a DefaultField of 2 selects index 1.
        lookup::ListaCampos(ComboBox1, Query->fieldNames());
        ComboBox1->setCurrentIndex(DefaultField - 1);
        ComboBox2->setCurrentIndex(DefaultOperator - 1);
    }
    return lookup::Confirma(this, ResultField);
}

QString TF_PesquisaGlobal2::Predicado(const QString& operador, const QString& valor) const {
    return lookup::Predicado(operador, valor);
}

void TF_PesquisaGlobal2::FormShow() {
    FormBase::FormShow();
    // isVisibleTo asks whether the field would show once the form does, so the answer does not
    // depend on the form being on screen yet.
    if (Word_Search->isVisibleTo(this) && Word_Search->isEnabled()) {
        Word_Search->setFocus();
        Word_Search->selectAll();  // a word kept from the same lookup is replaced by typing
    }
    else DBGrid1->setFocus();
}

void TF_PesquisaGlobal2::B_PesquisaClick() { lookup::PesquisaColuna(this); }

void TF_PesquisaGlobal2::DBGrid1TitleClick(int column) { lookup::OrdenaPorColuna(Query, DBGrid1, column); }

void TF_PesquisaGlobal2::DBGrid1DblClick() { B_OK->Click(); }

void TF_PesquisaGlobal2::FormKeyDown(QKeyEvent* event, bool& handled) {
    // The base class goes first; a key it has handled must not also start a search or confirm a
    // row.
    FormBase::FormKeyDown(event, handled);
    if (handled || !isEnterKey(event)) return;
    // the menus take Enter first; these answer when a key reaches the controls anyway
    if (focusWidget() == Word_Search) {
        B_Pesquisa->Click();
        handled = true;
    } else if (focusWidget() == DBGrid1) {
        B_OK->Click();
        handled = true;
    }
}

bool TF_PesquisaGlobal2::eventFilter(QObject* watched, QEvent* event) {
    // A true result ends the event here: neither FormBase nor the watched control sees it.
    if (shortcuts_.filter(this, watched, event)) return true;
    return FormBase::eventFilter(watched, event);
}
