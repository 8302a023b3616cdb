/*
 * Drives the data-aware controls with simulated keys and clicks on the fixture's tables and checks
 * both directions: what a control shows when the record changes, and what reaches the field and
 * when. The usual path is source(), binding, show(), focus(), typing or clicking, then comparing
 * the control, the dataset state and the field. Typed text waits in an edit until Enter, loss of
 * focus or Post pushes it to the field; a posted record waits in the query's cache until
 * ApplyUpdates(). The later tests lock the edit kinds through EditControl, check number formats
 * without a database, and lay out a whole form with a banded grid.
 */
#include "Fixture.h"

#include "dbctrls/DBControls.h"
#include "dbctrls/DisplayFormat.h"
#include "dbctrls/GridViews.h"
#include "ui/Colors.h"

#include <QDir>
#include <QFormLayout>
#include <QGridLayout>
#include <QImage>
#include <QLabel>
#include <QPushButton>

using namespace dbctrls;

namespace {

bool editing(const data::DataSet& d)
{
    // Insert counts as well as Edit, so a test can ask whether a control opened the record for
    // change without caring which of the two states it is in.
    return d.State() == data::DataSetState::Edit || d.State() == data::DataSetState::Insert;
}

} // namespace

// ---- DBEdit ----------------------------------------------------------------------------------

TEST_F(ControlsTest, DBEditTypedTextReachesTheFieldAtPostInItsLetterCase)
{
    struct Case {
        CharCase charCase;
        const char* typed;
        const char* stored;
    };
    // The cases run on the same record one after the other, each replacing the text the last one
    // posted; the table check after the loop therefore looks for the last entry, 'abc'.
    const Case cases[] = {
        {CharCase::Normal, "Nome Novo", "Nome Novo"},
        {CharCase::Upper, "descrição nova", "DESCRIÇÃO NOVA"},
        {CharCase::Lower, "ABC", "abc"},
    };
    source();
    auto* edit = add(new DBEdit);
    edit->setDataSource(ds_);
    edit->setDataField(QStringLiteral("NOME"));
    show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        edit->setCharCase(c.charCase);
        focus(edit);
        // The Post of the previous round must have left Browse again, otherwise the check for Edit
        // after typing would pass without the key having done anything.
        ASSERT_EQ(q_->State(), data::DataSetState::Browse);
        edit->selectAll();
        // typeText is needed here instead of QTest::keyClicks because of the accented letters in
        // "descrição nova".
        typeText(edit, QString::fromUtf8(c.typed));
        // the first key put the dataset into edit; the field waits for the post
        EXPECT_EQ(q_->State(), data::DataSetState::Edit);
        EXPECT_TRUE(edit->Modified());
        EXPECT_EQ(edit->text(), QString::fromUtf8(c.stored));
        // Post makes the edit hand over its pending text first. That is why the field has the new
        // value right after it and Modified() is back to false, although the focus never left the
        // edit.
        q_->Post();
        EXPECT_EQ(field("NOME").AsString(), QString::fromUtf8(c.stored));
        EXPECT_FALSE(edit->Modified());
    }
    q_->ApplyUpdates();
    q_->CommitUpdates();
    // Counts rows in the table itself, past the query and its cache: the UPDATE sets ID to its own
    // value, so it changes nothing, and its result is the number of rows that match.
    EXPECT_EQ(conn_->execute(QStringLiteral("UPDATE NAVIR.CTRL_TESTE SET ID = ID WHERE NOME = 'abc'"), {}), 1);
}

