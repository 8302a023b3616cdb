#include "DBControls.h"
#include "i18n/Language.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCalendarWidget>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMimeData>
#include <QStandardItemModel>
#include <QTimer>
#include <QTreeView>
#include <QValidator>

#include <cmath>

namespace dbctrls {

namespace {

// Forces the letter case of whatever the line edit takes in (typed, pasted or set).
class CaseValidator : public QValidator {
public:
    CaseValidator(CharCase c, QObject* parent) : QValidator(parent), case_(c) {}
    State validate(QString& input, int&) const override
    {
        input = case_ == CharCase::Upper ? input.toUpper() : input.toLower();
        return Acceptable;
    }

private:
    CharCase case_;
};

bool isEnter(const QKeyEvent* e)
{
    return (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
        && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
}

bool typesCharacter(const QKeyEvent* e)
{
    const QString t = e->text();
    if (t.isEmpty() || (e->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)))
        return false;
    return t.at(0).isPrint();
}

bool editingKey(const QKeyEvent* e)
{
    static const QKeySequence::StandardKey keys[] = {
        QKeySequence::Paste, QKeySequence::Cut, QKeySequence::Undo, QKeySequence::Redo,
        QKeySequence::Delete, QKeySequence::DeleteEndOfWord, QKeySequence::DeleteStartOfWord,
        QKeySequence::DeleteEndOfLine, QKeySequence::DeleteCompleteLine, QKeySequence::Backspace,
    };
    for (QKeySequence::StandardKey k : keys)
        if (e->matches(k))
            return true;
    return e->key() == Qt::Key_Backspace || e->key() == Qt::Key_Delete || typesCharacter(e);
}

// Puts the link's dataset into edit for a change the user is making; false refuses it.
bool startUserEdit(QObject* control, FieldDataLink* link)
{
    if (link->Editing())
        return true;
    if (!link->CanModify())
        return false;
    bool ok = false;
    ModuleApplication::guard(control, [&] { ok = link->Edit(); });
    return ok;
}

// Pushes a pending change when the focus leaves a control. A refused value sends the focus
// back to the control (after the focus change that is under way) and returns false.
bool pushOnExit(QWidget* control, FieldDataLink* link, const QFocusEvent* e)
{
    if (!ControlHooks::isControlFocusChange(e) || !link->Modified())
        return true;
    if (ModuleApplication::guard(control, [link] { link->UpdateRecord(); }))
        return true;
    QPointer<QWidget> target(control);
    QTimer::singleShot(0, control, [target] {
        if (target && target->isEnabled() && target->isVisible())
            target->setFocus(Qt::OtherFocusReason);
    });
    return false;
}

Qt::Alignment alignmentOf(const data::Field* f)
{
    if (!f)
        return Qt::AlignLeft | Qt::AlignVCenter;
    switch (f->alignment()) {
    case data::Alignment::Right: return Qt::AlignRight | Qt::AlignVCenter;
    case data::Alignment::Center: return Qt::AlignHCenter | Qt::AlignVCenter;
    default: return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

QString caseOf(CharCase c, const QString& text)
{
    switch (c) {
    case CharCase::Upper: return text.toUpper();
    case CharCase::Lower: return text.toLower();
    default: return text;
    }
}

} // namespace

// ---- ControlHooks --------------------------------------------------------------------------

bool ControlHooks::isControlFocusChange(const QFocusEvent* event)
{
    return event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason;
}

bool ControlHooks::runKeyDown(QObject* self, QKeyEvent* event)
{
    if (!OnKeyDown)
        return false;
    bool handled = false;
    const auto hook = OnKeyDown;
    const bool completed = ModuleApplication::guard(self, [&] { hook(event, handled); });
    return handled || !completed;
}

// The control of a window that was entered last and not left since: the window getting the
// focus back enters it only when it is another one (its first showing, say).
static const char* const enteredProperty = "dbctrls_entered";

void ControlHooks::runEnter(QObject* self, const QFocusEvent* event)
{
    auto* w = qobject_cast<QWidget*>(self);
    if (!w || event->reason() == Qt::PopupFocusReason)
        return;
    QWidget* window = w->window();
    if (event->reason() == Qt::ActiveWindowFocusReason
        && window->property(enteredProperty).value<QObject*>() == self)
        return;
    window->setProperty(enteredProperty, QVariant::fromValue<QObject*>(self));
    if (!OnEnter)
        return;
    const auto hook = OnEnter;
    ModuleApplication::guard(self, hook);
}

void ControlHooks::runExit(QObject* self, const QFocusEvent* event)
{
    auto* w = qobject_cast<QWidget*>(self);
    if (!w || !isControlFocusChange(event))
        return;
    QWidget* window = w->window();
    if (window->property(enteredProperty).value<QObject*>() == self)
        window->setProperty(enteredProperty, QVariant());
    if (!OnExit)
        return;
    const auto hook = OnExit;
    ModuleApplication::guard(self, hook);
}

// ---- Edit ----------------------------------------------------------------------------------

namespace {
// A read-only text looks like one: the greyed face (clMenu) the locked edits have always had,
// whatever colour the screen gave it for editing.
void mostraSomenteLeitura(QWidget* w, bool somenteLeitura, const QColor& daTela)
{
    QPalette pal = w->palette();
    const QColor base = somenteLeitura ? QColor(240, 240, 240)
                                       : (daTela.isValid() ? daTela : QApplication::palette(w).color(QPalette::Base));
    if (pal.color(QPalette::Base) == base)
        return;
    pal.setColor(QPalette::Base, base);
    w->setPalette(pal);
}
} // namespace

Edit::Edit(QWidget* parent) : QLineEdit(parent) {}

void Edit::setColor(const QColor& color)
{
    color_ = color;
    mostraSomenteLeitura(this, isReadOnly(), color_);
}

void Edit::changeEvent(QEvent* event)
{
    QLineEdit::changeEvent(event);
    if (event->type() == QEvent::ReadOnlyChange)
        mostraSomenteLeitura(this, isReadOnly(), color_);
}

void Memo::setColor(const QColor& color)
{
    color_ = color;
    mostraSomenteLeitura(this, isReadOnly(), color_);
}

void Memo::changeEvent(QEvent* event)
{
    QPlainTextEdit::changeEvent(event);
    if (event->type() == QEvent::ReadOnlyChange)
        mostraSomenteLeitura(this, isReadOnly(), color_);
}

void Edit::setCharCase(dbctrls::CharCase c)
{
    charCase_ = c;
    if (QValidator* old = const_cast<QValidator*>(validator()); old && dynamic_cast<CaseValidator*>(old)) {
        setValidator(nullptr);
        delete old;
    }
    if (c != CharCase::Normal) {
        setValidator(new CaseValidator(c, this));
        setText(applyCase(text()));
    }
}

QString Edit::applyCase(const QString& text) const { return caseOf(charCase_, text); }

bool Edit::changesText(const QKeyEvent* event) { return editingKey(event); }

bool Edit::acceptKey(QKeyEvent*) { return true; }

void Edit::keyPressEvent(QKeyEvent* event)
{
    if (runKeyDown(this, event) || !acceptKey(event)) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void Edit::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    runEnter(this, event);
}

void Edit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    runExit(this, event);
}

// ---- Memo ----------------------------------------------------------------------------------

Memo::Memo(QWidget* parent) : QPlainTextEdit(parent)
{
    setTabChangesFocus(true);
}

void Memo::setText(const QString& text)
{
    if (toPlainText() != text)
        setPlainText(text);
}

bool Memo::changesText(const QKeyEvent* event)
{
    return editingKey(event) || ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
                                 && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)));
}

