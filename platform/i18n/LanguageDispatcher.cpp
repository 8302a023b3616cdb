/*
 * Keeps one process-wide list of followers and one main dispatcher, and carries language changes
 * between them. A change updates the dispatcher's own state, then the process language if it is
 * the main one, then its followers. languageChanged comes last, so slots find the followers
 * already switched.
 */
#include "i18n/LanguageDispatcher.h"

#include "i18n/Language.h"

namespace {
LanguageDispatcher* g_main = nullptr;

// The static inside the function is built on first use, so followers constructed during static
// initialisation elsewhere can already register.
QList<LanguageFollower*>& followerList()
{
    static QList<LanguageFollower*> list;
    return list;
}
} // namespace

LanguageFollower::LanguageFollower()
{
    followerList().append(this);
}

LanguageFollower::~LanguageFollower()
{
    followerList().removeAll(this);
}

// Returns a copy of the list, so a follower that registers during a dispatcher's loop does not
// disturb that loop.
QList<LanguageFollower*> LanguageFollower::followers()
{
    return followerList();
}

LanguageDispatcher::LanguageDispatcher(QObject* parent)
    : QObject(parent)
    , languages_{QStringLiteral("Portuguese"), QStringLiteral("Spanish"), QStringLiteral("English")}
    , language_(languages_.first())
{
    if (!g_main)
        setMain(this);
}

LanguageDispatcher::~LanguageDispatcher()
{
    if (g_main == this)
        g_main = nullptr;
}

LanguageDispatcher* LanguageDispatcher::main()
{
    return g_main;
}

void LanguageDispatcher::setMain(LanguageDispatcher* dispatcher)
{
    g_main = dispatcher;
    if (!dispatcher)
        return;
    i18n::applyLanguage(dispatcher->ActiveLanguage());
    for (LanguageFollower* translator : LanguageFollower::followers())
        if (translator->dispatcher() == dispatcher)
            translator->setActiveLanguage(dispatcher->ActiveLanguage());
}

void LanguageDispatcher::setActiveLanguage(int index)
{
    active_ = index;
    if (index >= 1 && index <= languages_.size())
        language_ = languages_.at(index - 1);
    // the main dispatcher's language is the process's: Qt's translators, locale, open windows
    if (this == g_main)
        i18n::applyLanguage(index);
    for (LanguageFollower* translator : LanguageFollower::followers())
        if (translator->dispatcher() == this)
            translator->setActiveLanguage(index);
    emit languageChanged(index);
}