TEST_F(ControlsTest, DBEditPushesOnFocusOutBeforeOnExitAndOnEnter)
{
    source();
    auto* edit = add(new DBEdit);
    auto* other = add(new Edit);
    edit->setDataSource(ds_);
    edit->setDataField(QStringLiteral("NOME"));
    QStringList seenByExit;
    int enters = 0;
    edit->OnEnter = [&] { ++enters; };
    // Records the field's value at the moment OnExit runs. A push that came after OnExit would put
    // 'PRIMEIRO' in the list, and a second call would add another entry, so one comparison covers
    // both order and count.
    edit->OnExit = [&] { seenByExit << field("NOME").AsString(); };
    show();
    focus(edit);
    EXPECT_EQ(enters, 1);
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("SAIDA"));
    focus(other);
    EXPECT_EQ(seenByExit, QStringList{QStringLiteral("SAIDA")}) << "OnExit runs once, after the push";
    EXPECT_FALSE(edit->Modified());

    focus(edit);
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("ENTER"));
    // Return pushes the text while the edit keeps the focus, so the field is up to date without an
    // exit.
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(field("NOME").AsString(), QStringLiteral("ENTER"));

    // Esc drops what was typed
    QTest::keyClicks(edit, QStringLiteral("XYZ"));
    // Esc goes back to the field's value, not to the one first loaded: 'ENTER' was already pushed,
    // so that is what comes back, and not 'PRIMEIRO'.
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_EQ(edit->text(), QStringLiteral("ENTER"));
    EXPECT_FALSE(edit->Modified());
}

