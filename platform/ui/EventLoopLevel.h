#pragma once

/// Where the module stands among Qt's event loops: how many of its own nested loops run (modal
/// forms, message boxes) and whether a guarded handler runs on the current level.
///
/// The lowest piece of the form layer: the dialog service and the form base mark their loops
/// with it without knowing the application object.
class EventLoopLevel {
public:
    /// True while a guarded handler runs on the current event-loop level. Code that triggers
    /// another handler directly (SpeedButton::Click, MenuItem::Click) then lets exceptions
    /// travel up to that outer handler instead of reporting them twice.
    static bool insideHandler();

    /// Marks a running handler (guard() uses it). Exceptions pass through untouched.
    class HandlerScope {
    public:
        HandlerScope();
        ~HandlerScope();
        HandlerScope(const HandlerScope&) = delete;
        HandlerScope& operator=(const HandlerScope&) = delete;
    };

    /// Wrap every nested event loop (modal forms, message boxes, processMessages) in one:
    /// handlers started inside it are outermost again, because an exception must never be
    /// carried out through a Qt event loop.
    class LoopScope {
    public:
        LoopScope();
        ~LoopScope();
        LoopScope(const LoopScope&) = delete;
        LoopScope& operator=(const LoopScope&) = delete;
        /// Nesting level of module event loops (0 = the host's loop).
        static int level();

    private:
        int savedDepth_;
    };

    /// Called each time a nested loop has ended (the form base closes the modal forms whose
    /// close waited for an inner loop).
    static void setLoopLeftHook(void (*hook)());
};
