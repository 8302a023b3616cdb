/*
 * Keeps the result of a query as an in-memory, editable list and writes changes back through SQL
 * statements the user supplies. Open starts a cursor and reads one row to settle the columns;
 * navigation, searches and counting pull in more rows as they need them. A row is a small record
 * that points to a cell row in store_, to an entry in changes_ that overrides it, or both, and
 * Field objects hold no data but ask their dataset for the current row. Edit and Insert work on
 * editBuf_, which Post turns into a change, written at once or kept for ApplyUpdates when cached
 * updates are on. UpdateSQL binds a row's new and old values to its statements and checks the
 * affected count, while DataSource passes the dataset's signals on and asks for pending input
 * before a post.
 */
#include "DataSet.h"
#include "Database.h"
#include "Errors.h"
#include "SqlLexer.h"
#include "SqliteConnection.h"
#include <QLocale>
#include <QSet>
#include <algorithm>
#include <cmath>

namespace data {

// ---------------------------------------------------------------- formatting

FormatSettings& FormatSettings::global() {
    // A single instance created on first use, so the formatting and parsing functions below read
    // the same separator and date format.
    static FormatSettings f;
    return f;
}

// Gives up to 15 significant digits and avoids exponents: 0.00001 would come out as 1e-05, so it
// is formatted again with six decimals as 0.000010.
QString formatFloat(double v) {
    QString s = QString::number(v, 'g', 15);
    if (s.contains(u'e')) s = QString::number(v, 'f', 6);
    // QString::number writes a point whatever the locale, so the separator of the settings is put
    // in afterwards.
    if (FormatSettings::global().DecimalSeparator != u'.') s.replace(u'.', FormatSettings::global().DecimalSeparator);
    return s;
}

// An invalid date gives an empty text. The time is left out at exactly 00:00:00, so a real
// midnight looks the same as a date without time.
QString formatDateTime(const QDateTime& dt) {
    if (!dt.isValid()) return {};
    QString s = dt.date().toString(FormatSettings::global().ShortDateFormat);
    if (dt.time() != QTime(0, 0)) s += dt.time().toString(QStringLiteral(" HH:mm:ss"));
    return s;
}

// The plain form with a decimal point is tried first, so "1.234" is read as 1.234 and not as 1234.
// A text that fails and holds a comma is read again as "1.234,56", then "1234,56", then 1234.56.
// Blank text returns false and leaves out untouched.
bool parseFloatText(const QString& text, double& out) {
    QString s = text.trimmed();
    if (s.isEmpty()) return false;
    bool ok = false;
    out = s.toDouble(&ok);
    if (ok) return true;
    // the user's decimal comma, with or without thousands dots
    if (s.contains(u',')) {
        s.remove(u'.');
        s.replace(u',', u'.');
        out = s.toDouble(&ok);
    }
    return ok;
}

// Tries the user's date format with seconds, then with minutes, then alone (which gives midnight),
// and last the ISO form. When nothing fits, out is left invalid and the result is false.
bool parseDateTimeText(const QString& text, QDateTime& out) {
    const QString s = text.trimmed();
    const QString f = FormatSettings::global().ShortDateFormat;
    out = QDateTime::fromString(s, f + QStringLiteral(" HH:mm:ss"));
    if (!out.isValid()) out = QDateTime::fromString(s, f + QStringLiteral(" HH:mm"));
    if (!out.isValid()) {
        const QDate d = QDate::fromString(s, f);
        if (d.isValid()) out = QDateTime(d, QTime(0, 0));
    }
    if (!out.isValid()) out = parseIsoDateTime(s);
    return out.isValid();
}

// ---------------------------------------------------------------- Field

Field::Field(DataSet* ds, QString name, FieldType type, FieldKind kind, int column)
    : ds_(ds), name_(std::move(name)), type_(type), kind_(kind), column_(column) {
    if (type_ == FieldType::Float || type_ == FieldType::Integer) align_ = Alignment::Right;
}

// Copies looks, rules and handlers but not name, type, kind, column or the lookup links.
// buildFields uses it to carry a field's settings over to the new object made at each Open.
void Field::copyProperties(const Field& o) {
    label_ = o.label_;
    visible_ = o.visible_;
    align_ = o.align_;
    width_ = o.width_;
    readOnly_ = o.readOnly_;
    required_ = o.required_;
    OnChange = o.OnChange;
    OnValidate = o.OnValidate;
}

// The dataset answers for its current row, or from its edit buffer while a record is being edited,
// so the same Field gives another value after each move.
QVariant Field::Value() const { return ds_->currentValue(*this); }

QString Field::AsString() const {
    const QVariant v = Value();
    if (v.isNull()) return {};
    switch (type_) {
    case FieldType::Float:
    case FieldType::Integer: return formatFloat(v.toDouble());
    // a date the system cannot hold stays the server's text (infinity, a date BC)
    case FieldType::DateTime: return v.typeId() == QMetaType::QDateTime ? formatDateTime(v.toDateTime()) : v.toString();
    case FieldType::Blob: return QString::fromUtf8(v.toByteArray());
    default: return v.toString();
    }
}

double Field::AsFloat() const {
    const QVariant v = Value();
    if (v.isNull()) return 0.0;
    // A number column can deliver text, because storeValue goes by what the cell holds. Such text
    // is parsed here, and an unreadable one raises an error instead of passing as 0, which is what
    // NULL gives.
    if (v.typeId() == QMetaType::QString) {
        double d;
        if (!parseFloatText(v.toString(), d))
            throw DatabaseError(QString::fromUtf8("'%1' não é um número válido para o campo '%2'").arg(v.toString(), name_));
        return d;
    }
    return v.toDouble();
}

qint64 Field::AsInteger() const {
    const QVariant v = Value();
    if (v.isNull()) return 0;
    if (v.typeId() == QMetaType::QString) {
        double d;
        if (!parseFloatText(v.toString(), d))
            throw DatabaseError(QString::fromUtf8("'%1' não é um número inteiro válido para o campo '%2'").arg(v.toString(), name_));
        // Rounds to the nearest whole number rather than cutting off, so 2.5 gives 3.
        return qRound64(d);
    }
    return qRound64(v.toDouble());
}

QDateTime Field::AsDateTime() const {
    const QVariant v = Value();
    // NULL gives an invalid QDateTime, which formatDateTime turns into an empty text.
    if (v.isNull()) return {};
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime();
    QDateTime dt;
    if (!parseDateTimeText(v.toString(), dt))
        throw DatabaseError(QStringLiteral("'%1' não é uma data válida para o campo '%2' (o sistema aceita datas de 01/01/0001 a 31/12/9999).")
                                .arg(v.toString(), name_));
    return dt;
}

QByteArray Field::AsBytes() const {
    const QVariant v = Value();
    if (v.typeId() == QMetaType::QByteArray) return v.toByteArray();
    return v.toString().toUtf8();
}

// Text counts as true when it is S, T, TRUE or 1 in either case, and any other text is false.
// Numbers are true when not zero, and NULL is false because it converts to 0.
bool Field::AsBoolean() const {
    const QVariant v = Value();
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString().toUpper();
        return s == QLatin1String("S") || s == QLatin1String("T") || s == QLatin1String("TRUE") || s == QLatin1String("1");
    }
    return v.toDouble() != 0.0;
}