TEST_F(ControlsTest, DBEditRefusesKeysWhenTheDataSetCannotBeEdited)
{
    struct Case {
        const char* what;
        std::function<void(DBEdit*)> prepare;
    };
    // Each entry blocks editing at another level: the query has no way to write, the data source
    // does not start an edit by itself, the field is read-only, or the control is. The result has
    // to be the same for all four.
    const Case cases[] = {
        {"read-only query", [this](DBEdit*) { q_->setUpdateObject(nullptr); q_->setCachedUpdates(false); }},
        {"source without automatic edit", [this](DBEdit*) { ds_->setAutoEdit(false); }},
        {"read-only field", [this](DBEdit*) { field("NOME").setReadOnly(true); }},
        {"read-only edit", [](DBEdit* e) { e->setReadOnly(true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new query and data source for each case, so that a setting made by one prepare(), such
        // as the read-only field, does not carry over to the next.
        source();
        auto* edit = add(new DBEdit);
        edit->setDataSource(ds_);
        edit->setDataField(QStringLiteral("NOME"));
        // Runs after the binding, so the control has to respect a restriction that is set once it
        // is already attached.
        c.prepare(edit);
        show();
        focus(edit);
        QTest::keyClicks(edit, QStringLiteral("abc"));
        QTest::keyClick(edit, Qt::Key_Backspace);
        EXPECT_EQ(edit->text(), QStringLiteral("PRIMEIRO"));
        EXPECT_EQ(q_->State(), data::DataSetState::Browse);
        EXPECT_EQ(field("NOME").AsString(), QStringLiteral("PRIMEIRO"));
        // The edit goes before the next round's source() replaces the query it is bound to. It
        // also leaves the form, so the next case has the layout to itself.
        delete edit;
    }
}

TEST_F(ControlsTest, DBEditFollowsScrollingAndRefusedValuesKeepTheFocus)
{
    source();
    auto* edit = add(new DBEdit);
    auto* other = add(new Edit);
    edit->setDataSource(ds_);
    edit->setDataField(QStringLiteral("VALOR"));
    int exits = 0;
    edit->OnExit = [&] { ++exits; };
    show();
    // The field holds 1.5 and the edit shows it with a decimal comma. Row 2 has no VALOR, and null
    // shows as empty text, not as 0.
    EXPECT_EQ(edit->text(), QStringLiteral("1,5"));
    q_->Next();
    EXPECT_EQ(edit->text(), QString());

    // a value the field refuses: the error is shown, OnExit does not run, the focus comes back
    DialogService::script({mrOk});
    focus(edit);
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("abc"));
    // The focus() helper cannot be used here: it waits until the target has the focus, and this
    // move is meant to be turned back. The wait below is for the edit to get it again.
    other->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(waitFor([edit] { return edit->hasFocus(); }));
    EXPECT_EQ(exits, 0);
    ASSERT_EQ(DialogService::shown().size(), 1);
    EXPECT_EQ(DialogService::shown()[0].icon, DialogIcon::Error);
    // The refused text is still pending, so the user can correct it instead of typing it again.
    EXPECT_TRUE(edit->Modified());
}

// ---- check box, radio group, lookup combo, memo, date --------------------------------------

TEST_F(ControlsTest, DBCheckBoxShowsAndWritesItsValues)
{
    struct Case {
        const char* field;
        const char* checked;
        const char* unchecked;
        int row;          // 1-based record
        bool shown;       // checked?
        const char* afterClick;
    };
    const Case cases[] = {
        {"FLAG_SN", "S", "N", 1, true, "N"},
        {"FLAG_SN", "S", "N", 2, false, "S"},
        {"FLAG_SN", "S", "N", 3, false, "S"},  // null shows unchecked
        {"ATIVO", "1", "0", 1, true, "0"},
        {"ATIVO", "1", "0", 2, false, "1"},
    };
    source();
    auto* box = add(new DBCheckBox(QStringLiteral("Ativa")));
    int clicks = 0;
    box->OnClick = [&] { ++clicks; };
    box->setDataSource(ds_);
    show();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " row " + std::to_string(c.row));
        // Drops the edit the previous case left open, so the record move starts from Browse and
        // each case sees the posted values. Without it the row 1 cases would depend on earlier
        // clicks.
        q_->Cancel();
        q_->setRecNo(c.row);
        box->setValueChecked(QString::fromLatin1(c.checked));
        box->setValueUnchecked(QString::fromLatin1(c.unchecked));
        box->setDataField(QString::fromLatin1(c.field));
        EXPECT_EQ(box->isChecked(), c.shown);
        // Taken after the rebinding, so that calls of OnClick caused by moving or binding are not
        // counted, just the one from the mouse click.
        const int before = clicks;
        // The layout can stretch the box far beyond its caption, so the click goes near the left
        // edge, where the indicator is, and not to the centre.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
        EXPECT_TRUE(editing(*q_));
        // A click writes the value of the new state. On row 2 'N' becomes 'S'; on row 3 null
        // becomes 'S' too, since null counts as unchecked.
        EXPECT_EQ(field(c.field).AsString(), QString::fromLatin1(c.afterClick));
        EXPECT_EQ(box->isChecked(), !c.shown);
        EXPECT_EQ(clicks, before + 1);
    }
    // a state set by code is shown only
    q_->Cancel();
    q_->setRecNo(1);
    box->setDataField(QStringLiteral("FLAG_SN"));
    box->setValueChecked(QStringLiteral("S"));
    box->setValueUnchecked(QStringLiteral("N"));
    // Flips only the display: the field keeps 'S' and no edit starts. The control must tell a
    // user's click from a call by code, or showing a record would change it.
    box->setChecked(false);
    EXPECT_EQ(field("FLAG_SN").AsString(), QStringLiteral("S"));
    EXPECT_EQ(q_->State(), data::DataSetState::Browse);
}

