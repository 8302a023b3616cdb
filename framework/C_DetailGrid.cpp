/*
 * Shared behaviour of record editors that work on a dataset with cached updates, in two variants,
 * 2 and 5, that differ in texts, shortcuts and focus handling. A caller hands a dataset to
 * NovoRegistro(), AlteraRegistro() or ConsultaRegistro(), which sets the mode, shows the form
 * modally and cancels an edit left open. Saving posts the record, applies the cache and commits in
 * one transaction, and closing asks about unsaved changes first. consulta_ blocks saving, while
 * SavedObjects remembers the controls disabled for read-only use, so that the next opening for
 * insert or change can restore them.
 */
#include "C_DetailGrid.h"
#include "EditHooks.h"
#include "FormKeys.h"
#include "data/Database.h"
#include "data/DataSet.h"
#include "grid/DataGrid.h"
#include "i18n/FormTranslator.h"
#include "i18n/LanguageDispatcher.h"
#include "routines/Rotinas.h"
#include "dbctrls/DataLink.h"
#include "ui/DialogService.h"
#include "ui/MenuItem.h"
#include "ui/ModalResult.h"
#include "ui/PopupMenu.h"
#include "ui/ScreenCursor.h"
#include "ui/SpeedButton.h"
#include "ui/ToolBarPanel.h"
#include <QApplication>
#include <QStyle>
#include <memory>
#include "i18n/Tr.h"

const QString DetailGridBase::kSomenteConsulta =
    Navir::tr("Esta tela foi aberta somente para consulta: nenhuma alteração é gravada.");

namespace {
bool editing(const data::DataSet* t) {
    return t && (t->State() == data::DataSetState::Edit || t->State() == data::DataSetState::Insert);
}
} // namespace

DetailGridBase::DetailGridBase(int variant, QWidget* parent) : FormBase(parent), variant_(variant) {
    const bool five = variant_ == 5;
    setObjectName(five ? QStringLiteral("F_DetailGrid5") : QStringLiteral("F_DetailGrid2"));
    setFont(FormBase::defaultFont());
    setKeyPreview(true);
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(!five);

    QStyle* st = QApplication::style();
    Panel_ToolBar = new ToolBarPanel(this);
    B_Novo = Panel_ToolBar->addButton(QStringLiteral("B_Novo"), Navir::tr("&Novo"),
                                      five ? Navir::tr("Gravar e inserir um registro") : Navir::tr("Grava e insere um novo registro"),
                                      st->standardIcon(QStyle::SP_FileIcon));
    B_Grava = Panel_ToolBar->addButton(QStringLiteral("B_Grava"), Navir::tr("&Grava"),
                                       five ? Navir::tr("Gravar e fechar a tela") : Navir::tr("Grava e fecha a tela"),
                                       st->standardIcon(QStyle::SP_DialogSaveButton));
    if (five) Panel_ToolBar->addSeparator(QStringLiteral("Template_Separator1"));
    B_Sair = Panel_ToolBar->addButton(QStringLiteral("B_Sair"), Navir::tr("&Sair"),
                                      five ? Navir::tr("Fechar a janela") : Navir::tr("Fechar a tela"),
                                      st->standardIcon(QStyle::SP_DialogCloseButton));
    if (five) Panel_ToolBar->addSeparator(QStringLiteral("Template_Separator2"));
    B_Novo->OnClick = [this] { B_NovoClick(); };
    B_Grava->OnClick = [this] { B_GravaClick(); };
    B_Sair->OnClick = [this] { B_SairClick(); };

    PopupMenu1 = new PopupMenu(QStringLiteral("PopupMenu1"), this);
    PopupMenu1->attachTo(this);
    // The items press the buttons instead of calling the handlers, so a shortcut takes the same
    // path as a click.
    Novo1 = PopupMenu1->addItem(QStringLiteral("Novo1"), Navir::tr("&Novo"), QKeySequence(Qt::Key_Insert), [this] { B_Novo->Click(); });
    Grava1 = PopupMenu1->addItem(QStringLiteral("Grava1"), Navir::tr("&Grava"), QKeySequence(Qt::CTRL | Qt::Key_S), [this] { B_Grava->Click(); });
    N1 = PopupMenu1->addSeparatorItem(QStringLiteral("N1"));
    Sair1 = PopupMenu1->addItem(QStringLiteral("Sair1"), Navir::tr("&Sair"), QKeySequence(Qt::Key_Escape), [this] { B_Sair->Click(); });

    PopupMenu2 = new PopupMenu(QStringLiteral("PopupMenu2"), this);
    Adiciona1 = PopupMenu2->addItem(QStringLiteral("Adiciona1"), Navir::tr("&Adiciona"), QKeySequence(Qt::Key_Insert));
    Modifica1 = PopupMenu2->addItem(QStringLiteral("Modifica1"), Navir::tr("&Modifica"),
                                    five ? QKeySequence(Qt::Key_Return) : QKeySequence(Qt::ALT | Qt::Key_Return));
    Exclui1 = PopupMenu2->addItem(QStringLiteral("Exclui1"), Navir::tr("&Exclui"), QKeySequence(Qt::CTRL | Qt::Key_Delete));

    siLang = new FormTranslator(this, LanguageDispatcher::main());
    siLang->setObjectName(five ? QStringLiteral("siLang_F_DetailGrid5") : QStringLiteral("siLang_F_DetailGrid2"));
    siLang->addString(QStringLiteral("IDS_0"), {QStringLiteral("Deseja excluir registro?"), QStringLiteral("Desea borrar el registro?"),
                                                QStringLiteral("Do you delete record?")});
    siLang->addString(QStringLiteral("IDS_1"), {QStringLiteral("Dados alterados. Deseja gravar o registro?"),
                                                QStringLiteral("Desea gravar el registro?"), QStringLiteral("Do you save record?")});

    // Kept as a replaceable callback: enterReadOnly() takes it away and endReadOnly() puts it
    // back.
    OnShow = [this] { baseFormShow(); };
}