// Brings a value to the form the edit buffer keeps for this field type, so later reads and
// comparisons meet the same types as fetched cells: double for both number types, QDateTime for
// dates, bytes for blobs. NULL and blank text in a number or date field become a null QVariant,
// and text that cannot be read raises.
QVariant Field::convert(const QVariant& v) const {
    if (v.isNull() || !v.isValid()) return {};
    switch (type_) {
    case FieldType::Float:
    case FieldType::Integer: {
        if (v.typeId() == QMetaType::QString) {
            if (v.toString().trimmed().isEmpty()) return {};
            double d;
            if (!parseFloatText(v.toString(), d))
                throw DatabaseError(QString::fromUtf8("'%1' não é um número válido para o campo '%2'").arg(v.toString(), name_));
            return d;
        }
        if (v.typeId() == QMetaType::Bool) return v.toBool() ? 1.0 : 0.0;
        bool ok = false;
        const double d = v.toDouble(&ok);
        if (!ok) throw DatabaseError(QStringLiteral("Invalid value for field '%1'").arg(name_));
        return d;
    }
    case FieldType::DateTime: {
        if (v.typeId() == QMetaType::QDateTime) return v;
        if (v.typeId() == QMetaType::QDate) return QDateTime(v.toDate(), QTime(0, 0));
        if (v.toString().trimmed().isEmpty()) return {};
        QDateTime dt;
        if (!parseDateTimeText(v.toString(), dt))
            throw DatabaseError(QStringLiteral("'%1' is not a valid date for field '%2'").arg(v.toString(), name_));
        return dt;
    }
    case FieldType::Blob:
        return v.typeId() == QMetaType::QByteArray ? v : QVariant(v.toString().toUtf8());
    case FieldType::String:
    case FieldType::Memo: {
        // formatFloat may use the user's decimal comma, but the stored text keeps a point: 1.5 is
        // stored as "1.5" and never as "1,5".
        if (v.typeId() == QMetaType::Double) return formatFloat(v.toDouble()).replace(u',', u'.');
        const QString s = v.typeId() == QMetaType::QByteArray ? QString::fromUtf8(v.toByteArray()) : v.toString();
        return s.isEmpty() ? QVariant() : QVariant(s);  // an empty text is NULL in the host database
    }
    default: return v;
    }
}

// convert runs before the dataset is called, so a value that cannot be converted raises and the
// edit buffer stays as it was.
void Field::setValue(const QVariant& v) { ds_->setFieldValue(*this, convert(v)); }
// An empty text clears the field to NULL, whatever its type.
void Field::setAsString(const QString& s) { setValue(s.isEmpty() ? QVariant() : QVariant(s)); }
QVariant Field::OldValue() const { return ds_->oldValue(*this); }
QVariant Field::NewValue() const { return Value(); }
// Reports a blob field written during the current edit. setFieldValue sets the flag for blob
// fields alone, so it stays false for the others.
bool Field::Modified() const { return ds_->blobModified(*this); }

QString Field::DisplayText() const { return AsString(); }

// ---------------------------------------------------------------- Params

void Param::setValue(const QVariant& v) {
    // The parameter type follows the type of the value. A type not listed here, such as a null
    // QVariant, keeps the type set before, so a parameter cleared to NULL still goes to the server
    // with its declared type.
    value_ = v;
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: type_ = FieldType::Float; break;
    case QMetaType::Int:
    case QMetaType::LongLong: type_ = FieldType::Integer; break;
    case QMetaType::QDateTime:
    case QMetaType::QDate: type_ = FieldType::DateTime; break;
    case QMetaType::QByteArray: type_ = FieldType::Blob; break;
    case QMetaType::QString: type_ = FieldType::String; break;
    default: break;
    }
}

// Names are compared without regard to case and the first match wins; null when there is none.
// ParamByName turns that null into an error.
Param* Params::FindParam(const QString& name) const {
    for (const auto& p : list_)
        if (p->Name().compare(name, Qt::CaseInsensitive) == 0) return p.get();
    return nullptr;
}

Param& Params::ParamByName(const QString& name) const {
    Param* p = FindParam(name);
    if (!p) throw DatabaseError(QStringLiteral("%1: Parameter '%2' not found").arg(owner, name));
    return *p;
}

// Makes the parameter list for a new SQL text. A parameter whose name also stood in the old text
// keeps its value and type, so editing the statement does not lose what was already bound.
void Params::rebuild(const QStringList& names) {
    std::vector<std::unique_ptr<Param>> next;
    for (const QString& n : names) {
        auto p = std::make_unique<Param>(n);
        if (Param* old = FindParam(n)) {
            p->setDataType(old->DataType());
            // setValue derives the type from the value and could replace the declared one: a Float
            // parameter holding an int would turn into Integer. The type is saved before and put
            // back after.
            const FieldType t = old->DataType();
            p->setValue(old->Value());
            p->setDataType(t);
        }
        next.push_back(std::move(p));
    }
    // The old list is replaced last, because FindParam searches it during the loop.
    list_ = std::move(next);
}

ParamValues Params::values() const {
    ParamValues out;
    out.reserve(list_.size());
    for (const auto& p : list_) out.push_back({p->Name(), p->Value(), p->DataType()});
    return out;
}

QString SqlLines::Text() const {
    QString s;
    for (const QString& l : lines_) s += l + u'\n';
    return s;
}

// One final line break is dropped because Text() ends each line with one. "a\r\nb\n" becomes the
// lines a and b, and Text() gives "a\nb\n" back.
void SqlLines::setText(const QString& text) {
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (t.endsWith(u'\n')) t.chop(1);
    lines_ = t.isEmpty() ? QStringList() : t.split(u'\n');
    notify();
}

// ---------------------------------------------------------------- DataSet

DataSet::DataSet(QObject* owner) : QObject(owner), sql_([this] { queryChanged(); }) {}

// Cuts the links in both directions, so that no source or update object is left pointing to a
// destroyed dataset. The update object is touched only while it is still bound to this dataset.
DataSet::~DataSet() {
    if (db_) db_->detach(this);
    for (DataSource* s : std::vector<DataSource*>(sources_)) s->ds_ = nullptr;
    if (updateObject_ && updateObject_->ds_ == this) updateObject_->ds_ = nullptr;
}

// An open list came from the old database, so it is closed before the name changes.
void DataSet::setDatabaseName(const QString& n) {
    if (Active()) Close();
    dbName_ = n;
}

// Looked up by name at each call, so the database may be registered after this dataset is made.
// Callers must test the result for null.
Database* DataSet::database() const { return Session::Default().FindDatabase(dbName_); }

// The constructor gives sql_ a callback to this. The rows came from the old statement, so the
// dataset closes, and the parameters are matched to the names in the new text.
void DataSet::queryChanged() {
    if (Active()) Close();
    params_.owner = objectName();
    params_.rebuild(sql::parameterNames(sql_.Text()));
}

void DataSet::databaseGone() {
    // The cursor goes before Close, because Close fires BeforeClose first and a handler there must
    // not read on from this cursor.
    cursor_.reset();
    if (Active()) Close();
    db_ = nullptr;
}

void DataSet::requireActive() const {
    if (!Active()) throw DatabaseError(QStringLiteral("%1: Cannot perform this operation on a closed dataset").arg(objectName()));
}

void DataSet::requireEditing() const {
    if (state_ != DataSetState::Edit && state_ != DataSetState::Insert)
        throw DatabaseError(QStringLiteral("%1: Dataset not in edit or insert mode").arg(objectName()));
}