bool Memo::acceptKey(QKeyEvent*) { return true; }

void Memo::keyPressEvent(QKeyEvent* event)
{
    if (runKeyDown(this, event) || !acceptKey(event)) {
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void Memo::focusInEvent(QFocusEvent* event)
{
    QPlainTextEdit::focusInEvent(event);
    runEnter(this, event);
}

void Memo::focusOutEvent(QFocusEvent* event)
{
    QPlainTextEdit::focusOutEvent(event);
    runExit(this, event);
}

// ---- DateEdit ------------------------------------------------------------------------------

QDate DateEdit::emptyDate() { return QDate(100, 1, 1); }

DateEdit::DateEdit(QWidget* parent) : QDateEdit(parent)
{
    setDisplayFormat(i18n::shortDateFormat());
    setCalendarPopup(true);
    setMinimumDate(emptyDate());
    setSpecialValueText(QStringLiteral(" "));
    loading_ = true;
    setDate(emptyDate());
    loading_ = false;
    // an empty date opens the calendar on today, not in the year 100
    calendarWidget()->installEventFilter(this);
}

bool DateEdit::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == calendarWidget() && event->type() == QEvent::Show && isEmpty()) {
        const QDate today = QDate::currentDate();
        calendarWidget()->setCurrentPage(today.year(), today.month());
    }
    return QDateEdit::eventFilter(watched, event);
}

