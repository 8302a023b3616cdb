#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include "i18n/LanguageDispatcher.h"

/// The translation component of one form, named "siLang_" + the form's object name (set the
/// form's object name before creating it). Owned by the form.
///
/// Holds, per language (index 1 Portuguese, 2 Spanish, 3 English):
/// - strings by name (IDS_0, IDS_1 ...), read with GetText();
/// - captions and hints of the form's components by object name, applied whenever the
///   language changes. A component named like the form is the form itself (window title);
///   a page of a tab widget gets its tab text.
/// A text missing (or empty) in the active language falls back to Portuguese.
class FormTranslator : public QObject, public LanguageFollower {
    Q_OBJECT
public:
    /// Links to `dispatcher`, or follows LanguageDispatcher::main() when nullptr, and takes
    /// its language.
    explicit FormTranslator(QObject* form, LanguageDispatcher* dispatcher = nullptr);
    ~FormTranslator() override;

    /// The dispatcher followed: the explicit one, else LanguageDispatcher::main().
    LanguageDispatcher* dispatcher() const override;
    void setDispatcher(LanguageDispatcher* dispatcher);

    /// texts: Portuguese, Spanish, English (missing ones fall back to Portuguese).
    void addString(const QString& name, const QStringList& texts);
    void addCaption(const QString& component, const QStringList& texts);
    void addHint(const QString& component, const QStringList& texts);

    /// The string in the active language; empty when the name is unknown.
    QString GetText(const QString& name) const;

    int ActiveLanguage() const { return active_; }
    /// Switches this form's language and applies its captions and hints.
    void setActiveLanguage(int index) override;

    /// Every living translator (the dispatchers notify from this list).
    static QList<FormTranslator*> all();

private:
    struct PropertyTexts {
        QString component;
        bool hint;
        QStringList texts;
    };
    QString pick(const QStringList& texts) const;
    void apply(const PropertyTexts& entry) const;

    QPointer<QObject> form_;
    QPointer<LanguageDispatcher> explicit_;
    QHash<QString, QStringList> strings_;
    QList<PropertyTexts> properties_;
    int active_ = 1;
};
