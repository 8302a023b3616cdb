#pragma once

#include "dbctrls/DataLink.h"
#include "dbctrls/LookupList.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QStringList>

#include <functional>

class QFocusEvent;
class QKeyEvent;

namespace dbctrls {

/// Letter case forced on what is typed (and shown).
enum class CharCase { Normal, Upper, Lower };

/// Focus and key hooks shared by the controls. OnEnter / OnExit run when the focus moves to /
/// away from the control inside its window (not when the window itself is (de)activated or a
/// pop-up opens); OnKeyDown sees a key before the control and consumes it by setting handled.
/// Every hook runs through the module's guard.
class ControlHooks {
public:
    virtual ~ControlHooks() = default;
    std::function<void()> OnEnter;
    std::function<void()> OnExit;
    std::function<void(QKeyEvent* key, bool& handled)> OnKeyDown;

    /// A focus change between controls of the window (not a window or pop-up switch).
    static bool isControlFocusChange(const QFocusEvent* event);

protected:
    bool runKeyDown(QObject* self, QKeyEvent* event);
    void runEnter(QObject* self, const QFocusEvent* event);
    void runExit(QObject* self, const QFocusEvent* event);
};

// ---- plain edits -------------------------------------------------------------------------

/// Single-line edit with the module's hooks and letter-case option.
class Edit : public QLineEdit, public EditControl, public ControlHooks {
    Q_OBJECT
public:
    explicit Edit(QWidget* parent = nullptr);

    dbctrls::CharCase charCase() const { return charCase_; }
    void setCharCase(dbctrls::CharCase c);

    bool ReadOnly() const override { return QLineEdit::isReadOnly(); }
    void setReadOnly(bool readOnly) override { QLineEdit::setReadOnly(readOnly); }
    /// The screen's colour while editable; a read-only edit shows the greyed one.
    void setColor(const QColor& color) override;

protected:
    void changeEvent(QEvent* event) override;
    /// Called for every key that reaches the edit after OnKeyDown; false refuses it.
    virtual bool acceptKey(QKeyEvent* event);
    QString applyCase(const QString& text) const;
    static bool changesText(const QKeyEvent* event);

    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    dbctrls::CharCase charCase_ = dbctrls::CharCase::Normal;
    QColor color_;  // set by the screen; invalid: the style's
};

/// Multi-line edit with the module's hooks; Tab leaves it, Enter is a line break.
class Memo : public QPlainTextEdit, public EditControl, public ControlHooks {
    Q_OBJECT
public:
    explicit Memo(QWidget* parent = nullptr);

    QString text() const { return toPlainText(); }
    void setText(const QString& text);

    dbctrls::CharCase charCase() const { return charCase_; }
    void setCharCase(dbctrls::CharCase c) { charCase_ = c; }

    bool ReadOnly() const override { return QPlainTextEdit::isReadOnly(); }
    void setReadOnly(bool readOnly) override { QPlainTextEdit::setReadOnly(readOnly); }
    bool isMemo() const override { return true; }
    void setColor(const QColor& color) override;

protected:
    void changeEvent(QEvent* event) override;
    virtual bool acceptKey(QKeyEvent* event);
    static bool changesText(const QKeyEvent* event);

    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

    dbctrls::CharCase charCase_ = dbctrls::CharCase::Normal;
    QColor color_;
};

/// Date edit that can be empty (a null date shows as blank). Delete with the whole text
/// selected, or Ctrl+Delete, empties it; typing a digit into an empty one starts from today.
class DateEdit : public QDateEdit, public EditControl, public ControlHooks {
    Q_OBJECT
public:
    explicit DateEdit(QWidget* parent = nullptr);

    /// The date as a QDateTime at midnight, or a null QVariant when empty.
    QVariant Value() const;
    void setValue(const QVariant& value);
    bool isEmpty() const;
    void Clear() { setValue(QVariant()); }

    bool ReadOnly() const override { return QAbstractSpinBox::isReadOnly(); }
    void setReadOnly(bool readOnly) override { QAbstractSpinBox::setReadOnly(readOnly); }

    /// Marks the empty date (below any real one).
    static QDate emptyDate();

protected:
    virtual bool acceptKey(QKeyEvent* event);
    /// The user is about to change the date (arrows, wheel, calendar); false refuses it.
    virtual bool beforeUserChange() { return !ReadOnly(); }
    /// Enter was pressed (after the edit took in what was typed).
    virtual void enterPressed() {}
    void stepBy(int steps) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

    bool loading_ = false;  // the date is being set by code, not by the user
};

// ---- data-aware controls -------------------------------------------------------------------

/// Data-aware single-line edit. Shows its field; the first key that changes the text puts the
/// dataset into edit through the data source (a key is refused when that cannot happen); the
/// text reaches the field when the dataset asks for it (Post), when the edit loses the focus
/// (before OnExit) and on Enter. Esc undoes what was typed.
class DBEdit : public Edit {
    Q_OBJECT
public:
    explicit DBEdit(QWidget* parent = nullptr);