QString DetailGridBase::askText(const char* id) const { return siLang->GetText(QString::fromLatin1(id)); }

// Empty callbacks replace whatever was assigned before, so a form's own OnCommit or OnCancel has
// to be set after these lines. A zero count means there is no read-only state to undo.
void DetailGridBase::FormCreate() {
    OnCommit = [](bool) {};
    OnCancel = [] {};
    SavedObjectsCount = 0;
    FormBase::FormCreate();
}

void TF_DetailGrid5::FormCreate() {
    DetailGridBase::FormCreate();
    FirstTabField = ActiveControl();  // the designed active control
}

void DetailGridBase::baseFormShow() {
    QWidget* f = FirstTabField;
    if (!f) return;
    if (variant_ == 2) {
        // failures to focus are ignored
        if (f->isEnabled() && f->isVisible() && f->focusPolicy() != Qt::NoFocus) f->setFocus();
    } else if (f->isVisible() && f->isEnabled() && f->focusPolicy() != Qt::NoFocus) {
        f->setFocus();
    }
}

void DetailGridBase::FormShow() {
    FormBase::FormShow();
    guardaInicial();
}

// Records the values the record is shown with, so that defaults filled in beforehand aren't taken
// for the user's typing. The snapshot stays empty when no record is in edit or insert, and fields
// of a kind other than Data are left out.
void DetailGridBase::guardaInicial() {
    inicial_.clear();
    if (!MainTable || !MainTable->Active() || !editing(MainTable)) return;
    for (int i = 0; i < MainTable->FieldCount(); ++i) {
        const data::Field& f = MainTable->Fields(i);
        if (f.Kind() == data::FieldKind::Data) inicial_.insert(f.FieldName(), f.Value());
    }
}

