/*
 * Reads a list dataset's keys and texts into memory on first use and answers lookups from that
 * copy. The accessors call load(), which does nothing while loaded_ is set; a change of source, of
 * field names or of the list data goes through invalidate(), which drops the copy and emits
 * changed(). Listeners that query the list again then trigger a fresh read.
 */
#include "LookupList.h"

#include "DataLink.h"

namespace dbctrls {

LookupList::LookupList(QObject* parent) : QObject(parent) {}

void LookupList::setListSource(data::DataSource* source)
{
    if (source_ == source)
        return;
    if (source_)
        disconnect(source_, nullptr, this, nullptr);
    source_ = source;
    if (source_) {
        connect(source_, &data::DataSource::dataSetChanged, this, &LookupList::invalidate);
        connect(source_, &data::DataSource::recordChanged, this, &LookupList::invalidate);
        connect(source_, &data::DataSource::stateChanged, this, &LookupList::invalidate);
    }
    invalidate();
}

void LookupList::setKeyField(const QString& name)
{
    keyField_ = name;
    invalidate();
}

void LookupList::setListField(const QString& names)
{
    // "Code; Name" gives the two entries "Code" and "Name"; empty parts are dropped.
    listFields_.clear();
    for (const QString& n : names.split(u';', Qt::SkipEmptyParts))
        listFields_ << n.trimmed();
    invalidate();
}

void LookupList::invalidate()
{
    loaded_ = false;
    keys_.clear();
    texts_.clear();
    emit changed();
}

void LookupList::load() const
{
    if (loaded_)
        return;
    // Set before reading, so a closed dataset or an unknown key field counts as an empty list and
    // is not tried again at each access, only after invalidate().
    loaded_ = true;
    keys_.clear();
    texts_.clear();
    data::DataSet* ds = source_ ? source_->dataSet() : nullptr;
    if (!ds || !ds->Active())
        return;
    const data::Field* keyField = ds->FindField(keyField_);
    if (!keyField)
        return;
    QVector<int> listIndexes;
    for (const QString& n : listFields_)
        if (const data::Field* f = ds->FindField(n))
            listIndexes << f->Index();
    // When none of the list fields exists, the key's own text is shown.
    if (listIndexes.isEmpty())
        listIndexes << keyField->Index();
    try {
        // every row, read without moving the list dataset's cursor
        while (!ds->AllFetched())
            ds->FetchMore(1024);
        const int n = ds->FetchedCount();
        keys_.reserve(n);
        texts_.reserve(n);
        for (int row = 0; row < n; ++row) {
            keys_ << ds->valueAt(row, keyField->Index());
            QStringList texts;
            for (int i : listIndexes)
                texts << ds->displayTextAt(row, i);
            texts_ << texts;
        }
    } catch (const std::exception& e) {
        qWarning("lookup list %s: %s", qPrintable(ds->objectName()), e.what());
    }
}

int LookupList::count() const
{
    load();
    return int(keys_.size());
}

QVariant LookupList::key(int row) const
{
    load();
    return keys_.value(row);
}

QString LookupList::text(int row, int column) const
{
    load();
    return texts_.value(row).value(column);
}

int LookupList::indexOfKey(const QVariant& value) const
{
    load();
    // Linear scan; with duplicate keys the first row wins.
    for (int i = 0; i < keys_.size(); ++i)
        if (sameValue(keys_[i], value))
            return i;
    return -1;
}

QString LookupList::textOfKey(const QVariant& value) const
{
    const int i = indexOfKey(value);
    // Tests the index first, so a key that is not in the list gives an empty text.
    return i < 0 ? QString() : text(i);
}

} // namespace dbctrls