TEST_F(ControlsTest, DBRadioGroupFollowsTheFieldAndWritesItemValues)
{
    source();
    auto* group = add(new DBRadioGroup(QStringLiteral("Tipo OS")));
    group->setItems({QStringLiteral("Manutenção Industrial"), QStringLiteral("Frotas"), QStringLiteral("Outro")});
    // Values go with items by position and there is one fewer of them, so the third item is left
    // without a value.
    group->setValues({QStringLiteral("M"), QStringLiteral("F")});
    group->setColumns(2);
    QList<int> changes;
    // Set before the binding, so the change made by the first display of the record is in the list
    // as well.
    group->OnClick = [&] { changes << group->ItemIndex(); };
    group->setDataSource(ds_);
    group->setDataField(QStringLiteral("TIPO"));
    show();
    EXPECT_EQ(group->ItemIndex(), 0);
    EXPECT_EQ(group->Value(), QStringLiteral("M"));
    q_->Next();
    EXPECT_EQ(group->ItemIndex(), 1);
    q_->Next();  // null: nothing checked
    EXPECT_EQ(group->ItemIndex(), -1);
    // Exclusive radio buttons in Qt do not let the checked one simply be unchecked, so the buttons
    // are looked at themselves and not just the index.
    for (QRadioButton* b : {group->button(0), group->button(1), group->button(2)})
        EXPECT_FALSE(b->isChecked());

    // an item without a value stands for its caption
    QTest::mouseClick(group->button(2), Qt::LeftButton, {}, QPoint(6, group->button(2)->height() / 2));
    EXPECT_EQ(field("TIPO").AsString(), QStringLiteral("Outro"));
    group->button(0)->click();
    EXPECT_EQ(field("TIPO").AsString(), QStringLiteral("M"));
    EXPECT_TRUE(group->button(0)->isChecked());
    EXPECT_FALSE(group->button(2)->isChecked());
    // OnClick runs for changes from the record as well as from the user: 0 at the binding, 1 and
    // -1 from the two moves, 2 from the mouse click and 0 from click().
    EXPECT_EQ(changes, (QList<int>{0, 1, -1, 2, 0}));

    // read-only: a click changes nothing
    group->setReadOnly(true);
    group->button(1)->click();
    EXPECT_EQ(field("TIPO").AsString(), QStringLiteral("M"));
    EXPECT_EQ(group->ItemIndex(), 0);
}

TEST_F(ControlsTest, DBLookupComboBoxShowsTheListTextAndWritesTheKey)
{
    source();
    data::DataSource* list = listSource();
    auto* combo = add(new DBLookupComboBox);
    combo->setListSource(list);
    combo->setKeyField(QStringLiteral("CODIGO"));
    combo->setListField(QStringLiteral("DESCRICAO"));
    combo->setDataSource(ds_);
    combo->setDataField(QStringLiteral("CODIGO_LISTA"));
    int clicks = 0;
    combo->OnClick = [&] { ++clicks; };
    show();
    EXPECT_EQ(combo->count(), 3);
    EXPECT_EQ(combo->Text(), QStringLiteral("Dez"));
    q_->Next();
    EXPECT_EQ(combo->Text(), QStringLiteral("Vinte"));
    q_->Next();  // no key: nothing shown
    EXPECT_EQ(combo->Text(), QString());
    EXPECT_TRUE(combo->KeyValue().isNull());

    // The number is a position in the list, which is sorted by CODIGO: 0 is 10, 1 is 20 and 2 is
    // 99. Emitting the signal does not move the combo's own index, so the new text has to come
    // from the control's handling.
    emit combo->activated(2);  // what a choice in the drop-down does
    EXPECT_TRUE(editing(*q_));
    EXPECT_EQ(field("CODIGO_LISTA").AsFloat(), 99.0);
    EXPECT_EQ(combo->Text(), QStringLiteral("Outros"));
    EXPECT_EQ(combo->KeyValue().toDouble(), 99.0);
    EXPECT_EQ(clicks, 1);

    // a new list row shows at once; read-only refuses a choice
    q_->Post();
    list_->Close();
    exec("INSERT INTO NAVIR.CTRL_LISTA VALUES (30, 'Trinta')");
    // The new row sorts before 99, so 'Outros' moves from position 2 to 3. The combo must find its
    // text again by key; by position it would now show 'Trinta'.
    list_->Open();
    EXPECT_EQ(combo->count(), 4);
    combo->setReadOnly(true);
    // Position 0 would write 10. The field and the shown text both have to stay at 99.
    emit combo->activated(0);
    EXPECT_EQ(field("CODIGO_LISTA").AsFloat(), 99.0);
    EXPECT_EQ(combo->Text(), QStringLiteral("Outros"));
}

