#pragma once

#include "data/DataSet.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <QVector>

namespace dbctrls {

/// The rows of a list dataset as a lookup control needs them: each row's key and the texts of
/// its list fields. Read on demand (all rows, without moving the list dataset) and read again
/// after the list dataset changes.
class LookupList : public QObject {
    Q_OBJECT
public:
    explicit LookupList(QObject* parent = nullptr);

    void setListSource(data::DataSource* source);
    data::DataSource* ListSource() const { return source_; }
    void setKeyField(const QString& name);
    const QString& KeyField() const { return keyField_; }
    /// One field, or several separated by ';' (shown as columns of the drop-down).
    void setListField(const QString& names);
    QString ListField() const { return listFields_.join(u';'); }
    const QStringList& listFields() const { return listFields_; }

    int count() const;
    QVariant key(int row) const;
    /// Text of a list field of a row (column 0 = the first list field).
    QString text(int row, int column = 0) const;
    /// Row whose key equals the value, or -1.
    int indexOfKey(const QVariant& value) const;
    /// Text of the first list field for that key; empty when no row has it.
    QString textOfKey(const QVariant& value) const;

    /// Read again at the next use.
    void invalidate();

signals:
    /// The list may have other rows now.
    void changed();

private:
    void load() const;

    QPointer<data::DataSource> source_;
    QString keyField_;
    QStringList listFields_;
    mutable bool loaded_ = false;
    mutable QVector<QVariant> keys_;
    mutable QVector<QStringList> texts_;
};

} // namespace dbctrls