// Builds new Field objects at each Open: the query's columns first, then the memory and lookup
// fields from defs_. References to fields from an earlier opening end here, but settings and
// handlers pass to the new field of the same name.
void DataSet::buildFields(const std::vector<ColumnInfo>& cols) {
    std::vector<std::unique_ptr<Field>> old = std::move(fields_);
    fields_.clear();
    auto carry = [&](Field& f) {
        for (const auto& o : old)
            if (o->FieldName().compare(f.FieldName(), Qt::CaseInsensitive) == 0) { f.copyProperties(*o); break; }
    };
    for (int i = 0; i < int(cols.size()); ++i) {
        auto f = std::make_unique<Field>(this, cols[i].name, cols[i].type, FieldKind::Data, i);
        carry(*f);
        fields_.push_back(std::move(f));
    }
    for (const auto& d : defs_) {
        // Column -1 says that no cell in store_ belongs to this field, and storeValue answers NULL
        // for it.
        auto f = std::make_unique<Field>(this, d->FieldName(), d->DataType(), d->Kind(), -1);
        f->copyProperties(*d);
        f->LookupDataSet = d->LookupDataSet;
        f->LookupKeyFields = d->LookupKeyFields;
        f->KeyFields = d->KeyFields;
        f->LookupResultField = d->LookupResultField;
        fields_.push_back(std::move(f));
    }
    // index_ is the field's slot in editBuf_ and in the value lists of a Change. It differs from
    // column_, which is the place in the fetched row.
    for (int i = 0; i < int(fields_.size()); ++i) fields_[i]->index_ = i;
}

// Opens the cursor, reads the first row, builds the fields and goes to the first row. The state
// turns to Browse only after that, so handlers of AfterOpen and AfterScroll and the attached
// sources meet a complete dataset.
void DataSet::Open() {
    if (Active()) return;
    fire(BeforeOpen);
    Database* db = database();
    if (!db) throw DatabaseError(QStringLiteral("%1: Unknown database '%2'").arg(objectName(), dbName_));
    params_.owner = objectName();
    Connection& conn = db->connection();
    // Held in a local until the store is ready, so an error in the statement leaves the dataset
    // closed with no cursor to clean up.
    std::unique_ptr<Cursor> c = conn.openCursor(sql_.Text(), params_.values());
    store_.reset(c->columnCount());
    rows_.clear();
    changes_.clear();
    deleted_.clear();
    cursor_ = std::move(c);
    deferred_ = nullptr;
    // the connection reads the rest before it runs something else; an error of that read belongs
    // to this list and comes at its next fetch, never a list silently cut short
    cursor_->setDrain([this] {
        try {
            fetchAll();
        } catch (...) {
            // fetchOne has already dropped the cursor by now, and the rows read so far stay. The
            // kept exception is thrown again by the next fetchOne.
            deferred_ = std::current_exception();
        }
    });
    try {
        fetchOne();  // settles the column types
    } catch (...) {
        cursor_.reset();
        rows_.clear();
        throw;
    }
    std::vector<ColumnInfo> cols;
    const int n = store_.columns();
    // the cursor may already be gone (no rows or one row); keep its columns from before
    if (cursor_) {
        for (int i = 0; i < n; ++i) cols.push_back(cursor_->column(i));
    } else {
        cols = colsCache_;
    }
    buildFields(cols);
    db_ = db;
    db->attach(this);
    // -1 stands for no current row, and in that case both bof_ and eof_ are true.
    cur_ = rows_.empty() ? -1 : 0;
    bof_ = true;
    eof_ = rows_.empty();
    modified_ = false;
    state_ = DataSetState::Browse;
    fire(AfterOpen);
    notifyData();
    for (DataSource* s : sources_) if (!disabled_) emit s->stateChanged();
    fire(AfterScroll);
}

// Reads one row from the cursor into store_ and adds its entry to rows_. Returns false at the end
// of the result, where the cursor is released. An error also ends the cursor, so the rows read
// before it stay but no more follow.
bool DataSet::fetchOne() {
    if (deferred_) {
        const std::exception_ptr e = deferred_;
        // Cleared before the throw, so the error is reported once and the fetch loops end
        // afterwards.
        deferred_ = nullptr;
        std::rethrow_exception(e);
    }
    if (!cursor_) return false;
    // beginRow adds the store row before it is known whether there is data for it. Both the error
    // and the end path drop it again, or the store would hold a row that rows_ does not know.
    const int r = store_.beginRow();
    bool got = false;
    try {
        got = cursor_->fetch(store_);
    } catch (...) {
        store_.dropLastRow();
        cursor_.reset();
        throw;
    }
    if (!got) {
        store_.dropLastRow();
        // keep the column list for datasets whose cursor ends at once
        if (cursor_) {
            // The columns are copied while the cursor still exists. For an empty result this
            // happens inside Open, which then builds the fields from colsCache_.
            colsCache_.clear();
            for (int i = 0; i < store_.columns(); ++i) colsCache_.push_back(cursor_->column(i));
        }
        cursor_.reset();
        // every row is here: what was reserved for more goes back
        store_.trim();
        rows_.shrink_to_fit();
        return false;
    }
    // The entry holds the store row, -1 for no change, and an id that serves as bookmark. Close
    // does not restart the ids, so a bookmark from an earlier opening does not hit a row of the
    // next one.
    rows_.push_back({r, -1, nextId_++});
    return true;
}

// Makes at least count rows available if the result has that many, so reaching index i takes
// fetchUntil(i + 1). A kept error also keeps the loop going, since it must come out even though
// the cursor is already gone.
void DataSet::fetchUntil(int count) {
    while ((cursor_ || deferred_) && int(rows_.size()) < count) fetchOne();
}

void DataSet::fetchAll() {
    while (cursor_ || deferred_) fetchOne();
}

// BeforeClose fires while the rows are still there, and an exception in it keeps the dataset open.
// After that a record in edit and cached changes are dropped without being written, so a caller
// who wants them must post or apply first.
void DataSet::Close() {
    if (!Active()) return;
    fire(BeforeClose);
    cursor_.reset();
    deferred_ = nullptr;
    rows_.clear();
    changes_.clear();
    deleted_.clear();
    store_.reset(0);
    editBuf_.clear();
    cur_ = -1;
    eof_ = bof_ = true;
    modified_ = false;
    state_ = DataSetState::Inactive;
    if (db_) db_->detach(this);
    db_ = nullptr;
    fire(AfterClose);
    notifyData();
    for (DataSource* s : sources_) if (!disabled_) emit s->stateChanged();
}

// Runs the statement without a cursor and leaves the rows and state of this dataset alone.
int DataSet::ExecSQL() {
    Database* db = database();
    if (!db) throw DatabaseError(QStringLiteral("%1: Unknown database '%2'").arg(objectName(), dbName_));
    params_.owner = objectName();
    rowsAffected_ = db->connection().execute(sql_.Text(), params_.values());
    return rowsAffected_;
}

// Closes and opens again, then returns to the same position, not to the same record: if a row was
// added above meanwhile, another record is current. A record in edit is posted or cancelled first,
// but cached changes are lost with Close.
void DataSet::Refresh() {
    requireActive();
    CheckBrowseMode();
    const int pos = cur_;
    // The sources hear nothing of the closed state in between and get one notification from
    // EnableControls, which both the normal and the error path must call.
    DisableControls();
    try {
        Close();
        Open();
        // cur_ counts from 0 and setRecNo from 1, so index 4 is record 5. At index 0 Open has
        // already placed it.
        if (pos > 0) setRecNo(pos + 1);
    } catch (...) {
        EnableControls();
        throw;
    }
    EnableControls();
}