TEST_F(ControlsTest, DBMemoDBTextAndDBDateEditShowAndWriteTheirFields)
{
    source();
    auto* memo = add(new DBMemo);
    memo->setDataSource(ds_);
    memo->setDataField(QStringLiteral("OBS"));
    auto* text = add(new DBText);
    text->setDataSource(ds_);
    text->setDataField(QStringLiteral("NOME"));
    auto* date = add(new DBDateEdit);
    date->setDataSource(ds_);
    date->setDataField(QStringLiteral("DATA"));
    show();
    EXPECT_EQ(memo->text(), QStringLiteral("linha"));
    EXPECT_EQ(text->text(), QStringLiteral("PRIMEIRO"));
    EXPECT_EQ(date->Value().toDateTime(), QDateTime(QDate(2026, 1, 31), QTime(0, 0)));

    // Enter is a line break in a memo
    focus(memo);
    // The cursor is put behind 'linha' first, so the line break and the new text are appended and
    // the field ends up with both lines.
    memo->moveCursor(QTextCursor::End);
    QTest::keyClick(memo, Qt::Key_Return);
    QTest::keyClicks(memo, QStringLiteral("segunda"));
    // clearing the date with the whole text selected
    focus(date);
    date->selectAll();
    QTest::keyClick(date, Qt::Key_Delete);
    EXPECT_TRUE(date->isEmpty());
    // One Post collects from both controls: the memo's text and the emptied date, which is stored
    // as null and not as some default date.
    q_->Post();
    EXPECT_EQ(field("OBS").AsString(), QStringLiteral("linha\nsegunda"));
    EXPECT_TRUE(field("DATA").IsNull());

    q_->Next();  // a null date shows blank; typing a date fills it
    EXPECT_TRUE(date->isEmpty());
    EXPECT_EQ(text->text(), QStringLiteral("SEGUNDO"));
    focus(date);
    date->setValue(QDate(2025, 12, 24));  // by code: not a change of the record
    EXPECT_EQ(q_->State(), data::DataSetState::Browse);
    // The same control as in the call above, but this one counts as the user's choice: it opens
    // the record for editing, and the Post stores the day at midnight.
    date->setDate(QDate(2026, 2, 1));     // as the calendar does
    EXPECT_TRUE(editing(*q_));
    q_->Post();
    EXPECT_EQ(field("DATA").AsDateTime(), QDateTime(QDate(2026, 2, 1), QTime(0, 0)));
}

TEST_F(ControlsTest, ControlsAreDisabledWhileTheDataSetIsClosed)
{
    source();
    auto* edit = add(new DBEdit);
    auto* box = add(new DBCheckBox(QStringLiteral("x")));
    auto* byScreen = add(new DBEdit);
    for (auto* e : {edit, byScreen}) {
        e->setDataSource(ds_);
        e->setDataField(QStringLiteral("NOME"));
    }
    box->setDataSource(ds_);
    box->setDataField(QStringLiteral("ATIVO"));
    EXPECT_TRUE(edit->isEnabled());
    // Two reasons to be disabled are kept apart here: the closed dataset and the screen's own
    // choice. Reopening removes the first only, so edit and box come back while byScreen stays
    // off.
    byScreen->setEnabled(false);  // the screen's decision outlives a reopening
    q_->Close();
    EXPECT_FALSE(edit->isEnabled());
    EXPECT_FALSE(box->isEnabled());
    EXPECT_EQ(edit->text(), QString());
    q_->Open();
    EXPECT_TRUE(edit->isEnabled());
    EXPECT_TRUE(box->isEnabled());
    EXPECT_FALSE(byScreen->isEnabled());
    EXPECT_EQ(edit->text(), QStringLiteral("PRIMEIRO"));
}

// ---- locking ---------------------------------------------------------------------------------

template <class T>
static bool bindAs(QWidget* w, data::DataSource* source, const QString& name)
{
    // The cast gives null when the widget is not a T; nothing is bound then, and the false result
    // lets the caller try the next type.
    auto* x = qobject_cast<T*>(w);
    if (x) {
        x->setDataSource(source);
        x->setDataField(name);
    }
    return x != nullptr;
}