// Compares field by field with the snapshot: a value changed from 1 to 2 counts, but one typed
// back to 1 does not. A field absent from the snapshot counts as changed.
bool DetailGridBase::difereDoInicial() const {
    if (inicial_.isEmpty()) return true;  // nothing to compare with: ask
    for (int i = 0; i < MainTable->FieldCount(); ++i) {
        const data::Field& f = MainTable->Fields(i);
        if (f.Kind() != data::FieldKind::Data) continue;
        const auto it = inicial_.constFind(f.FieldName());
        if (it == inicial_.constEnd() || !dbctrls::sameValue(*it, f.Value())) return true;
    }
    return false;
}

// Throws instead of returning a flag, so the steps after the call are skipped without each caller
// having to test for it.
void DetailGridBase::recusaSeConsulta() const {
    if (consulta_) throw std::runtime_error(kSomenteConsulta.toStdString());
}

void DetailGridBase::readPermissions() {
    const Permissoes p = LePermissoes(this);
    NO_Insert = p.NO_Insert;
    NO_Update = p.NO_Update;
    NO_Delete = p.NO_Delete;
}

// Undoes enterReadOnly(). Entry 0 holds just the OnShow callback, so the controls start at 1, and
// one that no longer exists is skipped. Resetting the count makes a second call do nothing.
void DetailGridBase::endReadOnly() {
    if (SavedObjectsCount <= 0) return;
    OnShow = SavedObjects[0].OnShow;
    for (int i = 1; i < SavedObjectsCount; ++i) {
        TSavedObject& s = SavedObjects[size_t(i)];
        if (!s.SavedObject) continue;
        if (s.SavedClass == QLatin1String("SpeedButton") || s.SavedClass == QLatin1String("MenuItem")) {
            if (auto* w = qobject_cast<QWidget*>(s.SavedObject)) w->setEnabled(s.Enabled);
            else if (auto* a = qobject_cast<QAction*>(s.SavedObject)) a->setEnabled(s.Enabled);
        } else if (s.SavedClass == QLatin1String("DBGrid")) {
            static_cast<grid::DBGrid*>(s.SavedObject.data())->setReadOnly(s.ReadOnly);
        }
    }
    SavedObjectsCount = 0;
}

void DetailGridBase::enterReadOnly() {
    show();
    raise();
    activateWindow();
    SavedObjects[0] = TSavedObject{};
    SavedObjects[0].OnShow = OnShow;
    // Without the callback, showing the form again no longer moves the focus to FirstTabField.
    OnShow = nullptr;
    SavedObjectsCount = 1;
    // exact classes only: descendants keep their state; the controls of another form that this
    // one owns (an editor opened from this one) are that form's own
    for (QObject* o : ownComponents()) {
        if (SavedObjectsCount >= int(SavedObjects.size())) break;
        TSavedObject s;
        s.SavedObject = o;
        // B_Sair, and Sair1 below, stay as they are so that the user can still leave the form.
        if (typeid(*o) == typeid(SpeedButton) && o != B_Sair) {
            auto* b = static_cast<SpeedButton*>(o);
            s.SavedClass = QStringLiteral("SpeedButton");
            s.Enabled = b->isEnabled();
            b->setEnabled(false);
        } else if (typeid(*o) == typeid(MenuItem) && o != Sair1) {
            auto* m = static_cast<MenuItem*>(o);
            s.SavedClass = QStringLiteral("MenuItem");
            s.Enabled = m->isEnabled();
            m->setEnabled(false);
        } else if (typeid(*o) == typeid(grid::DBGrid)) {
            auto* g = static_cast<grid::DBGrid*>(o);
            s.SavedClass = QStringLiteral("DBGrid");
            s.ReadOnly = g->ReadOnly();
            g->setReadOnly(true);
        } else {
            continue;
        }
        SavedObjects[size_t(SavedObjectsCount++)] = s;
    }
    // Cleared so that the next activation doesn't take a second snapshot, which would record the
    // disabled controls as their original state and leave them disabled after endReadOnly().
    SaveObjectsNow = false;
}