// Takes over the values of the source's current row into this one, matching fields by name,
// without running a query or firing edit events.
void DataSet::RefreshRecord(const DataSet& source) {
    requireActive();
    if (state_ != DataSetState::Browse) throw DatabaseError(QStringLiteral("%1: Dataset not in browse mode").arg(objectName()));
    if (cur_ < 0 || cur_ >= int(rows_.size()))
        throw DatabaseError(QStringLiteral("%1: Cannot perform this operation on an empty dataset").arg(objectName()));
    Row& r = rows_[size_t(cur_)];
    // a change still to be written is the user's: it is never replaced by a read
    if (r.change >= 0 && changes_[size_t(r.change)].pending)
        throw DatabaseError(QStringLiteral("%1: the current row has updates pending").arg(objectName()));
    // Starts from the whole present row, so fields with no partner in the source and memory fields
    // keep their values.
    QVector<QVariant> v = rowValues(r);
    for (const auto& f : fields_) {
        if (f->kind_ != FieldKind::Data) continue;
        const Field* s = source.FindField(f->name_);
        if (!s || s->kind_ == FieldKind::Lookup) continue;
        const QVariant lido = s->Value();
        try {
            v[f->index_] = f->convert(lido);
        } catch (const DatabaseError&) {
            v[f->index_] = lido;  // a value the field cannot hold keeps the server's text, as a fetch does
        }
    }
    if (r.change >= 0) {
        Change& c = changes_[size_t(r.change)];
        // Both lists get the new values, so the row counts as just read: OldValue and the OLD_
        // parameters of the next update compare with them.
        c.cur = v;
        c.base = v;
    } else {
        // A fetched row in store_ is not rewritten. The new values lie over it as a change entry
        // that the row points to from now on.
        Change c;
        c.kind = UpdateKind::Modify;
        c.cur = v;
        c.base = v;
        changes_.push_back(c);
        r.change = int(changes_.size()) - 1;
    }
    notifyData();
}

// ---------------------------------------------------------------- navigation

void DataSet::CheckBrowseMode() {
    if (state_ == DataSetState::Edit || state_ == DataSetState::Insert) {
        // Must come before the test of modified_, because the sources may now write what their
        // controls hold, and that sets the flag. A record that nobody changed is cancelled, so an
        // untouched insert leaves no row behind.
        UpdateRecord();
        if (modified_) Post();
        else Cancel();
    }
}

void DataSet::scrolled(int oldCur) {
    // A move that ends on the same row, such as Next on the last one, tells nobody and does not
    // fire AfterScroll.
    if (oldCur == cur_) return;
    for (DataSource* s : sources_) if (!disabled_) emit s->scrolled();
    // While the controls are disabled the move is noted here, and EnableControls sends the signals
    // later. AfterScroll fires all the same.
    pendingNotify_ = pendingNotify_ || disabled_;
    fire(AfterScroll);
}

void DataSet::First() {
    requireActive();
    CheckBrowseMode();
    fire(BeforeScroll);
    const int old = cur_;
    fetchUntil(1);
    cur_ = rows_.empty() ? -1 : 0;
    bof_ = true;
    eof_ = rows_.empty();
    scrolled(old);
}

void DataSet::Last() {
    requireActive();
    CheckBrowseMode();
    fire(BeforeScroll);
    const int old = cur_;
    // Reads the whole rest of the result, which can take long on a large one.
    fetchAll();
    cur_ = int(rows_.size()) - 1;
    eof_ = true;
    bof_ = rows_.empty();
    scrolled(old);
}

void DataSet::Next() {
    requireActive();
    CheckBrowseMode();
    if (eof_) return;
    fire(BeforeScroll);
    const int old = cur_;
    // The next index is cur_ + 1, which takes cur_ + 2 rows. On the last of three rows cur_ is 2
    // and a fourth row is asked for; none comes, so eof_ is set and cur_ stays 2. The end is thus
    // known only after a step past the last row.
    fetchUntil(cur_ + 2);
    if (cur_ + 1 < int(rows_.size())) {
        ++cur_;
        bof_ = false;
    } else {
        eof_ = true;
    }
    scrolled(old);
}

void DataSet::Prior() {
    requireActive();
    CheckBrowseMode();
    if (bof_) return;
    fire(BeforeScroll);
    const int old = cur_;
    if (cur_ > 0) {
        --cur_;
        eof_ = false;
    } else {
        bof_ = true;
    }
    scrolled(old);
}

// Returns the rows really passed, negative when going back. With three rows and cur_ at 1,
// MoveBy(5) goes to 2, then meets the end, and returns 1.
int DataSet::MoveBy(int n) {
    int moved = 0;
    while (n > 0 && !eof_) { const int c = cur_; Next(); if (c != cur_) ++moved; --n; }
    while (n < 0 && !bof_) { const int c = cur_; Prior(); if (c != cur_) --moved; ++n; }
    return moved;
}

bool DataSet::IsEmpty() {
    requireActive();
    fetchUntil(1);
    return rows_.empty();
}

// The cursor does not tell how many rows will come, so counting reads all of them.
int DataSet::RecordCount() {
    requireActive();
    fetchAll();
    return int(rows_.size());
}

// Counts from 1 and clamps to the rows there are: with ten rows, 0 goes to the first and 100 to
// the tenth.
void DataSet::setRecNo(int n) {
    requireActive();
    CheckBrowseMode();
    fetchUntil(n);
    if (rows_.empty()) return;
    fire(BeforeScroll);
    const int old = cur_;
    cur_ = std::clamp(n - 1, 0, int(rows_.size()) - 1);
    bof_ = eof_ = false;
    scrolled(old);
}

// A bookmark is the row's id and not its position, so it still finds the row after others above it
// are inserted or deleted. 0 is returned when no row is current.
Bookmark DataSet::GetBookmark() const {
    if (cur_ < 0 || cur_ >= int(rows_.size())) return 0;
    return rows_[size_t(cur_)].id;
}

// Searches the rows read so far and does not fetch more; a bookmark can only come from a row
// already read.
int DataSet::indexOfId(qint64 id) {
    for (int i = 0; i < int(rows_.size()); ++i)
        if (rows_[size_t(i)].id == id) return i;
    return -1;
}

bool DataSet::BookmarkValid(Bookmark b) const {
    for (const Row& r : rows_) if (r.id == b) return true;
    return false;
}

void DataSet::GotoBookmark(Bookmark b) {
    requireActive();
    CheckBrowseMode();
    const int i = indexOfId(b);
    if (i < 0) throw DatabaseError(QStringLiteral("%1: Record not found").arg(objectName()));
    fire(BeforeScroll);
    const int old = cur_;
    cur_ = i;
    bof_ = eof_ = false;
    scrolled(old);
}

// Two NULLs match each other but not a value. If either side is a number and both convert, they
// compare as numbers, so 5 matches "5"; otherwise dates compare as dates and the rest as text. The
// case option affects the text comparison alone.
static bool sameKey(const QVariant& a, const QVariant& b, bool ci) {
    if (a.isNull() || b.isNull()) return a.isNull() && b.isNull();
    const bool na = a.typeId() == QMetaType::Double || a.typeId() == QMetaType::Int || a.typeId() == QMetaType::LongLong;
    const bool nb = b.typeId() == QMetaType::Double || b.typeId() == QMetaType::Int || b.typeId() == QMetaType::LongLong;
    if (na || nb) {
        bool ok1 = false, ok2 = false;
        const double x = a.toDouble(&ok1), y = b.toDouble(&ok2);
        if (ok1 && ok2) return x == y;
    }
    if (a.typeId() == QMetaType::QDateTime || b.typeId() == QMetaType::QDateTime) return a.toDateTime() == b.toDateTime();
    return a.toString().compare(b.toString(), ci ? Qt::CaseInsensitive : Qt::CaseSensitive) == 0;
}

