/*
 * Takes a form through creation, showing, closing and destruction on top of QDialog, calling its
 * virtual events at each step. A modal close goes in hops: setModalResult() stores the result and
 * queues a check, checkModalResult() waits until the form's own loop is the innermost, and
 * closeModal() asks FormClose and ends exec(). inModal_, modalLevel_ and checkPosted_ carry the
 * state between them. An event filter on the form and its widgets shows key presses to the form
 * before the focused control acts on them.
 */
#include "ui/FormBase.h"

#include "ui/EventGuard.h"

#include <QAction>
#include <QApplication>
#include <QChildEvent>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QQueue>
#include <QShowEvent>

#include <stdexcept>

namespace {
// Modal forms whose ModalResult was set while a nested loop ran above their own.
QList<QPointer<FormBase>>& deferredCloses()
{
    static QList<QPointer<FormBase>> forms;
    return forms;
}
} // namespace

FormBase::FormBase(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
{
    setFont(defaultFont());
    installEventFilter(this);
    // a modal form whose close waited for an inner loop closes when that loop ends
    EventLoopLevel::setLoopLeftHook(&FormBase::loopLevelLeft);
}

FormBase::~FormBase() = default;

QFont FormBase::defaultFont()
{
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    return font;
}

// ---- life ----------------------------------------------------------------------------------

void FormBase::DoCreate()
{
    if (created_)
        return;
    created_ = true;
    // Not guarded: a form whose creation failed is no form, and its caller must know.
    EventGuard::HandlerScope scope;
    FormCreate();
}

// Runs before the destructor, while an heir's FormDestroy override can still be reached.
// findChildren() searches recursively, so a form owned two levels down is met twice; destroyed_
// keeps its FormDestroy to one run.
void FormBase::runDestroy()
{
    if (destroyed_)
        return;
    destroyed_ = true;
    EventGuard::guard(this, [this] { FormDestroy(); });
    // Owned forms go with their owner, after it.
    const auto owned = findChildren<FormBase*>();
    for (FormBase* form : owned)
        form->runDestroy();
}

void FormBase::Free()
{
    runDestroy();
    delete this;
}

void FormBase::Release()
{
    deleteLater(); // FormDestroy runs when the deferred delete arrives (see event())
}

// ---- showing -------------------------------------------------------------------------------

void FormBase::showCapturing()
{
    // FormShow runs inside show(), under Qt's event dispatch, through which an exception must not
    // pass. captureShow_ makes showEvent() park it in showError_, and the caller rethrows it once
    // show() is back.
    showError_ = nullptr;
    captureShow_ = true;
    show();
    captureShow_ = false;
}

int FormBase::ShowModal()
{
    if (inModal_)
        throw std::logic_error("ShowModal: the form is already shown modally");
    // A visible form would get no new show event, so FormShow would not run, and a change of
    // modality takes effect only at the next show.
    if (isVisible())
        hide();
    modalResult_ = mrNone;
    freeAfterModal_ = false;
    inModal_ = true;
    // Shown before the loop starts so that a failing FormShow can leave ShowModal.
    setAttribute(Qt::WA_ShowModal, true);
    showCapturing();
    if (showError_) {
        inModal_ = false;
        hide();
        setAttribute(Qt::WA_ShowModal, false);
        std::rethrow_exception(std::exchange(showError_, nullptr));
    }
    {
        EventGuard::LoopScope loop;
        modalLevel_ = EventGuard::LoopScope::level();
        // A check queued by FormShow may already have been spent in a loop that FormShow ran
        // itself, so ask again; if it is still queued, checkPosted_ drops this request.
        if (modalResult_ != mrNone)
            postModalCheck();
        exec();
    }
    inModal_ = false;
    setAttribute(Qt::WA_ShowModal, false);
    if (freeAfterModal_)
        Release();
    return modalResult_;
}

void FormBase::Show()
{
    if (!isVisible())
        showCapturing();
    raise();
    activateWindow();
    if (showError_)
        std::rethrow_exception(std::exchange(showError_, nullptr));
}

void FormBase::Close()
{
    if (inModal_) {
        setModalResult(mrCancel);
        return;
    }
    CloseAction action = CloseAction::Hide;
    FormClose(action);
    switch (action) {
    case CloseAction::None:
        break;
    case CloseAction::Hide:
        hide();
        break;
    case CloseAction::Free:
        hide();
        Release();
        break;
    case CloseAction::Minimize:
        showMinimized();
        break;
    }
}

// The last value set before the check runs is the one that counts: mrOk followed by mrCancel in
// one handler queues one check and closes with 2, and a return to mrNone calls the close off.
void FormBase::setModalResult(int result)
{
    modalResult_ = result;
    if (result != mrNone && inModal_)
        postModalCheck();
}

void FormBase::postModalCheck()
{
    if (checkPosted_)
        return;
    checkPosted_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            checkPosted_ = false;
            checkModalResult();
        },
        Qt::QueuedConnection);
}

