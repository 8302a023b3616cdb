#pragma once
#include "Connection.h"
#include "Database.h"
#include "RowStore.h"
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>
#include <exception>
#include <memory>
#include <vector>

namespace data {

class Database;
class DataSet;
class DataSource;
class UpdateSQL;

enum class DataSetState { Inactive, Browse, Edit, Insert };
enum class UpdateKind { Modify, Insert, Delete };
enum class FieldKind { Data, Lookup, InMemory };
enum class Alignment { Left, Right, Center };

// Process-wide format settings used to turn values into text and back.
struct FormatSettings {
    QString ShortDateFormat = QStringLiteral("dd/MM/yyyy");
    QChar DecimalSeparator = u',';
    static FormatSettings& global();
};
QString formatFloat(double v);
QString formatDateTime(const QDateTime& dt);
bool parseFloatText(const QString& s, double& out);
bool parseDateTimeText(const QString& s, QDateTime& out);

// A column of a dataset. Reads and writes go to the dataset's current row.
class Field {
public:
    Field(DataSet* ds, QString name, FieldType type, FieldKind kind, int column);

    const QString& FieldName() const { return name_; }
    FieldType DataType() const { return type_; }
    FieldKind Kind() const { return kind_; }
    int Index() const { return index_; }
    DataSet* dataSet() const { return ds_; }
    bool IsBlob() const { return type_ == FieldType::Blob || type_ == FieldType::Memo; }

    QVariant Value() const;
    QVariant AsVariant() const { return Value(); }
    QString AsString() const;
    double AsFloat() const;
    qint64 AsInteger() const;
    QDateTime AsDateTime() const;
    QByteArray AsBytes() const;
    bool AsBoolean() const;
    bool IsNull() const { return Value().isNull(); }

    void setValue(const QVariant& v);
    void setAsVariant(const QVariant& v) { setValue(v); }
    void setAsString(const QString& s);
    void setAsFloat(double v) { setValue(v); }
    void setAsInteger(qint64 v) { setValue(double(v)); }
    void setAsDateTime(const QDateTime& v) { setValue(v); }
    void setAsBytes(const QByteArray& v) { setValue(v); }
    void Clear() { setValue(QVariant()); }

    QVariant OldValue() const;  // the value as read
    QVariant NewValue() const;  // the value being edited (current value otherwise)
    bool Modified() const;      // blobs: assigned since the edit began

    // Text shown by grids and controls.
    QString DisplayText() const;

    QString DisplayLabel() const { return label_.isEmpty() ? name_ : label_; }
    void setDisplayLabel(const QString& l) { label_ = l; }
    bool Visible() const { return visible_; }
    void setVisible(bool v) { visible_ = v; }
    Alignment alignment() const { return align_; }
    void setAlignment(Alignment a) { align_ = a; }
    int DisplayWidth() const { return width_; }
    void setDisplayWidth(int w) { width_ = w; }
    bool ReadOnly() const { return readOnly_; }
    void setReadOnly(bool r) { readOnly_ = r; }
    bool Required() const { return required_; }
    void setRequired(bool r) { required_ = r; }

    // Lookup fields: LookupResultField of the LookupDataSet row whose LookupKeyFields equal KeyFields.
    DataSet* LookupDataSet = nullptr;
    QString LookupKeyFields;
    QString KeyFields;
    QString LookupResultField;

    std::function<void(Field&)> OnChange;
    std::function<void(Field&)> OnValidate;

private:
    friend class DataSet;
    QVariant convert(const QVariant& v) const;
    void copyProperties(const Field& o);