static void bindField(QWidget* w, data::DataSource* source, const char* field)
{
    const QString name = QString::fromLatin1(field);
    // The || chain stops at the first type that matches. A widget of none of the five types is
    // left unbound without a message.
    bindAs<DBEdit>(w, source, name) || bindAs<DBMemo>(w, source, name) || bindAs<DBDateEdit>(w, source, name)
        || bindAs<DBLookupComboBox>(w, source, name) || bindAs<DBComboBox>(w, source, name);
}

// How the shared routine locks and unlocks any edit kind through EditControl.
static void lockEdit(QWidget* w, bool unlock)
{
    auto* e = dynamic_cast<EditControl*>(w);
    if (!e)
        return;
    e->setReadOnly(!unlock);
    e->setColor(unlock ? clWhite : clMenu);
    // A locked edit is skipped by Tab, except a memo, which stays reachable: with unlock false the
    // result is just isMemo().
    e->setTabStop(unlock || e->isMemo());
}

TEST_F(ControlsTest, EveryEditKindLocksReadOnlyWithTheMenuColour)
{
    source();
    data::DataSource* list = listSource();
    // Built ahead of the table because it needs its list source and field names before it is bound
    // to a record.
    auto* lookup = new DBLookupComboBox;
    lookup->setListSource(list);
    lookup->setKeyField(QStringLiteral("CODIGO"));
    lookup->setListField(QStringLiteral("DESCRICAO"));
    struct Case {
        const char* kind;
        QWidget* w;
        const char* field;
        bool memo;
    };
    const Case cases[] = {
        {"Edit", new Edit, nullptr, false},
        {"DBEdit", new DBEdit, "NOME", false},
        {"Memo", new Memo, nullptr, true},
        {"DBMemo", new DBMemo, "OBS", true},
        {"DateEdit", new DateEdit, nullptr, false},
        {"DBDateEdit", new DBDateEdit, "DATA", false},
        {"DBLookupComboBox", lookup, "CODIGO_LISTA", false},
        {"DBComboBox", new DBComboBox, "TIPO", false},
    };
    for (const Case& c : cases) {
        add(c.w);
        // The plain kinds have no field name and stay unbound.
        if (c.field)
            bindField(c.w, ds_, c.field);
    }
    auto* button = add(new QPushButton(QStringLiteral("botão")));
    show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        auto* e = dynamic_cast<EditControl*>(c.w);
        ASSERT_NE(e, nullptr);
        lockEdit(c.w, false);
        EXPECT_TRUE(e->ReadOnly());
        EXPECT_EQ(e->Color(), clMenu);
        EXPECT_EQ(e->TabStop(), c.memo);
        // Locking is not disabling: the widget can still take the focus, which the typing check
        // below needs.
        EXPECT_TRUE(c.w->isEnabled());
        // a locked edit takes no typing
        focus(c.w);
        QTest::keyClicks(c.w, QStringLiteral("7"));
        // Down is sent as well because it can step a date or a combo choice without any character
        // being typed.
        QTest::keyClick(c.w, Qt::Key_Down);
        EXPECT_EQ(q_->State(), data::DataSetState::Browse);

        lockEdit(c.w, true);
        EXPECT_FALSE(e->ReadOnly());
        EXPECT_EQ(e->Color(), clWhite);
        EXPECT_TRUE(e->TabStop());
    }
    // other controls are no edit kind
    EXPECT_EQ(dynamic_cast<EditControl*>(static_cast<QWidget*>(button)), nullptr);

    // the plain ones keep what was typed while unlocked
    auto* plain = static_cast<Edit*>(cases[0].w);
    focus(plain);
    QTest::keyClicks(plain, QStringLiteral("livre"));
    EXPECT_EQ(plain->text(), QStringLiteral("livre"));
}

// ---- formats ---------------------------------------------------------------------------------