// Walks the object tree level by level. The parents list grows while the loop runs, so it is
// indexed rather than iterated. A nested form is skipped before it is added, which leaves its
// whole subtree out.
QList<QObject*> DetailGridBase::ownComponents() const {
    QList<QObject*> out;
    QList<const QObject*> parents{this};
    for (int i = 0; i < parents.size(); ++i)
        for (QObject* child : parents[i]->children()) {
            if (qobject_cast<FormBase*>(child)) continue;
            out << child;
            parents << child;
        }
    return out;
}

void DetailGridBase::FormActivate() {
    FormBase::FormActivate();
    if (SaveObjectsNow) enterReadOnly();
}

void DetailGridBase::cancelEditStillOpen() {
    if (editing(MainTable)) MainTable->Cancel();
}

// Controls disabled by an earlier read-only opening are restored first, and consulta_ is cleared
// before the form is shown; otherwise doGrava() would refuse the new record.
void DetailGridBase::NovoRegistro(data::DataSet*& MTable) {
    readPermissions();
    endReadOnly();
    MainTable = MTable;
    SaveObjectsNow = false;
    consulta_ = false;
    doNovo();
    ShowModal();
    cancelEditStillOpen();
}

// Without permission to update, the record still opens, but for reading: SaveObjectsNow makes
// FormActivate() disable the controls, and consulta_ makes doGrava() refuse. The edit begun by
// Altera() is then cancelled after the window closes.
void DetailGridBase::AlteraRegistro(data::DataSet*& MTable) {
    MainTable = MTable;
    readPermissions();
    endReadOnly();
    SaveObjectsNow = NO_Update;
    consulta_ = NO_Update;
    Altera();
    ShowModal();
    cancelEditStillOpen();
}

// Shows the record with saving and inserting turned off, and puts the four controls back on both
// the normal and the failing path. Permissions aren't read again here, and FormClose() asks
// nothing while consulta_ is set.
void DetailGridBase::ConsultaRegistro(data::DataSet*& MTable) {
    MainTable = MTable;
    QObject* controls[] = {B_Grava, B_Novo, Grava1, Novo1};
    bool before[4];
    for (int i = 0; i < 4; ++i) {
        if (auto* w = qobject_cast<QWidget*>(controls[i])) { before[i] = w->isEnabled(); w->setEnabled(false); }
        else { auto* a = static_cast<QAction*>(controls[i]); before[i] = a->isEnabled(); a->setEnabled(false); }
    }
    auto restore = [&] {
        for (int i = 0; i < 4; ++i) {
            // Variant 2 enables all four afterwards, whatever their state was; variant 5 returns
            // each to its own.
            const bool on = variant_ == 2 ? true : before[i];
            if (auto* w = qobject_cast<QWidget*>(controls[i])) w->setEnabled(on);
            else static_cast<QAction*>(controls[i])->setEnabled(on);
        }
    };
    consulta_ = true;
    try {
        ShowModal();
    } catch (...) {
        consulta_ = false;
        restore();
        cancelEditStillOpen();
        throw;
    }
    consulta_ = false;
    restore();
    cancelEditStillOpen();  // what was typed while only looking is dropped, never saved later
}

void DetailGridBase::Altera() { MainTable->Edit(); }
void DetailGridBase::Cancela() { MainTable->CancelUpdates(); }
void DetailGridBase::doNovo() { MainTable->Insert(); }

// OnCommit(false) runs before the commit, so an exception there rolls the record back too. A
// transaction that is already open is joined rather than nested, and it is committed or rolled
// back here as well.
void DetailGridBase::doGrava() {
    recusaSeConsulta();
    data::Database* db = MainTable->database();
    if (!db) throw std::runtime_error("MainTable has no database");
    if (!db->InTransaction()) db->StartTransaction();
    try {
        if (editing(MainTable)) MainTable->Post();
        MainTable->ApplyUpdates();
        if (OnCommit) OnCommit(false);
        if (db->InTransaction()) db->Commit();
    } catch (...) {
        if (db->InTransaction()) db->Rollback();
        Altera();  // back in edit with the user's values
        throw;
    }
    // Comes last, after the database commit: if the cache were settled earlier, a failed save
    // would have no pending changes left to try again.
    MainTable->CommitUpdates();
}

