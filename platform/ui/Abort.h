#pragma once

#include <exception>
#include <stdexcept>

/// The silent abort: ends the current action without any message.
///
/// Throw it after a check has already told the user what is wrong. The event guard
/// swallows it, and the application's exception handler never sees it.
class Abort : public std::exception {
public:
    const char* what() const noexcept override { return "Operation aborted"; }
};

/// Thrown in scripted mode when a box appears that the script did not expect (no answer
/// left, an input text for a message box, a button the box does not have). It is also
/// recorded in DialogService::failures(), so a test sees it even when a guard swallowed it.
class UnexpectedDialog : public std::logic_error {
public:
    using std::logic_error::logic_error;
};
