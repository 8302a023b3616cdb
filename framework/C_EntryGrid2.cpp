/*
 * Runs a browse window over one main query: it builds the tool bar, menu and empty-result notice,
 * applies the user's rights, then filters, sorts, re-reads and prints the list. Filtering and
 * sorting both work by rewriting the query's SQL text. A filter wraps the text kept by FormShow,
 * while a title click edits the text now in use and finds its sort through a marker comment.
 * FormShow must therefore run before any filter. Every path that re-reads the list also refreshes
 * the arrow on the column titles, and filters and re-reads update the notice as well.
 */
#include "C_EntryGrid2.h"
#include "C_FiltroGlobal.h"
#include "U_Listagem.h"
#include "U_Listagem5.h"
#include "dbctrls/GridViews.h"
#include "data/DataSet.h"
#include "data/SqlLexer.h"
#include "grid/DataGrid.h"
#include "routines/Rotinas.h"
#include "ui/MenuItem.h"
#include "ui/ModuleApplication.h"
#include "ui/PopupMenu.h"
#include "ui/ScreenCursor.h"
#include "ui/SpeedButton.h"
#include "ui/ToolBarPanel.h"
#include <QApplication>
#include <QBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <memory>
#include "i18n/Language.h"
#include "i18n/Tr.h"

namespace {
// Position of the last "/* Clausula ORDER BY */" outside every parenthesis (and outside literals),
// or -1.
int marcaOrderByExterna(const QString& sql) {
    // Walks the tokens and counts open parentheses, so a marker inside a wrapped statement is
    // skipped. In "SELECT * FROM ( SELECT ... marker ORDER BY A) X marker ORDER BY B" the first
    // marker sits at depth 1 and the second at depth 0, so the second one's position is returned.
    // A stray closing parenthesis cannot push the depth below zero.
    int depth = 0, found = -1;
    for (const data::sql::Token& t : data::sql::tokenize(sql)) {
        if (t.kind == data::sql::Tok::Op) {
            if (t.text == QLatin1String("(")) ++depth;
            else if (t.text == QLatin1String(")") && depth > 0) --depth;
        } else if (t.kind == data::sql::Tok::Comment && depth == 0 && t.text.contains(QLatin1String("/* Clausula ORDER BY */"))) {
            // Overwritten on each match, so the last outer marker wins.
            found = t.pos;
        }
    }
    return found;
}

// The grids of the form that show this dataset.
QList<grid::DBGrid*> gridsOf(const QObject* form, const data::DataSet* q) {
    // Grids are matched by the dataset object behind their data source, so two grids on the same
    // query are both returned and a grid with no source is skipped.
    QList<grid::DBGrid*> out;
    for (grid::DBGrid* g : form->findChildren<grid::DBGrid*>())
        if (g->DataSource() && g->DataSource()->dataSet() == q) out << g;
    return out;
}
} // namespace

