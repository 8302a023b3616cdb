#pragma once

#include <Qt>

/// The hourglass while a long action runs.
///
///     { ScreenCursor busy; query.open(); }   // default cursor back on every path
///
/// Sets an override cursor on construction and takes exactly that one back on destruction,
/// so nested scopes restore the shape of the scope around them. Needs a QGuiApplication.
class ScreenCursor {
public:
    explicit ScreenCursor(Qt::CursorShape shape = Qt::WaitCursor);
    ~ScreenCursor();
    ScreenCursor(const ScreenCursor&) = delete;
    ScreenCursor& operator=(const ScreenCursor&) = delete;

    /// Shape shown now: the innermost override, or Qt::ArrowCursor when none is active.
    static Qt::CursorShape current();
};
