/*
 * Re-sorts a grid by taking its query's statement apart and putting it together again with a new
 * ORDER BY. The text is cut into head, condition and sort; the old sort is dropped and the new one
 * carries a comment naming its direction. The next click reads that comment, so the direction is
 * remembered in the statement itself. Parameter values are copied before the text changes and put
 * back before the query is reopened, also when a failure brings the old statement back.
 */
#include "OrdenaGrid.h"
#include "LookupShared.h"
#include "data/DataSet.h"
#include "grid/DataGrid.h"
#include "ui/Abort.h"
#include "ui/DialogService.h"
#include "ui/ScreenCursor.h"
#include <vector>
#include "i18n/Tr.h"

namespace {

// A copy of one parameter, held apart from the query so that it survives the change of statement
// text.
struct KeptParam {
    QString name;
    QVariant value;
    data::FieldType type;
};

void putBack(data::DataSet& q, const std::vector<KeptParam>& kept) {
    for (const KeptParam& k : kept) {
        // Matched by name, not by position, as the rewritten text need not have the same
        // parameters.
        data::Param* p = q.params().FindParam(k.name);
        if (!p) continue;  // the new text lost that parameter
        p->setValue(k.value);
        p->setDataType(k.type);
    }
}

// Part of the text from `from` up to `to` (exclusive); empty when the range is empty.
QString slice(const QString& text, qsizetype from, qsizetype to) {
    return from < to ? text.mid(from, to - from) : QString();
}

} // namespace

void OrdenaGrid(grid::DBGrid* grid, int column) {
    ScreenCursor busy;
    // A click on a grid with no source or no data set does nothing.
    data::DataSource* source = grid ? grid->DataSource() : nullptr;
    data::DataSet* q = source ? source->dataSet() : nullptr;
    if (!q) return;
    data::Field* field = grid->gridModel().fieldAt(column);
    if (!field) return;
    const QString quoted = lookup::NomeEntreAspas(field->FieldName());

    // The lines are kept for the way back after a failure; the joined text is what gets cut up.
    const QStringList oldLines = q->SQL().lines();
    const QString text = q->SQL().Text();
    std::vector<KeptParam> kept;
    for (int i = 0; i < q->ParamCount(); ++i) {
        const data::Param& p = q->params()[i];
        kept.push_back({p.Name(), p.Value(), p.DataType()});
    }

    // the text ends with a line break, which the condition and the sort do not take
    const qsizetype end = text.size() - (text.endsWith(QLatin1String("\r\n")) ? 2 : text.endsWith(u'\n') ? 1 : 0);
    // The lower-case copy serves to find the keywords in any case; the pieces are cut from the
    // original text, so literals and names keep their case.
    const QString lower = text.toLower();
    const qsizetype where = lower.indexOf(QLatin1String("where"));
    const qsizetype orderBy = lower.indexOf(QLatin1String("order by"));
    QString head = text, condition, order;
    if (where >= 0 && orderBy < 0) {
        // The 6 skips "where" and the character after it, as the 9 below does for "order by". In
        // "select * from t where a = 1" the keyword is at 16, so the condition starts at 22 and is
        // "a = 1".
        condition = slice(text, where + 6, end);
        head = text.left(where);
    } else if (orderBy >= 0 && where < 0) {
        order = slice(text, orderBy + 9, end);
        head = text.left(orderBy);
    } else if (where >= 0 && orderBy >= 0) {
        condition = slice(text, where + 6, orderBy);
        order = slice(text, orderBy + 9, end);
        head = text.left(where);
    }

    QString statement = head;
    if (!condition.trimmed().isEmpty()) statement += QStringLiteral(" where ") + condition.trimmed();
    // The first click on "NOME" finds no ascending marker for it and sorts ASC; the second finds
    // it and sorts DESC; the third finds only the DESC text and is back at ASC. Another column
    // starts at ASC.
    const QString direction = text.contains(QStringLiteral(" order by ") + quoted + QStringLiteral(" ASC /* ORDER ASC */"))
                                  ? QStringLiteral(" DESC /* ORDER DESC */")
                                  : QStringLiteral(" ASC /* ORDER ASC */");
    if (order != quoted) statement += QStringLiteral(" order by ") + quoted + direction;

    // The text is replaced first and the parameters filled after it, both before the query opens.
    q->SQL().setLines({statement});
    putBack(*q, kept);
    try {
        q->Close();
        q->Open();
    } catch (const Abort&) {
        // An Abort passes on as it is, with no message and without putting the old statement back.
        throw;
    } catch (const std::exception&) {
        DialogService::error(Navir::tr("Erro no filtro!"));
        q->SQL().setLines(oldLines);
        putBack(*q, kept);
        q->Close();
        q->Open();
        // The user has seen the message and the old rows are back, so the caller gets an Abort in
        // place of the original error.
        throw Abort();
    }
}