TF_EntryGrid2::TF_EntryGrid2(QWidget* parent) : FormBase(parent) {
    setObjectName(QStringLiteral("F_EntryGrid2"));
    setFont(FormBase::defaultFont());
    setKeyPreview(true);
    setWindowFlags(Qt::Window | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    QStyle* st = QApplication::style();
    Panel_ToolBar = new ToolBarPanel(this);
    B_Novo = Panel_ToolBar->addButton(QStringLiteral("B_Novo"), Navir::tr("&Novo"), Navir::tr("Cria um novo registro"),
                                      st->standardIcon(QStyle::SP_FileIcon));
    B_Altera = Panel_ToolBar->addButton(QStringLiteral("B_Altera"), Navir::tr("&Altera"), Navir::tr("Altera o registro corrente"),
                                        st->standardIcon(QStyle::SP_FileDialogContentsView));
    B_Exclui = Panel_ToolBar->addButton(QStringLiteral("B_Exclui"), Navir::tr("&Exclui"), Navir::tr("Exclui o registro corrente"),
                                        st->standardIcon(QStyle::SP_TrashIcon));
    ToolButton5 = Panel_ToolBar->addDivider(QStringLiteral("ToolButton5"));
    B_Filtro = Panel_ToolBar->addButton(QStringLiteral("B_Filtro"), Navir::tr("&Filtro"), Navir::tr("Filtra os dados"),
                                        st->standardIcon(QStyle::SP_FileDialogListView));
    B_Print = Panel_ToolBar->addButton(QStringLiteral("B_Print"), Navir::tr("&Imprime"), Navir::tr("Imprime relatório de conferência"),
                                       st->standardIcon(QStyle::SP_FileDialogDetailedView));
    B_Print->setEnabled(false);  // a heir that prints enables it
    ToolButton6 = Panel_ToolBar->addDivider(QStringLiteral("ToolButton6"));
    B_Sair = Panel_ToolBar->addButton(QStringLiteral("B_Sair"), Navir::tr("&Sair"), Navir::tr("Fechar a tela"),
                                      st->standardIcon(QStyle::SP_DialogCloseButton));
    // B_Novo gets no handler in this constructor, so the heir has to bind its OnClick. The others
    // go to virtual methods that an heir may override.
    B_Altera->OnClick = [this] { B_AlteraClick(); };
    B_Exclui->OnClick = [this] { B_ExcluiClick(); };
    B_Filtro->OnClick = [this] { B_FiltroClick(); };
    B_Print->OnClick = [this] { B_PrintClick(); };
    B_Sair->OnClick = [this] { B_SairClick(); };

    PopupMenu1 = new PopupMenu(QStringLiteral("PopupMenu1"), this);
    PopupMenu1->attachTo(this);
    // The menu items click the tool bar buttons instead of calling the handlers, so an OnClick
    // that an heir rebinds serves the menu and the shortcut too.
    Novo1 = PopupMenu1->addItem(QStringLiteral("Novo1"), Navir::tr("&Novo"), QKeySequence(Qt::Key_Insert), [this] { B_Novo->Click(); });
    Altera1 = PopupMenu1->addItem(QStringLiteral("Altera1"), Navir::tr("&Altera"), QKeySequence(Qt::ALT | Qt::Key_Return), [this] { B_Altera->Click(); });
    Exclui1 = PopupMenu1->addItem(QStringLiteral("Exclui1"), Navir::tr("&Exclui"), QKeySequence(Qt::CTRL | Qt::Key_Delete), [this] { B_Exclui->Click(); });
    PopupMenu1->addSeparatorItem(QStringLiteral("N1"));
    Filtro1 = PopupMenu1->addItem(QStringLiteral("Filtro1"), Navir::tr("&Filtro"), QKeySequence(Qt::CTRL | Qt::Key_F), [this] { B_Filtro->Click(); });
    Imprime1 = PopupMenu1->addItem(QStringLiteral("Imprime1"), Navir::tr("&Imprime"), QKeySequence(Qt::CTRL | Qt::Key_P), [this] { B_Print->Click(); });
    PopupMenu1->addSeparatorItem(QStringLiteral("N2"));
    Sair1 = PopupMenu1->addItem(QStringLiteral("Sair1"), Navir::tr("&Sair"), QKeySequence(Qt::ALT | Qt::Key_F4), [this] { B_Sair->Click(); });
    PopupMenu1->addSeparatorItem(QStringLiteral("N3"));
    Permisses1 = PopupMenu1->addItem(QStringLiteral("Permisses1"), Navir::tr("Permissões"));

    // A filter that finds nothing says so where the rows would be, instead of an empty grid.
    Pnl_FiltroVazio = new QFrame(this);
    Pnl_FiltroVazio->setObjectName(QStringLiteral("Pnl_FiltroVazio"));
    Pnl_FiltroVazio->setFrameShape(QFrame::StyledPanel);
    Pnl_FiltroVazio->setAutoFillBackground(true);
    QPalette pal = Pnl_FiltroVazio->palette();
    pal.setColor(QPalette::Window, QColor(0xFF, 0xF8, 0xD8));
    Pnl_FiltroVazio->setPalette(pal);
    auto* linha = new QHBoxLayout(Pnl_FiltroVazio);
    linha->setContentsMargins(8, 4, 8, 4);
    Lbl_FiltroVazio = new QLabel(Pnl_FiltroVazio);
    Lbl_FiltroVazio->setObjectName(QStringLiteral("Lbl_FiltroVazio"));
    Lbl_FiltroVazio->setWordWrap(true);
    Lbl_FiltroVazio->setTextFormat(Qt::PlainText);
    Lbl_FiltroVazio->setTextInteractionFlags(Qt::TextSelectableByMouse);
    linha->addWidget(Lbl_FiltroVazio, 1);
    B_IgnoraMaiusculas = new QPushButton(Navir::tr("Pesquisar ignorando maiúsculas e minúsculas"), Pnl_FiltroVazio);
    B_IgnoraMaiusculas->setObjectName(QStringLiteral("B_IgnoraMaiusculas"));
    connect(B_IgnoraMaiusculas, &QPushButton::clicked, this,
            [this] { ModuleApplication::guard(this, [this] { FiltraIgnorandoMaiusculas(); }); });
    linha->addWidget(B_IgnoraMaiusculas);
    // Hidden until avisaFiltroVazio finds an active, empty list with a criterion.
    Pnl_FiltroVazio->hide();
    layout()->addWidget(Pnl_FiltroVazio);
}

void TF_EntryGrid2::FormShow() {
    FormBase::FormShow();
    // An heir that filters another dataset must have set it before this point; otherwise the main
    // one is filtered.
    if (!MainTableFiltro) SetMaintableFiltro(MainTable);
    // This is the starting text that each filter wraps. Filters replace one another instead of
    // nesting because they start from here and not from the text in use.
    SQL_INICIAL_Filtro = MainTableFiltro ? MainTableFiltro->SQL().Text() : QString();
    ModuleApplication::processMessages();
    const Permissoes p = LePermissoes(this);
    NO_Insert = p.NO_Insert;
    NO_Update = p.NO_Update;
    NO_Delete = p.NO_Delete;
    B_Novo->setEnabled(!NO_Insert);
    B_Exclui->setEnabled(!NO_Delete);
    // Without the right to alter, the button is kept and only renamed, since the record may still
    // be looked at. New and delete are disabled instead.
    B_Altera->setText(NO_Update ? Navir::tr("&Visualiza") : Navir::tr("&Altera"));
    Novo1->setEnabled(B_Novo->isEnabled());
    Altera1->setEnabled(B_Altera->isEnabled());
    Exclui1->setEnabled(B_Exclui->isEnabled());
    // Opened last, after the rights have been put on the buttons.
    if (MainTable) MainTable->Open();
}

void TF_EntryGrid2::FormDestroy() {
    if (MainTable) MainTable->Close();
    FormBase::FormDestroy();
}

void TF_EntryGrid2::FormKeyPress(QKeyEvent* event, bool& handled) {
    FormBase::FormKeyPress(event, handled);
    // Only a plain Enter moves to the next control. The keypad flag is masked out so that both
    // Enter keys count, while Alt+Enter is left for the Altera1 shortcut.
    if (handled || !FormBase::isEnterKey(event) || (event->modifiers() & ~Qt::KeypadModifier)) return;
    handled = true;
    SelectNext();
}

void TF_EntryGrid2::B_SairClick() { Close(); }

void TF_EntryGrid2::OnCliqueTitulo(grid::DBGrid* grid, int column) {
    ScreenCursor busy;
    data::Field* f = grid->gridModel().fieldAt(column);
    // A column with no field behind it cannot be sorted by, so the click does nothing.
    if (!f) return;
    data::DataSet* q = f->dataSet();
    // the row the user is on stays current in the new order
    const QVariant chave = ChaveCorrente(q);
    QString name = f->FieldName();
    // A quote inside a quoted SQL name is written twice: A"B becomes "A""B".
    name.replace(u'"', QStringLiteral("\"\""));
    const QString Q = u'"' + name + u'"';
    QString text = q->SQL().Text();
    // A filtered list wraps the first statement, markers and all: only the marker of the outer
    // statement says where its sort begins.
    const int P = marcaOrderByExterna(text);
    // The direction flips by looking for the exact ascending text this method writes. The first
    // click on NOME gives ASC, the second finds it and gives DESC, the third no longer finds it
    // and gives ASC again. The filter builder writes its sort in lower case without the direction
    // comment, so the first click after a filter sorts ascending.
    const QString direction = P >= 0 && text.mid(P).contains(QStringLiteral("ORDER BY ") + Q + QStringLiteral(" ASC /* ORDER ASC */"))
                                  ? QStringLiteral(" DESC /* ORDER DESC */")
                                  : QStringLiteral(" ASC /* ORDER ASC */");
    // With a marker, everything from it onwards is cut and the new sort takes its place. Without
    // one, the whole statement becomes a subquery, so the added ORDER BY applies to its full
    // result.
    if (P > 0) text = text.left(P);
    else text = QStringLiteral("SELECT * FROM (") + text + QStringLiteral(") X");
    if (!text.endsWith(u'\n')) text += u'\n';
    q->SQL().setText(text + QStringLiteral("/* Clausula ORDER BY */\nORDER BY ") + Q + direction);
    q->Open();
    // Key name and value must come from the same rule: CampoChave when the heir set it, else the
    // first field, just as ChaveCorrente chose it.
    if (!chave.isNull()) q->Locate(CampoChave.isEmpty() ? q->Fields(0).FieldName() : CampoChave, {chave});
    mostraOrdem(q);
    // the filter builder starts from the column last clicked
    for (QObject* o = q->parent(); o; o = o->parent())
        if (auto* form = qobject_cast<TF_EntryGrid2*>(o)) {
            // Q also reads as comma text, so the builder's list gets the bare field name back from
            // "NOME". The search climbs the dataset's parents and stops at the first browse form.
            if (form->MainTableFiltro == q) form->ULTIMO_ORDER_BY_Filtro = Q;
            break;
        }
}

// A null condicao opens the builder for the user and keeps the last extra condition. A non-null
// one, even if empty, applies the filter without showing the window and becomes the remembered
// extra condition.
void TF_EntryGrid2::filtra(const QString* condicao) {
    data::DataSet* t = MainTableFiltro;
    const QString before = t->SQL().Text();
    auto* builder = ModuleApplication::instance()->createForm<TF_FiltroGlobal>();
    QString sql;
    qint32 count = 0;
    QList<QVariantList> values;
    QString criterio, ordem;
    try {
        // Everything up to the sort list has to be set before Filtro runs, because Filtro reads
        // the criterion, the chosen sort fields and the captions as it starts.
        builder->SQL_MAINTABLE = SQL_INICIAL_Filtro;
        builder->setCriterio(ULTIMO_CRITERIO_Filtro);
        builder->CONDICAO_EXTRA = condicao ? *condicao : ULTIMA_CONDICAO_EXTRA;
        builder->setSortCommaText(ULTIMO_ORDER_BY_Filtro);
        builder->Legendas = LegendasCampos();
        sql = builder->Filtro(*t, condicao != nullptr);
        // The results are copied out here because the builder is freed before they are used.
        count = builder->ParametersCount;
        values = builder->ParametersValues;
        criterio = builder->Criterio();
        ordem = builder->SortCommaText();
    } catch (...) {
        builder->Free();
        throw;
    }
    builder->Free();
    // Cancel ends here too, because Filtro then returns the dataset's present text.
    if (sql.toLower() == before.toLower()) return;  // nothing changes, not even what is remembered
    ULTIMO_CRITERIO_Filtro = criterio;
    ULTIMO_ORDER_BY_Filtro = ordem;
    if (condicao) ULTIMA_CONDICAO_EXTRA = *condicao;
    ScreenCursor busy;
    t->SQL().setText(sql);
    // The values the parameters held when Filtro started are bound again by name before the list
    // opens. They belong to the starting SQL, which is still inside the filtered text.
    for (int i = 0; i < count && i < values.size(); ++i) {
        const QVariantList& row = values[i];
        data::Param& p = t->ParamByName(row.value(TF_FiltroGlobal::ParamName).toString());
        p.setValue(row.value(TF_FiltroGlobal::ParamValue));
        p.setDataType(data::FieldType(row.value(TF_FiltroGlobal::ParamDataType).toInt()));
    }
    t->Open();
    mostraOrdem(t);
    avisaFiltroVazio();
}

void TF_EntryGrid2::avisaFiltroVazio() {
    data::DataSet* t = MainTableFiltro;
    const QString criterio = ULTIMO_CRITERIO_Filtro.simplified();
    // An empty list with a blank criterion gives no notice, even if an extra condition emptied it,
    // because there would be no criterion to show.
    const bool vazio = t && t->Active() && t->IsEmpty() && !criterio.isEmpty();
    if (vazio) Lbl_FiltroVazio->setText(Navir::tr("Nenhum registro atende ao filtro: %1").arg(criterio));
    // only a criterion with a text pattern can find more when letter case is ignored
    B_IgnoraMaiusculas->setVisible(vazio && TF_FiltroGlobal::IgnoraMaiusculas(ULTIMO_CRITERIO_Filtro) != ULTIMO_CRITERIO_Filtro);
    Pnl_FiltroVazio->setVisible(vazio);
}

void TF_EntryGrid2::FiltraIgnorandoMaiusculas() {
    const QString antes = ULTIMO_CRITERIO_Filtro;
    // The converted criterion is stored first because filtra hands this member to the builder. If
    // the filter fails, the old one is put back, so the next attempt starts from what the user
    // wrote.
    ULTIMO_CRITERIO_Filtro = TF_FiltroGlobal::IgnoraMaiusculas(antes);
    try {
        // A copy, since filtra writes to the member through its own assignment. Passing a non-null
        // pointer also keeps the builder window hidden.
        const QString extra = ULTIMA_CONDICAO_EXTRA;
        filtra(&extra);
    } catch (...) {
        ULTIMO_CRITERIO_Filtro = antes;
        throw;
    }
}

void TF_EntryGrid2::mostraOrdem(data::DataSet* q) {
    // the first entry of the outer ORDER BY: a quoted or plain name, then its direction
    static const QRegularExpression ordem(QStringLiteral(R"re(order\s+by\s+(?:"((?:[^"]|"")+)"|([A-Za-z_][\w$#]*))\s*(desc)?)re"),
                                          QRegularExpression::CaseInsensitiveOption);
    const QString text = q->SQL().Text();
    const int P = marcaOrderByExterna(text);
    QString campo;
    bool desc = false;
    if (P >= 0) {
        // The match starts at the outer marker, so an ORDER BY inside the wrapped statement is not
        // mistaken for the list's sort.
        const QRegularExpressionMatch m = ordem.match(text, P);
        if (m.hasMatch()) {
            // Group 1 is a quoted name, with doubled quotes turned back into one; group 2 is a
            // plain name. Group 3 is filled only by desc, so ASC or no direction reads as
            // ascending.
            campo = m.captured(1).isEmpty() ? m.captured(2) : m.captured(1).replace(QStringLiteral("\"\""), QStringLiteral("\""));
            desc = !m.captured(3).isEmpty();
        }
    }
    for (grid::DBGrid* g : gridsOf(this, q)) {
        // Stays -1 when the sorted field has no column in this grid, which hides the arrow.
        int secao = -1;
        for (int c = 0; c < g->gridModel().columnCount(); ++c)
            if (data::Field* f = g->gridModel().fieldAt(c); f && f->FieldName().compare(campo, Qt::CaseInsensitive) == 0) { secao = c; break; }
        QHeaderView* h = g->horizontalHeader();
        h->setSortIndicatorShown(secao >= 0);
        h->setSortIndicator(secao, desc ? Qt::DescendingOrder : Qt::AscendingOrder);
    }
}

QVariant TF_EntryGrid2::ChaveCorrente(data::DataSet* q) const {
    // A closed or empty list has no current row, so the result is null, as it is when CampoChave
    // names a field the query lacks. Callers then skip Locate.
    if (!q || !q->Active() || q->IsEmpty() || q->FieldCount() == 0) return {};
    const data::Field* f = CampoChave.isEmpty() ? &q->Fields(0) : q->FindField(CampoChave);
    return f ? f->Value() : QVariant();
}

void TF_EntryGrid2::ReabreNoRegistro(const QVariant& chave) {
    data::DataSet* q = MainTableFiltro ? MainTableFiltro : MainTable;
    if (!q || !q->Active()) return;
    // Read before Close, because the current row is lost once the dataset closes. A list that was
    // not open is left alone by the check above.
    const QVariant alvo = chave.isNull() ? ChaveCorrente(q) : chave;
    ScreenCursor busy;
    q->Close();
    q->Open();
    if (!alvo.isNull() && q->FieldCount() > 0) q->Locate(CampoChave.isEmpty() ? q->Fields(0).FieldName() : CampoChave, {alvo});
    mostraOrdem(q);
    avisaFiltroVazio();
}

QHash<QString, QString> TF_EntryGrid2::LegendasCampos() const {
    QHash<QString, QString> out;
    const data::DataSet* q = MainTableFiltro ? MainTableFiltro : MainTable;
    if (!q) return out;
    for (int i = 0; i < q->FieldCount(); ++i) {
        const data::Field& f = q->Fields(i);
        // Keys are upper case because the filter builder looks captions up that way. A label equal
        // to the field name adds nothing and is left out.
        if (f.DisplayLabel() != f.FieldName()) out.insert(f.FieldName().toUpper(), i18n::translate(f.DisplayLabel()));
    }
    // Grid titles come second on purpose: inserting an existing key replaces its value, so a title
    // wins over the field's own label.
    for (grid::DBGrid* g : gridsOf(this, q))
        for (const grid::Column& c : g->Columns())
            if (!c.FieldName.isEmpty() && !c.Title.isEmpty()) out.insert(c.FieldName.toUpper(), i18n::translate(c.Title));
    return out;
}

void TF_EntryGrid2::B_FiltroClick() { filtra(nullptr); }
void TF_EntryGrid2::AplicaFiltro(const QString& Condicao) { filtra(&Condicao); }

// Reads again the single row MainTable stands on and copies its values into the list without
// reopening it. MainTable must be set and positioned, and pChaveUnica must be a column name, since
// it goes into the SQL as it is.
void TF_EntryGrid2::AtualizaValueFields(const QString& pChaveUnica) {
    data::UpdateSQL* upd = MainTable->UpdateObject();
    const QStringList kept = upd ? upd->ModifySQL().lines() : QStringList();
    auto q = std::make_unique<data::Query>();
    q->setDatabaseName(QStringLiteral("Data_Base"));
    // ModifySQL is swapped only for this refresh, so its own lines have to return whether the work
    // ends well or throws.
    auto restore = [&] { if (upd) upd->ModifySQL().setLines(kept); };
    try {
        q->SQL().setLines({QStringLiteral("SELECT * FROM ( ") + SQL_INICIAL_Filtro + QStringLiteral(" )"),
                           QStringLiteral(" WHERE ") + pChaveUnica + QStringLiteral(" = :pChaveUnica")});
        for (int i = 0; i < q->ParamCount(); ++i) {
            data::Param& p = q->params()[i];
            if (p.Name().compare(QLatin1String("pChaveUnica"), Qt::CaseInsensitive) == 0) {
                data::Field& key = MainTable->FieldByName(pChaveUnica);
                p.setValue(key.Value());
                p.setDataType(key.DataType());
            } else if (i < MainTable->ParamCount()) {
                p.setValue(MainTable->params()[i].Value());
                p.setDataType(MainTable->params()[i].DataType());
            }
        }
        q->Open();
        // When the row no longer exists, the list is left as it was.
        if (!q->IsEmpty()) {
            if (upd) upd->ModifySQL().setText(TextoRecurso(QStringLiteral("update/AtualizaRegistro.ModifySQL.sql")));
            MainTable->Edit();
            // Values are paired by position, not by name, so both queries must give their columns
            // in the same order. Lookup fields are skipped because their values come from another
            // dataset.
            for (int i = 0; i < q->FieldCount() && i < MainTable->FieldCount(); ++i)
                if (MainTable->Fields(i).Kind() != data::FieldKind::Lookup) MainTable->Fields(i).setValue(q->Fields(i).Value());
            MainTable->ApplyUpdates();
            MainTable->CommitUpdates();
        }
    } catch (...) {
        restore();
        throw;
    }
    restore();
}

void TF_EntryGrid2::B_PrintClick() {
    // a listing of whichever grid the heir set, in the print preview; freed on every path
    const QString titulo = Navir::tr("Listagem ") + windowTitle();
    // The plain grid comes first, then the table view, then the banded one. If the heir set none
    // of them, nothing is printed.
    if (Grid) {
        std::unique_ptr<TF_Listagem> rel(ModuleApplication::instance()->createForm<TF_Listagem>());
        rel->CriaRelatorio(Grid);
        rel->QRLabel1->setText(titulo);
        rel->Preview(this);
    } else if (cxGridTV || cxGridBandTV) {
        std::unique_ptr<TF_Listagem5> rel(ModuleApplication::instance()->createForm<TF_Listagem5>());
        if (cxGridTV) rel->CriaRelatorio(cxGridTV);
        else rel->CriaRelatorio(cxGridBandTV);
        rel->QRLabel1->setText(titulo);
        rel->Preview(this);
    }
}