void FormBase::checkModalResult()
{
    if (!inModal_ || modalResult_ == mrNone)
        return;
    // Example: with the form's loop at level 1 and a message box at level 2, the queued check
    // arrives in the box's loop, finds 2 != 1 and parks the form until loopLevelLeft() queues it
    // again.
    if (EventGuard::LoopScope::level() != modalLevel_) {
        // A box or another form runs its own loop above ours: close when it has ended.
        deferredCloses().append(this);
        return;
    }
    closeModal();
}

void FormBase::loopLevelLeft()
{
    auto& forms = deferredCloses();
    if (forms.isEmpty())
        return;
    // Emptied first, because a form may have to wait again: when level 3 ends, the check of a
    // level 1 form can run at level 2 and park it once more.
    const auto pending = std::exchange(forms, {});
    for (const auto& form : pending)
        if (form)
            form->postModalCheck();
}

void FormBase::closeModal()
{
    // QDialog::done() ends exec() only after FormClose has agreed. Free merely sets a flag here,
    // since the form must outlive its loop; ShowModal() releases it afterwards. Hide and Minimize
    // both just end the loop.
    const bool completed = EventGuard::guard(this, [this] {
        CloseAction action = CloseAction::Hide;
        FormClose(action);
        if (action == CloseAction::None) {
            modalResult_ = mrNone;
            return;
        }
        freeAfterModal_ = action == CloseAction::Free;
        QDialog::done(modalResult_);
    });
    if (!completed)
        modalResult_ = mrNone;
}

void FormBase::accept()
{
    setModalResult(mrOk);
}

void FormBase::reject()
{
    EventGuard::guard(this, [this] { Close(); });
}

// ---- focus ---------------------------------------------------------------------------------

namespace {
// isVisibleTo(form) also works while the form itself is hidden, and it rules out controls on a
// hidden tab page. Focus set on a widget with a focus proxy would land on the proxy, so such a
// widget is passed over.
bool takesTabFocus(const QWidget* widget, const QWidget* form)
{
    return widget != form && widget->window() == form && (widget->focusPolicy() & Qt::TabFocus)
        && widget->isEnabled() && widget->isVisibleTo(form) && !widget->focusProxy();
}
} // namespace

void FormBase::SelectNext(bool forward)
{
    QWidget* start = focusWidget() ? focusWidget() : this;
    QWidget* widget = start;
    // The focus chain is a ring; the bound only protects against a broken one.
    for (int steps = 0; steps < 100000; ++steps) {
        widget = forward ? widget->nextInFocusChain() : widget->previousInFocusChain();
        if (!widget || widget == start)
            return;
        if (takesTabFocus(widget, this)) {
            widget->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return;
        }
    }
}

QWidget* FormBase::ActiveControl() const
{
    return focusWidget();
}

