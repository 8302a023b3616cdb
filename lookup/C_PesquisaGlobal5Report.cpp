/*
 * Runs a modal lookup configured through parametrosPesquisa and returns a list of texts: the
 * fields of one row, or one field of each marked row. Open runs the caller's statement once to
 * learn its fields, binds grid columns to them and shows the dialog, whose FormShow starts the
 * first search. Every search rebuilds the statement from the parameters, adding the condition and
 * the active/inactive filter. Marks are edits in the query's cache, which Resultado reads after
 * OK. The parameters are reset when Open ends, so the caller must set them before each call.
 */
#include "C_PesquisaGlobal5Report.h"
#include "LookupForm.h"
#include "dbctrls/GridViews.h"
#include "ui/Abort.h"
#include "ui/Colors.h"
#include "ui/DialogService.h"
#include <QCheckBox>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionButton>
#include <QVBoxLayout>
#include <algorithm>
#include <stdexcept>
#include "i18n/Tr.h"

QPointer<TF_PesquisaGlobal5Report> F_PesquisaGlobal5Report;

namespace {

// Background of a selected row, and text colour of a row whose active field is not 1. Selection
// wins when both apply.
const QColor corSelecionada{10, 36, 106};
const QColor corInativa{255, 0, 0};
constexpr int colunasDesenhadas = 9;   // data columns of the form; more are added on demand
// Upper limit in pixels for a data column's measured width, so one long text cannot push the
// others out of view.
constexpr int larguraMaxima = 320;

// Null counts as unmarked, and so does text that is not a number. This reads "1" and "0" alike
// from text and numeric fields.
bool marcado(const QVariant& v) { return !v.isNull() && v.toDouble() != 0; }

// The three glyphs of the mark buttons: a ticked box, an empty box, and one of each.
QIcon glyphMarca(int tipo) {
    QPixmap pm(16, 16);
    // A new pixmap has undefined content, so it is cleared before anything is drawn.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // Half-pixel corners let the one-pixel outline fall on whole pixels despite antialiasing. The
    // tick is given in fractions of the box: in the 11-wide box at 2.5 it starts at 4.7, 8.55, and
    // the 9-wide box scales it down.
    auto caixa = [&p](const QRectF& r, bool ticado) {
        p.setPen(QPen(clNavy, 1));
        p.setBrush(Qt::white);
        p.drawRect(r);
        if (!ticado) return;
        QPainterPath tick;
        tick.moveTo(r.left() + r.width() * 0.2, r.top() + r.height() * 0.55);
        tick.lineTo(r.left() + r.width() * 0.42, r.top() + r.height() * 0.78);
        tick.lineTo(r.left() + r.width() * 0.82, r.top() + r.height() * 0.25);
        p.setPen(QPen(clNavy, 1.8));
        p.setBrush(Qt::NoBrush);
        p.drawPath(tick);
    };
    switch (tipo) {
    case 0: caixa(QRectF(2.5, 2.5, 11, 11), true); break;
    case 1: caixa(QRectF(2.5, 2.5, 11, 11), false); break;
    default:
        caixa(QRectF(0.5, 0.5, 9, 9), true);
        // Drawn second, its white fill covers the corner where the two boxes overlap, from 6.5 to
        // 9.5.
        caixa(QRectF(6.5, 6.5, 9, 9), false);
        break;
    }
    return QIcon(pm);
}

// A tool-bar button that shows only its glyph, centred.
class BotaoGlyph : public SpeedButton {
public:
    BotaoGlyph(const QString& name, const QString& hint, const QIcon& glyph, QWidget* parent)
        : SpeedButton(name, QString(), hint, parent) {
        setIcon(glyph);
        // Inside the constructor this call reaches BotaoGlyph's own sizeHint, so the button is
        // fixed at 26 by 24.
        setFixedSize(sizeHint());
    }
    QSize sizeHint() const override { return {26, 24}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const bool down = isDown();
        // A disabled button gets no raised panel under the mouse.
        if (down || (underMouse() && isEnabled())) {
            QStyleOption panel;
            panel.initFrom(this);
            panel.state = QStyle::State_Enabled | (down ? QStyle::State_Sunken : QStyle::State_Raised) |
                          QStyle::State_AutoRaise | QStyle::State_MouseOver;
            style()->drawPrimitive(QStyle::PE_PanelButtonTool, &panel, &painter, this);
        }
        const QPixmap pm = icon().pixmap(QSize(16, 16), isEnabled() ? QIcon::Normal : QIcon::Disabled);
        // The size is taken in logical units, so a 32-pixel image on a double-density screen still
        // counts as 16. The glyph then starts at 5, 4 in the 26 by 24 button and moves to 6, 5
        // while pressed.
        const QSize shown = pm.deviceIndependentSize().toSize();
        painter.drawPixmap((width() - shown.width()) / 2 + (down ? 1 : 0),
                           (height() - shown.height()) / 2 + (down ? 1 : 0), pm);
    }
};

} // namespace