    DataSet* ds_;
    QString name_;
    FieldType type_;
    FieldKind kind_;
    int column_;  // column in the row store, -1 when the field lives only in memory
    int index_ = 0;
    QString label_;
    bool visible_ = true;
    Alignment align_ = Alignment::Left;
    int width_ = 0;
    bool readOnly_ = false;
    bool required_ = false;
};

// A bind parameter of a query or of update SQL.
class Param {
public:
    explicit Param(QString name) : name_(std::move(name)) {}
    const QString& Name() const { return name_; }
    FieldType DataType() const { return type_; }
    void setDataType(FieldType t) { type_ = t; }
    const QVariant& Value() const { return value_; }
    void setValue(const QVariant& v);
    QString AsString() const { return value_.isNull() ? QString() : value_.toString(); }
    double AsFloat() const { return value_.toDouble(); }
    qint64 AsInteger() const { return value_.toLongLong(); }
    QDateTime AsDateTime() const { return value_.toDateTime(); }
    void setAsString(const QString& s) { value_ = s; type_ = FieldType::String; }
    void setAsFloat(double v) { value_ = v; type_ = FieldType::Float; }
    void setAsInteger(qint64 v) { value_ = v; type_ = FieldType::Integer; }
    void setAsDateTime(const QDateTime& v) { value_ = v; type_ = FieldType::DateTime; }
    void setAsBlob(const QByteArray& v) { value_ = v; type_ = FieldType::Blob; }
    bool IsNull() const { return value_.isNull(); }
    void Clear() { value_ = QVariant(); }

private:
    QString name_;
    FieldType type_ = FieldType::Unknown;
    QVariant value_;
};

class Params {
public:
    int Count() const { return int(list_.size()); }
    Param& operator[](int i) { return *list_.at(size_t(i)); }
    const Param& operator[](int i) const { return *list_.at(size_t(i)); }
    Param* FindParam(const QString& name) const;
    Param& ParamByName(const QString& name) const;  // raises for a missing name
    // Rebuilds the list from the names, keeping the values of names that stay.
    void rebuild(const QStringList& names);
    ParamValues values() const;
    QString owner;

private:
    std::vector<std::unique_ptr<Param>> list_;
};

// SQL text kept as lines; every change tells the owner.
class SqlLines {
public:
    explicit SqlLines(std::function<void()> changed = {}) : changed_(std::move(changed)) {}
    void Clear() { lines_.clear(); notify(); }
    void Add(const QString& line) { lines_ << line; notify(); }
    void Insert(int i, const QString& line) { lines_.insert(i, line); notify(); }
    void Delete(int i) { lines_.removeAt(i); notify(); }
    void setLine(int i, const QString& line) { lines_[i] = line; notify(); }
    int Count() const { return int(lines_.size()); }
    const QString& operator[](int i) const { return lines_.at(i); }
    const QStringList& lines() const { return lines_; }
    QString Text() const;  // lines joined, each followed by a line break
    void setText(const QString& text);
    void setLines(const QStringList& l) { lines_ = l; notify(); }
    void beginUpdate() { ++updating_; }
    void endUpdate() { if (--updating_ == 0) notify(); }

private:
    void notify() { if (updating_ == 0 && changed_) changed_(); }
    QStringList lines_;
    std::function<void()> changed_;
    int updating_ = 0;
};

using Bookmark = qint64;

// The dataset of the data layer (a query): fetched rows on demand, cached updates through an
// update object, dataset events, and notifications to data sources.
class DataSet : public QObject, public DatabaseClient {
    Q_OBJECT
public:
    explicit DataSet(QObject* owner = nullptr);
    ~DataSet() override;

    // ---- the query ----
    QString DatabaseName() const { return dbName_; }
    void setDatabaseName(const QString& n);
    SqlLines& SQL() { return sql_; }
    const SqlLines& SQL() const { return sql_; }
    Params& params() { return params_; }
    int ParamCount() const { return params_.Count(); }
    Param& ParamByName(const QString& name) const { return params_.ParamByName(name); }
    void Open();
    void Close();
    // Runs a statement or a PL/SQL block; returns the rows it affected.
    int ExecSQL();
    int RowsAffected() const { return rowsAffected_; }
    bool Active() const { return state_ != DataSetState::Inactive; }
    void setActive(bool a) { a ? Open() : Close(); }
    void Refresh();
    // Takes `source`'s current row (fields by name) as the current row's values as read: the row as
    // the database holds it now, with nothing pending. Fields the source lacks keep their values.
    void RefreshRecord(const DataSet& source);
    Database* database() const;