// With ask false the given answer stands in for the question, so mrYes deletes without asking. Any
// other answer returns before MainTable is touched. OnCommit(true) tells the callback that this is
// a deletion; doGrava() passes false.
void DetailGridBase::excluiRegistro(data::DataSet*& MTable, bool ask, int answer) {
    if (ask) answer = DialogService::confirm(variant_ == 2 ? Navir::tr("Deseja excluir registro?") : askText("IDS_0"));
    if (answer != mrYes) return;
    MainTable = MTable;
    data::Database* db = MainTable->database();
    // a refused deletion leaves the user on the record chosen, never on a neighbour
    const data::Bookmark escolhido = MainTable->GetBookmark();
    if (!db->InTransaction()) db->StartTransaction();
    try {
        MainTable->Delete();
        MainTable->ApplyUpdates();
        if (OnCommit) OnCommit(true);
        if (db->InTransaction()) db->Commit();
    } catch (...) {
        if (db->InTransaction()) db->Rollback();
        Cancela();  // the cached deletion is dropped: the record is back
        if (MainTable->BookmarkValid(escolhido)) MainTable->GotoBookmark(escolhido);
        throw;
    }
    MainTable->CommitUpdates();
}

// Treats the focused control as if the user had left it, so that its text and its exit handler
// take effect before a save. The focus is given back afterwards, also when the field or the
// handler throws.
void DetailGridBase::ExecutaOnExit() {
    QWidget* focused = QApplication::focusWidget();
    if (focused && focused->window() != this) focused = nullptr;
    // the focus may be on an inner widget of a data-aware edit
    QWidget* edit = nullptr;
    for (QWidget* w = focused; w && w != this; w = w->parentWidget())
        if (isDataAwareEdit(w)) { edit = w; break; }
    // The handler is taken out of its slot so that dropping the focus can't fire it as well; it is
    // then called once by hand, and restore() puts it back.
    std::function<void()> handler;
    std::function<void()>* slot = edit ? exitHandlerOf(edit) : nullptr;
    if (slot) {
        handler = *slot;
        *slot = nullptr;
    }
    QWidget* remembered = edit ? edit : focused;
    auto restore = [&] {
        if (slot) *slot = handler;
        // Variant 2 gives the focus back just to a data-aware edit; variant 5 also to another
        // widget of this form that had it.
        const bool any = variant_ == 5 || edit;
        if (any && remembered && remembered->isVisible() && remembered->isEnabled() && remembered->focusPolicy() != Qt::NoFocus)
            remembered->setFocus();
    };
    try {
        // the text reaches the field first, so that a value the field refuses stops the save
        if (edit) commitDataAwareEdit(edit);
        // leaving the control: other controls fire their own exit events
        if (edit || (variant_ == 5 && focused)) SetActiveControl(nullptr);
        if (handler) handler();
    } catch (...) {
        restore();
        throw;
    }
    restore();
}

// A refused value or a failed save throws, so no new record is started while the current one is
// unsaved. FormShow() at the end also takes a fresh snapshot, against which the new record is
// later compared.
void DetailGridBase::B_NovoClick() {
    recusaSeConsulta();
    if (variant_ == 5) ExecutaOnExit();
    doGrava();
    doNovo();
    FormShow();  // heirs prepare the new blank record in their show step
}

void DetailGridBase::B_GravaClick() {
    recusaSeConsulta();
    if (variant_ == 5) ExecutaOnExit();
    doGrava();
    Close();
}

void DetailGridBase::B_SairClick() { Close(); }

// Changes already in the cache count at once. An inserted record is compared with its snapshot, so
// one opened and left untouched can close without a question; in other states RegistroAlterado()
// decides.
bool DetailGridBase::alteracoesPendentes() {
    if (MainTable->UpdatesPending()) return true;
    // a new record: only what differs from the values it was shown with is the user's
    if (MainTable->State() == data::DataSetState::Insert) return difereDoInicial();
    return RegistroAlterado(MainTable);
}

