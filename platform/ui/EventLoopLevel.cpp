/*
 * Keeps the handler depth and loop level in globals that the scope objects raise and lower, so
 * scopes must end in the reverse order of their creation.
 */
#include "ui/EventLoopLevel.h"

namespace {
int g_handlerDepth = 0; // guarded handlers active on the current loop level
int g_loopLevel = 0;
void (*g_loopLeft)() = nullptr;
} // namespace

bool EventLoopLevel::insideHandler()
{
    return g_handlerDepth > 0;
}

EventLoopLevel::HandlerScope::HandlerScope()
{
    ++g_handlerDepth;
}

EventLoopLevel::HandlerScope::~HandlerScope()
{
    --g_handlerDepth;
}

EventLoopLevel::LoopScope::LoopScope()
    : savedDepth_(g_handlerDepth)
{
    g_handlerDepth = 0;
    ++g_loopLevel;
}

EventLoopLevel::LoopScope::~LoopScope()
{
    --g_loopLevel;
    g_handlerDepth = savedDepth_;
    // Comes last, so the hook already sees the outer loop's level and depth.
    if (g_loopLeft)
        g_loopLeft();
}

int EventLoopLevel::LoopScope::level()
{
    return g_loopLevel;
}

void EventLoopLevel::setLoopLeftHook(void (*hook)())
{
    g_loopLeft = hook;
}