bool DateEdit::isEmpty() const { return date() <= emptyDate(); }

QVariant DateEdit::Value() const
{
    if (isEmpty())
        return {};
    return QDateTime(date(), QTime(0, 0));
}

void DateEdit::setValue(const QVariant& value)
{
    QDate d;
    if (!value.isNull() && value.isValid()) {
        if (value.typeId() == QMetaType::QDateTime)
            d = value.toDateTime().date();
        else if (value.typeId() == QMetaType::QDate)
            d = value.toDate();
        else {
            QDateTime dt;
            if (data::parseDateTimeText(value.toString(), dt))
                d = dt.date();
        }
    }
    loading_ = true;
    setDate(d.isValid() ? d : emptyDate());
    loading_ = false;
}

bool DateEdit::acceptKey(QKeyEvent*) { return true; }

void DateEdit::stepBy(int steps)
{
    if (!beforeUserChange())
        return;
    if (isEmpty())
        setDate(QDate::currentDate());
    else
        QDateEdit::stepBy(steps);
}

void DateEdit::keyPressEvent(QKeyEvent* event)
{
    if (runKeyDown(this, event) || !acceptKey(event)) {
        event->accept();
        return;
    }
    if (!ReadOnly()) {
        const bool wholeSelected = !lineEdit()->text().isEmpty()
            && lineEdit()->selectedText() == lineEdit()->text();
        const bool clearKey = (event->key() == Qt::Key_Delete
                               && (wholeSelected || (event->modifiers() & Qt::ControlModifier)))
            || (event->key() == Qt::Key_Backspace && wholeSelected);
        if (clearKey) {
            if (!isEmpty())
                setDate(emptyDate());
            event->accept();
            return;
        }
        if (isEmpty() && event->text().size() == 1 && event->text().at(0).isDigit()) {
            setDate(QDate::currentDate());
            setSelectedSection(QDateTimeEdit::DaySection);
        }
    }
    QDateEdit::keyPressEvent(event);
    if (isEnter(event))
        enterPressed();
}

void DateEdit::focusInEvent(QFocusEvent* event)
{
    QDateEdit::focusInEvent(event);
    runEnter(this, event);
}

void DateEdit::focusOutEvent(QFocusEvent* event)
{
    QDateEdit::focusOutEvent(event);
    runExit(this, event);
}

// ---- DBEdit --------------------------------------------------------------------------------

DBEdit::DBEdit(QWidget* parent) : Edit(parent), link_(new FieldDataLink(this))
{
    link_->OnDataChange = [this] { showField(); };
    link_->OnUpdateData = [this] {
        data::Field* f = link_->field();
        if (f && link_->Editing())
            f->setAsString(applyCase(text()));
    };
    connect(this, &QLineEdit::textEdited, this, &DBEdit::userEdited);
}