TF_PesquisaGlobal5Report::TF_PesquisaGlobal5Report(QWidget* parent) : FormBase(parent) {
    lookup::MontaTopo(this, QStringLiteral("F_PesquisaGlobal5Report"), 640);
    // the marks are edits of the cache only: the update object has nothing to run
    Query->setCachedUpdates(true);
    UPD_Query = new data::UpdateSQL(this);
    UPD_Query->setObjectName(QStringLiteral("UPD_Query"));
    Query->setUpdateObject(UPD_Query);
    Query->AfterOpen = [this](data::DataSet&) { QueryAfterOpen(); };

    B_Localiza = Panel_ToolBar->addButton(QStringLiteral("B_Localiza"), Navir::tr("&Localizar"),
                                          Navir::tr("Localiza um registro"));
    B_Localiza->setEnabled(false);
    B_Localiza->OnClick = [this] { B_LocalizaClick(); };

    QGridLayout* search = lookup::MontaPainelColunas(
        this, QStringList{Navir::tr("Iniciado"), Navir::tr("Finalizado"), Navir::tr("Contendo")} +
                  lookup::Comparacoes);
    connect(Word_Search, &QLineEdit::textChanged, this,
            [this] { ModuleApplication::guard(this, [this] { Word_SearchChange(); }); });
    lookup::MontaModos(this, search);

    // the situation filter stands at the right of the search panel, across both rows
    pnlAtivo = new QWidget(Panel1);
    pnlAtivo->setObjectName(QStringLiteral("pnlAtivo"));
    auto* situacoes = new QVBoxLayout(pnlAtivo);
    situacoes->setContentsMargins(8, 0, 0, 0);
    situacoes->setSpacing(4);
    chkAtivos = new QCheckBox(Navir::tr("Ativos"), pnlAtivo);
    chkAtivos->setObjectName(QStringLiteral("chkAtivos"));
    chkAtivos->setChecked(true);
    chkInativos = new QCheckBox(Navir::tr("Inativos"), pnlAtivo);
    chkInativos->setObjectName(QStringLiteral("chkInativos"));
    situacoes->addWidget(chkAtivos);
    situacoes->addWidget(chkInativos);
    search->addWidget(pnlAtivo, 0, 3, 2, 1);
    // The clicked signal comes from the user and not from setChecked, so FormShow can reset both
    // boxes without starting two extra searches.
    connect(chkAtivos, &QCheckBox::clicked, this, [this] { ModuleApplication::guard(this, [this] { chkAtivosClick(); }); });
    connect(chkInativos, &QCheckBox::clicked, this,
            [this] { ModuleApplication::guard(this, [this] { chkInativosClick(); }); });

    cxGrid1 = new QWidget(this);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    auto* gridBox = new QVBoxLayout(cxGrid1);
    gridBox->setContentsMargins(0, 0, 0, 0);
    cxGrid1DBTableView1 = new dbctrls::GridTableView(cxGrid1);
    cxGrid1DBTableView1->setObjectName(QStringLiteral("cxGrid1DBTableView1"));
    QFont titles = cxGrid1DBTableView1->horizontalHeader()->font();
    titles.setBold(true);
    cxGrid1DBTableView1->horizontalHeader()->setFont(titles);
    gridBox->addWidget(cxGrid1DBTableView1);
    // The mark column is added first and so stands at the left. Its "1" and "0" are the same texts
    // that MarcaLinhas and the double click write.
    grdColunSelecionado = cxGrid1DBTableView1->addColumn(QString(), QString(), 24);
    grdColunSelecionado->setObjectName(QStringLiteral("grdColunSelecionado"));
    grdColunSelecionado->Kind = dbctrls::ColumnKind::CheckBox;
    grdColunSelecionado->ValueChecked = QStringLiteral("1");
    grdColunSelecionado->ValueUnchecked = QStringLiteral("0");
    grdColunSelecionado->Alignment = Qt::AlignCenter;
    // Creates the nine data columns, hidden until LigaColunas binds them. Columns added later come
    // after grdAtivo, which is never shown, so the visible order still follows the fields.
    for (int i = 0; i < colunasDesenhadas; ++i) colunaDados(i);
    grdAtivo = cxGrid1DBTableView1->addColumn(QString(), QString());
    grdAtivo->setObjectName(QStringLiteral("grdAtivo"));
    grdAtivo->Visible = false;
    grdAtivo->ReadOnly = true;
    cxGrid1DBTableView1->columnsChanged();
    cxGrid1DBTableView1->setDataSource(DataSource1);
    cxGrid1DBTableView1->OnDblClick = [this] { cxGrid1DBTableView1DblClick(); };
    cxGrid1DBTableView1->OnCustomDrawCell = [this](QPainter* p, const QRect& r, int row, int column, bool& done) {
        cxGrid1DBTableView1CustomDrawCell(p, r, row, column, done);
    };
    layout()->addWidget(cxGrid1);

    pnlMultiplasSelecao = new QWidget(this);
    pnlMultiplasSelecao->setObjectName(QStringLiteral("pnlMultiplasSelecao"));
    auto* marks = new QHBoxLayout(pnlMultiplasSelecao);
    marks->setContentsMargins(6, 2, 6, 2);
    marks->setSpacing(2);
    b_SelecionarTodos = new BotaoGlyph(QStringLiteral("b_SelecionarTodos"), Navir::tr("Selecionar Todos"),
                                       glyphMarca(0), pnlMultiplasSelecao);
    b_SelecionarTodos->OnClick = [this] { b_SelecionarTodosClick(); };
    b_DesmarcarTodos = new BotaoGlyph(QStringLiteral("b_DesmarcarTodos"), Navir::tr("Desmarcar Todos"),
                                      glyphMarca(1), pnlMultiplasSelecao);
    b_DesmarcarTodos->OnClick = [this] { b_DesmarcarTodosClick(); };
    b_InverterSelecao = new BotaoGlyph(QStringLiteral("b_InverterSelecao"), Navir::tr("Inverter Seleção"),
                                       glyphMarca(2), pnlMultiplasSelecao);
    b_InverterSelecao->OnClick = [this] { b_InverterSelecaoClick(); };
    marks->addWidget(b_SelecionarTodos);
    marks->addWidget(b_DesmarcarTodos);
    marks->addWidget(b_InverterSelecao);
    marks->addStretch(1);
    layout()->addWidget(pnlMultiplasSelecao);

    // the form's menu (also the grid's, whose right click reaches the form) answers anywhere
    lookup::MontaMenu(this, this, Navir::tr("&Localizar"), std::function<void()>([this] { B_LocalizaClick(); }));
    Localizar1 = lookup::MontaMenuBusca(this, Word_Search, QStringLiteral("Localizar1"), Navir::tr("Localizar"),
                                        std::function<void()>([this] { B_LocalizaClick(); }), cxGrid1DBTableView1);
    ResetaParametros();
}

