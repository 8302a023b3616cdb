#include "C_PesquisaGlobal.h"
#include "LookupShared.h"
#include "OrdenaGrid.h"
#include "data/DataSet.h"
#include "grid/DataGrid.h"
#include "ui/MenuItem.h"
#include "ui/ModuleApplication.h"
#include "ui/PopupMenu.h"
#include "ui/SpeedButton.h"
#include "ui/ToolBarPanel.h"
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

QPointer<TF_PesquisaGlobal> F_PesquisaGlobal;

TF_PesquisaGlobal::TF_PesquisaGlobal(QWidget* parent) : FormBase(parent) {
    setObjectName(QStringLiteral("F_PesquisaGlobal"));
    setWindowTitle(QStringLiteral("Pesquisa "));
    resize(560, 400);

    Query = new data::Query(this);
    Query->setObjectName(QStringLiteral("Query"));
    Query->setDatabaseName(QStringLiteral("Data_Base"));
    DataSource1 = new data::DataSource(this);
    DataSource1->setObjectName(QStringLiteral("DataSource1"));
    DataSource1->setDataSet(Query);

    Panel_ToolBar = new ToolBarPanel(this);
    B_OK = Panel_ToolBar->addButton(QStringLiteral("B_OK"), QStringLiteral("&OK"), QString());
    B_OK->OnClick = [this] { setModalResult(mrOk); };
    B_Cancela = Panel_ToolBar->addButton(QStringLiteral("B_Cancela"), QStringLiteral("&Cancela"), QString());
    B_Cancela->OnClick = [this] { setModalResult(mrCancel); };

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto* search = new QGridLayout(Panel1);
    search->setContentsMargins(8, 6, 8, 6);
    search->setHorizontalSpacing(10);
    search->setVerticalSpacing(4);
    Label1 = new QLabel(QStringLiteral("Modo de Pesquisa:"), Panel1);
    Label1->setObjectName(QStringLiteral("Label1"));
    RadioButton1 = new QRadioButton(QStringLiteral("Conteúdo"), Panel1);
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    RadioButton1->setToolTip(QStringLiteral("Considera o conteúdo do campo para executar a pesquisa"));
    RadioButton1->setChecked(true);
    RadioButton2 = new QRadioButton(QStringLiteral("Iniciado por"), Panel1);
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    RadioButton2->setToolTip(QStringLiteral("Considera o início do campo para executar a pesquisa"));
    RadioButton3 = new QRadioButton(QStringLiteral("Finalizado por"), Panel1);
    RadioButton3->setObjectName(QStringLiteral("RadioButton3"));
    RadioButton3->setToolTip(QStringLiteral("Considera o final do campo para executar a pesquisa"));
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
    B_Pesquisa = new SpeedButton(QStringLiteral("B_Pesquisa"), QStringLiteral("&Pesquisar"), QString(), Panel1);
    B_Pesquisa->setMinimumWidth(80);
    B_Pesquisa->OnClick = [this] { B_PesquisaClick(); };
    search->addWidget(B_Pesquisa, 1, 1);
    search->setColumnStretch(0, 1);
    layout()->addWidget(Panel1);

    DBGrid1 = new grid::DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    QFont titles = DBGrid1->horizontalHeader()->font();
    titles.setBold(true);
    DBGrid1->horizontalHeader()->setFont(titles);
    DBGrid1->setDataSource(DataSource1);
    lookup::AjustaColunas(DBGrid1);
    // the grid calls these straight from Qt: they run as guarded handlers
    DBGrid1->OnTitleClick = [this](int column) { ModuleApplication::guard(this, [&] { DBGrid1TitleClick(column); }); };
    DBGrid1->OnDblClick = [this] { ModuleApplication::guard(this, [&] { DBGrid1DblClick(); }); };
    layout()->addWidget(DBGrid1);

    // the grid's menu answers its keys only while the grid has the focus
    PopupMenu1 = new PopupMenu(QStringLiteral("PopupMenu1"), this);
    PopupMenu1->attachTo(DBGrid1);
    Pesquisar1 = PopupMenu1->addItem(QStringLiteral("Pesquisar1"), QStringLiteral("&Pesquisar"), QKeySequence(Qt::Key_F3),
                                     [this] { B_Pesquisa->Click(); });
    OK1 = PopupMenu1->addItem(QStringLiteral("OK1"), QStringLiteral("OK"), QKeySequence(Qt::Key_Return),
                              [this] { B_OK->Click(); });
    Cancela1 = PopupMenu1->addItem(QStringLiteral("Cancela1"), QStringLiteral("Cancela"), QKeySequence(Qt::Key_Escape),
                                   [this] { B_Cancela->Click(); });
    PopupMenu2 = new PopupMenu(QStringLiteral("PopupMenu2"), this);
    PopupMenu2->attachTo(Panel1);
    Pesquisar2 = PopupMenu2->addItem(QStringLiteral("Pesquisar2"), QStringLiteral("&Localizar"), QKeySequence(Qt::Key_Return),
                                     [this] {
                                         B_Pesquisa->Click();
                                         DBGrid1->setFocus();
                                     });
}

QVariant TF_PesquisaGlobal::Open() {
    // the query is closed between lookups, whatever way this one ends
    struct Closing {
        data::DataSet* q;
        ~Closing() {
            try { q->Close(); } catch (...) {}
        }
    } closing{Query};
    if (ShowModal() != mrOk) return {};
    Results.resize(Query->FieldCount());
    for (int i = 0; i < Query->FieldCount(); ++i) Results[i] = Query->Fields(i).Value();
    return Query->Fields(ResultField - 1).Value();
}

QVariant TF_PesquisaGlobal::GetResults(int index) const { return Results.value(index - 1); }

void TF_PesquisaGlobal::setWordSearchParam() {
    const QString word = Word_Search->text().toUpper().trimmed();
    QString value;
    if (RadioButton1->isChecked()) value = u'%' + word + u'%';
    else if (RadioButton2->isChecked()) value = word + u'%';
    else value = u'%' + word;
    Query->ParamByName(QStringLiteral("WordSearch")).setAsString(value);
}

void TF_PesquisaGlobal::FormShow() {
    FormBase::FormShow();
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