void DBEdit::showField()
{
    const data::Field* f = link_->field();
    const QString shown = applyCase(f ? f->AsString() : QString());
    if (text() != shown)
        setText(shown);
    setAlignment(alignmentOf(f));
}

void DBEdit::reset()
{
    link_->setModified(false);
    showField();
}

void DBEdit::userEdited()
{
    // reached by changes that bypass the keys (context menu, drop)
    if (!startUserEdit(this, link_)) {
        reset();
        return;
    }
    link_->setModified(true);
}

bool DBEdit::acceptKey(QKeyEvent* event)
{
    if (isEnter(event)) {
        if (!ModuleApplication::guard(this, [this] { commit(); })) {
            selectAll();
            return false;
        }
        return true;
    }
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && link_->Modified()) {
        reset();
        selectAll();
        return false;
    }
    if (changesText(event) && !isReadOnly())
        return startUserEdit(this, link_);
    return true;
}

void DBEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    if (pushOnExit(this, link_, event))
        runExit(this, event);
}

// ---- DBMemo --------------------------------------------------------------------------------

DBMemo::DBMemo(QWidget* parent) : Memo(parent), link_(new FieldDataLink(this))
{
    link_->OnDataChange = [this] { showField(); };
    link_->OnUpdateData = [this] {
        data::Field* f = link_->field();
        if (f && link_->Editing())
            f->setAsString(caseOf(charCase_, toPlainText()));
    };
    connect(this, &QPlainTextEdit::textChanged, this, &DBMemo::textChangedByUser);
}

void DBMemo::showField()
{
    const data::Field* f = link_->field();
    loading_ = true;
    setText(caseOf(charCase_, f ? f->AsString() : QString()));
    loading_ = false;
}

void DBMemo::textChangedByUser()
{
    if (loading_)
        return;
    if (!startUserEdit(this, link_)) {
        link_->setModified(false);
        showField();
        return;
    }
    link_->setModified(true);
}

bool DBMemo::acceptKey(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && link_->Modified()) {
        link_->setModified(false);
        showField();
        return false;
    }
    if (changesText(event) && !isReadOnly())
        return startUserEdit(this, link_);
    return true;
}

bool DBMemo::canInsertFromMimeData(const QMimeData* source) const
{
    return !isReadOnly() && link_->CanModify() && QPlainTextEdit::canInsertFromMimeData(source);
}

void DBMemo::insertFromMimeData(const QMimeData* source)
{
    if (isReadOnly() || !startUserEdit(this, link_))
        return;
    QPlainTextEdit::insertFromMimeData(source);
}

void DBMemo::focusOutEvent(QFocusEvent* event)
{
    QPlainTextEdit::focusOutEvent(event);
    if (pushOnExit(this, link_, event))
        runExit(this, event);
}

// ---- DBText --------------------------------------------------------------------------------

DBText::DBText(QWidget* parent) : QLabel(parent), link_(new FieldDataLink(this))
{
    setProperty("navirData", true);  // shows a value: never translated
    link_->OnDataChange = [this] { showField(); };
}

void DBText::showField()
{
    const data::Field* f = link_->field();
    setText(f ? f->DisplayText() : QString());
}

// ---- DBCheckBox ----------------------------------------------------------------------------

DBCheckBox::DBCheckBox(QWidget* parent) : QCheckBox(parent), link_(new FieldDataLink(this))
{
    link_->OnDataChange = [this] { showField(); };
    connect(this, &QCheckBox::toggled, this, [this] {
        if (OnClick)
            runHook(this, OnClick);
    });
}

DBCheckBox::DBCheckBox(const QString& caption, QWidget* parent) : DBCheckBox(parent)
{
    setText(caption);
}

void DBCheckBox::setValueChecked(const QString& v)
{
    valueChecked_ = v;
    showField();
}

void DBCheckBox::setValueUnchecked(const QString& v)
{
    valueUnchecked_ = v;
    showField();
}