// Decides whether closing needs a question. Text still in the focused control is pushed to its
// field first, as the dataset doesn't hold it yet. Yes saves, No drops the cached changes, and
// another answer keeps the form open. In variant 5 a refused value throws out of here, while
// variant 2 catches it and asks.
void DetailGridBase::FormClose(CloseAction& action) {
    FormBase::FormClose(action);
    if (!MainTable || NO_Update || consulta_ || !MainTable->CachedUpdates() || !MainTable->Active()) return;
    bool recusado = false;
    if (editing(MainTable)) {
        if (variant_ == 5) {
            ExecutaOnExit();
        } else {
            // the value being typed is a change too: it reaches the field before the question
            QWidget* focused = ActiveControl();
            for (QWidget* w = focused; w && w != this; w = w->parentWidget())
                if (isDataAwareControl(w)) {
                    try {
                        commitDataAwareEdit(w);
                    } catch (...) {
                        recusado = true;  // the field refuses it: still the user's typing, so ask
                    }
                    break;
                }
        }
    }
    // A refused value did not reach the field, so alteracoesPendentes() can't see it; recusado
    // forces the question.
    if (!recusado && !alteracoesPendentes()) return;
    const int r = DialogService::confirmCancel(variant_ == 2 ? Navir::tr("Dados alterados. Deseja gravar o registro?") : askText("IDS_1"));
    if (r == mrYes) {
        doGrava();  // a failure keeps the editor open
    } else if (r == mrNo) {
        Cancela();
    } else {
        action = CloseAction::None;
    }
}

void DetailGridBase::FormKeyPress(QKeyEvent* event, bool& handled) {
    FormBase::FormKeyPress(event, handled);
    HandleEnterKey(this, event, handled, false);
}

// ---- variant 2 ----

TF_DetailGrid2::TF_DetailGrid2(QWidget* parent) : DetailGridBase(2, parent) {}
void TF_DetailGrid2::Novo() { DetailGridBase::doNovo(); }
// Unlike variant 5, brings in the focused control's text itself, so a direct call saves that too.
void TF_DetailGrid2::Grava() {
    ExecutaOnExit();
    DetailGridBase::doGrava();
}
void TF_DetailGrid2::ExcluiRegistro(data::DataSet*& MTable) { excluiRegistro(MTable, true, mrNone); }

// ---- variant 5 ----

TF_DetailGrid5::TF_DetailGrid5(QWidget* parent) : DetailGridBase(5, parent) {}
void TF_DetailGrid5::Novo() { DetailGridBase::doNovo(); }
void TF_DetailGrid5::Grava() { DetailGridBase::doGrava(); }
void TF_DetailGrid5::ExcluiRegistro(data::DataSet*& MTable, bool Pergunta, int Retorno) { excluiRegistro(MTable, Pergunta, Retorno); }

void TF_DetailGrid5::CliqueTitulo(grid::DBGrid* grid, int column) {
    ScreenCursor busy;
    data::DataSet* q = grid->DataSource() ? grid->DataSource()->dataSet() : nullptr;
    data::Field* f = grid->gridModel().fieldAt(column);
    if (!q || !f) return;
    const QString name = f->FieldName();
    int marker = -1;
    // The loop doesn't stop at the first match, so the last marker wins.
    for (int i = 0; i < q->SQL().Count(); ++i)
        if (q->SQL()[i].contains(QLatin1String("/* Clausula ORDER BY */"))) marker = i;
    q->SQL().beginUpdate();
    if (marker > 0) {
        while (q->SQL().Count() > marker) q->SQL().Delete(q->SQL().Count() - 1);
    } else {
        q->SQL().Add(QStringLiteral("/* Clausula WHERE */"));
    }
    q->SQL().Add(QStringLiteral("/* Clausula ORDER BY */"));
    QString quoted = name;
    // Doubling a quote keeps the name one quoted identifier: A"B becomes "A""B".
    quoted.replace(u'"', QStringLiteral("\"\""));
    q->SQL().Add(QStringLiteral("ORDER BY \"") + quoted + u'"');
    q->SQL().endUpdate();
    q->Open();
}
