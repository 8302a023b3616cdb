/*
 * Binds edit widgets to one dataset field and gives them shared read-only, colour and tab-stop
 * handling. FieldDataLink turns source signals into OnDataChange, which shows the field, and
 * updateData into OnUpdateData, which writes pending input back. Two flags steer that traffic:
 * modified_ marks typed text not yet written, and quiet_ mutes refreshes while Edit() runs. The
 * closing helpers compare field values with keys or configured value lists.
 */
#include "DataLink.h"

#include <QEvent>
#include <QPalette>
#include <QWidget>

namespace dbctrls {

// ---- EditControl ---------------------------------------------------------------------------

QWidget* EditControl::widget() { return dynamic_cast<QWidget*>(this); }
// EditControl does not derive from QWidget, so this is a cross-cast that works when the concrete
// object inherits both; otherwise it yields nullptr, which the callers here check.
const QWidget* EditControl::widget() const { return dynamic_cast<const QWidget*>(this); }

QColor EditControl::Color() const
{
    const QWidget* w = widget();
    return w ? w->palette().color(QPalette::Base) : QColor();
}

void EditControl::setColor(const QColor& color)
{
    QWidget* w = widget();
    if (!w)
        return;
    QPalette pal = w->palette();
    pal.setColor(QPalette::Base, color);
    w->setPalette(pal);
}

bool EditControl::TabStop() const
{
    const QWidget* w = widget();
    return w && (w->focusPolicy() & Qt::TabFocus);
}

void EditControl::setTabStop(bool on)
{
    QWidget* w = widget();
    if (!w)
        return;
    // Works on the bits of the policy, so wheel focus survives either way. Turning the stop off
    // takes StrongFocus (0xb) to 0xa: Tab skips the control, a click still focuses it.
    const int policy = on ? (w->focusPolicy() | Qt::TabFocus | Qt::ClickFocus)
                          : (w->focusPolicy() & ~Qt::TabFocus) | Qt::ClickFocus;
    w->setFocusPolicy(Qt::FocusPolicy(policy));
}

// ---- FieldDataLink -------------------------------------------------------------------------

FieldDataLink::FieldDataLink(QWidget* control) : QObject(control), control_(control)
{
    explicitDisabled_ = control->testAttribute(Qt::WA_Disabled);
    control->installEventFilter(this);
}

void FieldDataLink::setDataSource(data::DataSource* source)
{
    if (source_ == source)
        return;
    if (source_)
        disconnect(source_, nullptr, this, nullptr);
    source_ = source;
    connectSource();
    // Input typed against the previous source is dropped here, not written to it.
    modified_ = false;
    syncEnabled();
    dataChange();
}

void FieldDataLink::setFieldName(const QString& name)
{
    if (fieldName_ == name)
        return;
    fieldName_ = name;
    modified_ = false;
    dataChange();
}

void FieldDataLink::connectSource()
{
    if (!source_)
        return;
    // While the link itself starts an edit the record does not change for the control.
    connect(source_, &data::DataSource::dataSetChanged, this, [this] {
        // Runs even while quiet_, because opening or closing the dataset must still enable or
        // disable the control.
        syncEnabled();
        if (quiet_)
            return;
        modified_ = false;
        dataChange();
    });
    connect(source_, &data::DataSource::stateChanged, this, [this] {
        syncEnabled();
        if (OnStateChange)
            OnStateChange();
        if (quiet_)
            return;
        // Leaving edit or insert discards pending input, so the control shows the field again. On
        // entering edit modified_ stays set and the typed text is kept.
        if (!Editing())
            modified_ = false;
        if (!modified_)
            dataChange();
    });
    connect(source_, &data::DataSource::scrolled, this, [this] {
        if (quiet_)
            return;
        modified_ = false;
        dataChange();
    });
    connect(source_, &data::DataSource::recordChanged, this, [this](data::Field* f) {
        // A null field means the whole record changed; otherwise changes to other fields are
        // ignored.
        if (quiet_ || (f && f->FieldName().compare(fieldName_, Qt::CaseInsensitive) != 0))
            return;
        modified_ = false;
        dataChange();
    });
    connect(source_, &data::DataSource::updateData, this, [this] { UpdateRecord(); });
}

data::DataSet* FieldDataLink::dataSet() const { return source_ ? source_->dataSet() : nullptr; }

bool FieldDataLink::Active() const
{
    const data::DataSet* ds = dataSet();
    return ds && ds->Active();
}

data::Field* FieldDataLink::field() const
{
    const data::DataSet* ds = dataSet();
    if (!ds || !ds->Active() || fieldName_.isEmpty())
        return nullptr;
    return ds->FindField(fieldName_);
}

bool FieldDataLink::Editing() const
{
    const data::DataSet* ds = dataSet();
    return ds && (ds->State() == data::DataSetState::Edit || ds->State() == data::DataSetState::Insert);
}

bool FieldDataLink::CanModify() const
{
    const data::Field* f = field();
    if (!f || f->ReadOnly() || f->Kind() == data::FieldKind::Lookup)
        return false;
    if (Editing())
        return true;
    // A non-null field() already implies a source and a dataset, hence no checks here.
    return source_->AutoEdit() && dataSet()->CanModify();
}

bool FieldDataLink::Edit()
{
    if (Editing())
        return true;
    if (!source_)
        return false;
    // Starting the edit emits source signals that would otherwise overwrite the text being typed.
    // The local struct resets the flag even when Edit() throws.
    quiet_ = true;
    struct Restore {
        FieldDataLink* link;
        ~Restore() { link->quiet_ = false; }
    } restore{this};
    return source_->Edit();
}

void FieldDataLink::UpdateRecord()
{
    if (!modified_ || !OnUpdateData)
        return;
    OnUpdateData();
    // Cleared after the hook, so a write that throws leaves the change pending.
    modified_ = false;
}

void FieldDataLink::dataChange()
{
    if (quiet_ || !OnDataChange)
        return;
    OnDataChange();
}

void FieldDataLink::syncEnabled()
{
    if (!source_)
        return;
    // setEnabled() delivers EnabledChange synchronously; this flag keeps eventFilter() from taking
    // the link's own toggle for the screen's.
    togglingEnabled_ = true;
    if (!Active()) {
        // A control that is already disabled is not claimed, so reopening the dataset will not
        // enable it.
        if (!control_->testAttribute(Qt::WA_Disabled)) {
            control_->setEnabled(false);
            disabledByLink_ = true;
        }
    } else if (disabledByLink_) {
        control_->setEnabled(true);
        disabledByLink_ = false;
    }
    explicitDisabled_ = control_->testAttribute(Qt::WA_Disabled);
    togglingEnabled_ = false;
}

bool FieldDataLink::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == control_ && event->type() == QEvent::EnabledChange && !togglingEnabled_) {
        const bool now = control_->testAttribute(Qt::WA_Disabled);
        if (now != explicitDisabled_) {
            // the screen decided; the link no longer owns the enabled state
            disabledByLink_ = false;
            explicitDisabled_ = now;
        }
    }
    return QObject::eventFilter(watched, event);
}