// Searches from the first row, not from the current one, and reads on until a match or the end.
// Without a match the position stays, though a record in edit has been posted or cancelled
// already.
bool DataSet::Locate(const QString& keyFields, const QVariantList& values, bool caseInsensitive) {
    requireActive();
    CheckBrowseMode();
    const QStringList names = keyFields.split(u';', Qt::SkipEmptyParts);
    std::vector<Field*> fs;
    for (const QString& n : names) fs.push_back(&FieldByName(n.trimmed()));
    if (int(fs.size()) != values.size()) throw DatabaseError(QStringLiteral("%1: Locate needs one value per key field").arg(objectName()));
    for (int i = 0;; ++i) {
        fetchUntil(i + 1);
        if (i >= int(rows_.size())) return false;
        bool all = true;
        for (size_t k = 0; k < fs.size() && all; ++k) all = sameKey(rowValue(rows_[size_t(i)], *fs[k]), values[int(k)], caseInsensitive);
        if (all) {
            fire(BeforeScroll);
            const int old = cur_;
            cur_ = i;
            bof_ = eof_ = false;
            scrolled(old);
            return true;
        }
    }
}

// Searches like Locate but moves nothing and fires nothing, so lookup fields can call it while
// another record is shown. A closed dataset, no match, or a wrong number of values gives NULL; an
// unknown field name raises.
QVariant DataSet::Lookup(const QString& keyFields, const QVariantList& values, const QString& resultField) {
    if (!Active()) return {};
    const QStringList names = keyFields.split(u';', Qt::SkipEmptyParts);
    std::vector<Field*> fs;
    for (const QString& n : names) fs.push_back(&FieldByName(n.trimmed()));
    Field& result = FieldByName(resultField);
    for (int i = 0;; ++i) {
        fetchUntil(i + 1);
        if (i >= int(rows_.size())) return {};
        bool all = int(fs.size()) == values.size();
        for (size_t k = 0; k < fs.size() && all; ++k) all = sameKey(rowValue(rows_[size_t(i)], *fs[k]), values[int(k)], false);
        if (all) return rowValue(rows_[size_t(i)], result);
    }
}

// ---------------------------------------------------------------- fields

Field* DataSet::FindField(const QString& name) const {
    for (const auto& f : fields_)
        if (f->FieldName().compare(name, Qt::CaseInsensitive) == 0) return f.get();
    // While open, buildFields has already put a copy of each definition into fields_, and the copy
    // is the one with a valid index.
    if (!Active())
        for (const auto& f : defs_)
            if (f->FieldName().compare(name, Qt::CaseInsensitive) == 0) return f.get();
    return nullptr;
}

Field& DataSet::FieldByName(const QString& name) const {
    Field* f = FindField(name);
    if (!f) throw DatabaseError(QStringLiteral("%1: Field '%2' not found").arg(objectName(), name));
    return *f;
}

void DataSet::GetFieldNames(QStringList& out) const {
    out.clear();
    for (const auto& f : fields_) out << f->FieldName();
}

QStringList DataSet::fieldNames() const {
    QStringList l;
    GetFieldNames(l);
    return l;
}

Field& DataSet::AddMemoryField(const QString& name, FieldType type) {
    defs_.push_back(std::make_unique<Field>(this, name, type, FieldKind::InMemory, -1));
    if (Active()) throw DatabaseError(QStringLiteral("%1: fields can only be added while closed").arg(objectName()));
    return *defs_.back();
}

Field& DataSet::AddLookupField(const QString& name, DataSet* lookupDataSet, const QString& lookupKeyFields,
                               const QString& keyFields, const QString& lookupResultField) {
    if (Active()) throw DatabaseError(QStringLiteral("%1: fields can only be added while closed").arg(objectName()));
    auto f = std::make_unique<Field>(this, name, FieldType::String, FieldKind::Lookup, -1);
    f->LookupDataSet = lookupDataSet;
    f->LookupKeyFields = lookupKeyFields;
    f->KeyFields = keyFields;
    f->LookupResultField = lookupResultField;
    f->setReadOnly(true);
    defs_.push_back(std::move(f));
    // This is the definition. Open builds a separate field from it, so a setting changed on it
    // later takes effect at the next Open.
    return *defs_.back();
}

QVariant DataSet::storeValue(int buf, const Field& f) const {
    // Rows inserted here have no store row, and memory and lookup fields have no column, so both
    // read as NULL.
    if (buf < 0 || f.column_ < 0) return {};
    // what the cell holds decides first: a database without column types may put a text in a
    // number column and the other way round
    switch (store_.kind(buf, f.column_)) {
    case RowStore::Kind::Null: return {};
    case RowStore::Kind::Number: {
        const double d = store_.number(buf, f.column_);
        if (f.type_ == FieldType::String || f.type_ == FieldType::Memo) return formatFloat(d).replace(u',', u'.');
        return d;
    }
    case RowStore::Kind::Blob:
        if (f.type_ != FieldType::String && f.type_ != FieldType::Memo) return store_.bytes(buf, f.column_);
        return store_.text(buf, f.column_);
    case RowStore::Kind::Text: break;
    }
    switch (f.type_) {
    case FieldType::DateTime: {
        const QString s = store_.text(buf, f.column_);
        const QDateTime dt = parseIsoDateTime(s);
        // A date text that cannot be parsed is passed on as text, so it can still be shown.
        // Callers therefore test the type before treating the value as a date.
        return dt.isValid() ? QVariant(dt) : QVariant(s);
    }
    case FieldType::Blob: return store_.bytes(buf, f.column_);
    default: return store_.text(buf, f.column_);
    }
}

// A lookup field is resolved through its other dataset. For the rest, a change entry wins over the
// store, because it holds all the row's values and not just the edited ones.
QVariant DataSet::rowValue(const Row& r, const Field& f) const {
    if (f.kind_ == FieldKind::Lookup) {
        if (!f.LookupDataSet) return {};
        QVariantList keys;
        for (const QString& k : f.KeyFields.split(u';', Qt::SkipEmptyParts)) {
            const Field* kf = FindField(k.trimmed());
            if (!kf) return {};
            // Goes through rowValue again, so a key takes its edited value when the row has one,
            // and may itself be a lookup field.
            keys << rowValue(r, *kf);
        }
        return f.LookupDataSet->Lookup(f.LookupKeyFields, keys, f.LookupResultField);
    }
    if (r.change >= 0) return changes_[size_t(r.change)].cur.value(f.index_);
    return storeValue(r.buf, f);
}

// The value the database is believed to hold. An empty base means the change was never written, so
// the fetched cell is still the original; otherwise base holds the values last written or
// refreshed.
QVariant DataSet::rowBaseValue(const Row& r, const Field& f) const {
    if (r.change >= 0 && !changes_[size_t(r.change)].base.isEmpty()) return changes_[size_t(r.change)].base.value(f.index_);
    return storeValue(r.buf, f);
}

QVector<QVariant> DataSet::rowValues(const Row& r) const {
    QVector<QVariant> v(int(fields_.size()));
    for (const auto& f : fields_)
        if (f->kind_ != FieldKind::Lookup) v[f->index_] = rowValue(r, *f);
    return v;
}

QVector<QVariant> DataSet::rowBase(const Row& r) const {
    QVector<QVariant> v(int(fields_.size()));
    for (const auto& f : fields_)
        if (f->kind_ != FieldKind::Lookup) v[f->index_] = rowBaseValue(r, *f);
    return v;
}

