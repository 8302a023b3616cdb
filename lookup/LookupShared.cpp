/*
 * Builds and rewrites the SQL text behind the lookup dialogs, and adds the grid and keyboard
 * behaviour they share. A search turns column, case mode, operator and word into a WHERE line,
 * which TrocaCondicao puts into the statement laid out by SubConsulta; a title click goes through
 * TrocaOrdenacao in the same way. Both find their place by the marker lines, so the markers must
 * stay in the statement between calls. Column widths are refitted from model signals, and
 * NearestShortcut carries a key from its ShortcutOverride event to the key press that follows.
 */
#include "LookupShared.h"
#include "i18n/Language.h"
#include "data/DataSet.h"
#include "grid/DataGrid.h"
#include "ui/FormBase.h"
#include "ui/MenuItem.h"
#include "ui/ScreenCursor.h"
#include <QComboBox>
#include <QHeaderView>
#include <algorithm>
#include <stdexcept>
#include <QKeyEvent>
#include <QKeySequence>
#include <QList>
#include <QWidget>

namespace lookup {

QString LiteralSql(const QString& value) {
    QString text = value;
    // Doubling comes before the outer quotes are added, or those would be doubled too: D'Avila
    // becomes 'D''Avila'.
    text.replace(u'\'', QStringLiteral("''"));
    return u'\'' + text + u'\'';
}

QString NomeEntreAspas(const QString& name) {
    QString text = name;
    text.replace(u'"', QStringLiteral("\"\""));
    return u'"' + text + u'"';
}

void ListaCampos(QComboBox* combo, const QStringList& fieldNames) {
    combo->clear();
    for (const QString& name : fieldNames) combo->addItem(i18n::translate(name), name);
}

QString CampoEscolhido(const QComboBox* combo) {
    const QVariant name = combo->currentData();
    // An item without data, or no current item, gives an invalid variant; the text shown in the
    // combo then serves as the field name.
    return name.isValid() ? name.toString() : combo->currentText();
}

// The operator comes in as displayed and is turned back to its source text before it is compared.
// The word is trimmed first, so " AB " with "Iniciado" gives LIKE 'AB%' and a trailing space.
QString Predicado(const QString& shown, const QString& valor) {
    const QString operador = i18n::sourceOf(shown);  // the operator as the user's language shows it
    const QString v = valor.trimmed();
    if (operador == QLatin1String("Contendo")) return QStringLiteral("LIKE ") + LiteralSql(u'%' + v + u'%') + u' ';
    if (operador == QLatin1String("Iniciado")) return QStringLiteral("LIKE ") + LiteralSql(v + u'%') + u' ';
    if (operador == QLatin1String("Finalizado")) return QStringLiteral("LIKE ") + LiteralSql(u'%' + v) + u' ';
    // A comparison's source text is itself the SQL operator: ">=" with 10 gives >= '10', the word
    // still being a text literal.
    return operador + u' ' + LiteralSql(v) + u' ';
}

// The case mode has to change column and word alike, or the two sides could not match. Field Nome,
// Maiusculas, "Contendo" and the word casa give WHERE Upper("Nome") LIKE '%CASA%'.
QString CondicaoPesquisa(const QString& fieldName, CaseMode mode, const QString& operador,
                         const QString& word) {
    QString column = NomeEntreAspas(fieldName);
    QString value = word;
    switch (mode) {
    case CaseMode::Maiusculas:
        column = QStringLiteral("Upper(") + column + u')';
        value = word.toUpper();
        break;
    case CaseMode::Minusculas:
        column = QStringLiteral("Lower(") + column + u')';
        value = word.toLower();
        break;
    case CaseMode::Identico:
        break;
    }
    return QStringLiteral("WHERE ") + column + u' ' + Predicado(operador, value);
}

// Statement and word part ways here: the returned text holds just the parameter's name, and the
// caller must bind `valor` to it before opening. On an unknown operator it throws and leaves
// `valor` as it was.
QString CondicaoPesquisaVinculada(const QString& fieldName, CaseMode mode, const QString& shown,
                                  const QString& word, QString& valor) {
    const QString operador = i18n::sourceOf(shown);
    QString column = NomeEntreAspas(fieldName);
    QString v = word;
    if (mode == CaseMode::Maiusculas) column = QStringLiteral("Upper(") + column + u')', v = word.toUpper();
    else if (mode == CaseMode::Minusculas) column = QStringLiteral("Lower(") + column + u')', v = word.toLower();
    // Trimming has to precede the % signs; afterwards the blanks would sit inside the pattern and
    // be searched for.
    v = v.trimmed();
    const QString p = u':' + PalavraPesquisa;
    QString predicado;
    // The % signs go into the bound value, since inside the statement they would stand outside the
    // parameter. A comparison operator does enter the text as it is, which is why it must be in
    // Comparacoes.
    if (operador == QLatin1String("Contendo")) valor = u'%' + v + u'%', predicado = QStringLiteral("LIKE ") + p;
    else if (operador == QLatin1String("Iniciado")) valor = v + u'%', predicado = QStringLiteral("LIKE ") + p;
    else if (operador == QLatin1String("Finalizado")) valor = u'%' + v, predicado = QStringLiteral("LIKE ") + p;
    else if (Comparacoes.contains(operador)) valor = v, predicado = operador + u' ' + p;
    else throw std::invalid_argument("unknown search operator");
    return QStringLiteral("WHERE ") + column + u' ' + predicado + u' ';
}

QStringList SubConsulta(const QString& sql) {
    return {QStringLiteral("SELECT * FROM ("), sql, QStringLiteral(")"), MarcaWhere, MarcaOrderBy};
}

// The last match wins, so a marker text inside the caller's own SELECT, which stands before the
// appended markers, is passed over. Without a match the result is 0, the same as for the first
// line.
static int lastLineWith(const data::SqlLines& sql, const QString& marker) {
    int found = 0;
    for (int i = 0; i < sql.Count(); ++i)
        if (sql[i].contains(marker)) found = i;
    return found;
}

void TrocaCondicao(data::SqlLines& sql, const QString& condition) {
    const int where = lastLineWith(sql, MarcaWhere);
    const int orderBy = lastLineWith(sql, MarcaOrderBy);
    sql.beginUpdate();
    // the old marker and condition go; the ORDER BY marker and any sort after it stay
    if (orderBy > where)
        for (int i = 0; i < orderBy - where; ++i) sql.Delete(where);
    sql.Insert(where, MarcaWhere);
    sql.Insert(where + 1, condition);
    sql.endUpdate();
}

void TrocaOrdenacao(data::SqlLines& sql, const QString& fieldName) {
    // Starting at the line count means that without a marker nothing is deleted and the sort is
    // appended. With one, everything from the marker to the end goes, so a sort must be the last
    // part of the statement.
    int orderBy = sql.Count();
    for (int i = 0; i < sql.Count(); ++i)
        if (sql[i].contains(MarcaOrderBy)) orderBy = i;
    sql.beginUpdate();
    while (sql.Count() > orderBy) sql.Delete(orderBy);
    sql.Add(MarcaOrderBy);
    sql.Add(QStringLiteral("ORDER BY ") + NomeEntreAspas(fieldName));
    sql.endUpdate();
}

void OrdenaPorColuna(data::DataSet* query, grid::DBGrid* grid, int column) {
    ScreenCursor busy;
    data::Field* field = grid->gridModel().fieldAt(column);
    // A column without a field leaves statement and rows as they are.
    if (!field) return;
    TrocaOrdenacao(query->SQL(), field->FieldName());
    query->Open();
}

// The query is not owned and must outlive this object.
FechaAoSair::~FechaAoSair() {
    // A destructor that lets an exception out ends the program, so a failing close is swallowed
    // here; an error already on its way to the caller is kept.
    try {
        query_->Close();
    } catch (...) {
    }
}

// The texts themselves are measured, not the rows in view: on a dialog's first opening the view
// has no height yet when the rows arrive, and would measure none of them.
constexpr int rowsMeasured = 200;

// A column takes the larger of its title's hint and its widest measured text plus 12, then 8 more,
// up to 320. A title of 60 and a text of 100 give 112 and a width of 120; a text of 400 would give
// 420 and is cut to 320.
static void fitColumns(grid::DBGrid* grid) {
    constexpr int widest = 320;
    QAbstractItemModel* model = grid->model();
    QHeaderView* header = grid->horizontalHeader();
    const QFontMetrics fm(grid->font());
    const int rows = std::min(model->rowCount(), rowsMeasured);
    for (int c = 0; c < model->columnCount(); ++c) {
        int content = header->sectionSizeHint(c);
        for (int r = 0; r < rows; ++r)
            content = std::max(content, fm.horizontalAdvance(model->index(r, c).data(Qt::DisplayRole).toString()) + 12);
        grid->setColumnWidth(c, std::min(content + 8, widest));
    }
}

// Call it once per grid, after the model is set: each call adds new connections, and they belong
// to the model the grid has at that moment.
void AjustaColunas(grid::DBGrid* grid) {
    grid->horizontalHeader()->setStretchLastSection(true);
    // The queued call delays the measuring until control is back in the event loop, when the view
    // has dealt with the signal itself. With the grid as receiver, a call still waiting is dropped
    // if the grid is destroyed.
    auto fit = [grid] { QMetaObject::invokeMethod(grid, [grid] { fitColumns(grid); }, Qt::QueuedConnection); };
    // after every opening, and while the rows measured arrive (the view fetches them later)
    QObject::connect(grid->model(), &QAbstractItemModel::modelReset, grid, fit);
    // Rows inserted from 180 on trigger a new fit; a batch starting at 200 lies beyond the
    // measured rows and cannot change a width.
    QObject::connect(grid->model(), &QAbstractItemModel::rowsInserted, grid, [fit](const QModelIndex&, int first, int) {
        if (first < rowsMeasured) fit();
    });
}

// Menu items of the form that answer the key where the focus is, nearest control first.
static QList<MenuItem*> itemsFor(FormBase* form, QWidget* target, const QKeyEvent* e) {
    QList<MenuItem*> found;
    const QKeySequence pressed(e->keyCombination());
    for (QWidget* w = target; w; w = w->parentWidget()) {
        for (QAction* action : w->actions()) {
            auto* item = qobject_cast<MenuItem*>(action);
            if (!item || !item->isEnabled()) continue;
            // An item limited to its own widget counts just when that widget has the focus, not
            // when the focus is on a child.
            if (item->shortcutContext() == Qt::WidgetShortcut && w != target) continue;
            if (item->shortcutContext() == Qt::ApplicationShortcut) continue;
            for (const QKeySequence& s : item->shortcuts())
                if (s.matches(pressed) == QKeySequence::ExactMatch) {
                    found << item;
                    // One match is enough; a second matching shortcut of the same item would make
                    // it look like two competing items.
                    break;
                }
        }
        if (w == form) break;
    }
    return found;
}

// Works in two steps, because Qt sends a ShortcutOverride before it looks up shortcuts and a
// KeyPress once that override is accepted. The first step remembers the nearest item, the second
// runs it. With fewer than two candidates the key is left to Qt's normal handling.
bool NearestShortcut::filter(FormBase* form, QObject* watched, QEvent* event) {
    if (!watched->isWidgetType()) return false;
    auto* target = static_cast<QWidget*>(watched);
    // Keys for widgets in other windows, such as a dialog opened over the form, pass through.
    if (target->window() != form) return false;
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        const QList<MenuItem*> items = itemsFor(form, target, key);
        if (items.size() < 2) return false;
        // keep the key away from the shortcut map; the key press that follows runs the item
        pending_ = items.first();
        key_ = key->keyCombination();
        event->accept();
        return true;
    }
    // `pending_` turns null by itself if the item is destroyed between the two events, and the key
    // press is then handled normally.
    if (event->type() == QEvent::KeyPress && pending_) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Another key means the expected press never came; the remembered item is dropped so that
        // it cannot run later.
        if (key->keyCombination() != key_) {
            pending_ = nullptr;
            return false;
        }
        MenuItem* item = pending_;
        // Cleared before the trigger, since the item's handler may open a dialog whose events come
        // through this filter again.
        pending_ = nullptr;
        item->trigger();
        event->accept();
        return true;
    }
    return false;
}

} // namespace lookup