// ---- helpers -------------------------------------------------------------------------------

static bool numberOf(const QVariant& v, double& out)
{
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        out = v.toDouble();
        return true;
    case QMetaType::QString: {
        const QString s = v.toString().trimmed();
        if (s.isEmpty())
            return false;
        return data::parseFloatText(s, out);
    }
    default:
        return false;
    }
}

bool sameValue(const QVariant& a, const QVariant& b)
{
    const bool an = a.isNull() || !a.isValid();
    const bool bn = b.isNull() || !b.isValid();
    if (an || bn)
        return an && bn;
    double x = 0, y = 0;
    // Two texts skip the numeric branch: "01" and "1" differ, while the number 1 equals both.
    const bool aNum = a.typeId() != QMetaType::QString;
    const bool bNum = b.typeId() != QMetaType::QString;
    // a number against a text compares as numbers when the text is one ("99" and 99.0)
    if ((aNum || bNum) && numberOf(a, x) && numberOf(b, y))
        return x == y;
    return a.toString() == b.toString();
}

bool matchesValueList(const QVariant& value, const QString& values)
{
    // Entries are not trimmed: in "S; N" the second one is " N" and does not match the text "N".
    for (const QString& v : values.split(u';'))
        if (sameValue(value, v))
            return true;
    return false;
}

} // namespace dbctrls