    void setDataSource(data::DataSource* source) { link_->setDataSource(source); }
    data::DataSource* DataSource() const { return link_->DataSource(); }
    void setDataField(const QString& name) { link_->setFieldName(name); }
    QString DataField() const { return link_->FieldName(); }
    data::Field* Field() const { return link_->field(); }
    FieldDataLink* dataLink() const { return link_; }

    /// What is typed has not reached the field yet.
    bool Modified() const { return link_->Modified(); }
    /// Pushes what is typed into the field now; raises what the field raises.
    void commit() { link_->UpdateRecord(); }
    /// Shows the field's value again, dropping what was typed.
    void reset();

protected:
    bool acceptKey(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void showField();
    void userEdited();
    FieldDataLink* link_;
};

/// Data-aware memo (same editing rules as DBEdit; Enter is a line break).
class DBMemo : public Memo {
    Q_OBJECT
public:
    explicit DBMemo(QWidget* parent = nullptr);

    void setDataSource(data::DataSource* source) { link_->setDataSource(source); }
    data::DataSource* DataSource() const { return link_->DataSource(); }
    void setDataField(const QString& name) { link_->setFieldName(name); }
    QString DataField() const { return link_->FieldName(); }
    data::Field* Field() const { return link_->field(); }
    FieldDataLink* dataLink() const { return link_; }

    bool Modified() const { return link_->Modified(); }
    void commit() { link_->UpdateRecord(); }

protected:
    bool acceptKey(QKeyEvent* event) override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void showField();
    void textChangedByUser();
    FieldDataLink* link_;
    bool loading_ = false;
};

/// Read-only text showing a field.
class DBText : public QLabel {
    Q_OBJECT
public:
    explicit DBText(QWidget* parent = nullptr);

    void setDataSource(data::DataSource* source) { link_->setDataSource(source); }
    data::DataSource* DataSource() const { return link_->DataSource(); }
    void setDataField(const QString& name) { link_->setFieldName(name); }
    QString DataField() const { return link_->FieldName(); }
    data::Field* Field() const { return link_->field(); }

private:
    void showField();
    FieldDataLink* link_;
};

/// Data-aware check box. Checked when the field holds ValueChecked (several accepted values
/// may be given separated by ';', the first is written), unchecked otherwise (also for null).
/// A click by the user (mouse, space, click()) puts the dataset into edit and writes the
/// other value at once; setChecked() by code only shows a state. OnClick runs whenever the
/// shown state changes: by the user, by code, or because the field changed.
class DBCheckBox : public QCheckBox, public ControlHooks {
    Q_OBJECT
public:
    explicit DBCheckBox(QWidget* parent = nullptr);
    explicit DBCheckBox(const QString& caption, QWidget* parent = nullptr);

    void setDataSource(data::DataSource* source) { link_->setDataSource(source); }
    data::DataSource* DataSource() const { return link_->DataSource(); }
    void setDataField(const QString& name) { link_->setFieldName(name); }
    QString DataField() const { return link_->FieldName(); }
    data::Field* Field() const { return link_->field(); }

    QString ValueChecked() const { return valueChecked_; }
    void setValueChecked(const QString& v);
    QString ValueUnchecked() const { return valueUnchecked_; }
    void setValueUnchecked(const QString& v);

    bool ReadOnly() const { return readOnly_; }
    void setReadOnly(bool r) { readOnly_ = r; }

    std::function<void()> OnClick;

protected:
    void nextCheckState() override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void showField();
    FieldDataLink* link_;
    QString valueChecked_ = QStringLiteral("1");
    QString valueUnchecked_ = QStringLiteral("0");
    bool readOnly_ = false;
};

/// Data-aware radio group: a framed group of radio buttons (Items), each standing for a
/// value (Values; an item without a value stands for its caption), laid out in Columns
/// columns filled top to bottom. The checked item follows the field (none when no value
/// matches); a click writes the item's value. setItemIndex() acts like a click. Without a
/// data source it is a plain radio group. OnClick runs whenever the checked item changes.
class DBRadioGroup : public QGroupBox, public ControlHooks {
    Q_OBJECT
public:
    explicit DBRadioGroup(QWidget* parent = nullptr);
    explicit DBRadioGroup(const QString& caption, QWidget* parent = nullptr);

    void setDataSource(data::DataSource* source) { link_->setDataSource(source); }
    data::DataSource* DataSource() const { return link_->DataSource(); }
    void setDataField(const QString& name) { link_->setFieldName(name); }
    QString DataField() const { return link_->FieldName(); }
    data::Field* Field() const { return link_->field(); }

    void setItems(const QStringList& captions);
    QStringList Items() const { return items_; }
    void setValues(const QStringList& values);
    QStringList Values() const { return values_; }
    void setColumns(int columns);
    int Columns() const { return columns_; }