QVariant DataSet::currentValue(const Field& f) const {
    // A field of another dataset, or one read while closed, gives NULL instead of reaching into
    // rows that are not there.
    if (f.ds_ != this || !Active()) return {};
    if ((state_ == DataSetState::Edit || state_ == DataSetState::Insert) && f.kind_ != FieldKind::Lookup)
        return editBuf_.value(f.index_);
    if (state_ == DataSetState::Insert || state_ == DataSetState::Edit) {
        // lookup while editing: resolve the keys from the edit buffer
        Row tmp;
        Change c;
        c.cur = editBuf_;
        auto* self = const_cast<DataSet*>(this);
        // rowValue reads through a row entry, so the edit buffer is lent to it as a temporary last
        // change. At the end of the list it shifts no index held by other rows, and it is removed
        // right after.
        self->changes_.push_back(c);
        tmp.change = int(changes_.size()) - 1;
        const QVariant v = rowValue(tmp, f);
        self->changes_.pop_back();
        return v;
    }
    if (cur_ < 0 || cur_ >= int(rows_.size())) return {};
    return rowValue(rows_[size_t(cur_)], f);
}

// An insert has no earlier values, so it gives NULL. In an edit this is the base value, unaffected
// by what stands in the edit buffer.
QVariant DataSet::oldValue(const Field& f) const {
    if (!Active() || cur_ < 0 || cur_ >= int(rows_.size()) || state_ == DataSetState::Insert) return {};
    return rowBaseValue(rows_[size_t(cur_)], f);
}

bool DataSet::blobModified(const Field& f) const {
    return (state_ == DataSetState::Edit || state_ == DataSetState::Insert) && size_t(f.index_) < blobModified_.size() &&
           blobModified_[size_t(f.index_)];
}

// Takes a row number as displayed. During an insert the new record occupies insertPos_: with
// insertPos_ 2, row 2 shows the edit buffer and row 3 shows rows_[2]. Rows not yet read are
// fetched, so painting a list drives the reading.
QVariant DataSet::valueAt(int row, int field) {
    if (state_ == DataSetState::Insert) {
        if (row == insertPos_) return currentValue(*fields_.at(size_t(field)));
        if (row > insertPos_) --row;  // the rows after the new record move down one
        fetchUntil(row + 1);
        if (row < 0 || row >= int(rows_.size())) return {};
        return rowValue(rows_[size_t(row)], *fields_.at(size_t(field)));
    }
    fetchUntil(row + 1);
    if (row < 0 || row >= int(rows_.size())) return {};
    if (row == cur_) return currentValue(*fields_.at(size_t(field)));
    return rowValue(rows_[size_t(row)], *fields_.at(size_t(field)));
}

QString DataSet::displayTextAt(int row, int field) {
    const QVariant v = valueAt(row, field);
    if (v.isNull()) return {};
    switch (fields_.at(size_t(field))->DataType()) {
    case FieldType::Float:
    case FieldType::Integer: return formatFloat(v.toDouble());
    case FieldType::DateTime: return v.typeId() == QMetaType::QDateTime ? formatDateTime(v.toDateTime()) : v.toString();
    case FieldType::Blob: return QStringLiteral("(BLOB)");
    default: return v.toString();
    }
}

// An estimate: the values held inside the change entries are not counted, just the entries
// themselves.
size_t DataSet::memoryBytes() const {
    return store_.memoryBytes() + rows_.capacity() * sizeof(Row) + changes_.size() * sizeof(Change);
}

// ---------------------------------------------------------------- editing

void DataSet::setState(DataSetState s) {
    if (state_ == s) return;
    state_ = s;
    for (DataSource* src : sources_) if (!disabled_) emit src->stateChanged();
}

void DataSet::Edit() {
    requireActive();
    if (state_ == DataSetState::Edit || state_ == DataSetState::Insert) return;
    if (!CanModify()) throw DatabaseError(QStringLiteral("%1: Cannot modify a read-only dataset").arg(objectName()));
    if (IsEmpty()) {
        Insert();
        return;
    }
    fire(BeforeEdit);
    // The edit works on a copy, so the row keeps its old values until Post, and Cancel has only to
    // drop the buffer.
    editBuf_ = rowValues(rows_[size_t(cur_)]);
    blobModified_.assign(fields_.size(), false);
    modified_ = false;
    setState(DataSetState::Edit);
    fire(AfterEdit);
    notifyRecord(nullptr);
}

void DataSet::Insert() {
    requireActive();
    CheckBrowseMode();
    if (!CanModify()) throw DatabaseError(QStringLiteral("%1: Cannot modify a read-only dataset").arg(objectName()));
    fire(BeforeInsert);
    fetchUntil(1);
    // The new record goes in front of the current row, or to position 0 in an empty list. cur_
    // does not move before Post, so Cancel comes back to the same row.
    insertPos_ = cur_ < 0 ? 0 : cur_;
    editBuf_ = QVector<QVariant>(int(fields_.size()));
    blobModified_.assign(fields_.size(), false);
    modified_ = false;
    setState(DataSetState::Insert);
    try {
        // Handlers set default values through setFieldValue, which needs the Insert state already
        // set and marks the record as modified. If one throws, the insert is undone.
        fire(OnNewRecord);
    } catch (...) {
        editBuf_.clear();
        setState(DataSetState::Browse);
        throw;
    }
    fire(AfterInsert);
    notifyData();
}

void DataSet::Append() {
    requireActive();
    CheckBrowseMode();
    fetchAll();
    cur_ = int(rows_.size()) - 1;
    Insert();
    // Insert has placed the record before the last row, so the position is moved past the end.
    // With five rows insertPos_ goes from 4 to 5.
    insertPos_ = int(rows_.size());
}

void DataSet::setFieldValue(Field& f, const QVariant& v) {
    requireActive();
    if (state_ != DataSetState::Edit && state_ != DataSetState::Insert)
        throw DatabaseError(QStringLiteral("%1: Dataset not in edit or insert mode").arg(objectName()));
    if (f.kind_ == FieldKind::Lookup) throw DatabaseError(QStringLiteral("Field '%1' cannot be modified").arg(f.name_));
    const QVariant before = editBuf_.value(f.index_);
    // The value is stored before OnValidate runs, so the handler can read it through the field. If
    // the handler throws, the former value comes back.
    editBuf_[f.index_] = v;
    if (f.IsBlob()) blobModified_[size_t(f.index_)] = true;
    try {
        if (f.OnValidate) f.OnValidate(f);
    } catch (...) {
        editBuf_[f.index_] = before;
        throw;
    }
    // Set only after validation and before OnChange, whose handler may already set other fields.
    // An exception from OnChange leaves the new value in place.
    modified_ = true;
    if (f.OnChange) f.OnChange(f);
    notifyRecord(&f);
}

void DataSet::UpdateRecord() {
    // Loops over a copy, because a receiver may attach or detach sources while the signal runs.
    for (DataSource* s : std::vector<DataSource*>(sources_)) emit s->updateData();
}

void DataSet::applyOne(UpdateKind kind, const QVector<QVariant>& cur, const QVector<QVariant>& old) {
    if (!updateObject_) throw DatabaseError(QStringLiteral("%1: Cannot modify a read-only dataset (no update object)").arg(objectName()));
    updateObject_->applyRow(kind, cur, old);
}

