#pragma once

#include <exception>

/// The silent abort: ends the current action without any message.
///
/// Throw it after a check has already told the user what is wrong. The guard of
/// ModuleApplication swallows it, and the application's exception handler never sees it.
class Abort : public std::exception {
public:
    const char* what() const noexcept override { return "Operation aborted"; }
};