void DBCheckBox::showField()
{
    const data::Field* f = link_->field();
    const bool on = f && !f->IsNull() && matchesValueList(f->Value(), valueChecked_);
    if (isChecked() != on)
        setChecked(on);
}

void DBCheckBox::nextCheckState()
{
    if (!link_->DataSource()) {
        if (!readOnly_)
            QCheckBox::nextCheckState();
        return;
    }
    if (readOnly_ || !link_->CanModify())
        return;
    const QString value = (isChecked() ? valueUnchecked_ : valueChecked_).section(u';', 0, 0);
    runHook(this, [this, value] {
        if (!link_->Edit())
            return;
        if (data::Field* f = link_->field())
            f->setAsString(value);
    });
}

void DBCheckBox::keyPressEvent(QKeyEvent* event)
{
    if (runKeyDown(this, event)) {
        event->accept();
        return;
    }
    QCheckBox::keyPressEvent(event);
}

void DBCheckBox::focusInEvent(QFocusEvent* event)
{
    QCheckBox::focusInEvent(event);
    runEnter(this, event);
}

void DBCheckBox::focusOutEvent(QFocusEvent* event)
{
    QCheckBox::focusOutEvent(event);
    runExit(this, event);
}

// ---- DBRadioGroup --------------------------------------------------------------------------

// One item of a radio group: a click asks the group to choose it.
class RadioItem : public QRadioButton {
public:
    RadioItem(const QString& caption, DBRadioGroup* group, int index)
        : QRadioButton(caption, group), group_(group), index_(index)
    {
        setAutoExclusive(false);
    }

protected:
    void nextCheckState() override
    {
        if (!isChecked())
            group_->choose(index_);
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        int step = 0;
        switch (event->key()) {
        case Qt::Key_Up:
        case Qt::Key_Left: step = -1; break;
        case Qt::Key_Down:
        case Qt::Key_Right: step = 1; break;
        default: break;
        }
        if (event->modifiers() != Qt::NoModifier && event->modifiers() != Qt::KeypadModifier)
            step = 0;
        if (step == 0) {
            if (group_->runKeyDown(group_, event)) {
                event->accept();
                return;
            }
            QRadioButton::keyPressEvent(event);
            return;
        }
        const int next = index_ + step;
        if (QRadioButton* b = group_->button(next)) {
            b->setFocus(Qt::TabFocusReason);
            group_->choose(next);
        }
        event->accept();
    }
    void focusInEvent(QFocusEvent* event) override
    {
        QRadioButton::focusInEvent(event);
        if (!group_->focusInside_) {
            group_->focusInside_ = true;
            group_->runEnter(group_, event);
        }
    }
    void focusOutEvent(QFocusEvent* event) override
    {
        QRadioButton::focusOutEvent(event);
        // moving between the items stays inside the group
        QWidget* now = QApplication::focusWidget();
        if (now && group_->isAncestorOf(now))
            return;
        group_->focusInside_ = false;
        group_->runExit(group_, event);
    }

private:
    DBRadioGroup* group_;
    int index_;
};

DBRadioGroup::DBRadioGroup(QWidget* parent) : QGroupBox(parent), link_(new FieldDataLink(this))
{
    link_->OnDataChange = [this] { showField(); };
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(8, 4, 8, 4);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(2);
}

DBRadioGroup::DBRadioGroup(const QString& caption, QWidget* parent) : DBRadioGroup(parent)
{
    setTitle(caption);
}

void DBRadioGroup::setItems(const QStringList& captions)
{
    items_ = captions;
    build();
}

void DBRadioGroup::setValues(const QStringList& values)
{
    values_ = values;
    showField();
}

void DBRadioGroup::setColumns(int columns)
{
    columns_ = std::max(1, columns);
    build();
}

QString DBRadioGroup::itemValue(int i) const
{
    if (i < 0 || i >= items_.size())
        return {};
    if (i < values_.size() && !values_[i].isEmpty())
        return values_[i];
    return items_[i];
}