dbctrls::GridColumn* TF_PesquisaGlobal5Report::colunaDados(int i) {
    // Asking for index 9 when nine columns exist creates a tenth. Names start at Column2, so index
    // 0 is cxGrid1DBTableView1Column2. The grid is not told of the change here; the caller must
    // call columnsChanged.
    while (colunasDados.size() <= i) {
        dbctrls::GridColumn* c = cxGrid1DBTableView1->addColumn(QString(), QString());
        c->setObjectName(QStringLiteral("cxGrid1DBTableView1Column%1").arg(colunasDados.size() + 2));
        c->ReadOnly = true;
        c->Visible = false;
        colunasDados << c;
    }
    return colunasDados[i];
}

// A mark is posted as soon as it is set, as the grid's check boxes do: a row left in edit would
// make the grid drop the click that leaves it.
void TF_PesquisaGlobal5Report::QueryAfterOpen() {
    for (int i = 0; i < Query->FieldCount(); ++i) {
        if (Query->Fields(i).FieldName().toUpper() != QLatin1String("SEL")) continue;
        if (!parametrosPesquisa.utilizaMultiplasSelecao) {
            Query->Fields(i).OnChange = nullptr;  // fields keep their events from one opening to the next
            continue;
        }
        // The post is queued because OnChange runs in the middle of the assignment to the field.
        // The state is tested again when the call arrives, since MarcaLinhas and the double click
        // have already posted by then. Using the form as context drops the call if the form is
        // destroyed first.
        Query->Fields(i).OnChange = [this](data::Field&) {
            QMetaObject::invokeMethod(this, [this] {
                ModuleApplication::guard(this, [this] {
                    if (Query->Active() && Query->State() == data::DataSetState::Edit) Query->Post();
                });
            }, Qt::QueuedConnection);
        };
        return;
    }
}