    // ---- navigation ----
    void First();
    void Last();
    void Next();
    void Prior();
    int MoveBy(int n);
    bool Eof() const { return eof_; }
    bool Bof() const { return bof_; }
    bool EOF_() const { return eof_; }
    bool IsEmpty();
    int RecordCount();       // reads every row
    int RecNo() const { return cur_ + 1; }  // 1-based; 0 when empty
    void setRecNo(int n);
    int FetchedCount() const { return int(rows_.size()); }
    bool AllFetched() const { return !cursor_; }
    // Reads up to `count` more rows of the result (grids fetch as they scroll).
    void FetchMore(int count) { fetchUntil(int(rows_.size()) + count); }
    bool Locate(const QString& keyFields, const QVariantList& values, bool caseInsensitive = false);
    QVariant Lookup(const QString& keyFields, const QVariantList& values, const QString& resultField);
    Bookmark GetBookmark() const;
    void GotoBookmark(Bookmark b);
    bool BookmarkValid(Bookmark b) const;
    void FreeBookmark(Bookmark) {}

    // ---- fields ----
    int FieldCount() const { return int(fields_.size()); }
    Field& Fields(int i) const { return *fields_.at(size_t(i)); }
    Field* FindField(const QString& name) const;
    Field& FieldByName(const QString& name) const;  // raises for a missing name
    void GetFieldNames(QStringList& out) const;
    QStringList fieldNames() const;
    // A column that exists only in memory (descriptions filled by screens); never written.
    Field& AddMemoryField(const QString& name, FieldType type);
    // A lookup column, added to the fields at every open.
    Field& AddLookupField(const QString& name, DataSet* lookupDataSet, const QString& lookupKeyFields,
                          const QString& keyFields, const QString& lookupResultField);
    // Rows a grid shows: the fetched ones, and the record being inserted in its place.
    int ShownRowCount() const { return int(rows_.size()) + (state_ == DataSetState::Insert ? 1 : 0); }
    // Value of a field in a row as a grid shows it (the record being edited or inserted
    // shows what is being typed).
    QVariant valueAt(int row, int field);
    QString displayTextAt(int row, int field);

    // ---- editing ----
    DataSetState State() const { return state_; }
    void Edit();
    void Insert();
    void Append();
    void Post();
    void Cancel();
    void Delete();
    bool Modified() const { return modified_; }
    void CheckBrowseMode();
    bool CanModify() const { return cachedUpdates_ || updateObject_; }

    // ---- cached updates ----
    bool CachedUpdates() const { return cachedUpdates_; }
    void setCachedUpdates(bool on);
    UpdateSQL* UpdateObject() const { return updateObject_; }
    void setUpdateObject(UpdateSQL* u);
    void ApplyUpdates();
    void CommitUpdates();
    void CancelUpdates();
    bool UpdatesPending() const;

    // ---- data sources ----
    void DisableControls() { ++disabled_; }
    void EnableControls();
    bool ControlsDisabled() const { return disabled_ > 0; }
    void attachSource(DataSource* s);
    void detachSource(DataSource* s);
    void UpdateRecord();  // asks bound controls to push what is being typed

    // ---- events ----
    using Event = std::function<void(DataSet&)>;
    Event BeforeOpen, AfterOpen, BeforeClose, AfterClose;
    Event BeforeInsert, OnNewRecord, AfterInsert, BeforeEdit, AfterEdit;
    Event BeforePost, AfterPost, BeforeCancel, AfterCancel, BeforeDelete, AfterDelete;
    Event BeforeScroll, AfterScroll;

    // used by the data layer
    void databaseGone() override;
    void closeForDatabase() override { Close(); }
    QVariant currentValue(const Field& f) const;
    QVariant oldValue(const Field& f) const;
    void setFieldValue(Field& f, const QVariant& v);
    bool blobModified(const Field& f) const;
    size_t memoryBytes() const;

private:
    struct Row {
        int32_t buf = -1;     // fetched record, -1 for rows inserted here
        int32_t change = -1;  // entry of changes_ when the row differs from what was read
        int32_t id = 0;       // bookmark
    };
    struct Change {
        UpdateKind kind = UpdateKind::Modify;
        bool pending = false;  // waits for ApplyUpdates
        QVector<QVariant> cur;
        QVector<QVariant> base;  // values as read; empty: read from the store (or nulls)
        quint64 seq = 0;
    };
    struct Deleted {
        Row row;
        int position;
        quint64 seq;
    };