TEST(DisplayFormat, FormatsNumbersInTheBrazilianStyle)
{
    struct Case {
        const char* format;
        double value;
        const char* expected;
    };
    // The format is written with ',' for grouping and '.' for decimals, but the output has them
    // the Brazilian way round: -1234.567 with #,##0.00 is rounded to two places and gives
    // -1.234,57. Up to three sections stand for positive, negative and zero; the negative one
    // brings its own sign, so -5 gives (5) without a minus. An empty format shows the plain
    // number.
    const Case cases[] = {
        {"Total:,0", 1, "Total:1"},
        {"Total:,0", 1234, "Total:1.234"},
        {"Total:,0", 1234567, "Total:1.234.567"},
        {"Total:,0", 0, "Total:0"},
        {",0.00", 1234.5, "1.234,50"},
        {"#,##0.00", -1234.567, "-1.234,57"},
        {"0.##", 2.5, "2,5"},
        {"'Soma: '0", 42, "Soma: 42"},
        {"0;(0);zero", -5, "(5)"},
        {"0;(0);zero", 0, "zero"},
        {"", 2.5, "2,5"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatNumber(QString::fromUtf8(c.format), c.value), QString::fromUtf8(c.expected)) << c.format;
}

// ---- the sample form -------------------------------------------------------------------------

TEST_F(ControlsTest, SampleFormRendersWithEveryControl)
{
    source();
    data::DataSource* list = listSource();
    // A widget can have just one layout, so the fixture's has to go before the grid is installed.
    // layout_ is invalid from here on, and add() with it; widgets go into the grid directly.
    delete layout_;
    auto* grid = new QGridLayout(form_);
    int row = 0;
    // Puts caption and control side by side and moves to the next row after the second one. The
    // label is returned so its width can be checked later.
    auto labelled = [&](const QString& caption, QWidget* w) {
        auto* l = new QLabel(caption, form_);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(l, row, 0);
        grid->addWidget(w, row++, 1);
        return l;
    };
    auto* edit = new DBEdit;
    edit->setCharCase(CharCase::Upper);
    edit->setDataSource(ds_);
    edit->setDataField(QStringLiteral("NOME"));
    auto* locked = new DBEdit;
    locked->setDataSource(ds_);
    locked->setDataField(QStringLiteral("VALOR"));
    lockEdit(locked, false);
    auto* date = new DBDateEdit;
    date->setDataSource(ds_);
    date->setDataField(QStringLiteral("DATA"));
    auto* lookup = new DBLookupComboBox;
    lookup->setListSource(list);
    lookup->setKeyField(QStringLiteral("CODIGO"));
    lookup->setListField(QStringLiteral("DESCRICAO"));
    lookup->setDataSource(ds_);
    lookup->setDataField(QStringLiteral("CODIGO_LISTA"));
    auto* combo = new DBComboBox;
    combo->setItems({QStringLiteral("M"), QStringLiteral("F")});
    combo->setDataSource(ds_);
    combo->setDataField(QStringLiteral("TIPO"));
    auto* text = new DBText;
    text->setDataSource(ds_);
    text->setDataField(QStringLiteral("NOME"));
    auto* memo = new DBMemo;
    memo->setDataSource(ds_);
    memo->setDataField(QStringLiteral("OBS"));
    memo->setFixedHeight(48);
    QList<QLabel*> labels;
    // C++17 evaluates the operands of << from left to right, so the rows are numbered in the order
    // written here.
    labels << labelled(QStringLiteral("Descrição"), edit) << labelled(QStringLiteral("Valor (bloqueado)"), locked)
           << labelled(QStringLiteral("Data"), date) << labelled(QStringLiteral("Meio Pagamento SEFAZ"), lookup)
           << labelled(QStringLiteral("Tipo"), combo) << labelled(QStringLiteral("Nome"), text)
           << labelled(QStringLiteral("Observação Livro Fiscal"), memo);
    auto* check = new DBCheckBox(QStringLiteral("Conhecimento de Transporte"));
    check->setValueChecked(QStringLiteral("S"));
    check->setValueUnchecked(QStringLiteral("N"));
    check->setDataSource(ds_);
    check->setDataField(QStringLiteral("FLAG_SN"));
    grid->addWidget(check, row++, 1);
    auto* radio = new DBRadioGroup(QStringLiteral("Tipo Ordem Serviço"));
    radio->setItems({QStringLiteral("Manutenção Industrial"), QStringLiteral("Frotas")});
    radio->setValues({QStringLiteral("M"), QStringLiteral("F")});
    radio->setColumns(2);
    radio->setDataSource(ds_);
    radio->setDataField(QStringLiteral("TIPO"));
    grid->addWidget(radio, row++, 0, 1, 2);
    auto* view = new GridBandedTableView;
    const int band = view->addBand(QStringLiteral("Ajustes"));
    view->setDataSource(ds_);
    // The first entry names std::tuple and so fixes the element type; the brace lists after it are
    // converted to that.
    for (auto [caption, name, width] : {std::tuple{"Código", "ID", 50}, {"Nome", "NOME", 120}, {"Ativo", "ATIVO", 40},
                                        {"Lista", "CODIGO_LISTA", 80}, {"Valor", "VALOR", 60}}) {
        GridColumn* c = view->addColumn(QString::fromUtf8(caption), QString::fromLatin1(name), width);
        c->Band = band;
    }
    view->ColumnByFieldName(QStringLiteral("ID"))->FooterKind = SummaryKind::Count;
    view->ColumnByFieldName(QStringLiteral("ID"))->FooterFormat = QStringLiteral("Total:,0");
    view->ColumnByFieldName(QStringLiteral("ATIVO"))->Kind = ColumnKind::CheckBox;
    GridColumn* lk = view->ColumnByFieldName(QStringLiteral("CODIGO_LISTA"));
    lk->Kind = ColumnKind::Lookup;
    lk->ListSource = list;
    lk->KeyField = QStringLiteral("CODIGO");
    lk->ListField = QStringLiteral("DESCRICAO");
    GridColumn* value = view->ColumnByFieldName(QStringLiteral("VALOR"));
    value->Kind = ColumnKind::ButtonEdit;
    value->Alignment = Qt::AlignRight | Qt::AlignVCenter;
    value->FooterKind = SummaryKind::Sum;
    value->FooterFormat = QStringLiteral(",0.00");
    view->setColumnAutoWidth(true);
    view->setFooterVisible(true);
    // The column settings above are assigned on the GridColumn objects themselves, so the view is
    // told once, after the last of them.
    view->columnsChanged();
    view->setMinimumHeight(150);
    grid->addWidget(view, row++, 0, 1, 2);
    form_->resize(460, 560);
    show();
    view->setFocus();
    // Lets the event loop run until the grid has all three records; the cell selected next is in
    // the second of them.
    ASSERT_TRUE(waitFor([view] { return view->model()->rowCount() == 3; }));
    view->setCurrentIndex(view->model()->index(1, view->sectionOf(value)));  // shows the "..." button
    QCoreApplication::processEvents();

    // A label narrower than its size hint would cut its caption.
    for (QLabel* l : labels)
        EXPECT_GE(l->width(), l->sizeHint().width()) << l->text().toStdString();
    EXPECT_EQ(view->FooterText(view->ColumnByFieldName(QStringLiteral("ID"))), QStringLiteral("Total:3"));
    // The sum is 1.5 from row 1 and nothing from the null rows 2 and 3; the format ,0.00 adds the
    // second decimal.
    EXPECT_EQ(view->FooterText(value), QStringLiteral("1,50"));
    const QImage image = form_->grab().toImage();
    EXPECT_FALSE(image.isNull());
    // When the variable is set, its value is the path the picture is saved to. The test itself
    // does not compare the picture with anything, it just asks that it is not null.
    const QString out = qEnvironmentVariable("DBCTRLS_SNAPSHOT");
    if (!out.isEmpty())
        image.save(out);
}