// Replaces the whole structure, so a parameter left unset by the next caller has its default and
// not the previous caller's value.
void TF_PesquisaGlobal5Report::ResetaParametros() { parametrosPesquisa = TParametrosPesquisa{}; }

QStringList TF_PesquisaGlobal5Report::ComandoBase() const {
    // The caller's statement becomes a subselect named T, so a condition can name any of its
    // result columns whatever clauses it has inside. The two markers are lines of their own, which
    // lets a search find the place for its condition and its filter.
    return {QStringLiteral("SELECT T.*  FROM ("), parametrosPesquisa.Sql, QStringLiteral(") T "), lookup::MarcaWhere,
            lookup::MarcaOrderBy};
}

void TF_PesquisaGlobal5Report::AbreComandoBase() {
    Query->Close();
    Query->SQL().setLines(ComandoBase());
    Query->Open();
}

// A null pointer means cancelled or failed. An empty list is a different answer: OK was given with
// several rows allowed but none marked.
std::unique_ptr<QStringList> TF_PesquisaGlobal5Report::Open() {
    std::unique_ptr<QStringList> result;
    try {
        lookup::FechaAoSair closing(Query);
        TParametrosPesquisa& p = parametrosPesquisa;
        const bool multi = p.utilizaMultiplasSelecao;
        pnlMultiplasSelecao->setVisible(multi);
        grdColunSelecionado->Visible = multi;

        // Looks for the letters anywhere in the statement, whatever their case. A caller whose
        // field has another name has to set nomeCampoAtivo itself.
        if (p.nomeCampoAtivo.isEmpty() && p.Sql.toUpper().contains(QLatin1String("ATIVO")))
            p.nomeCampoAtivo = QStringLiteral("ATIVO");
        // The panel's visibility doubles as the switch for the filter: B_LocalizaClick and the
        // cell drawing both test it. EscondeCheckAtivoInativo hides only the boxes, so the filter
        // goes on working with the state FormShow gives them, active rows only.
        pnlAtivo->setVisible(!p.nomeCampoAtivo.isEmpty());
        chkAtivos->setVisible(!p.EscondeCheckAtivoInativo);
        chkInativos->setVisible(!p.EscondeCheckAtivoInativo);

        // The unfiltered statement is opened first because the column binding needs its field
        // names and the width measurement needs some of its rows.
        AbreComandoBase();
        B_Localiza->setVisible(true);
        Panel1->setVisible(true);
        Pesquisar1->setEnabled(true);

        LigaColunas();
        AjustaLarguras();

        bool ok = false;
        // Counts from 1 in the list of searchable columns, without the mark and active fields. For
        // SEL, CODIGO, NOME, ATIVO with multiple selection, "2" means NOME.
        const int field = p.DefaultField.toInt(&ok);
        // a default beyond the list (the reset value 2 with one searchable column) takes the first
        ComboBox1->setCurrentIndex(ok && field >= 1 && field <= ComboBox1->count() ? field - 1 : 0);
        const int op = p.DefaultOperator.toInt(&ok);
        // An operator that is missing or out of range falls back to index 2, "Contendo", the third
        // entry given to the panel.
        ComboBox2->setCurrentIndex(ok && op >= 1 && op <= ComboBox2->count() ? op - 1 : 2);
        Tag = 1;
        // The result is read while the query is still open and before the parameters are reset,
        // since it depends on both. The Abort thrown for an empty list ends in the handler below
        // and becomes a null answer.
        if (ShowModal() == mrOk) result = std::make_unique<QStringList>(Resultado());
    } catch (...) {
        // a lookup that cannot be built answers nothing; the caller sees the cancel it knows
        result.reset();
    }
    ResetaParametros();
    return result;
}