    int ItemIndex() const { return index_; }
    void setItemIndex(int index);
    /// Value of item i (its caption when it has none).
    QString itemValue(int i) const;
    /// Value of the checked item; empty when none is checked.
    QString Value() const { return index_ < 0 ? QString() : itemValue(index_); }
    QRadioButton* button(int i) const { return buttons_.value(i); }

    bool ReadOnly() const { return readOnly_; }
    void setReadOnly(bool r) { readOnly_ = r; }

    std::function<void()> OnClick;

private:
    friend class RadioItem;
    void build();
    void choose(int index);
    void showIndex(int index);
    void showField();

    FieldDataLink* link_;
    QStringList items_, values_;
    QList<QRadioButton*> buttons_;
    bool focusInside_ = false;
    int columns_ = 1;
    int index_ = -1;
    bool readOnly_ = false;
};

/// Data-aware lookup combo box: the drop-down lists the rows of ListSource (ListField, or
/// several fields separated by ';' shown as columns); the box shows the list text of the key
/// held by the field; choosing a row puts the dataset into edit and writes the row's
/// KeyField value into the field. OnClick runs after a choice; OnCloseUp when the drop-down
/// closes.
class DBLookupComboBox : public QComboBox, public EditControl, public ControlHooks {
    Q_OBJECT
public:
    explicit DBLookupComboBox(QWidget* parent = nullptr);

    void setDataSource(data::DataSource* source) { link_->setDataSource(source); }
    data::DataSource* DataSource() const { return link_->DataSource(); }
    void setDataField(const QString& name) { link_->setFieldName(name); }
    QString DataField() const { return link_->FieldName(); }
    data::Field* Field() const { return link_->field(); }

    void setListSource(data::DataSource* source) { list_->setListSource(source); }
    data::DataSource* ListSource() const { return list_->ListSource(); }
    void setKeyField(const QString& name) { list_->setKeyField(name); }
    QString KeyField() const { return list_->KeyField(); }
    void setListField(const QString& names) { list_->setListField(names); }
    QString ListField() const { return list_->ListField(); }
    LookupList* list() const { return list_; }

    /// The key held by the field (null when none).
    QVariant KeyValue() const;
    /// The list text shown.
    QString Text() const { return currentText(); }

    bool ReadOnly() const override { return readOnly_; }
    void setReadOnly(bool r) override { readOnly_ = r; }
    void setColor(const QColor& color) override;

    void showPopup() override;
    void hidePopup() override;

    std::function<void()> OnClick;
    std::function<void()> OnCloseUp;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void rebuild();
    void fillItems();
    void showField();
    void choose(int index);
    bool canChoose() const;

    FieldDataLink* link_;
    LookupList* list_;
    bool readOnly_ = false;
    bool loading_ = false;
};

/// Data-aware combo box of fixed texts (Items). Editable (setEditable(true)): the typed text
/// reaches the field like a DBEdit's; not editable: choosing an item writes its text at once.
class DBComboBox : public QComboBox, public EditControl, public ControlHooks {
    Q_OBJECT
public:
    explicit DBComboBox(QWidget* parent = nullptr);

    void setDataSource(data::DataSource* source) { link_->setDataSource(source); }
    data::DataSource* DataSource() const { return link_->DataSource(); }
    void setDataField(const QString& name) { link_->setFieldName(name); }
    QString DataField() const { return link_->FieldName(); }
    data::Field* Field() const { return link_->field(); }

    void setItems(const QStringList& items);
    QStringList Items() const;

    bool ReadOnly() const override { return readOnly_; }
    void setReadOnly(bool r) override;
    void setColor(const QColor& color) override;

    bool Modified() const { return link_->Modified(); }
    void commit() { link_->UpdateRecord(); }

    void showPopup() override;

    std::function<void()> OnClick;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void showField();
    void choose(int index);
    void typed();
    bool startEdit();

    FieldDataLink* link_;
    bool readOnly_ = false;
    bool loading_ = false;
};

/// Data-aware date edit: a null field shows blank; the date reaches the field (as a
/// QDateTime at midnight, or null) like a DBEdit's text.
class DBDateEdit : public DateEdit {
    Q_OBJECT
public:
    explicit DBDateEdit(QWidget* parent = nullptr);

    void setDataSource(data::DataSource* source) { link_->setDataSource(source); }
    data::DataSource* DataSource() const { return link_->DataSource(); }
    void setDataField(const QString& name) { link_->setFieldName(name); }
    QString DataField() const { return link_->FieldName(); }
    data::Field* Field() const { return link_->field(); }

    bool Modified() const { return link_->Modified(); }
    void commit() { link_->UpdateRecord(); }

protected:
    bool acceptKey(QKeyEvent* event) override;
    bool beforeUserChange() override;
    void enterPressed() override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void showField();
    void changed();
    FieldDataLink* link_;
};

} // namespace dbctrls