void FormBase::SetActiveControl(QWidget* control)
{
    if (control) {
        control->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (QWidget* current = focusWidget())
        current->clearFocus();
}

bool FormBase::isEnterKey(const QKeyEvent* event)
{
    return (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
}

// ---- components ----------------------------------------------------------------------------

QObject* FormBase::findComponent(const QObject* root, const QString& name)
{
    // Unnamed objects have an empty objectName(), so an empty name would match the first of them.
    if (!root || name.isEmpty())
        return nullptr;
    // Breadth first, so the form's own components come before deeper namesakes; the insides
    // of owned forms belong to those forms.
    QQueue<const QObject*> queue;
    queue.enqueue(root);
    while (!queue.isEmpty()) {
        const QObject* parent = queue.dequeue();
        for (QObject* child : parent->children()) {
            // The name is compared before the form test, so an owned form can itself be found
            // although its insides are not searched.
            if (child->objectName() == name)
                return child;
            if (!qobject_cast<FormBase*>(child))
                queue.enqueue(child);
        }
    }
    return nullptr;
}

// ---- events --------------------------------------------------------------------------------

void FormBase::FormCreate()
{
    if (OnCreate)
        OnCreate();
}

void FormBase::FormShow()
{
    if (OnShow)
        OnShow();
}

void FormBase::FormActivate()
{
    if (OnActivate)
        OnActivate();
}

void FormBase::FormClose(CloseAction& action)
{
    if (OnClose)
        OnClose(action);
}

void FormBase::FormDestroy()
{
    if (OnDestroy)
        OnDestroy();
}

void FormBase::FormKeyDown(QKeyEvent* event, bool& handled)
{
    if (OnKeyDown)
        OnKeyDown(event, handled);
}

void FormBase::FormKeyPress(QKeyEvent* event, bool& handled)
{
    if (OnKeyPress)
        OnKeyPress(event, handled);
}

bool FormBase::event(QEvent* e)
{
    switch (e->type()) {
    case QEvent::WindowActivate:
        EventGuard::guard(this, [this] { FormActivate(); });
        break;
    case QEvent::DeferredDelete:
        // Covers Release() as well as a plain deleteLater(); QDialog::event() below deletes the
        // object, so FormDestroy has to run first.
        runDestroy();
        break;
    default:
        break;
    }
    return QDialog::event(e);
}

void FormBase::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (e->spontaneous())
        return;
    installPreview(this);
    if (captureShow_) {
        EventGuard::HandlerScope scope;
        try {
            FormShow();
        } catch (...) {
            showError_ = std::current_exception();
        }
        return;
    }
    EventGuard::guard(this, [this] { FormShow(); });
}

void FormBase::closeEvent(QCloseEvent* e)
{
    // Closing by the window manager or QWidget::close() takes the same road as Close().
    e->ignore();
    EventGuard::guard(this, [this] { Close(); });
}

void FormBase::keyPressEvent(QKeyEvent* e)
{
    // Skip QDialog's own Esc (reject) and Enter (default button): the form's menu decides.
    QWidget::keyPressEvent(e);
}

// ---- key preview ---------------------------------------------------------------------------

void FormBase::installPreview(QWidget* widget)
{
    if (widget != this && widget->isWindow())
        return; // another window previews its own keys
    // Installing the same filter again only moves it to the front, so repeating this walk at a
    // later show does not preview a key twice.
    widget->installEventFilter(this);
    for (QObject* child : widget->children())
        if (child->isWidgetType())
            installPreview(static_cast<QWidget*>(child));
}

bool FormBase::eventFilter(QObject* watched, QEvent* e)
{
    switch (e->type()) {
    case QEvent::ChildAdded: {
        QObject* child = static_cast<QChildEvent*>(e)->child();
        if (child->isWidgetType())
            installPreview(static_cast<QWidget*>(child));
        break;
    }
    case QEvent::ShortcutOverride:
        // Qt offers a key to the focused control as ShortcutOverride first; a control that accepts
        // it would get the key as ordinary input and the shortcut would not fire.
        if (watched->isWidgetType()
            && isFormShortcut(static_cast<QWidget*>(watched), static_cast<QKeyEvent*>(e))) {
            e->ignore(); // let the shortcut map have it
            return true;
        }
        break;
    case QEvent::KeyPress:
        if (watched->isWidgetType())
            return previewKey(static_cast<QWidget*>(watched), static_cast<QKeyEvent*>(e));
        break;
    case QEvent::KeyRelease:
        // lastKey_ is compared by address only, and a later event can reuse the address;
        // forgetting it at release keeps a new press from passing for the old one.
        lastKey_ = nullptr;
        break;
    default:
        break;
    }
    return QDialog::eventFilter(watched, e);
}

bool FormBase::isFormShortcut(QWidget* target, const QKeyEvent* e) const
{
    if (target->window() != this)
        return false;
    const QKeySequence pressed(e->keyCombination());
    // Actions are looked up on the target and its parents up to the form, not on siblings. A
    // shortcut of two chords does not match exactly on its first, so that key stays with the
    // control.
    for (const QWidget* widget = target; widget; widget = widget->parentWidget()) {
        const auto actions = widget->actions();
        for (const QAction* action : actions) {
            if (!action->isEnabled())
                continue;
            const Qt::ShortcutContext context = action->shortcutContext();
            if (context == Qt::WidgetShortcut && widget != target)
                continue;
            if (context == Qt::ApplicationShortcut)
                continue;
            for (const QKeySequence& shortcut : action->shortcuts())
                if (shortcut.matches(pressed) == QKeySequence::ExactMatch)
                    return true;
        }
        if (widget == this)
            break;
    }
    return false;
}

// Example: F5 in an edit inside a group box is previewed at the edit; if the edit ignores it, the
// box receives the same event and, being an ancestor of lastKeyTarget_, lets it pass without a
// second preview.
bool FormBase::previewKey(QWidget* target, QKeyEvent* e)
{
    if (!keyPreview_ || target->window() != this)
        return false;
    // A key that its receiver ignores travels up the parents as the same event: preview it
    // at the first receiver only.
    if (e == lastKey_ && lastKeyTarget_ && target != lastKeyTarget_
        && target->isAncestorOf(lastKeyTarget_))
        return false;
    lastKey_ = e;
    lastKeyTarget_ = target;

    bool handled = false;
    const bool completed = EventGuard::guard(this, [&] {
        FormKeyDown(e, handled);
        if (handled || (e->modifiers() & Qt::AltModifier))
            return;
        const bool typesCharacter = !e->text().isEmpty() || e->key() == Qt::Key_Return
            || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Escape
            || e->key() == Qt::Key_Backspace;
        if (typesCharacter)
            FormKeyPress(e, handled);
    });
    // An exception consumes the key as well, so the control does not act on a key whose handler
    // failed halfway.
    if (handled || !completed) {
        e->accept();
        return true;
    }
    return false;
}
