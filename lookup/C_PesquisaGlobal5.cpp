#include "C_PesquisaGlobal5.h"
#include "data/DataSet.h"
#include "grid/DataGrid.h"
#include "ui/Abort.h"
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

QPointer<TF_PesquisaGlobal5> F_PesquisaGlobal5;

TF_PesquisaGlobal5::TF_PesquisaGlobal5(QWidget* parent) : FormBase(parent) {
    setObjectName(QStringLiteral("F_PesquisaGlobal5"));
    setWindowTitle(QStringLiteral("Pesquisa "));
    resize(600, 400);

    Query = new data::Query(this);
    Query->setObjectName(QStringLiteral("Query"));
    Query->setDatabaseName(QStringLiteral("Data_Base"));
    Query->AfterOpen = [this](data::DataSet&) { QueryAfterOpen(); };
    DataSource1 = new data::DataSource(this);
    DataSource1->setObjectName(QStringLiteral("DataSource1"));
    DataSource1->setDataSet(Query);

    Panel_ToolBar = new ToolBarPanel(this);
    B_OK = Panel_ToolBar->addButton(QStringLiteral("B_OK"), QStringLiteral("&OK"), QString());
    B_OK->OnClick = [this] { setModalResult(mrOk); };
    B_Cancela = Panel_ToolBar->addButton(QStringLiteral("B_Cancela"), QStringLiteral("&Cancela"), QString());
    B_Cancela->OnClick = [this] { setModalResult(mrCancel); };
    B_Localiza = Panel_ToolBar->addButton(QStringLiteral("B_Localiza"), QStringLiteral("&Localizar"),
                                          QStringLiteral("Localiza um registro"));
    B_Localiza->setEnabled(false);
    B_Localiza->OnClick = [this] { B_LocalizaClick(); };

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
    ComboBox2->addItems({QStringLiteral("Iniciado"), QStringLiteral("Finalizado"), QStringLiteral("Contendo"),
                         QStringLiteral("="), QStringLiteral("<"), QStringLiteral("<="), QStringLiteral(">"),
                         QStringLiteral(">="), QStringLiteral("<>")});
    search->addWidget(ComboBox2, 0, 1);
    Word_Search = new QLineEdit(Panel1);
    Word_Search->setObjectName(QStringLiteral("Word_Search"));
    connect(Word_Search, &QLineEdit::textChanged, this, [this] { ModuleApplication::guard(this, [this] { Word_SearchChange(); }); });
    search->addWidget(Word_Search, 0, 2);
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
    search->addLayout(modes, 1, 0, 1, 3);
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
    Pesquisar1 = PopupMenu1->addItem(QStringLiteral("Pesquisar1"), QStringLiteral("&Localizar"), QKeySequence(Qt::Key_F3),
                                     [this] { B_Localiza->Click(); });
    OK1 = PopupMenu1->addItem(QStringLiteral("OK1"), QStringLiteral("OK"), QKeySequence(Qt::Key_Return),
                              [this] { B_OK->Click(); });
    Cancela1 = PopupMenu1->addItem(QStringLiteral("Cancela1"), QStringLiteral("Cancela"), QKeySequence(Qt::Key_Escape),
                                   [this] { B_Cancela->Click(); });
    PopupMenu2 = new PopupMenu(QStringLiteral("PopupMenu2"), this);
    PopupMenu2->attachTo(Word_Search);
    Localizar1 = PopupMenu2->addItem(QStringLiteral("Localizar1"), QStringLiteral("Localizar"), QKeySequence(Qt::Key_Return),
                                     [this] {
                                         // with several hits the search ends silently and the focus stays
                                         B_Localiza->Click();
                                         DBGrid1->setFocus();
                                     });
}

QVariant TF_PesquisaGlobal5::Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator,
                                  pgStyle Style, const QString& OrderField) {
    // the query is closed between lookups, whatever way this one ends
    struct Closing {
        data::DataSet* q;
        ~Closing() {
            try { q->Close(); } catch (...) {}
        }
    } closing{Query};
    Query->Close();
    QStringList lines{QStringLiteral("SELECT * FROM ("), SQL, QStringLiteral(")"), lookup::MarcaWhere,
                      lookup::MarcaOrderBy};
    if (!OrderField.isEmpty()) lines << QStringLiteral("ORDER BY ") + lookup::NomeEntreAspas(OrderField.trimmed());
    Query->SQL().setLines(lines);
    Query->Open();
    const bool words = Style == pgWordSearch;
    B_Localiza->setVisible(words);
    Panel1->setVisible(words);
    Pesquisar1->setEnabled(words);
    if (words) {
        const QStringList names = Query->fieldNames();
        int rowid = -1;
        for (int i = 0; i < names.size(); ++i)
            if (names[i].toUpper() == QLatin1String("ROWID")) rowid = i;
        ComboBox1->clear();
        ComboBox1->addItems(names);
        // DefaultField counts the ROWID column, which then leaves the list
        ComboBox1->setCurrentIndex(DefaultField - 1);
        if (rowid >= 0) {
            const bool wasSelected = ComboBox1->currentIndex() == rowid;
            ComboBox1->removeItem(rowid);
            if (wasSelected) ComboBox1->setCurrentIndex(-1);
        }
        ComboBox2->setCurrentIndex(DefaultOperator - 1);
        Tag = 1;
    } else {
        Tag = 0;
    }
    if (ShowModal() != mrOk) return {};
    return Query->Fields(ResultField - 1).Value();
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
    for (int i = 0; i < Query->FieldCount(); ++i)
        if (Query->Fields(i).FieldName().toUpper() == QLatin1String("ROWID")) Query->Fields(i).setVisible(false);
}

void TF_PesquisaGlobal5::Word_SearchChange() { B_Localiza->setEnabled(!Word_Search->text().isEmpty()); }

void TF_PesquisaGlobal5::B_LocalizaClick() {
    {
        ScreenCursor busy;
        const lookup::CaseMode mode = RadioMaiuscula->isChecked()   ? lookup::CaseMode::Maiusculas
                                      : RadioMinuscula->isChecked() ? lookup::CaseMode::Minusculas
                                                                    : lookup::CaseMode::Identico;
        lookup::TrocaCondicao(Query->SQL(), lookup::CondicaoPesquisa(ComboBox1->currentText(), mode,
                                                                     ComboBox2->currentText(), Word_Search->text()));
        Query->Open();
    }
    if (Query->IsEmpty()) return;
    Query->First();
    Query->Next();
    if (!Query->Eof()) {
        // several hits: the user picks one, starting from the first
        Query->First();
        throw Abort();
    }
    B_OK->Click();
}

void TF_PesquisaGlobal5::DBGrid1TitleClick(int column) {
    ScreenCursor busy;
    data::Field* field = DBGrid1->gridModel().fieldAt(column);
    if (!field) return;
    lookup::TrocaOrdenacao(Query->SQL(), field->FieldName());
    Query->Open();
}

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