void DBRadioGroup::build()
{
    qDeleteAll(buttons_);
    buttons_.clear();
    auto* grid = static_cast<QGridLayout*>(layout());
    const int n = int(items_.size());
    const int perColumn = std::max(1, (n + columns_ - 1) / columns_);
    for (int i = 0; i < n; ++i) {
        auto* b = new RadioItem(items_[i], this, i);
        buttons_ << b;
        grid->addWidget(b, i % perColumn, i / perColumn);
    }
    const int shown = index_;
    index_ = -1;
    if (link_->DataSource())
        showField();
    else
        showIndex(shown < n ? shown : -1);
}

void DBRadioGroup::showIndex(int index)
{
    for (int i = 0; i < buttons_.size(); ++i)
        if (buttons_[i]->isChecked() != (i == index))
            buttons_[i]->setChecked(i == index);
    if (index == index_)
        return;
    index_ = index;
    if (OnClick)
        runHook(this, OnClick);
}

void DBRadioGroup::showField()
{
    const data::Field* f = link_->field();
    int found = -1;
    if (f && !f->IsNull()) {
        const QVariant v = f->Value();
        for (int i = 0; i < items_.size() && found < 0; ++i)
            if (sameValue(v, itemValue(i)))
                found = i;
    }
    showIndex(found);
}

void DBRadioGroup::choose(int index)
{
    if (index < 0 || index >= items_.size() || readOnly_)
        return;
    if (!link_->DataSource()) {
        showIndex(index);
        return;
    }
    if (!link_->CanModify())
        return;
    runHook(this, [this, index] {
        if (!link_->Edit())
            return;
        if (data::Field* f = link_->field())
            f->setAsString(itemValue(index));
    });
}

void DBRadioGroup::setItemIndex(int index)
{
    if (index < 0) {
        if (!link_->DataSource())
            showIndex(-1);
        return;
    }
    choose(index);
}

// ---- DBLookupComboBox ----------------------------------------------------------------------

DBLookupComboBox::DBLookupComboBox(QWidget* parent)
    : QComboBox(parent), link_(new FieldDataLink(this)), list_(new LookupList(this))
{
    setProperty("navirData", true);  // lists values: never translated
    setEditable(false);
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(4);
    setModel(new QStandardItemModel(this));
    link_->OnDataChange = [this] { showField(); };
    connect(list_, &LookupList::changed, this, &DBLookupComboBox::rebuild);
    connect(this, &QComboBox::activated, this, &DBLookupComboBox::choose);
}

QVariant DBLookupComboBox::KeyValue() const
{
    const data::Field* f = link_->field();
    return f ? f->Value() : QVariant();
}

void DBLookupComboBox::rebuild()
{
    fillItems();
    showField();
}

void DBLookupComboBox::fillItems()
{
    auto* items = static_cast<QStandardItemModel*>(model());
    loading_ = true;
    items->clear();
    const int rows = list_->count();
    const int columns = std::max<int>(1, int(list_->listFields().size()));
    items->setColumnCount(columns);
    for (int r = 0; r < rows; ++r) {
        QList<QStandardItem*> row;
        for (int c = 0; c < columns; ++c)
            row << new QStandardItem(list_->text(r, c));
        items->appendRow(row);
    }
    if (columns > 1 && !qobject_cast<QTreeView*>(view())) {
        auto* tree = new QTreeView;
        tree->setHeaderHidden(true);
        tree->setRootIsDecorated(false);
        tree->setAllColumnsShowFocus(true);
        tree->setUniformRowHeights(true);
        setView(tree);
    }
    setModelColumn(0);
    loading_ = false;
}

void DBLookupComboBox::showField()
{
    const int index = link_->field() ? list_->indexOfKey(KeyValue()) : -1;
    if (count() != list_->count())
        fillItems();
    loading_ = true;
    setCurrentIndex(index);
    loading_ = false;
}

