/*
 * Builds a filter window in which the user composes a criterion and a sort list, and turns them
 * into a new SELECT around the caller's statement. The caller first sets the base SQL, the old
 * criterion, the extra condition, the sort list and the captions, then calls Filtro, which fills
 * the field lists and either shows the window or accepts at once. Pad buttons append pieces of SQL
 * to the criterion memo, which the user may also edit freely. Accepting runs a test query first,
 * and only a statement the server took becomes the result. The sort list travels in and out as
 * comma text.
 */
#include "C_FiltroGlobal.h"
#include "data/DataSet.h"
#include "data/SqlLexer.h"
#include "ui/Abort.h"
#include "ui/Colors.h"
#include "ui/DialogService.h"
#include "ui/ModuleApplication.h"
#include "ui/PageControl.h"
#include "ui/SpeedButton.h"
#include "ui/ToolBarPanel.h"
#include <QCheckBox>
#include <QKeyEvent>
#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScreen>
#include <QStyleOptionButton>
#include <QTextCursor>
#include <QVBoxLayout>
#include <stdexcept>
#include "i18n/Tr.h"

// ---------------------------------------------------------------- comma text

QString CommaText(const QStringList& items) {
    QStringList parts;
    for (const QString& item : items) {
        // An empty item is quoted too, otherwise it would vanish when the text is read back.
        // Blanks, quotes and commas also force quoting: the items CIDADE and NOME desc give
        // CIDADE,"NOME desc".
        bool quote = item.isEmpty();
        for (const QChar c : item)
            if (c <= u' ' || c == u'"' || c == u',') { quote = true; break; }
        if (quote) {
            QString inner = item;
            inner.replace(u'"', QStringLiteral("\"\""));
            parts << u'"' + inner + u'"';
        } else {
            parts << item;
        }
    }
    return parts.join(u',');
}

// The reverse of CommaText. A blank outside quotes separates items just as a comma does, so A B,C
// gives three items, while "A B",C gives two.
QStringList FromCommaText(const QString& text) {
    QStringList out;
    const int n = int(text.size());
    int i = 0;
    auto skipBlanks = [&] { while (i < n && text[i] <= u' ') ++i; };
    skipBlanks();
    while (i < n) {
        QString item;
        if (text[i] == u'"') {
            ++i;
            while (i < n) {
                if (text[i] == u'"') {
                    // Two quotes in a row stand for one quote within the item; a single one ends
                    // it. If the closing quote is missing, the item runs to the end of the text.
                    if (i + 1 < n && text[i + 1] == u'"') { item += u'"'; i += 2; continue; }
                    ++i;
                    break;
                }
                item += text[i++];
            }
        } else {
            const int start = i;
            while (i < n && text[i] > u' ' && text[i] != u',') ++i;
            item = text.mid(start, i - start);
        }
        out << item;
        skipBlanks();
        if (i < n && text[i] == u',') {
            ++i;
            if (i >= n) out << QString();  // a trailing comma leaves an empty entry
            skipBlanks();
        }
    }
    return out;
}

namespace {

QString sqlLiteral(QString value) {
    // Doubling the quote keeps the value inside its literal: D'Avila becomes 'D''Avila'.
    value.replace(u'\'', QStringLiteral("''"));
    return u'\'' + value + u'\'';
}

// The list boxes of available fields keep their items in alphabetical order, without regard
// to letter case, whatever order they come in.
class SortedItem : public QListWidgetItem {
public:
    using QListWidgetItem::QListWidgetItem;
    // QListWidget uses this operator to place items when sorting is on, so it decides the order of
    // the whole list.
    bool operator<(const QListWidgetItem& other) const override {
        return text().compare(other.text(), Qt::CaseInsensitive) < 0;
    }
};

QListWidget* listBox(const QString& name, bool sorted, QWidget* parent) {
    auto* box = new QListWidget(parent);
    box->setObjectName(name);
    box->setSelectionMode(QAbstractItemView::SingleSelection);
    if (sorted) box->setSortingEnabled(true);
    return box;
}

void addItem(QListWidget* box, const QString& text) {
    // A list that sorts needs SortedItem for its comparison. The list of chosen sort fields does
    // not sort, because the position of its items is their precedence in ORDER BY.
    if (box->isSortingEnabled()) box->addItem(new SortedItem(text));
    else box->addItem(text);
}

QStringList itemsOf(const QListWidget* box) {
    QStringList items;
    for (int i = 0; i < box->count(); ++i) items << box->item(i)->text();
    return items;
}

QListWidgetItem* selectedItem(const QListWidget* box) {
    QListWidgetItem* item = box->currentItem();
    // The current item can remain current after it is deselected, so both conditions are needed
    // before acting on it.
    return item && item->isSelected() ? item : nullptr;
}

// The operator pad and the sort page's arrows are raised buttons, not tool-bar ones.
class PadButton : public SpeedButton {
public:
    using SpeedButton::SpeedButton;

protected:
    // The raised panel goes underneath and the base class then draws the button's content on top.
    void paintEvent(QPaintEvent* event) override {
        {
            // The inner block ends this painter before the base paint runs, since a widget may
            // have only one active painter at a time.
            QPainter painter(this);
            QStyleOptionButton panel;
            panel.initFrom(this);
            panel.state |= isDown() ? QStyle::State_Sunken : QStyle::State_Raised;
            style()->drawPrimitive(QStyle::PE_PanelButtonCommand, &panel, &painter, this);
        }
        SpeedButton::paintEvent(event);
    }
};

QLabel* label(const QString& name, const QString& caption, QWidget* parent) {
    auto* l = new QLabel(caption, parent);
    l->setObjectName(name);
    return l;
}

} // namespace

