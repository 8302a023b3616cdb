#pragma once

#include "data/DataSet.h"
#include "ui/ModuleApplication.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <utility>

class QWidget;

namespace dbctrls {

/// Runs a control's event hook. Called from inside another handler (a field written by a
/// screen's code refreshes a check box, whose OnClick runs), its exceptions travel on to that
/// handler; otherwise it runs through the module's guard. Returns true when f completed.
template <class F>
bool runHook(QObject* sender, F&& f)
{
    if (ModuleApplication::insideHandler()) {
        std::forward<F>(f)();
        return true;
    }
    return ModuleApplication::guard(sender, std::forward<F>(f));
}

/// What every edit kind has in common, so that one routine can lock or unlock any of them:
/// read-only, background colour (the palette's Base colour) and tab stop.
class EditControl {
public:
    virtual ~EditControl() = default;

    virtual bool ReadOnly() const = 0;
    virtual void setReadOnly(bool readOnly) = 0;

    /// Background of the text area.
    virtual QColor Color() const;
    virtual void setColor(const QColor& color);

    /// In the tab order (the Tab key stops at it); clicking still focuses it.
    bool TabStop() const;
    void setTabStop(bool on);

    /// Memos take Enter for themselves and stay in the tab order when locked.
    virtual bool isMemo() const { return false; }

    QWidget* widget();
    const QWidget* widget() const;
};

/// Ties one control to one field of a data source, as the original's field data link did:
/// listens to the source, tells the control when to show the field again, when to push what
/// is being typed, and disables the control while the dataset is closed (only when the link
/// itself disabled it is it enabled again, so a screen's own setEnabled(false) stays).
///
/// The field is looked up by name at every use: fields are rebuilt when a dataset reopens.
class FieldDataLink : public QObject {
    Q_OBJECT
public:
    explicit FieldDataLink(QWidget* control);

    void setDataSource(data::DataSource* source);
    data::DataSource* DataSource() const { return source_; }
    void setFieldName(const QString& name);
    const QString& FieldName() const { return fieldName_; }

    data::DataSet* dataSet() const;
    /// The dataset is open.
    bool Active() const;
    /// The field, or nullptr (no source, closed, no such field).
    data::Field* field() const;
    /// The dataset is in edit or insert state.
    bool Editing() const;
    /// A change typed now could reach the field: the field exists and is writable, and the
    /// dataset is editing or can be put into edit by the source.
    bool CanModify() const;
    /// Puts the dataset into edit through the source (raises what the dataset raises). The
    /// control is not told to show the record again meanwhile, so text already typed stays.
    bool Edit();

    /// The control holds a change not yet written to the field.
    bool Modified() const { return modified_; }
    void setModified(bool on) { modified_ = on; }

    /// Pushes a pending change now (OnUpdateData); raises what the field raises.
    void UpdateRecord();

    /// Show the field's value (the control clears its own modified state through the link).
    std::function<void()> OnDataChange;
    /// Write the control's value into the field.
    std::function<void()> OnUpdateData;
    /// The dataset opened, closed or changed state.
    std::function<void()> OnStateChange;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void connectSource();
    void dataChange();
    void syncEnabled();

    QWidget* control_;
    QPointer<data::DataSource> source_;
    QString fieldName_;
    bool modified_ = false;
    bool quiet_ = false;          // no refresh while the link itself starts an edit
    bool disabledByLink_ = false;
    bool togglingEnabled_ = false;
    bool explicitDisabled_ = false;
};

/// Compares a field's value with a key or a configured value: numbers as numbers, anything
/// else as text; null equals only null.
bool sameValue(const QVariant& a, const QVariant& b);

/// The value equals one of the values of a ';'-separated list ("S;s").
bool matchesValueList(const QVariant& value, const QString& values);

} // namespace dbctrls