bool DBLookupComboBox::canChoose() const { return !readOnly_ && link_->CanModify(); }

void DBLookupComboBox::choose(int index)
{
    if (loading_ || index < 0)
        return;
    const QVariant key = list_->key(index);
    bool chosen = false;
    runHook(this, [&] {
        try {
            if (canChoose() && link_->Edit()) {
                if (data::Field* f = link_->field()) {
                    f->setValue(key);
                    chosen = true;
                }
            }
        } catch (...) {
            showField();
            throw;
        }
    });
    showField();
    if (chosen && OnClick)
        runHook(this, OnClick);
}

void DBLookupComboBox::showPopup()
{
    if (!canChoose())
        return;
    if (auto* tree = qobject_cast<QTreeView*>(view())) {
        int width = 0;
        for (int c = 0; c < model()->columnCount(); ++c) {
            tree->resizeColumnToContents(c);
            width += tree->columnWidth(c);
        }
        tree->setMinimumWidth(std::max(width + 24, this->width()));
    }
    QComboBox::showPopup();
}

void DBLookupComboBox::hidePopup()
{
    const bool wasShown = view()->isVisible();
    QComboBox::hidePopup();
    if (wasShown && OnCloseUp)
        ModuleApplication::guard(this, OnCloseUp);
}

void DBLookupComboBox::setColor(const QColor& color)
{
    QPalette pal = palette();
    pal.setColor(QPalette::Base, color);
    pal.setColor(QPalette::Button, color);
    setPalette(pal);
}

void DBLookupComboBox::keyPressEvent(QKeyEvent* event)
{
    if (runKeyDown(this, event)) {
        event->accept();
        return;
    }
    switch (event->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        QComboBox::keyPressEvent(event);
        return;
    default:
        break;
    }
    if (!canChoose()) {
        event->accept();
        return;
    }
    QComboBox::keyPressEvent(event);
}

void DBLookupComboBox::wheelEvent(QWheelEvent* event)
{
    if (!canChoose()) {
        event->ignore();
        return;
    }
    QComboBox::wheelEvent(event);
}

void DBLookupComboBox::focusInEvent(QFocusEvent* event)
{
    QComboBox::focusInEvent(event);
    runEnter(this, event);
}

void DBLookupComboBox::focusOutEvent(QFocusEvent* event)
{
    QComboBox::focusOutEvent(event);
    runExit(this, event);
}

// ---- DBComboBox ----------------------------------------------------------------------------

DBComboBox::DBComboBox(QWidget* parent) : QComboBox(parent), link_(new FieldDataLink(this))
{
    setProperty("navirData", true);  // lists values: never translated
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    link_->OnDataChange = [this] { showField(); };
    link_->OnUpdateData = [this] {
        data::Field* f = link_->field();
        if (f && link_->Editing())
            f->setAsString(currentText());
    };
    connect(this, &QComboBox::activated, this, &DBComboBox::choose);
    connect(this, &QComboBox::editTextChanged, this, &DBComboBox::typed);
}

void DBComboBox::setItems(const QStringList& items)
{
    loading_ = true;
    clear();
    addItems(items);
    loading_ = false;
    showField();
}

QStringList DBComboBox::Items() const
{
    QStringList out;
    for (int i = 0; i < count(); ++i)
        out << itemText(i);
    return out;
}

void DBComboBox::setReadOnly(bool r)
{
    readOnly_ = r;
    if (lineEdit())
        lineEdit()->setReadOnly(r);
}

void DBComboBox::setColor(const QColor& color)
{
    QPalette pal = palette();
    pal.setColor(QPalette::Base, color);
    pal.setColor(QPalette::Button, color);
    setPalette(pal);
}

void DBComboBox::showField()
{
    const data::Field* f = link_->field();
    const QString text = f ? f->AsString() : QString();
    loading_ = true;
    setCurrentIndex(findText(text));
    if (isEditable())
        setEditText(text);
    loading_ = false;
}

bool DBComboBox::startEdit() { return !readOnly_ && startUserEdit(this, link_); }