void DataSet::Post() {
    requireActive();
    // Input still in the controls comes in first, so BeforePost and the check of required fields
    // see the final values.
    UpdateRecord();
    requireEditing();
    fire(BeforePost);  // an exception here leaves the row in edit with its values
    // Checked after BeforePost, so a handler can still fill in a required field such as a key.
    for (const auto& f : fields_)
        if (f->Required() && f->kind_ != FieldKind::Lookup && editBuf_.value(f->index_).isNull())
            throw DatabaseError(QStringLiteral("Field '%1' must have a value").arg(f->DisplayLabel()));
    const bool inserting = state_ == DataSetState::Insert;
    if (!cachedUpdates_) {
        // The database is written before anything changes in memory. If the statement fails, the
        // record stays in edit with its values and can be corrected and posted again.
        QVector<QVariant> old = inserting ? QVector<QVariant>(int(fields_.size())) : rowBase(rows_[size_t(cur_)]);
        applyOne(inserting ? UpdateKind::Insert : UpdateKind::Modify, editBuf_, old);
    }
    Change c;
    c.cur = editBuf_;
    c.seq = ++seq_;
    if (inserting) {
        c.kind = UpdateKind::Insert;
        c.pending = cachedUpdates_;
        // A row written now has its new values as base. A cached one leaves base empty, which
        // tells rowBaseValue and CancelUpdates that the fetched cells are still the original.
        if (!cachedUpdates_) c.base = editBuf_;
        changes_.push_back(c);
        // An inserted row has no store row, so all its values live in the change entry.
        Row r{-1, int(changes_.size()) - 1, nextId_++};
        const int pos = std::clamp(insertPos_, 0, int(rows_.size()));
        rows_.insert(rows_.begin() + pos, r);
        cur_ = pos;
    } else {
        Row& r = rows_[size_t(cur_)];
        if (r.change >= 0) {
            Change& ex = changes_[size_t(r.change)];
            ex.cur = editBuf_;
            if (cachedUpdates_) {
                // A row already written becomes an update again, even if it began as an insert,
                // since it now exists in the database. A cached insert still waiting stays an
                // insert, so later edits go out with it in one statement.
                if (!ex.pending) { ex.pending = true; ex.kind = UpdateKind::Modify; }
                // The new number moves the row to the place of its latest edit in the order
                // ApplyUpdates uses.
                ex.seq = ++seq_;
            } else {
                ex.base = editBuf_;
            }
        } else {
            c.kind = UpdateKind::Modify;
            c.pending = cachedUpdates_;
            if (!cachedUpdates_) c.base = editBuf_;
            changes_.push_back(c);
            r.change = int(changes_.size()) - 1;
        }
    }
    editBuf_.clear();
    blobModified_.clear();
    modified_ = false;
    bof_ = eof_ = false;
    setState(DataSetState::Browse);
    fire(AfterPost);
    notifyData();
}

void DataSet::Cancel() {
    if (state_ != DataSetState::Edit && state_ != DataSetState::Insert) return;
    fire(BeforeCancel);
    // The rows never held the unposted values, so dropping the buffer is the whole undo, for an
    // insert as well.
    editBuf_.clear();
    blobModified_.clear();
    modified_ = false;
    if (cur_ >= int(rows_.size())) cur_ = int(rows_.size()) - 1;
    eof_ = rows_.empty();
    setState(DataSetState::Browse);
    fire(AfterCancel);
    notifyData();
}

void DataSet::Delete() {
    requireActive();
    if (state_ == DataSetState::Insert) {
        Cancel();
        return;
    }
    // Unposted edits are dropped first, so the delete works with the row's stored values.
    if (state_ == DataSetState::Edit) Cancel();
    if (IsEmpty()) throw DatabaseError(QStringLiteral("%1: Cannot perform this operation on an empty dataset").arg(objectName()));
    if (!CanModify()) throw DatabaseError(QStringLiteral("%1: Cannot modify a read-only dataset").arg(objectName()));
    fire(BeforeDelete);
    Row r = rows_[size_t(cur_)];
    if (!cachedUpdates_) {
        // Written first, so when the statement fails the row stays in the list.
        applyOne(UpdateKind::Delete, rowValues(r), rowBase(r));
    } else if (r.change >= 0 && changes_[size_t(r.change)].pending && changes_[size_t(r.change)].kind == UpdateKind::Insert) {
        // never written: it just disappears
    } else {
        // Keeps the row entry with its place and number: ApplyUpdates needs its old values and
        // CancelUpdates puts it back. Its change entry stays in changes_, so the index remains
        // valid.
        deleted_.push_back({r, cur_, ++seq_});
    }
    rows_.erase(rows_.begin() + cur_);
    if (cur_ >= int(rows_.size())) cur_ = int(rows_.size()) - 1;
    // More rows may wait in the cursor although the list is short. After deleting the one row read
    // so far cur_ is -1; this fetches the next, which then becomes current.
    fetchUntil(cur_ + 2);
    if (cur_ < 0 && !rows_.empty()) cur_ = 0;
    eof_ = rows_.empty();
    bof_ = cur_ <= 0;
    fire(AfterDelete);
    notifyData();
    fire(AfterScroll);
}

// ---------------------------------------------------------------- cached updates

void DataSet::setCachedUpdates(bool on) {
    if (on == cachedUpdates_) return;
    // Without cache Post writes a row at once but does not clear its pending mark, so a change of
    // mode with work pending could send the same row twice.
    if (Active() && UpdatesPending()) throw DatabaseError(QStringLiteral("%1: Cannot change CachedUpdates while updates are pending").arg(objectName()));
    cachedUpdates_ = on;
}

void DataSet::setUpdateObject(UpdateSQL* u) {
    if (updateObject_ && updateObject_->ds_ == this) updateObject_->ds_ = nullptr;
    updateObject_ = u;
    if (u) u->ds_ = this;
}

// Covers cached deletions, edits and inserts. A cached insert that was deleted again leaves no
// trace in either list and does not count.
bool DataSet::UpdatesPending() const {
    if (!deleted_.empty()) return true;
    for (const Row& r : rows_)
        if (r.change >= 0 && changes_[size_t(r.change)].pending) return true;
    return false;
}

// Sends the cached changes but does not mark them as done; CommitUpdates does that. applyRow opens
// a transaction of its own for an update or delete when none is active, so a caller who wants all
// changes or none must start one before this.
void DataSet::ApplyUpdates() {
    requireActive();
    CheckBrowseMode();
    struct Item { quint64 seq; UpdateKind kind; QVector<QVariant> cur, old; };
    std::vector<Item> items;
    for (const Deleted& d : deleted_) items.push_back({d.seq, UpdateKind::Delete, rowValues(d.row), rowBase(d.row)});
    for (const Row& r : rows_) {
        if (r.change < 0) continue;
        const Change& c = changes_[size_t(r.change)];
        if (!c.pending) continue;
        items.push_back({c.seq, c.kind, c.cur, c.kind == UpdateKind::Insert ? QVector<QVariant>(int(fields_.size())) : rowBase(r)});
    }
    // Runs the statements in the order the user worked: a row deleted first and then entered again
    // with the same key would otherwise collide. The numbers are unique, so the order is fixed.
    std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.seq < b.seq; });
    for (const Item& it : items) applyOne(it.kind, it.cur, it.old);  // the first failure raises; the cache stays
}

// Writes nothing itself. It belongs after a successful ApplyUpdates and makes the current values
// the new base, so a later cancel goes back to here.
void DataSet::CommitUpdates() {
    for (Row& r : rows_) {
        if (r.change < 0) continue;
        Change& c = changes_[size_t(r.change)];
        if (!c.pending) continue;
        c.pending = false;
        c.base = c.cur;
    }
    deleted_.clear();
}