    void queryChanged();
    bool fetchOne();
    void fetchUntil(int count);
    void fetchAll();
    QVariant storeValue(int buf, const Field& f) const;
    QVariant rowValue(const Row& r, const Field& f) const;
    QVariant rowBaseValue(const Row& r, const Field& f) const;
    QVector<QVariant> rowValues(const Row& r) const;
    QVector<QVariant> rowBase(const Row& r) const;
    void applyOne(UpdateKind kind, const QVector<QVariant>& cur, const QVector<QVariant>& old);
    void setState(DataSetState s);
    void scrolled(int oldCur);
    void notifyData();
    void notifyRecord(Field* f);
    void requireActive() const;
    void requireEditing() const;
    void fire(const Event& e) { if (e) e(*this); }
    int indexOfId(qint64 id);
    void buildFields(const std::vector<ColumnInfo>& cols);

    QString dbName_;
    Database* db_ = nullptr;
    SqlLines sql_;
    Params params_;
    int rowsAffected_ = 0;
    DataSetState state_ = DataSetState::Inactive;
    std::unique_ptr<Cursor> cursor_;
    std::exception_ptr deferred_;  // the error that ended a read done for the connection's sake
    std::vector<ColumnInfo> colsCache_;  // columns of a cursor that ended during the first fetch
    RowStore store_;
    std::vector<Row> rows_;
    std::vector<Change> changes_;
    std::vector<Deleted> deleted_;
    std::vector<std::unique_ptr<Field>> fields_;
    std::vector<std::unique_ptr<Field>> defs_;  // memory and lookup field definitions
    int cur_ = -1;
    bool eof_ = true, bof_ = true;
    QVector<QVariant> editBuf_;
    std::vector<bool> blobModified_;
    bool modified_ = false;
    int insertPos_ = -1;
    int32_t nextId_ = 1;
    quint64 seq_ = 0;
    bool cachedUpdates_ = false;
    QPointer<UpdateSQL> updateObject_;
    std::vector<DataSource*> sources_;
    int disabled_ = 0;
    bool pendingNotify_ = false;
};

using Query = DataSet;

// Insert, modify and delete statements of an editable dataset. A parameter named like a field
// takes the row's current value; OLD_ followed by a field name, the value as read.
class UpdateSQL : public QObject {
    Q_OBJECT
public:
    explicit UpdateSQL(QObject* owner = nullptr);
    SqlLines& ModifySQL() { return modify_; }
    SqlLines& InsertSQL() { return insert_; }
    SqlLines& DeleteSQL() { return delete_; }
    SqlLines& SQL(UpdateKind k);
    DataSet* dataSet() const { return ds_; }
    // Runs the statement of that kind for the dataset's current row.
    void Apply(UpdateKind k);
    // Runs the statement of that kind with these row values (used by ApplyUpdates).
    void applyRow(UpdateKind k, const QVector<QVariant>& cur, const QVector<QVariant>& old);

private:
    friend class DataSet;
    SqlLines modify_, insert_, delete_;
    DataSet* ds_ = nullptr;
};

// Links bound controls to a dataset: they listen to its notifications and edit through it.
class DataSource : public QObject {
    Q_OBJECT
public:
    explicit DataSource(QObject* owner = nullptr);
    ~DataSource() override;
    DataSet* dataSet() const { return ds_; }
    void setDataSet(DataSet* ds);
    bool AutoEdit() const { return autoEdit_; }
    void setAutoEdit(bool a) { autoEdit_ = a; }
    DataSetState State() const;
    // Called by a control before it changes a field: puts the dataset into edit when allowed.
    // Returns whether the dataset is in edit or insert state afterwards.
    bool Edit();

signals:
    void dataSetChanged();                // opened, closed, rows added or removed
    void recordChanged(data::Field* f);   // a field (or, with nullptr, the whole current record)
    void stateChanged();
    void scrolled();                      // another row became current
    void updateData();                    // controls push pending text into their fields

private:
    friend class DataSet;
    DataSet* ds_ = nullptr;
    bool autoEdit_ = true;
};

} // namespace data