void DBComboBox::typed()
{
    if (loading_)
        return;
    if (!startEdit()) {
        link_->setModified(false);
        showField();
        return;
    }
    link_->setModified(true);
}

void DBComboBox::choose(int index)
{
    if (loading_ || index < 0)
        return;
    const QString text = itemText(index);
    bool chosen = false;
    runHook(this, [&] {
        if (!startEdit())
            return;
        if (data::Field* f = link_->field()) {
            f->setAsString(text);
            link_->setModified(false);
            chosen = true;
        }
    });
    showField();
    if (chosen && OnClick)
        runHook(this, OnClick);
}

void DBComboBox::showPopup()
{
    if (readOnly_ || !link_->CanModify())
        return;
    QComboBox::showPopup();
}

void DBComboBox::keyPressEvent(QKeyEvent* event)
{
    if (runKeyDown(this, event)) {
        event->accept();
        return;
    }
    if (isEnter(event)) {
        if (!ModuleApplication::guard(this, [this] { commit(); })) {
            event->accept();
            return;
        }
        QComboBox::keyPressEvent(event);
        return;
    }
    const bool moves = event->key() == Qt::Key_Up || event->key() == Qt::Key_Down
        || event->key() == Qt::Key_PageUp || event->key() == Qt::Key_PageDown
        || event->key() == Qt::Key_F4;
    if ((moves || editingKey(event)) && (readOnly_ || !link_->CanModify())) {
        event->accept();
        return;
    }
    if (editingKey(event) && !startEdit()) {
        event->accept();
        return;
    }
    QComboBox::keyPressEvent(event);
}

void DBComboBox::wheelEvent(QWheelEvent* event)
{
    if (readOnly_ || !link_->CanModify()) {
        event->ignore();
        return;
    }
    QComboBox::wheelEvent(event);
}

void DBComboBox::focusInEvent(QFocusEvent* event)
{
    QComboBox::focusInEvent(event);
    runEnter(this, event);
}

void DBComboBox::focusOutEvent(QFocusEvent* event)
{
    QComboBox::focusOutEvent(event);
    if (pushOnExit(this, link_, event))
        runExit(this, event);
}

// ---- DBDateEdit ----------------------------------------------------------------------------

DBDateEdit::DBDateEdit(QWidget* parent) : DateEdit(parent), link_(new FieldDataLink(this))
{
    link_->OnDataChange = [this] { showField(); };
    link_->OnUpdateData = [this] {
        data::Field* f = link_->field();
        if (f && link_->Editing())
            f->setValue(Value());
    };
    connect(this, &QDateEdit::dateChanged, this, &DBDateEdit::changed);
}

void DBDateEdit::showField()
{
    const data::Field* f = link_->field();
    setValue(f && !f->IsNull() ? QVariant(f->AsDateTime()) : QVariant());
}

bool DBDateEdit::beforeUserChange()
{
    return !ReadOnly() && startUserEdit(this, link_);
}

void DBDateEdit::changed()
{
    if (loading_)
        return;
    if (!beforeUserChange()) {
        link_->setModified(false);
        showField();
        return;
    }
    link_->setModified(true);
}

bool DBDateEdit::acceptKey(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && link_->Modified()) {
        link_->setModified(false);
        showField();
        return false;
    }
    const bool changes = editingKey(event) || event->key() == Qt::Key_Up || event->key() == Qt::Key_Down
        || event->key() == Qt::Key_PageUp || event->key() == Qt::Key_PageDown;
    if (changes && !ReadOnly())
        return beforeUserChange();
    return true;
}

void DBDateEdit::enterPressed()
{
    if (!ModuleApplication::guard(this, [this] { commit(); }))
        selectAll();
}

void DBDateEdit::focusOutEvent(QFocusEvent* event)
{
    QDateEdit::focusOutEvent(event);
    if (pushOnExit(this, link_, event))
        runExit(this, event);
}

} // namespace dbctrls