// ---------------------------------------------------------------- the form

TF_FiltroGlobal::TF_FiltroGlobal(QWidget* parent) : FormBase(parent) {
    setObjectName(QStringLiteral("F_FiltroGlobal"));
    setWindowTitle(Navir::tr("Filtro"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

    // Used only to test the statement being built; the caller's dataset is not touched from here.
    Query1 = new data::Query(this);
    Query1->setObjectName(QStringLiteral("Query1"));
    Query1->setDatabaseName(QStringLiteral("Data_Base"));

    Panel_ToolBar = new ToolBarPanel(this);
    B_OK = Panel_ToolBar->addButton(QStringLiteral("B_OK"), QStringLiteral("&OK"), QString());
    B_OK->OnClick = [this] { B_OKClick(); };
    B_Cancela = Panel_ToolBar->addButton(QStringLiteral("B_Cancela"), Navir::tr("&Cancela"), QString());
    B_Cancela->OnClick = [this] { B_CancelaClick(); };
    setKeyPreview(true);

    PageControl1 = new PageControl(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    TabSheet1 = PageControl1->addPage(QStringLiteral("TabSheet1"), Navir::tr("Critério de Seleção"));
    TabSheet2 = PageControl1->addPage(QStringLiteral("TabSheet2"), Navir::tr("Classificação"));
    auto* body = new QVBoxLayout;
    body->setContentsMargins(6, 6, 6, 6);
    body->addWidget(PageControl1);
    // Relies on the base form having a box layout, as the cast is not checked.
    static_cast<QBoxLayout*>(layout())->addLayout(body, 1);

    buildCriterionPage();
    buildSortPage();
    PageControl1->setActivePage(TabSheet1);
    resize(640, 440);
}

SpeedButton* TF_FiltroGlobal::operatorButton(const QString& name, const QString& caption, const QString& hint,
                                             int width) {
    // The buttons are children of GroupBox1, so it has to exist before the first call.
    auto* b = new PadButton(name, caption, hint, GroupBox1);
    b->setFixedSize(width, 24);
    return b;
}

void TF_FiltroGlobal::buildCriterionPage() {
    auto* grid = new QGridLayout(TabSheet1);
    grid->setContentsMargins(8, 8, 8, 8);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(4);

    grid->addWidget(label(QStringLiteral("Label1"), Navir::tr("Campos disponíveis"), TabSheet1), 0, 0);
    ListFieldWhere = listBox(QStringLiteral("ListFieldWhere"), true, TabSheet1);
    ListFieldWhere->setMinimumWidth(210);
    grid->addWidget(ListFieldWhere, 1, 0);

    GroupBox1 = new QGroupBox(Navir::tr("Operadores"), TabSheet1);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto* pad = new QGridLayout(GroupBox1);
    pad->setContentsMargins(8, 6, 8, 8);
    pad->setSpacing(4);
    // A wide button covers two small ones and the 4 pixel gap between them: 2 * 52 + 4 = 108.
    const int small = 52, wide = 2 * small + 4;

    // The texts are only marked for translation in the tables and are translated when the buttons
    // are made, so the language must be set before the form is created.
    struct Comparison { const char* name; const char* caption; const char* hint; const char* prompt; const char* op; };
    const Comparison comparisons[] = {
        {"SpeedButton3", "=", QT_TRANSLATE_NOOP("Navir", "Igual"), QT_TRANSLATE_NOOP("Navir", "Valor igual a"), "="},
        {"SpeedButton6", "<>", QT_TRANSLATE_NOOP("Navir", "Diferente"), QT_TRANSLATE_NOOP("Navir", "Diferente de"), "<>"},
        {"SpeedButton14", "<", QT_TRANSLATE_NOOP("Navir", "Menor"), QT_TRANSLATE_NOOP("Navir", "Menor que"), "<"},
        {"SpeedButton16", ">", QT_TRANSLATE_NOOP("Navir", "Maior"), QT_TRANSLATE_NOOP("Navir", "Maior que"), ">"},
        {"SpeedButton13", "<=", QT_TRANSLATE_NOOP("Navir", "Menor ou Igual"), QT_TRANSLATE_NOOP("Navir", "Menor ou igual a"), "<="},
        {"SpeedButton15", ">=", QT_TRANSLATE_NOOP("Navir", "Maior ou Igual"), QT_TRANSLATE_NOOP("Navir", "Maior ou igual a"), ">="},
    };
    int column = 0;
    for (const Comparison& c : comparisons) {
        auto* b = operatorButton(QString::fromUtf8(c.name), QString::fromUtf8(c.caption), Navir::tr(c.hint), small);
        const QString prompt = Navir::tr(c.prompt), op = QString::fromUtf8(c.op);
        // Prompt and operator are captured by value because the loop variables are gone when the
        // button is clicked. A cancelled prompt yields an empty text, which appendCriterio
        // ignores.
        b->OnClick = [this, prompt, op] { appendCriterio(Expressao(prompt, op)); };
        pad->addWidget(b, 0, column++);
    }

    struct Pattern { const char* name; const char* caption; int option; };
    const Pattern patterns[] = {
        {"SpeedButton7", QT_TRANSLATE_NOOP("Navir", "Iniciado por"), 1}, {"SpeedButton11", QT_TRANSLATE_NOOP("Navir", "Contendo"), 2}, {"SpeedButton10", QT_TRANSLATE_NOOP("Navir", "Finalizado por"), 3}};
    column = 0;
    for (const Pattern& p : patterns) {
        auto* b = operatorButton(QString::fromUtf8(p.name), Navir::tr(p.caption), QString(), wide);
        const int option = p.option;
        b->OnClick = [this, option] { appendCriterio(ExpressaoLike(option)); };
        pad->addWidget(b, 1, column, 1, 2);
        // Each pattern button spans two grid columns, so the three start at columns 0, 2 and 4.
        column += 2;
    }

    auto* periodo = operatorButton(QStringLiteral("SpeedButton12"), Navir::tr("Período"), QString(), wide);
    periodo->OnClick = [this] { appendCriterio(Periodo()); };
    pad->addWidget(periodo, 2, 0, 1, 2);
    struct Joiner { const char* name; const char* caption; const char* hint; const char* text; };
    const Joiner joiners[] = {
        {"SpeedButton9", QT_TRANSLATE_NOOP("Navir", "E"), "", " AND "},
        {"SpeedButton8", QT_TRANSLATE_NOOP("Navir", "OU"), "", " OR "},
        {"SpeedButton4", "(", QT_TRANSLATE_NOOP("Navir", "Abre Parênteses"), " ( "},
        {"SpeedButton5", ")", QT_TRANSLATE_NOOP("Navir", "Fecha Parênteses"), " ) "},
    };
    // The period button already fills columns 0 and 1 of this row, so the joiners take columns 2
    // to 5.
    column = 2;
    for (const Joiner& j : joiners) {
        auto* b = operatorButton(QString::fromUtf8(j.name), Navir::tr(j.caption), *j.hint ? Navir::tr(j.hint) : QString(), small);
        const QString text = QString::fromUtf8(j.text);
        // The joiner texts carry their own blanks, so pieces appended one after another do not run
        // together.
        b->OnClick = [this, text] { appendCriterio(text); };
        pad->addWidget(b, 2, column++);
    }
    pad->setRowStretch(3, 1);
    grid->addWidget(GroupBox1, 0, 1, 2, 1, Qt::AlignTop);

    auto* criterioRow = new QHBoxLayout;
    criterioRow->setSpacing(4);
    criterioRow->addWidget(label(QStringLiteral("Label2"), Navir::tr("Critério"), TabSheet1));
    criterioRow->addSpacing(8);
    SpeedButton1 = new SpeedButton(QStringLiteral("SpeedButton1"), Navir::tr("&Limpar"), QString(), TabSheet1);
    SpeedButton1->OnClick = [this] { MemoWhere->clear(); };
    SpeedButton2 = new SpeedButton(QStringLiteral("SpeedButton2"), Navir::tr("&Restaurar"), QString(), TabSheet1);
    // Goes back to the criterion as it stood when Filtro was called, not to the last edit.
    SpeedButton2->OnClick = [this] { MemoWhere->setPlainText(StrWhere); };
    criterioRow->addWidget(SpeedButton1);
    criterioRow->addWidget(SpeedButton2);
    criterioRow->addStretch(1);
    grid->addLayout(criterioRow, 2, 0, 1, 2);

    MemoWhere = new QPlainTextEdit(TabSheet1);
    MemoWhere->setObjectName(QStringLiteral("MemoWhere"));
    QPalette pal = MemoWhere->palette();
    // The disabled colour is left to the style, so a disabled memo would still look disabled.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        pal.setColor(group, QPalette::Text, clNavy);
    MemoWhere->setPalette(pal);
    MemoWhere->setMinimumHeight(90);
    grid->addWidget(MemoWhere, 3, 0, 1, 2);
    grid->setRowStretch(1, 3);
    grid->setRowStretch(3, 2);
    grid->setColumnStretch(0, 1);
}

void TF_FiltroGlobal::buildSortPage() {
    auto* row = new QHBoxLayout(TabSheet2);
    row->setContentsMargins(8, 8, 8, 8);
    row->setSpacing(10);

    auto* left = new QVBoxLayout;
    left->addWidget(label(QStringLiteral("Label3"), Navir::tr("Campos disponíveis"), TabSheet2));
    ListFieldOrder = listBox(QStringLiteral("ListFieldOrder"), true, TabSheet2);
    connect(ListFieldOrder, &QListWidget::itemDoubleClicked, this,
            [this] { ModuleApplication::guard(this, [this] { B_adicionaClick(); }); });
    left->addWidget(ListFieldOrder, 1);
    row->addLayout(left, 1);

    auto* middle = new QVBoxLayout;
    middle->addStretch(1);
    B_adiciona = new PadButton(QStringLiteral("B_adiciona"), Navir::tr("&Adiciona >>"), QString(), TabSheet2);
    B_adiciona->setFixedSize(100, 26);
    B_adiciona->OnClick = [this] { B_adicionaClick(); };
    B_Remove = new PadButton(QStringLiteral("B_Remove"), Navir::tr("<< &Remove"), QString(), TabSheet2);
    B_Remove->setFixedSize(100, 26);
    B_Remove->OnClick = [this] { B_RemoveClick(); };
    ckDesc = new QCheckBox(Navir::tr("Decrescente"), TabSheet2);
    ckDesc->setObjectName(QStringLiteral("ckDesc"));
    middle->addWidget(B_adiciona);
    middle->addWidget(B_Remove);
    middle->addSpacing(6);
    middle->addWidget(ckDesc);
    middle->addStretch(1);
    row->addLayout(middle);

    auto* right = new QVBoxLayout;
    right->addWidget(label(QStringLiteral("Label4"), Navir::tr("Classificar por"), TabSheet2));
    ListFieldOrderSelect = listBox(QStringLiteral("ListFieldOrderSelect"), false, TabSheet2);
    connect(ListFieldOrderSelect, &QListWidget::itemDoubleClicked, this,
            [this] { ModuleApplication::guard(this, [this] { B_RemoveClick(); }); });
    right->addWidget(ListFieldOrderSelect, 1);
    row->addLayout(right, 1);
}

void TF_FiltroGlobal::FormShow() {
    // The form's own centre is subtracted to get its top left corner. On a free area of 1920 by
    // 1040, a 640 by 440 form goes to (959 - 319, 519 - 219), that is (640, 300).
    if (QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    FormBase::FormShow();
}

// ---------------------------------------------------------------- criterion and sort list

QString TF_FiltroGlobal::Criterio() const { return MemoWhere->toPlainText(); }

void TF_FiltroGlobal::setCriterio(const QString& text) { MemoWhere->setPlainText(text); }

// The order of the list is kept, since the first item is the first sort key. Descending items
// carry " desc" at their end.
QString TF_FiltroGlobal::SortCommaText() const { return CommaText(itemsOf(ListFieldOrderSelect)); }

void TF_FiltroGlobal::setSortCommaText(const QString& text) {
    // Cleared first, so setting the text replaces the earlier choice. This has to happen before
    // Filtro, which leaves the chosen fields out of the available list.
    ListFieldOrderSelect->clear();
    for (const QString& item : FromCommaText(text)) addItem(ListFieldOrderSelect, item);
}

QString TF_FiltroGlobal::SortClause() const {
    QString clause = SortCommaText().trimmed();
    // "NOME desc" travels quoted; move the closing quote in front of the blank: "NOME" desc
    static const QString marker = QStringLiteral(" desc\"");
    // In CIDADE,"NOME desc" the marker is found at 12. The quote at 12 + 5 = 17 is removed and one
    // is put in at 12, giving CIDADE,"NOME" desc. The moved quote no longer follows desc, so the
    // search goes on to the next descending field.
    for (qsizetype p; (p = clause.indexOf(marker, 0, Qt::CaseInsensitive)) >= 0;) {
        clause.remove(p + 5, 1);
        clause.insert(p, u'"');
    }
    return clause;
}

void TF_FiltroGlobal::appendCriterio(const QString& text) {
    if (text.isEmpty()) return;
    // Text goes to the end wherever the caret was. Inserting through a cursor keeps the memo's
    // undo history, which setPlainText would discard.
    QTextCursor cursor = MemoWhere->textCursor();
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(text);
    MemoWhere->setTextCursor(cursor);
}

// Wraps both sides of a simple LIKE in UPPER, so "NOME" like 'Jo%' becomes UPPER("NOME") like
// UPPER('Jo%'). A criterion with nothing to convert comes back unchanged, and the browse form
// relies on that to decide whether to offer the search.
QString TF_FiltroGlobal::IgnoraMaiusculas(const QString& criterio) {
    using data::sql::Tok;
    const std::vector<data::sql::Token> all = data::sql::tokenize(criterio);
    // Holds pointers into the token vector above, which must stay unchanged while they are used.
    // With only significant tokens kept, neighbours can be reached by index.
    std::vector<const data::sql::Token*> t;
    for (const data::sql::Token& k : all)
        if (data::sql::isSignificant(k)) t.push_back(&k);
    // Both helpers answer false past the end, so looking two tokens ahead needs no check of its
    // own.
    auto op = [&](size_t i, const char* text) { return i < t.size() && t[i]->kind == Tok::Op && t[i]->text == QLatin1String(text); };
    auto word = [&](size_t i, const char* w) { return i < t.size() && data::sql::isKeyword(*t[i], w); };
    struct Troca { int pos; int len; QString text; };
    std::vector<Troca> trocas;
    // Starts at 1 and stops one short of the end because LIKE needs a token on each side.
    for (size_t i = 1; i + 1 < t.size(); ++i) {
        // LIKE only: its left side is always text, while UPPER of a number or a date is refused
        // by the server
        const bool like = word(i, "LIKE");
        if (!like) continue;
        // a text literal alone on the right
        if (t[i + 1]->kind != Tok::String || op(i + 2, "||") || word(i + 2, "ESCAPE")) continue;
        // a column on the left, maybe qualified (X."F"), maybe negated (F NOT LIKE)
        size_t fim = i - 1;
        // For X."F" NOT LIKE 'a%' the tokens are numbered 0 to 5 and LIKE is number 4. fim starts
        // at NOT, number 3, and steps back to "F", number 2; inicio then walks over the dot to X,
        // number 0.
        if (like && word(fim, "NOT")) {
            if (fim == 0) continue;
            --fim;
        }
        // A left side that ends in something else, such as the parenthesis of a function call, is
        // left as written.
        if (t[fim]->kind != Tok::Ident && t[fim]->kind != Tok::QuotedIdent) continue;
        // Keywords can arrive as identifiers, and one of these before LIKE is not a column.
        if (t[fim]->kind == Tok::Ident && (word(fim, "NOT") || word(fim, "AND") || word(fim, "OR"))) continue;
        size_t inicio = fim;
        while (inicio >= 2 && op(inicio - 1, ".") && (t[inicio - 2]->kind == Tok::Ident || t[inicio - 2]->kind == Tok::QuotedIdent)) inicio -= 2;
        // already compared in upper case
        if (inicio >= 2 && op(inicio - 1, "(") && word(inicio - 2, "UPPER")) continue;
        // The span is taken from the original text, so a qualified name is wrapped whole, along
        // with any blanks around its dot.
        const int a = t[inicio]->pos, b = t[fim]->pos + t[fim]->len;
        trocas.push_back({a, b - a, QStringLiteral("UPPER(") + criterio.mid(a, b - a) + u')'});
        trocas.push_back({t[i + 1]->pos, t[i + 1]->len, QStringLiteral("UPPER(") + t[i + 1]->text + u')'});
    }
    QString out = criterio;
    // Applied from last to first. The positions refer to the original text, and a replacement near
    // the start would shift all those after it.
    for (auto it = trocas.rbegin(); it != trocas.rend(); ++it) out.replace(it->pos, it->len, it->text);
    return out;
}

// ---------------------------------------------------------------- Filtro

QString TF_FiltroGlobal::Filtro(data::Query& MainTable, bool Oculto) {
    // Kept for FormataValor, which asks this dataset for the type of the selected field. It has to
    // stay alive while the window is open.
    MTable = &MainTable;

    ParametersValues.clear();
    ParametersCount = MainTable.ParamCount();
    for (int i = 0; i < ParametersCount; ++i) {
        const data::Param& p = MainTable.params()[i];
        // Each row holds value, name and type in that order, and readers pick them by index
        // constant. B_OKClick binds them to the test query, and the caller binds them again to the
        // final one.
        ParametersValues.append(QVariantList{p.Value(), p.Name(), int(p.DataType())});
    }

    const QStringList fields = MainTable.fieldNames();
    ListFieldWhere->clear();
    for (const QString& f : fields) {
        // the column's name first (what the criterion holds), its caption beside it
        const QString legenda = Legendas.value(f.toUpper()).simplified();
        auto* item = new SortedItem(legenda.isEmpty() || legenda.compare(f, Qt::CaseInsensitive) == 0 ? f : f + QStringLiteral(" — ") + legenda);
        // The visible text may be "NOME — Nome do cliente", so the bare field name is stored apart
        // for use in SQL.
        item->setData(Qt::UserRole, f);
        if (!legenda.isEmpty()) item->setToolTip(legenda);
        ListFieldWhere->addItem(item);
    }

    const QStringList chosen = itemsOf(ListFieldOrderSelect);
    ListFieldOrder->clear();
    // A field already in the sort list, ascending or descending, is not offered a second time.
    for (const QString& f : fields)
        if (!chosen.contains(f, Qt::CaseInsensitive) && !chosen.contains(f + QStringLiteral(" desc"), Qt::CaseInsensitive))
            addItem(ListFieldOrder, f);

    // Taken before the user can edit, so that the restore button has something to go back to.
    StrWhere = Criterio();

    // Without the window, the same acceptance path runs, test query included. If the test fails,
    // Abort leaves through here and the caller gets no result.
    if (Oculto) {
        B_OKClick();
        return ResultCommand;
    }
    // On cancel the dataset's present text is returned, which the caller recognises as no change.
    return ShowModal() == mrOk ? ResultCommand : MainTable.SQL().Text();
}

// ---------------------------------------------------------------- operators

QString TF_FiltroGlobal::selectedField() const {
    QListWidgetItem* item = selectedItem(ListFieldWhere);
    if (!item) return {};
    const QString name = item->data(Qt::UserRole).toString();
    // Falls back to the visible text for an item that carries no stored name.
    return name.isEmpty() ? item->text() : name;
}

// With nothing selected this would give an empty pair of quotes, so the three methods that build
// expressions check the selection first.
QString TF_FiltroGlobal::quotedField() const {
    QString name = selectedField();
    name.replace(u'"', QStringLiteral("\"\""));
    return u'"' + name + u'"';
}

// Writes a typed value as SQL according to the type of the selected field. Text is quoted as
// typed, dates go through TO_DATE, and other types, or a field that is not found, follow the
// number rule at the end.
QString TF_FiltroGlobal::FormataValor(const QString& value) const {
    const data::Field* field = MTable ? MTable->FindField(selectedField()) : nullptr;
    const data::FieldType type = field ? field->DataType() : data::FieldType::Unknown;
    if (type == data::FieldType::String) return sqlLiteral(value);
    if (type == data::FieldType::DateTime) {
        // the short date format, also with one-digit day or month
        QString loose = data::FormatSettings::global().ShortDateFormat;
        // With dd/MM/yyyy the pattern becomes d/M/yyyy, which reads both 05/03/2024 and 5/3/2024.
        loose.replace(QStringLiteral("dd"), QStringLiteral("d")).replace(QStringLiteral("MM"), QStringLiteral("M"));
        const QDate date = QDate::fromString(value.trimmed(), loose);
        if (!date.isValid()) {
            DialogService::error(Navir::tr("Data Inválida!\n\rEstilo válido : DD/MM/AAAA"));
            // Leaves the whole button handler, so nothing is appended to the criterion.
            throw Abort();
        }
        // Day, month and four-digit year are written out with an explicit mask, so the result does
        // not depend on the display format or on the server session's date format: 5/3/2024 goes
        // in as '05/03/2024'.
        return QStringLiteral("TO_DATE('") + date.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral("', 'DD-MM-YYYY')");
    }
    // Numbers go in as typed; anything that is not a plain number becomes a quoted literal,
    // so a typed value can never add SQL of its own.
    static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+(\\.\\d*)?|\\.\\d+)([eE][+-]?\\d+)?$"));
    const QString typed = value.trimmed();
    // 10, -3 and .5e2 pass as they are. A decimal comma does not match, so 1,5 goes in as '1,5'.
    if (number.match(typed).hasMatch()) return typed;
    return sqlLiteral(value);
}

QString TF_FiltroGlobal::Expressao(const QString& titulo, const QString& operador) {
    // Cancelling and leaving the box empty are treated alike: both end in an empty text and add
    // nothing.
    const QString value = DialogService::inputBox(titulo, QString(), QString()).value_or(QString());
    if (selectedField().isEmpty()) {
        DialogService::error(Navir::tr("Selecione um campo disponível!"));
        return {};
    }
    if (value.isEmpty()) return {};
    // For a text field NOME, the operator = and the value Ana, the piece is "NOME" = 'Ana' with a
    // leading blank, so it can follow earlier text.
    return u' ' + quotedField() + u' ' + operador.trimmed() + u' ' + FormataValor(value);
}

QString TF_FiltroGlobal::ExpressaoLike(qint32 opcao) {
    // Checked before asking for a value, and reported by an exception instead of a dialog opened
    // here.
    if (selectedField().isEmpty()) throw std::runtime_error(Navir::tr("Nenhum campo foi selecionado !").toStdString());
    const QString titulo = opcao == 1 ? Navir::tr("Iniciado por")
                         : opcao == 2 ? Navir::tr("Contendo")
                                      : Navir::tr("Finalizado por");
    const QString value = DialogService::inputBox(titulo, QString(), QString()).value_or(QString());
    if (value.isEmpty()) return {};
    const QString v = value.trimmed();
    // For the value Ana, option 1 gives Ana%, option 2 gives %Ana% and any other gives %Ana. A %
    // or _ typed by the user also works as a wildcard.
    const QString pattern = opcao == 1 ? v + u'%' : opcao == 2 ? u'%' + v + u'%' : u'%' + v;
    return u' ' + quotedField() + QStringLiteral(" like ") + sqlLiteral(pattern);
}

QString TF_FiltroGlobal::Periodo() {
    if (selectedField().isEmpty()) {
        DialogService::error(Navir::tr("Selecione um campo disponível!"));
        return {};
    }
    const auto inicial = DialogService::inputBox(Navir::tr("Valor Inicial"), QString(), QString());
    // Only Cancel stops here. An empty answer goes on to FormataValor, which refuses it for a date
    // field and quotes it for others.
    if (!inicial) return {};
    const auto final_ = DialogService::inputBox(Navir::tr("Valor Final"), QString(), QString());
    if (!final_) return {};
    // Both values are formatted before any text is put together, so an invalid second date does
    // not leave half a condition behind. BETWEEN includes both ends.
    const QString de = FormataValor(*inicial);
    const QString ate = FormataValor(*final_);
    return u' ' + quotedField() + QStringLiteral(" BETWEEN ") + de + QStringLiteral(" AND ") + ate;
}

// ---------------------------------------------------------------- sort page

void TF_FiltroGlobal::B_adicionaClick() {
    QListWidgetItem* item = selectedItem(ListFieldOrder);
    if (!item) return;
    const QString name = item->text();
    // The direction is stored in the item's text, which SortClause later turns into SQL and
    // B_RemoveClick strips again.
    addItem(ListFieldOrderSelect, ckDesc->isChecked() ? name + QStringLiteral(" desc") : name);
    // takeItem hands the item over to the caller, so it has to be deleted here.
    delete ListFieldOrder->takeItem(ListFieldOrder->row(item));
}

void TF_FiltroGlobal::B_RemoveClick() {
    QListWidgetItem* item = selectedItem(ListFieldOrderSelect);
    if (!item) return;
    QString name = item->text();
    // Cuts the 5 characters of " desc", so that the available list gets the plain field name back.
    if (name.endsWith(QStringLiteral(" desc"))) name.chop(5);
    addItem(ListFieldOrder, name);
    delete ListFieldOrderSelect->takeItem(ListFieldOrderSelect->row(item));
}

// ---------------------------------------------------------------- OK and Cancel

void TF_FiltroGlobal::B_OKClick() {
    const QString criterio = Criterio();
    const bool temCriterio = !criterio.trimmed().isEmpty();
    const bool temExtra = !CONDICAO_EXTRA.trimmed().isEmpty();
    QString condicao;
    // Each part gets its own parentheses because AND binds tighter than OR. With the criterion A
    // OR B and the extra condition C, the result is (A OR B) AND (C); without them C would apply
    // to B alone.
    if (temCriterio && temExtra) condicao = u'(' + criterio + QStringLiteral(") AND (") + CONDICAO_EXTRA + u')';
    else if (temCriterio) condicao = u'(' + criterio + u')';
    else if (temExtra) condicao = u'(' + CONDICAO_EXTRA + u')';
    condicao = condicao.trimmed();

    // Wrapping puts any marker and sort of the base statement inside parentheses. The marker added
    // below is then the outer one, which the browse form looks for when a title is clicked.
    const QString base = QStringLiteral("SELECT * FROM ( ") + SQL_MAINTABLE + QStringLiteral(") X");
    const QString orderBy = ListFieldOrderSelect->count() > 0
        ? QStringLiteral("/* Clausula ORDER BY */") + QStringLiteral(" order by ") + SortClause()
        : QString();

    // The same statement with 1 = 0 added, so the server checks names, syntax and sort without
    // having to deliver rows. The two texts must be built alike, or the test would say nothing
    // about the result.
    const QString teste = base
        + (condicao.isEmpty() ? QStringLiteral(" where 1 = 0") : QStringLiteral(" where ") + condicao + QStringLiteral(" and 1 = 0"))
        + orderBy;
    const QString result = base + (condicao.isEmpty() ? QString() : QStringLiteral(" where ") + condicao) + orderBy;

    try {
        Query1->Close();
        Query1->SQL().setText(teste);
        // The base SQL may contain parameters, so the test query needs their values and types
        // before it opens.
        for (const QVariantList& row : std::as_const(ParametersValues)) {
            data::Param& p = Query1->ParamByName(row.value(ParamName).toString());
            p.setValue(row.value(ParamValue));
            p.setDataType(data::FieldType(row.value(ParamDataType).toInt()));
        }
        Query1->Open();
        Query1->Close();
    } catch (const std::exception& e) {
        Query1->Close();
        DialogService::error(Navir::tr("Erro no filtro!\rVerifique se o CRITÉRIO DE SELEÇÃO não possui erros.\r")
                             + ModuleApplication::messageOf(e));
        // The result and the modal result are still unset, so an open window stays open for the
        // user to correct the criterion. In the hidden case the exception goes up through Filtro.
        throw Abort();
    }
    // Reached only after the test query opened, so Filtro returns no statement that failed it.
    ResultCommand = result;
    setModalResult(mrOk);
}

void TF_FiltroGlobal::B_CancelaClick() { setModalResult(mrCancel); }

void TF_FiltroGlobal::FormKeyDown(QKeyEvent* event, bool& handled) {
    FormBase::FormKeyDown(event, handled);
    // Only a bare Escape cancels, and only if the base form has not already used the key. It goes
    // through the button, so both ways of cancelling run the same handler.
    if (handled || event->key() != Qt::Key_Escape || event->modifiers() != Qt::NoModifier) return;
    handled = true;
    B_Cancela->Click();
}
