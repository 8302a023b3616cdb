#pragma once

#include <QList>
#include <QObject>
#include <QStringList>

class LanguageDispatcher;

/// What follows a dispatcher's language (the forms' translation components). Followers
/// register themselves while they live; the dispatcher tells them of a change.
class LanguageFollower {
public:
    /// The dispatcher followed.
    virtual LanguageDispatcher* dispatcher() const = 0;
    virtual void setActiveLanguage(int index) = 0;

    static QList<LanguageFollower*> followers();

protected:
    LanguageFollower();
    virtual ~LanguageFollower();
    LanguageFollower(const LanguageFollower&) = delete;
    LanguageFollower& operator=(const LanguageFollower&) = delete;
};

/// The module's language switch: three languages, 1-based — 1 "Portuguese", 2 "Spanish",
/// 3 "English"; starts at 1.
///
/// Setting ActiveLanguage passes the index on to every follower (FormTranslator) linked to this
/// dispatcher. An index outside 1..3 is stored as it is, and Language keeps the name it had.
///
/// The first dispatcher created becomes main() (the data module's siLangDispatcher_Main);
/// translators without an explicit dispatcher follow main(), even when it appears after them.
class LanguageDispatcher : public QObject {
    Q_OBJECT
public:
    explicit LanguageDispatcher(QObject* parent = nullptr);
    ~LanguageDispatcher() override;

    static LanguageDispatcher* main();
    /// Makes `dispatcher` main(); translators that follow main() take its language at once.
    static void setMain(LanguageDispatcher* dispatcher);

    /// The language names, index 1 first.
    QStringList languages() const { return languages_; }

    int ActiveLanguage() const { return active_; }
    void setActiveLanguage(int index);
    QString Language() const { return language_; }

signals:
    void languageChanged(int index);

private:
    QStringList languages_;
    int active_ = 1;
    QString language_;
};