void DataSet::CancelUpdates() {
    if (!Active()) return;
    if (state_ == DataSetState::Edit || state_ == DataSetState::Insert) Cancel();
    // a row goes back to the values it was read with (or last committed with)
    auto revert = [this](Row& r) {
        if (r.change < 0) return;
        Change& c = changes_[size_t(r.change)];
        if (!c.pending) return;
        c.pending = false;
        // With no base the fetched cells are the original and the row lets go of its change. The
        // entry stays in changes_, since removing it would shift the indexes other rows hold.
        if (c.base.isEmpty()) r.change = -1;
        else c.cur = c.base;
    };
    std::vector<Row> kept;
    for (const Row& r : rows_) {
        if (r.change >= 0) {
            const Change& c = changes_[size_t(r.change)];
            // A cached insert was never written, so the row vanishes.
            if (c.pending && c.kind == UpdateKind::Insert) continue;
        }
        kept.push_back(r);
        revert(kept.back());
    }
    rows_ = std::move(kept);
    // put deleted rows back where they were, undoing the latest deletion first; an edit made
    // before the deletion is discarded with it
    for (auto it = deleted_.rbegin(); it != deleted_.rend(); ++it) {
        Row r = it->row;
        revert(r);
        // Each position was taken from the list as it stood at that deletion. From A B C, deleting
        // B and then C records 1 both times; going backwards gives A C and then A B C. The clamp
        // covers lists that became shorter because cached inserts were dropped.
        const int pos = std::clamp(it->position, 0, int(rows_.size()));
        rows_.insert(rows_.begin() + pos, r);
    }
    deleted_.clear();
    if (cur_ >= int(rows_.size())) cur_ = int(rows_.size()) - 1;
    if (cur_ < 0 && !rows_.empty()) cur_ = 0;
    eof_ = rows_.empty();
    notifyData();
}

// ---------------------------------------------------------------- notifications

void DataSet::attachSource(DataSource* s) {
    // A source is listed once, or it would get each signal twice.
    if (std::find(sources_.begin(), sources_.end(), s) == sources_.end()) sources_.push_back(s);
}
void DataSet::detachSource(DataSource* s) { sources_.erase(std::remove(sources_.begin(), sources_.end(), s), sources_.end()); }

void DataSet::notifyData() {
    // Only the fact that something changed is kept, so many changes while disabled end in one
    // refresh.
    if (disabled_) { pendingNotify_ = true; return; }
    for (DataSource* s : std::vector<DataSource*>(sources_)) emit s->dataSetChanged();
}

void DataSet::notifyRecord(Field* f) {
    if (disabled_) { pendingNotify_ = true; return; }
    for (DataSource* s : std::vector<DataSource*>(sources_)) emit s->recordChanged(f);
}

void DataSet::EnableControls() {
    // Calls to disable and enable nest, and only the one that brings the count to 0 sends signals.
    // An extra call does nothing.
    if (disabled_ > 0 && --disabled_ == 0 && pendingNotify_) {
        pendingNotify_ = false;
        notifyData();
        for (DataSource* s : std::vector<DataSource*>(sources_)) emit s->stateChanged();
    }
}

// ---------------------------------------------------------------- UpdateSQL

UpdateSQL::UpdateSQL(QObject* owner) : QObject(owner) {}

SqlLines& UpdateSQL::SQL(UpdateKind k) {
    switch (k) {
    case UpdateKind::Modify: return modify_;
    case UpdateKind::Insert: return insert_;
    default: return delete_;
    }
}

void UpdateSQL::applyRow(UpdateKind k, const QVector<QVariant>& cur, const QVector<QVariant>& old) {
    if (!ds_) throw DatabaseError(QStringLiteral("%1: no dataset").arg(objectName()));
    const QString text = SQL(k).Text();
    if (text.trimmed().isEmpty()) throw DatabaseError(QStringLiteral("%1: no SQL statement for this kind of update").arg(objectName()));
    ParamValues pv;
    for (const QString& name : sql::parameterNames(text)) {
        const bool isOld = name.startsWith(QLatin1String("OLD_"), Qt::CaseInsensitive);
        Field* f = ds_->FindField(isOld ? name.mid(4) : name);
        // OLD_ID normally means field ID with its old value. If there is no ID but a field really
        // named OLD_ID, that field is used with its current value, which is what useOld tests
        // below.
        if (!f && isOld) f = ds_->FindField(name);
        if (!f) throw DatabaseError(QStringLiteral("%1: Field '%2' not found").arg(ds_->objectName(), isOld ? name.mid(4) : name));
        const bool useOld = isOld && f->FieldName().compare(name, Qt::CaseInsensitive) != 0;
        const QVariant v = (useOld ? old : cur).value(f->Index());
        // The field type goes along, so a NULL also reaches the connection with a type.
        pv.push_back({name, v, f->DataType()});
    }
    Database* db = ds_->database();
    if (!db) throw DatabaseError(QStringLiteral("%1: Unknown database '%2'").arg(ds_->objectName(), ds_->DatabaseName()));
    Connection& conn = db->connection();
    // an insert adds its row or fails; a PL/SQL block counts only its last statement, so neither
    // says whether the row was still as read
    if (k == UpdateKind::Insert || sql::isBlock(sql::tokenize(text))) {
        conn.execute(text, pv);
        return;
    }
    // a modify or delete must change exactly the row read: none means another workstation deleted
    // or changed it meanwhile, more means the statement reached rows it did not mean to
    const bool own = !conn.inTransaction();
    if (own) conn.startTransaction();
    int n = 0;
    try {
        n = conn.execute(text, pv);
    } catch (const DatabaseError& e) {
        // Asked again, because the failed statement may already have ended the transaction.
        if (own && conn.inTransaction()) conn.rollback();
        if (e.code() == 8177)  // the server saw a concurrent change first
            throw DatabaseError(changedByAnotherMessage() + QStringLiteral("\n\n") + e.message(), kChangedByAnother);
        throw;
    } catch (...) {
        if (own && conn.inTransaction()) conn.rollback();
        throw;
    }
    if (n != 1) {
        // Takes back what the statement did, such as three rows changed by a condition that is too
        // wide. In a caller's transaction those changes stay until the caller rolls back.
        if (own) conn.rollback();
        throw DatabaseError(changedByAnotherMessage() +
                                QStringLiteral("\n\n%1: %2 row(s) affected, 1 expected").arg(objectName()).arg(n),
                            kChangedByAnother);
    }
    if (own) conn.commit();
}

// Applies the statement to the current record, including values not yet posted; during an insert
// the old values are all NULL.
void UpdateSQL::Apply(UpdateKind k) {
    if (!ds_) throw DatabaseError(QStringLiteral("%1: no dataset").arg(objectName()));
    QVector<QVariant> cur, old;
    for (int i = 0; i < ds_->FieldCount(); ++i) {
        cur << ds_->Fields(i).Value();
        old << ds_->Fields(i).OldValue();
    }
    applyRow(k, cur, old);
}

// ---------------------------------------------------------------- DataSource

DataSource::DataSource(QObject* owner) : QObject(owner) {}
// Takes itself off the dataset's list, so no signal goes to a destroyed source.
DataSource::~DataSource() { if (ds_) ds_->detachSource(this); }

void DataSource::setDataSet(DataSet* ds) {
    if (ds_ == ds) return;
    if (ds_) ds_->detachSource(this);
    ds_ = ds;
    if (ds_) ds_->attachSource(this);
    // Sent also when the dataset is set to null, so connected controls can clear themselves.
    emit dataSetChanged();
    emit stateChanged();
}

DataSetState DataSource::State() const { return ds_ ? ds_->State() : DataSetState::Inactive; }

// Tells whether the caller may change the record now. From Browse it starts an edit if autoEdit_
// allows; on an empty dataset that turns into an insert, which counts as well. Errors from the
// dataset's Edit pass through.
bool DataSource::Edit() {
    if (!ds_ || !ds_->Active()) return false;
    if (ds_->State() == DataSetState::Browse && autoEdit_) ds_->Edit();
    return ds_->State() == DataSetState::Edit || ds_->State() == DataSetState::Insert;
}

} // namespace data
