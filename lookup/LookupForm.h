#pragma once
// Building blocks of the three lookup dialogs. The dialogs stay separate classes, each derived
// from the form class alone; these build the parts that they share and fill the members that
// all of them name alike (Query, DataSource1, B_OK, Panel1, DBGrid1, PopupMenu1, ...).
#include "lookup/LookupShared.h"
#include "lookup/pgStyle.h"
#include "data/DataSet.h"
#include "grid/DataGrid.h"
#include "ui/MenuItem.h"
#include "ui/ModuleApplication.h"
#include "ui/PopupMenu.h"
#include "ui/ScreenCursor.h"
#include "ui/SpeedButton.h"
#include "ui/ToolBarPanel.h"
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QRadioButton>
#include <QStringList>
#include <functional>
#include "i18n/Tr.h"

namespace lookup {

// The form's name and caption, `Query` on the alias "Data_Base" feeding `DataSource1`, and the
// white tool bar with `B_OK` and `B_Cancela`, which end the modal show.
template <class Form>
void MontaTopo(Form* f, const QString& name, int width) {
    f->setObjectName(name);
    f->setWindowTitle(Navir::tr("Pesquisa "));
    f->resize(width, 400);

    f->Query = new data::Query(f);
    f->Query->setObjectName(QStringLiteral("Query"));
    f->Query->setDatabaseName(QStringLiteral("Data_Base"));
    f->DataSource1 = new data::DataSource(f);
    f->DataSource1->setObjectName(QStringLiteral("DataSource1"));
    f->DataSource1->setDataSet(f->Query);

    f->Panel_ToolBar = new ToolBarPanel(f);
    f->B_OK = f->Panel_ToolBar->addButton(QStringLiteral("B_OK"), QStringLiteral("&OK"), QString());
    f->B_OK->OnClick = [f] { f->setModalResult(mrOk); };
    f->B_Cancela = f->Panel_ToolBar->addButton(QStringLiteral("B_Cancela"), Navir::tr("&Cancela"), QString());
    f->B_Cancela->OnClick = [f] { f->setModalResult(mrCancel); };
}

// `Panel1`, the search panel under the tool bar; the dialog lays its controls out in the
// returned grid.
template <class Form>
QGridLayout* MontaPainel(Form* f, int horizontalSpacing) {
    f->Panel1 = new QWidget(f);
    f->Panel1->setObjectName(QStringLiteral("Panel1"));
    auto* search = new QGridLayout(f->Panel1);
    search->setContentsMargins(8, 6, 8, 6);
    search->setHorizontalSpacing(horizontalSpacing);
    search->setVerticalSpacing(4);
    f->layout()->addWidget(f->Panel1);
    return search;
}

// `B_Pesquisa` "&Pesquisar" on the search panel; the dialog places it in the panel's grid.
template <class Form>
SpeedButton* BotaoPesquisar(Form* f) {
    auto* button = new SpeedButton(QStringLiteral("B_Pesquisa"), Navir::tr("&Pesquisar"), QString(), f->Panel1);
    button->setMinimumWidth(80);
    button->OnClick = [f] { f->B_PesquisaClick(); };
    return button;
}

// Search panel of the dialogs that search by column: `ComboBox1` (the result's fields),
// `ComboBox2` (the operators, in the dialog's own order) and `Word_Search` on the first row.
// The dialog may add a column to that row before the case modes go below (MontaModos).
template <class Form>
QGridLayout* MontaPainelColunas(Form* f, const QStringList& operadores) {
    QGridLayout* search = MontaPainel(f, 6);
    f->ComboBox1 = new QComboBox(f->Panel1);
    f->ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    f->ComboBox1->setMinimumWidth(140);
    f->ComboBox1->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    search->addWidget(f->ComboBox1, 0, 0);
    f->ComboBox2 = new QComboBox(f->Panel1);
    f->ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    f->ComboBox2->addItems(operadores);
    search->addWidget(f->ComboBox2, 0, 1);
    f->Word_Search = new QLineEdit(f->Panel1);
    f->Word_Search->setObjectName(QStringLiteral("Word_Search"));
    search->addWidget(f->Word_Search, 0, 2);
    search->setColumnStretch(2, 1);
    return search;
}

// The case-mode radios, "&Maiúsculas" selected, on a row of their own across the whole panel.
template <class Form>
void MontaModos(Form* f, QGridLayout* search) {
    f->RadioMaiuscula = new QRadioButton(Navir::tr("&Maiúsculas"), f->Panel1);
    f->RadioMaiuscula->setObjectName(QStringLiteral("RadioMaiuscula"));
    f->RadioMaiuscula->setChecked(true);
    f->RadioMinuscula = new QRadioButton(Navir::tr("Mi&núsculas"), f->Panel1);
    f->RadioMinuscula->setObjectName(QStringLiteral("RadioMinuscula"));
    f->RadioIdentico = new QRadioButton(Navir::tr("&Idêntico"), f->Panel1);
    f->RadioIdentico->setObjectName(QStringLiteral("RadioIdentico"));
    auto* modes = new QHBoxLayout;
    modes->setSpacing(12);
    modes->addWidget(f->RadioMaiuscula);
    modes->addWidget(f->RadioMinuscula);
    modes->addWidget(f->RadioIdentico);
    modes->addStretch(1);
    search->addLayout(modes, 1, 0, 1, search->columnCount());
}

// `DBGrid1` under the panel: one column per result field, bold titles, columns fitted to the
// rows, title click and double click bound to the dialog's handlers.
template <class Form>
void MontaGrade(Form* f) {
    f->DBGrid1 = new grid::DBGrid(f);
    f->DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    QFont titles = f->DBGrid1->horizontalHeader()->font();
    titles.setBold(true);
    f->DBGrid1->horizontalHeader()->setFont(titles);
    f->DBGrid1->setDataSource(f->DataSource1);
    AjustaColunas(f->DBGrid1);
    // the grid calls these straight from Qt: they run as guarded handlers
    f->DBGrid1->OnTitleClick = [f](int column) { ModuleApplication::guard(f, [&] { f->DBGrid1TitleClick(column); }); };
    f->DBGrid1->OnDblClick = [f] { ModuleApplication::guard(f, [&] { f->DBGrid1DblClick(); }); };
    f->layout()->addWidget(f->DBGrid1);
}

// `PopupMenu1` on `alvo`: `Pesquisar1` (F3) clicks the search button, `OK1` (Enter) clicks
// `B_OK` and `Cancela1` (Esc) clicks `B_Cancela`.
// `pesquisa` runs the search itself: a key searches even while the button is disabled (an empty
// word lists every row again).
template <class Form>
void MontaMenu(Form* f, QWidget* alvo, const QString& pesquisarCaption, std::function<void()> pesquisa) {
    f->PopupMenu1 = new PopupMenu(QStringLiteral("PopupMenu1"), f);
    f->PopupMenu1->attachTo(alvo);
    f->Pesquisar1 = f->PopupMenu1->addItem(QStringLiteral("Pesquisar1"), pesquisarCaption, QKeySequence(Qt::Key_F3),
                                           std::move(pesquisa));
    f->OK1 = f->PopupMenu1->addItem(QStringLiteral("OK1"), QStringLiteral("OK"), QKeySequence(Qt::Key_Return),
                                    [f] { f->B_OK->Click(); });
    f->Cancela1 = f->PopupMenu1->addItem(QStringLiteral("Cancela1"), Navir::tr("Cancela"),
                                         QKeySequence(Qt::Key_Escape), [f] { f->B_Cancela->Click(); });
}

template <class Form>
void MontaMenu(Form* f, QWidget* alvo, const QString& pesquisarCaption, SpeedButton* busca) {
    MontaMenu(f, alvo, pesquisarCaption, std::function<void()>([busca] { busca->Click(); }));
}

// `PopupMenu2` on `alvo` with its one Enter item, which searches and then moves the focus to
// the grid. A search that ends silently (several hits in F_PesquisaGlobal5) leaves the focus
// where it was.
template <class Form>
MenuItem* MontaMenuBusca(Form* f, QWidget* alvo, const QString& name, const QString& caption,
                         std::function<void()> pesquisa, QWidget* grade) {
    f->PopupMenu2 = new PopupMenu(QStringLiteral("PopupMenu2"), f);
    f->PopupMenu2->attachTo(alvo);
    return f->PopupMenu2->addItem(name, caption, QKeySequence(Qt::Key_Return), [pesquisa = std::move(pesquisa), grade] {
        pesquisa();
        grade->setFocus();
    });
}

template <class Form>
MenuItem* MontaMenuBusca(Form* f, QWidget* alvo, const QString& name, const QString& caption, SpeedButton* busca,
                         QWidget* grade) {
    return MontaMenuBusca(f, alvo, name, caption, std::function<void()>([busca] { busca->Click(); }), grade);
}

template <class Form>
MenuItem* MontaMenuBusca(Form* f, QWidget* alvo, const QString& name, const QString& caption, SpeedButton* busca) {
    return MontaMenuBusca(f, alvo, name, caption, busca, f->DBGrid1);
}

// The word of the last lookup stays only when the same statement is looked up again: another
// lookup's list opens unfiltered, and an unrelated word above it would not say so. A word given
// before the first lookup is the caller's own and stays.
inline void PalavraDaConsulta(QLineEdit* word, QString& ultimaConsulta, const QString& sql) {
    if (!ultimaConsulta.isNull() && sql != ultimaConsulta) word->clear();
    ultimaConsulta = sql;
}

// Opens `Query` on the caller's statement as a sub-query between the markers (plus any
// `extra` lines), then shows the search button, the panel and the F3 item only with
// pgWordSearch. True with the search panel.
template <class Form>
bool AbreConsulta(Form* f, const QString& sql, const QStringList& extra, SpeedButton* busca, pgStyle style) {
    f->Query->Close();
    f->Query->SQL().setLines(SubConsulta(sql) + extra);
    f->Query->Open();
    const bool words = style == pgWordSearch;
    busca->setVisible(words);
    f->Panel1->setVisible(words);
    f->Pesquisar1->setEnabled(words);
    return words;
}

// Searches by the selected column, operator, case mode and word: the condition between the
// markers is replaced and `Query` opened again, under the hourglass.
// The condition line for the panel's column, case mode, operator and word.
template <class Form>
QString CondicaoDoPainel(Form* f) {
    const CaseMode mode = f->RadioMaiuscula->isChecked()   ? CaseMode::Maiusculas
                          : f->RadioMinuscula->isChecked() ? CaseMode::Minusculas
                                                           : CaseMode::Identico;
    return CondicaoPesquisa(CampoEscolhido(f->ComboBox1), mode, f->ComboBox2->currentText(), f->Word_Search->text());
}

// The same, with the word bound as a parameter of `query`, never written into its text.
template <class Form>
void TrocaCondicaoDoPainel(Form* f, data::DataSet* query) {
    const CaseMode mode = f->RadioMaiuscula->isChecked()   ? CaseMode::Maiusculas
                          : f->RadioMinuscula->isChecked() ? CaseMode::Minusculas
                                                           : CaseMode::Identico;
    QString valor;
    TrocaCondicao(query->SQL(), CondicaoPesquisaVinculada(CampoEscolhido(f->ComboBox1), mode, f->ComboBox2->currentText(),
                                                          f->Word_Search->text(), valor));
    query->ParamByName(PalavraPesquisa).setAsString(valor);
}

template <class Form>
void PesquisaColuna(Form* f) {
    ScreenCursor busy;
    TrocaCondicaoDoPainel(f, f->Query);
    f->Query->Open();
}

// Shows the dialog modally and, when the user confirms, gives the value of column `resultField`
// (1-based) of the current row; Null otherwise.
template <class Form>
QVariant Confirma(Form* f, int resultField) {
    if (f->ShowModal() != mrOk) return {};
    return f->Query->Fields(resultField - 1).Value();
}

} // namespace lookup
