#pragma once

#include <QDialog>
#include <QPointer>
#include <QString>

#include <exception>
#include <functional>

#include "ui/ModalResult.h"

class QKeyEvent;

/// What FormClose decides: None keeps the form open, Hide hides it, Free hides it and frees
/// it after the pending events, Minimize minimises it.
enum class CloseAction { None, Hide, Free, Minimize };

/// Base of every form of the module: a QDialog that can be shown modally (ShowModal) or
/// not (Show).
///
/// Events. Each form event calls a public virtual (FormCreate, FormShow, FormActivate,
/// FormClose, FormDestroy, FormKeyDown, FormKeyPress) whose base version calls the matching
/// std::function hook (OnCreate, OnShow, ...). Heirs either override the virtual and call
/// the base version where the inherited step belongs, or wrap the hook:
///
///     OnShow = [this, inherited = OnShow] { prepare(); if (inherited) inherited(); };
///
/// Every event runs through EventGuard::guard(), except FormCreate and FormShow during
/// Show() and ShowModal(): an exception in FormCreate leaves createForm() (the form is freed
/// first), one in FormShow leaves Show()/ShowModal() to its caller (ShowModal hides the form
/// first).
///
/// Lifetime. Create forms with ModuleApplication::createForm() (which runs FormCreate) and
/// free them with Free(), Release(), ModuleApplication::release() or through their owner;
/// those run FormDestroy first (also for the forms that this form owns). A plain `delete`
/// skips FormDestroy.
///
/// Keys. With KeyPreview on (the default) the form sees every key press of its controls
/// first: FormKeyDown, then, for keys that type a character (Enter, Esc, letters; not with
/// Alt), FormKeyPress. Setting `handled` consumes the key. The Enter and Esc defaults of
/// QDialog are off; shortcuts of the form's actions (PopupMenu items) win over a focused
/// control's own use of the same key.
class FormBase : public QDialog {
    Q_OBJECT
public:
    explicit FormBase(QWidget* parent = nullptr);
    ~FormBase() override;

    // ---- life ------------------------------------------------------------------------------

    /// Runs FormCreate once (createForm calls it); its exceptions reach the caller.
    void DoCreate();
    /// Runs FormDestroy (this form's, then its owned forms') and deletes the form now.
    void Free();
    /// Runs FormDestroy and deletes the form after the pending events.
    void Release();

    // ---- showing ---------------------------------------------------------------------------

    /// Shows the form modally; returns the ModalResult that closed it.
    int ShowModal();
    /// Shows the form without waiting and brings it to the front.
    void Show();
    /// Closes the form: modal, it sets ModalResult to mrCancel; otherwise FormClose decides
    /// what happens (its exceptions reach the caller).
    void Close();
    /// True between the start and the end of ShowModal.
    bool IsModal() const { return inModal_; }

    int ModalResult() const { return modalResult_; }
    /// Stores the result. A non-zero value on a modal form closes it once control is back in
    /// its modal loop (after the running handler): FormClose runs, CloseAction::None or an
    /// exception keeps the form open and resets ModalResult to 0.
    void setModalResult(int result);

    // ---- focus and keys --------------------------------------------------------------------

    bool KeyPreview() const { return keyPreview_; }
    void setKeyPreview(bool on) { keyPreview_ = on; }

    /// Moves the focus to the next (or previous) control in tab order that can take it by
    /// the Tab key: enabled, visible, with Qt::TabFocus; wraps around.
    void SelectNext(bool forward = true);
    /// The control that has (or will get, when the form is activated) the focus.
    QWidget* ActiveControl() const;
    /// Focuses the control; nullptr takes the focus away from the current one (it gets its
    /// focus-out event) and leaves no control focused.
    void SetActiveControl(QWidget* control);

    /// Enter or Return without Ctrl/Alt: the key the screens handle as "character 13".
    static bool isEnterKey(const QKeyEvent* event);

    // ---- components ------------------------------------------------------------------------

    /// The component of this form with that object name (widgets, menu items, queries...),
    /// or nullptr. Does not look inside other forms that this form owns.
    template <class T = QObject>
    T* component(const QString& name) const
    {
        return dynamic_cast<T*>(findComponent(this, name));
    }
    static QObject* findComponent(const QObject* root, const QString& name);

    /// Default form font ("MS Sans Serif" 11 px, or the closest sans-serif).
    static QFont defaultFont();

    // ---- events ----------------------------------------------------------------------------

    virtual void FormCreate();
    virtual void FormShow();
    virtual void FormActivate();
    virtual void FormClose(CloseAction& action);
    virtual void FormDestroy();
    virtual void FormKeyDown(QKeyEvent* event, bool& handled);
    virtual void FormKeyPress(QKeyEvent* event, bool& handled);

    std::function<void()> OnCreate;
    std::function<void()> OnShow;
    std::function<void()> OnActivate;
    std::function<void(CloseAction&)> OnClose;
    std::function<void()> OnDestroy;
    std::function<void(QKeyEvent*, bool&)> OnKeyDown;
    std::function<void(QKeyEvent*, bool&)> OnKeyPress;

public slots:
    /// QDialog's accept: ModalResult mrOk.
    void accept() override;
    /// QDialog's reject (also the window's close button): Close().
    void reject() override;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    friend class ModuleApplication;

    void runDestroy();
    void installPreview(QWidget* widget);
    bool previewKey(QWidget* target, QKeyEvent* event);
    bool isFormShortcut(QWidget* target, const QKeyEvent* event) const;
    void showCapturing();
    void postModalCheck();
    void checkModalResult();
    void closeModal();
    static void loopLevelLeft();

    int modalResult_ = mrNone;
    bool inModal_ = false;
    int modalLevel_ = 0;
    bool checkPosted_ = false;
    bool freeAfterModal_ = false;
    bool keyPreview_ = true;
    bool created_ = false;
    bool destroyed_ = false;
    bool captureShow_ = false;
    std::exception_ptr showError_;
    const QKeyEvent* lastKey_ = nullptr;
    QPointer<QWidget> lastKeyTarget_;
};
