#include "C_PesquisaGlobal2.h"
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
#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>

QPointer<TF_PesquisaGlobal2> F_PesquisaGlobal2;

TF_PesquisaGlobal2::TF_PesquisaGlobal2(QWidget* parent) : FormBase(parent) {
    setObjectName(QStringLiteral("F_PesquisaGlobal2"));
    setWindowTitle(QStringLiteral("Pesquisa "));
    resize(600, 400);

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
    search->setHorizontalSpacing(6);
    search->setVerticalSpacing(4);
    ComboBox1 = new QComboBox(Panel1);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setMinimumWidth(140);
    ComboBox1->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    search->addWidget(ComboBox1, 0, 0);
    ComboBox2 = new QComboBox(Panel1);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    ComboBox2->addItems({QStringLiteral("Contendo"), QStringLiteral("Iniciado"), QStringLiteral("Finalizado"),
                         QStringLiteral("="), QStringLiteral("<"), QStringLiteral("<="), QStringLiteral(">"),
                         QStringLiteral(">="), QStringLiteral("<>")});
    search->addWidget(ComboBox2, 0, 1);
    Word_Search = new QLineEdit(Panel1);
    Word_Search->setObjectName(QStringLiteral("Word_Search"));
    search->addWidget(Word_Search, 0, 2);
    B_Pesquisa = new SpeedButton(QStringLiteral("B_Pesquisa"), QStringLiteral("&Pesquisar"), QString(), Panel1);
    B_Pesquisa->setMinimumWidth(80);
    B_Pesquisa->OnClick = [this] { B_PesquisaClick(); };
    search->addWidget(B_Pesquisa, 0, 3);
    RadioMaiuscula = new QRadioButton(QStringLiteral("&Maiúsculas"), Panel1);
    RadioMaiuscula->setObjectName(QStringLiteral("RadioMaiuscula"));
    RadioMaiuscula->setChecked(true);
    RadioMinuscula = new QRadioButton(QStringLiteral("Mi&núsculas"), Panel1);
    RadioMinuscula->setObjectName(QStringLiteral("RadioMinuscula"));
    RadioIdentico = new QRadioButton(QStringLiteral("&Idêntico"), Panel1);
    RadioIdentico->setObjectName(QStringLiteral("RadioIdentico"));
    auto* modes = new QHBoxLayout;
    modes->setSpacing(12);
    modes->addWidget(RadioMaiuscula);
    modes->addWidget(RadioMinuscula);
    modes->addWidget(RadioIdentico);
    modes->addStretch(1);
    search->addLayout(modes, 1, 0, 1, 4);
    search->setColumnStretch(2, 1);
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

    // the form's menu (also the grid's, whose right click reaches the form) answers anywhere
    PopupMenu1 = new PopupMenu(QStringLiteral("PopupMenu1"), this);
    PopupMenu1->attachTo(this);
    Pesquisar1 = PopupMenu1->addItem(QStringLiteral("Pesquisar1"), QStringLiteral("&Pesquisar"), QKeySequence(Qt::Key_F3),
                                     [this] { B_Pesquisa->Click(); });
    OK1 = PopupMenu1->addItem(QStringLiteral("OK1"), QStringLiteral("OK"), QKeySequence(Qt::Key_Return),
                              [this] { B_OK->Click(); });
    Cancela1 = PopupMenu1->addItem(QStringLiteral("Cancela1"), QStringLiteral("Cancela"), QKeySequence(Qt::Key_Escape),
                                   [this] { B_Cancela->Click(); });
    PopupMenu2 = new PopupMenu(QStringLiteral("PopupMenu2"), this);
    PopupMenu2->attachTo(Panel1);
    Localizar1 = PopupMenu2->addItem(QStringLiteral("Localizar1"), QStringLiteral("&Localizar"), QKeySequence(Qt::Key_Return),
                                     [this] {
                                         B_Pesquisa->Click();
                                         DBGrid1->setFocus();
                                     });
}

QVariant TF_PesquisaGlobal2::Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator,
                                  pgStyle Style) {
    // the query is closed between lookups, whatever way this one ends
    struct Closing {
        data::DataSet* q;
        ~Closing() {
            try { q->Close(); } catch (...) {}
        }
    } closing{Query};
    Query->Close();
    Query->SQL().setLines({QStringLiteral("SELECT * FROM ("), SQL, QStringLiteral(")"), lookup::MarcaWhere,
                           lookup::MarcaOrderBy});
    Query->Open();
    const bool words = Style == pgWordSearch;
    B_Pesquisa->setVisible(words);
    Panel1->setVisible(words);
    Pesquisar1->setEnabled(words);
    if (words) {
        ComboBox1->clear();
        ComboBox1->addItems(Query->fieldNames());
        ComboBox1->setCurrentIndex(DefaultField - 1);
        ComboBox2->setCurrentIndex(DefaultOperator - 1);
    }
    if (ShowModal() != mrOk) return {};
    return Query->Fields(ResultField - 1).Value();
}

QString TF_PesquisaGlobal2::Predicado(const QString& operador, const QString& valor) const {
    return lookup::Predicado(operador, valor);
}

void TF_PesquisaGlobal2::FormShow() {
    FormBase::FormShow();
    if (Word_Search->isVisibleTo(this) && Word_Search->isEnabled()) Word_Search->setFocus();
    else DBGrid1->setFocus();
}

void TF_PesquisaGlobal2::B_PesquisaClick() {
    ScreenCursor busy;
    const lookup::CaseMode mode = RadioMaiuscula->isChecked()   ? lookup::CaseMode::Maiusculas
                                  : RadioMinuscula->isChecked() ? lookup::CaseMode::Minusculas
                                                                : lookup::CaseMode::Identico;
    lookup::TrocaCondicao(Query->SQL(), lookup::CondicaoPesquisa(ComboBox1->currentText(), mode,
                                                                 ComboBox2->currentText(), Word_Search->text()));
    Query->Open();
}

void TF_PesquisaGlobal2::DBGrid1TitleClick(int column) {
    ScreenCursor busy;
    data::Field* field = DBGrid1->gridModel().fieldAt(column);
    if (!field) return;
    lookup::TrocaOrdenacao(Query->SQL(), field->FieldName());
    Query->Open();
}

void TF_PesquisaGlobal2::DBGrid1DblClick() { B_OK->Click(); }

void TF_PesquisaGlobal2::FormKeyDown(QKeyEvent* event, bool& handled) {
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
    if (shortcuts_.filter(this, watched, event)) return true;
    return FormBase::eventFilter(watched, event);
}