// Grid columns follow the result's fields: the mark column takes SEL, the data columns the
// other fields in order, the hidden grdAtivo the active field. Nothing is cut: a statement
// with more data fields than the form's columns gets more columns.
void TF_PesquisaGlobal5Report::LigaColunas() {
    const TParametrosPesquisa& p = parametrosPesquisa;
    const bool multi = p.utilizaMultiplasSelecao;
    const QStringList names = Query->fieldNames();
    int posAtivo = -1, posSel = -1;
    for (int i = 0; i < names.size(); ++i) {
        // The first field that matches wins, ignoring case. The mark field is looked for only with
        // multiple selection; otherwise a SEL column is shown as ordinary data.
        if (posAtivo < 0 && !p.nomeCampoAtivo.isEmpty() && names[i].compare(p.nomeCampoAtivo, Qt::CaseInsensitive) == 0)
            posAtivo = i;
        if (multi && posSel < 0 && names[i].toUpper() == QLatin1String("SEL")) posSel = i;
    }
    // Thrown inside Open's try block, so the caller receives a null answer and no dialog is shown.
    if (multi && posSel < 0)
        throw std::runtime_error("multiple selection needs a SEL column in the statement");

    QStringList dados;
    for (int i = 0; i < names.size(); ++i)
        if (i != posAtivo && i != posSel) dados << names[i];

    grdColunSelecionado->FieldName = multi ? names[posSel] : QString();
    grdColunSelecionado->Caption.clear();
    // Runs over the longer of the two lists, so columns left from an earlier lookup are emptied
    // and hidden. After a statement with 12 data fields, one with 3 clears the columns at index 3
    // to 11.
    for (int i = 0; i < std::max<int>(int(dados.size()), int(colunasDados.size())); ++i) {
        dbctrls::GridColumn* c = colunaDados(i);
        const bool usada = i < dados.size();
        c->FieldName = usada ? dados[i] : QString();
        c->Caption = c->FieldName;
        c->Visible = usada;
        const data::Field* f = usada ? Query->FindField(dados[i]) : nullptr;
        const bool numero = f && (f->DataType() == data::FieldType::Float || f->DataType() == data::FieldType::Integer);
        c->Alignment = (numero ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
    }
    grdAtivo->FieldName = posAtivo >= 0 ? names[posAtivo] : p.nomeCampoAtivo;
    cxGrid1DBTableView1->columnsChanged();

    // Only the data fields are offered, which is why DefaultField does not count the mark and
    // active fields.
    lookup::ListaCampos(ComboBox1, dados);
}

// More than three columns: each as wide as its content, scrolling sideways; up to three: they
// share the width of the grid.
void TF_PesquisaGlobal5Report::AjustaLarguras() {
    dbctrls::GridTableView* v = cxGrid1DBTableView1;
    // Measures at most the first 100 rows: with 40 already fetched it asks for 60 more. Longer
    // texts further down do not widen a column.
    if (Query->FetchedCount() < 100 && !Query->AllFetched()) Query->FetchMore(100 - Query->FetchedCount());
    const QFontMetrics head(v->horizontalHeader()->font());
    const QFontMetrics cell(v->font());
    const int rows = std::min(Query->FetchedCount(), 100);
    int visiveis = 0;
    for (dbctrls::GridColumn* c : v->Columns()) {
        if (!c->Visible) continue;
        // The mark column counts too, so with multiple selection three data columns make four and
        // the grid scrolls sideways.
        ++visiveis;
        if (c->Kind == dbctrls::ColumnKind::CheckBox) {
            c->Width = 24;
            continue;
        }
        // Takes the wider of caption plus 16 and longest text plus 12, then applies the limit. A
        // 40-pixel caption over a 90-pixel text gives 102; a 400-pixel text gives 320.
        int w = head.horizontalAdvance(c->Caption) + 16;
        if (const data::Field* f = Query->FindField(c->FieldName))
            for (int r = 0; r < rows; ++r) w = std::max(w, cell.horizontalAdvance(Query->displayTextAt(r, f->Index())) + 12);
        c->Width = std::min(w, larguraMaxima);
    }
    cxGrid1DBTableView1->columnsChanged();
    v->setColumnAutoWidth(visiveis <= 3);
}

// The answer has two shapes. Single selection returns every field of the current row, the hidden
// ones included, and so does multiple selection when the result has just one row, marked or not.
// With several rows it returns the ResultField text of each marked row.
QStringList TF_PesquisaGlobal5Report::Resultado() {
    const TParametrosPesquisa& p = parametrosPesquisa;
    // The post queued by a check box may not have run yet, so a pending edit is settled before the
    // rows are read.
    Query->CheckBrowseMode();
    QStringList out;
    auto linhaInteira = [&] {
        for (int i = 0; i < Query->FieldCount(); ++i) out << Query->Fields(i).AsString();
    };
    if (!p.utilizaMultiplasSelecao) {
        // OK on an empty list chooses nothing
        if (Query->IsEmpty()) throw Abort();
        linhaInteira();
        return out;
    }
    const int rows = Query->RecordCount();
    if (rows == 1) {
        Query->First();
        linhaInteira();
        return out;
    }
    bool ok = false;
    // Counts from 0 here, unlike the ResultField of the other lookup forms: "0" is the statement's
    // first field.
    const int result = p.ResultField.toInt(&ok);
    if (!ok || result < 0 || result >= Query->FieldCount()) throw std::out_of_range("ResultField");
    // Both references stay on their field while the loop moves the query, so each pass reads the
    // current row.
    const data::Field& sel = Query->FieldByName(grdColunSelecionado->FieldName);
    const data::Field& field = Query->Fields(result);
    Query->DisableControls();
    // The destructor turns the controls back on even if reading a row throws; otherwise the grid
    // would stay frozen.
    struct Reabilita {
        data::DataSet* q;
        ~Reabilita() { q->EnableControls(); }
    } reabilita{Query};
    for (Query->First(); !Query->Eof(); Query->Next())
        if (marcado(sel.Value())) out << field.AsString();
    return out;
}

QString TF_PesquisaGlobal5Report::Predicado(const QString& operador, const QString& valor) const {
    return lookup::Predicado(operador, valor);
}

void TF_PesquisaGlobal5Report::FormShow() {
    FormBase::FormShow();
    if (Tag == 1) {
        Word_Search->setFocus();
        Word_Search->selectAll();
    } else {
        cxGrid1DBTableView1->setFocus();
    }
    // The boxes are reset before the first search, which reads them. Each showing therefore starts
    // with the active rows only, whatever was ticked last time.
    chkInativos->setChecked(false);
    chkAtivos->setChecked(true);
    // a failing first search shows its error and leaves the dialog open
    ModuleApplication::guard(this, [this] { B_LocalizaClick(); });
}

void TF_PesquisaGlobal5Report::FormCloseQuery(bool&) {
    // After OK the parameters are kept, because Resultado still has to read them once the dialog
    // has closed.
    if (ModalResult() != mrOk) ResetaParametros();
}

void TF_PesquisaGlobal5Report::FormClose(CloseAction& action) {
    // The close query is run from here, so the parameters are dealt with before the base class
    // closes the form.
    bool canClose = true;
    FormCloseQuery(canClose);
    if (!canClose) {
        action = CloseAction::None;
        return;
    }
    FormBase::FormClose(action);
}

void TF_PesquisaGlobal5Report::Word_SearchChange() { B_Localiza->setEnabled(!Word_Search->text().isEmpty()); }

void TF_PesquisaGlobal5Report::B_LocalizaClick() {
    // isHidden reports whether the panel itself was hidden, so the answer holds even while the
    // form is not yet on screen.
    const bool situacao = !pnlAtivo->isHidden();
    // With both boxes unticked there is nothing to ask for; the rows already shown stay as they
    // are.
    if (situacao && !chkAtivos->isChecked() && !chkInativos->isChecked()) {
        DialogService::information(Navir::tr("Informe uma das situações, \"Ativo\" ou \"Inativo\" !"));
        return;
    }
    {
        // The inner block ends the busy cursor before the hits are examined and the dialog is
        // possibly confirmed.
        ScreenCursor busy;
        // every search starts again from the caller's statement
        Query->Close();
        data::SqlLines& sql = Query->SQL();
        // The lines are changed in three steps, and the intermediate texts are not meant to be
        // used as statements, so the changes are bracketed as one update.
        sql.beginUpdate();
        sql.setLines(ComandoBase());
        QString valor;
        const lookup::CaseMode mode = RadioMaiuscula->isChecked()   ? lookup::CaseMode::Maiusculas
                                      : RadioMinuscula->isChecked() ? lookup::CaseMode::Minusculas
                                                                    : lookup::CaseMode::Identico;
        // The call also fills valor with the text to bind. The word reaches the database as a
        // parameter and not as part of the statement.
        lookup::TrocaCondicao(sql, lookup::CondicaoPesquisaVinculada(lookup::CampoEscolhido(ComboBox1), mode, ComboBox2->currentText(),
                                                                     Word_Search->text(), valor));
        if (situacao) {
            const QString& ativo = parametrosPesquisa.nomeCampoAtivo;
            QString linha;
            // One box ticked adds a line such as " AND ATIVO = 1 ". With both ticked the line
            // stays empty and rows of either situation pass. The line begins with AND, so it
            // relies on the condition placed before it.
            if (chkAtivos->isChecked() && !chkInativos->isChecked())
                linha = QStringLiteral(" AND ") + ativo + QStringLiteral(" = 1 ");
            else if (chkInativos->isChecked() && !chkAtivos->isChecked())
                linha = QStringLiteral(" AND ") + ativo + QStringLiteral(" = 0 ");
            // with the condition, before the ORDER BY marker, where a sort would not take it away
            sql.Insert(sql.lines().lastIndexOf(lookup::MarcaOrderBy), linha);
        }
        sql.endUpdate();
        // The parameter is looked up only after the update has ended, when the new statement is in
        // place.
        Query->ParamByName(lookup::PalavraPesquisa).setAsString(valor);
        Query->Open();
    }
    if (Query->IsEmpty()) return;
    // Stepping once past the first row tells one hit from several. A single hit goes straight to
    // OK, including when the search was the one started by FormShow.
    Query->First();
    Query->Next();
    if (!Query->Eof()) {
        // several hits: the user picks, starting from the first
        Query->First();
        // Leaves before the OK click. Callers must expect this exception as the normal outcome of
        // several hits, which is why the signal handlers and FormShow run the search under guard.
        throw Abort();
    }
    B_OK->Click();
}

void TF_PesquisaGlobal5Report::chkAtivosClick() { B_LocalizaClick(); }

void TF_PesquisaGlobal5Report::chkInativosClick() { B_LocalizaClick(); }

void TF_PesquisaGlobal5Report::cxGrid1DBTableView1DblClick() {
    if (!Query->Active() || Query->IsEmpty()) return;
    // With multiple selection the double-clicked row is marked and posted first, so it is part of
    // the answer along with rows marked earlier.
    if (parametrosPesquisa.utilizaMultiplasSelecao && !grdColunSelecionado->FieldName.isEmpty()) {
        Query->Edit();
        Query->FieldByName(grdColunSelecionado->FieldName).setAsString(QStringLiteral("1"));
        Query->Post();
    }
    B_OK->Click();
}

void TF_PesquisaGlobal5Report::MarcaLinhas(Marca marca) {
    // Does nothing without a bound mark column, that is, in a single-selection lookup.
    if (!Query->Active() || Query->IsEmpty() || grdColunSelecionado->FieldName.isEmpty()) return;
    Query->CheckBrowseMode();
    data::Field& sel = Query->FieldByName(grdColunSelecionado->FieldName);
    // The loop moves through the rows, so the current one is remembered and restored at the end.
    // With the controls disabled the grid does not follow the movement.
    const data::Bookmark atual = Query->GetBookmark();
    Query->DisableControls();
    struct Reabilita {
        data::DataSet* q;
        ~Reabilita() { q->EnableControls(); }
    } reabilita{Query};
    for (Query->First(); !Query->Eof(); Query->Next()) {
        // Inverting treats a null mark as unmarked, so it becomes "1". Marks of "1", "0", null
        // turn into "0", "1", "1".
        const bool novo = marca == Marca::Todos ? true : marca == Marca::Nenhum ? false : !marcado(sel.Value());
        Query->Edit();
        sel.setAsString(novo ? QStringLiteral("1") : QStringLiteral("0"));
        // Each row is posted before moving on, so the queued call from OnChange finds no edit left
        // to post.
        Query->Post();
    }
    Query->GotoBookmark(atual);
}

void TF_PesquisaGlobal5Report::b_SelecionarTodosClick() { MarcaLinhas(Marca::Todos); }

void TF_PesquisaGlobal5Report::b_DesmarcarTodosClick() { MarcaLinhas(Marca::Nenhum); }

void TF_PesquisaGlobal5Report::b_InverterSelecaoClick() { MarcaLinhas(Marca::Inverte); }

void TF_PesquisaGlobal5Report::cxGrid1DBTableView1CustomDrawCell(QPainter* painter, const QRect& rect, int row,
                                                                  int column, bool& done) {
    dbctrls::GridTableView* v = cxGrid1DBTableView1;
    const dbctrls::GridColumn* c = v->column(column);
    const int section = v->sectionOf(c);
    // Leaving before done is set hands the cell back to the grid's own drawing.
    if (!c || section < 0) return;
    const bool selecionada = v->selectionModel() && v->selectionModel()->isRowSelected(row, {});
    QColor fundo = clWindow, texto = clBlack;
    if (selecionada) {
        fundo = corSelecionada;
        texto = clWhite;
    } else if (!pnlAtivo->isHidden()) {
        const data::Field* ativo = Query->FindField(grdAtivo->FieldName);
        // The value is taken from the row being painted, which is usually not the query's current
        // row.
        const QVariant valor = ativo ? Query->valueAt(row, ativo->Index()) : QVariant();
        if (valor.toString() != QLatin1String("1")) texto = corInativa;
    }
    painter->fillRect(rect, fundo);
    const QModelIndex at = v->model()->index(row, section);
    if (c->Kind == dbctrls::ColumnKind::CheckBox) {
        QStyleOptionButton box;
        box.initFrom(v);
        box.rect = QRect(0, 0, v->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, v),
                         v->style()->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, v));
        // The indicator gets the style's own size and is then centred, since the cell is wider
        // than the box.
        box.rect.moveCenter(rect.center());
        box.state = QStyle::State_Enabled |
                    (at.data(Qt::CheckStateRole).toInt() == Qt::Checked ? QStyle::State_On : QStyle::State_Off);
        v->style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, v);
    } else {
        painter->setPen(texto);
        // Three pixels stay free on each side, and text too long for the rest ends in an ellipsis.
        const QRect area = rect.adjusted(3, 0, -3, 0);
        const QString text = painter->fontMetrics().elidedText(at.data(Qt::DisplayRole).toString(), Qt::ElideRight,
                                                               area.width());
        painter->drawText(area, int(c->Alignment), text);
    }
    done = true;
}

void TF_PesquisaGlobal5Report::FormKeyDown(QKeyEvent* event, bool& handled) {
    FormBase::FormKeyDown(event, handled);
    if (handled || !isEnterKey(event)) return;
    // the menus take Enter first; this answers when a key reaches the word field anyway
    if (focusWidget() == Word_Search) {
        // Set before the search because B_LocalizaClick leaves by an exception when there are
        // several hits; a line after the call would then be skipped.
        handled = true;
        B_LocalizaClick();
    }
}

bool TF_PesquisaGlobal5Report::eventFilter(QObject* watched, QEvent* event) {
    // The shortcut handling sees each event before the base class, and a true result stops it
    // there.
    if (shortcuts_.filter(this, watched, event)) return true;
    return FormBase::eventFilter(watched, event);
}
