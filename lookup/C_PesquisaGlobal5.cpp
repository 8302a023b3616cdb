/*
 * Runs a modal lookup like a column search, but confirms by itself when a search leaves exactly
 * one row. Open loads the statement, prepares the column list without ROWID and records in Tag
 * whether there is a search panel, which FormShow reads to place the focus. Each opening of the
 * query hides ROWID again through QueryAfterOpen. B_LocalizaClick searches and then decides
 * between no row, one row and several.
 */
#include "C_PesquisaGlobal5.h"
#include "LookupForm.h"
#include "ui/Abort.h"
#include <QKeyEvent>
#include "i18n/Tr.h"

QPointer<TF_PesquisaGlobal5> F_PesquisaGlobal5;

TF_PesquisaGlobal5::TF_PesquisaGlobal5(QWidget* parent) : FormBase(parent) {
    lookup::MontaTopo(this, QStringLiteral("F_PesquisaGlobal5"), 600);
    // Attached before any statement is opened, so the first result already has its ROWID hidden.
    Query->AfterOpen = [this](data::DataSet&) { QueryAfterOpen(); };
    B_Localiza = Panel_ToolBar->addButton(QStringLiteral("B_Localiza"), Navir::tr("&Localizar"),
                                          Navir::tr("Localiza um registro"));
    B_Localiza->setEnabled(false);
    B_Localiza->OnClick = [this] { B_LocalizaClick(); };

    QGridLayout* search = lookup::MontaPainelColunas(
        this, QStringList{Navir::tr("Iniciado"), Navir::tr("Finalizado"), Navir::tr("Contendo")} +
                  lookup::Comparacoes);
    // Qt does not support exceptions leaving a slot, so the handler runs under guard.
    connect(Word_Search, &QLineEdit::textChanged, this, [this] { ModuleApplication::guard(this, [this] { Word_SearchChange(); }); });
    lookup::MontaModos(this, search);

    lookup::MontaGrade(this);
    // the form's menu (also the grid's, whose right click reaches the form) answers anywhere
    lookup::MontaMenu(this, this, Navir::tr("&Localizar"), B_Localiza);
    Localizar1 = lookup::MontaMenuBusca(this, Word_Search, QStringLiteral("Localizar1"), Navir::tr("Localizar"),
                                        B_Localiza);
}

QVariant TF_PesquisaGlobal5::Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator,
                                  pgStyle Style, const QString& OrderField) {
    lookup::FechaAoSair closing(Query);
    lookup::PalavraDaConsulta(Word_Search, ultimaConsulta_, SQL);
    QStringList sort;
    if (!OrderField.isEmpty()) sort << QStringLiteral("ORDER BY ") + lookup::NomeEntreAspas(OrderField.trimmed());
    if (lookup::AbreConsulta(this, SQL, sort, B_Localiza, Style)) {
        const QStringList names = Query->fieldNames();
        int rowid = -1;
        // The position found here is used as an index into ComboBox1, which works only while the
        // list holds the names in result order.
        for (int i = 0; i < names.size(); ++i)
            if (names[i].toUpper() == QLatin1String("ROWID")) rowid = i;
        lookup::ListaCampos(ComboBox1, names);
        // DefaultField counts the ROWID column, which then leaves the list
        ComboBox1->setCurrentIndex(DefaultField - 1);
        if (rowid >= 0) {
            // For ROWID, CODIGO, NOME and a DefaultField of 2, CODIGO is selected and stays so
            // after the removal. With 1 the selection was ROWID itself; Qt would move it to a
            // neighbour, so it is cleared instead.
            const bool wasSelected = ComboBox1->currentIndex() == rowid;
            ComboBox1->removeItem(rowid);
            if (wasSelected) ComboBox1->setCurrentIndex(-1);
        }
        ComboBox2->setCurrentIndex(DefaultOperator - 1);
        Tag = 1;
    } else {
        Tag = 0;
    }
    // Tag must be set by now, because showing the dialog runs FormShow.
    return lookup::Confirma(this, ResultField);
}

QString TF_PesquisaGlobal5::Predicado(const QString& operador, const QString& valor) const {
    return lookup::Predicado(operador, valor);
}

void TF_PesquisaGlobal5::FormShow() {
    FormBase::FormShow();
    if (Tag == 1) {
        Word_Search->setFocus();
        Word_Search->selectAll();
    } else {
        DBGrid1->setFocus();
    }
}

void TF_PesquisaGlobal5::QueryAfterOpen() {
    // Only the visibility changes: the field stays in the row, so ResultField still counts it.
    for (int i = 0; i < Query->FieldCount(); ++i)
        if (Query->Fields(i).FieldName().toUpper() == QLatin1String("ROWID")) Query->Fields(i).setVisible(false);
}

void TF_PesquisaGlobal5::Word_SearchChange() { B_Localiza->setEnabled(!Word_Search->text().isEmpty()); }

void TF_PesquisaGlobal5::B_LocalizaClick() {
    lookup::PesquisaColuna(this);  // the hourglass ends with the search, before the hits are counted
    if (Query->IsEmpty()) return;
    // One step beyond the first row tells one hit from several without counting them. With a
    // single row Next reaches the end and OK takes that row.
    Query->First();
    Query->Next();
    if (!Query->Eof()) {
        // several hits: the user picks one, starting from the first
        Query->First();
        // Leaves the handler without reaching the OK click, so the dialog stays open.
        throw Abort();
    }
    B_OK->Click();
}

void TF_PesquisaGlobal5::DBGrid1TitleClick(int column) { lookup::OrdenaPorColuna(Query, DBGrid1, column); }

void TF_PesquisaGlobal5::DBGrid1DblClick() { B_OK->Click(); }

void TF_PesquisaGlobal5::FormKeyDown(QKeyEvent* event, bool& handled) {
    FormBase::FormKeyDown(event, handled);
    if (handled || !isEnterKey(event)) return;
    // the menus take Enter first; this answers when a key reaches the word field anyway
    if (focusWidget() == Word_Search) {
        B_Localiza->Click();
        handled = true;
    }
}

bool TF_PesquisaGlobal5::eventFilter(QObject* watched, QEvent* event) {
    if (shortcuts_.filter(this, watched, event)) return true;
    return FormBase::eventFilter(watched, event);
}
