/*
 * Switches the process to one of three languages: it swaps the installed Qt translators, sets the
 * default locale and rewrites the texts of the windows that exist. Because the program's sources
 * are Portuguese, each text on screen is first taken back to its source and then translated again.
 * The source comes from properties kept on the object itself or, failing that, from a map filled
 * whenever the module's catalogue hands out a translation. The date and number helpers depend only
 * on the index applied last.
 */
#include "i18n/Language.h"

#include "i18n/Tr.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMetaMethod>
#include <QMutex>
#include <QTabWidget>
#include <QTranslator>
#include <QWidget>

#include <algorithm>

#include <memory>

namespace i18n {
namespace {

// Guards reverse(). The mutex is not recursive, so nothing may call translate() or sourceOf()
// while holding it; tr() calls them one after the other, each taking and releasing the lock
// itself.
QMutex& reverseLock()
{
    static QMutex lock;
    return lock;
}

// Shown translation -> Portuguese source, filled as translations are handed out, so that a
// window built in one language can be put into another.
QHash<QString, QString>& reverse()
{
    static QHash<QString, QString> map;
    return map;
}

/// Hands out its catalogue's translations and remembers where each came from.
class RecordingTranslator : public QTranslator {
public:
    QString translate(const char* context, const char* source, const char* disambiguation,
                      int n) const override
    {
        const QString text = QTranslator::translate(context, source, disambiguation, n);
        if (!text.isEmpty() && source) {
            QMutexLocker locker(&reverseLock());
            // When two sources share a translation, the one handed out last replaces the other
            // here; the properties written by tr() keep them apart for each object.
            reverse().insert(text, QString::fromUtf8(source));
        }
        return text;
    }
};

// Owns the installed translators, since Qt does not take ownership. A null pointer means that none
// is installed for that role.
struct Installed {
    std::unique_ptr<QTranslator> module;
    std::unique_ptr<QTranslator> qt;
};

Installed& installed()
{
    static Installed state;
    return state;
}

int g_applied = 1;

QLocale localeOf(int index)
{
    switch (index) {
    case 2: return QLocale(QLocale::Spanish, QLocale::Spain);
    case 3: return QLocale(QLocale::English, QLocale::UnitedStates);
    default: return QLocale(QLocale::Portuguese, QLocale::Brazil);
    }
}

QString moduleCatalogue(int index)
{
    switch (index) {
    case 2: return QStringLiteral(":/i18n/navir_es.qm");
    case 3: return QStringLiteral(":/i18n/navir_en.qm");
    default: return {}; // the sources are Portuguese
    }
}

// The text for one slot of an object (its caption, title, hint, a tab) in the applied language.
// The slot remembers its source and what it showed, so a text seen before goes back to its own
// source even when two sources share a translation; a text set since is looked up.
QString tr(QObject* object, const QByteArray& slot, const QString& shown)
{
    if (shown.isEmpty())
        return shown;
    const QByteArray sourceKey = "_navirSource_" + slot;
    const QByteArray shownKey = "_navirShown_" + slot;
    const QVariant remembered = object->property(sourceKey.constData());
    // The remembered source counts only while the object still shows what was written last time.
    // If other code has set a new text, sourceOf() looks it up and returns the text itself when it
    // is unknown.
    const QString source = remembered.isValid() && object->property(shownKey.constData()).toString() == shown
        ? remembered.toString()
        : sourceOf(shown);
    const QString text = translate(source);
    object->setProperty(sourceKey.constData(), source);
    // Stores the translated text, not the old one, because that is what the next call will find on
    // screen.
    object->setProperty(shownKey.constData(), text);
    return text;
}

// Data-aware controls show values, not captions; they say so with this property.
bool showsData(const QObject* object)
{
    return object->property("navirData").toBool();
}

void retranslateObject(QObject* object)
{
    if (showsData(object))
        return;
    if (auto* widget = qobject_cast<QWidget*>(object)) {
        if (widget->isWindow())
            widget->setWindowTitle(tr(widget, "title", widget->windowTitle()));
        if (!widget->toolTip().isEmpty())
            widget->setToolTip(tr(widget, "hint", widget->toolTip()));
        if (auto* button = qobject_cast<QAbstractButton*>(widget))
            button->setText(tr(button, "text", button->text()));
        else if (auto* label = qobject_cast<QLabel*>(widget))
            label->setText(tr(label, "text", label->text()));
        else if (auto* edit = qobject_cast<QLineEdit*>(widget))
            edit->setPlaceholderText(tr(edit, "placeholder", edit->placeholderText()));
        else if (auto* menu = qobject_cast<QMenu*>(widget))
            menu->setTitle(tr(menu, "menu", menu->title()));
        if (auto* group = qobject_cast<QGroupBox*>(widget))
            group->setTitle(tr(group, "group", group->title()));
        // the fixed choices of a combo (a data-aware one says it shows values)
        if (auto* combo = qobject_cast<QComboBox*>(widget))
            for (int i = 0; i < combo->count(); ++i)
                combo->setItemText(i, tr(combo, "item" + QByteArray::number(i), combo->itemText(i)));
        // Slots are keyed by position, such as "tab0". After tabs are moved, the text remembered
        // for a position no longer matches the one shown, so its source is looked up again.
        if (auto* tabs = qobject_cast<QTabWidget*>(widget))
            for (int i = 0; i < tabs->count(); ++i) {
                tabs->setTabText(i, tr(tabs, "tab" + QByteArray::number(i), tabs->tabText(i)));
                tabs->setTabToolTip(i, tr(tabs, "tabHint" + QByteArray::number(i), tabs->tabToolTip(i)));
            }
    } else if (auto* action = qobject_cast<QAction*>(object)) {
        if (!action->isSeparator()) {
            const QString tip = action->toolTip();
            // An action without a tip of its own reports one derived from its text: "&Abrir" gives
            // "Abrir". This must be checked before setText() changes the text, and such a tip is
            // not stored, so that it keeps following the text.
            const bool ownTip = tip != QString(action->text()).remove(QLatin1Char('&'));
            action->setText(tr(action, "text", action->text()));
            if (ownTip)
                action->setToolTip(tr(action, "hint", tip));
        }
    }
    // Runs last, so texts the object builds itself replace those set above. The name must match
    // exactly, without parameters, and the direct connection finishes the call before going on.
    // Objects marked as showing data returned earlier and are not called.
    const QMetaObject* meta = object->metaObject();
    if (meta->indexOfMethod("retranslate()") >= 0)
        QMetaObject::invokeMethod(object, "retranslate", Qt::DirectConnection);
}

} // namespace

QString sourceOf(const QString& shown)
{
    QMutexLocker locker(&reverseLock());
    return reverse().value(shown, shown);
}

QString translate(const QString& source)
{
    if (source.isEmpty())
        return source;
    return Navir::tr(source.toUtf8().constData());
}

int appliedLanguage()
{
    return g_applied;
}

QLocale displayLocale()
{
    // Built from the applied index rather than read from the default locale, so a later
    // QLocale::setDefault() elsewhere does not change it.
    return localeOf(g_applied);
}

QString shortDateFormat()
{
    return g_applied == 3 ? QStringLiteral("MM/dd/yyyy") : QStringLiteral("dd/MM/yyyy");
}

QChar decimalSeparator()
{
    return g_applied == 3 ? QLatin1Char('.') : QLatin1Char(',');
}

QChar thousandsSeparator()
{
    return g_applied == 3 ? QLatin1Char(',') : QLatin1Char('.');
}

QString formatNumber(double value, int decimals)
{
    // Always uses '.' and no grouping, whatever the locale, which the splitting below relies on. A
    // negative decimals counts as 0.
    QString texto = QString::number(value, 'f', std::max(0, decimals));
    QString sinal;
    if (texto.startsWith(u'-')) {
        // The sign is taken off so that it is not counted as a digit when grouping. With one
        // decimal, -0.04 becomes "-0.0" and ends as "0,0".
        texto.remove(0, 1);
        // a value that rounds to zero shows no sign
        if (std::any_of(texto.cbegin(), texto.cend(), [](QChar c) { return c.isDigit() && c != u'0'; }))
            sinal = QStringLiteral("-");
    }
    const qsizetype ponto = texto.indexOf(u'.');
    const QString inteiro = ponto < 0 ? texto : texto.left(ponto);
    QString out = sinal;
    const qsizetype n = inteiro.size();
    for (qsizetype i = 0; i < n; ++i) {
        // A separator goes before a digit when the digits left are a multiple of three. For
        // 1234567.89 with two decimals n is 7, so i = 1 (6 left) and i = 4 (3 left) give
        // "1.234.567,89".
        if (i > 0 && (n - i) % 3 == 0)
            out += thousandsSeparator();
        out += inteiro[i];
    }
    if (ponto >= 0)
        out += decimalSeparator() + texto.mid(ponto + 1);
    return out;
}

QString formatPercent(double share)
{
    // Scaled before rounding: -0.0004 becomes -0.04, rounds to zero and shows "0,0%" without a
    // sign.
    return formatNumber(share * 100.0, 1) + u'%';
}

void applyLanguage(int index)
{
    if (index < 1 || index > 3)
        index = 1;
    Installed& state = installed();
    // Removed from the application first and destroyed afterwards, while no longer in use.
    if (state.module)
        QCoreApplication::removeTranslator(state.module.get());
    if (state.qt)
        QCoreApplication::removeTranslator(state.qt.get());
    state.module.reset();
    state.qt.reset();

    const QLocale locale = localeOf(index);
    // Set before any window is rewritten, so a retranslate() method that formats dates or numbers
    // already gets the new language.
    g_applied = index;
    QLocale::setDefault(locale);

    // Translators need an application object. Without one only the index and the default locale
    // change, and the translators wait for a later call.
    if (QCoreApplication::instance()) {
        auto qt = std::make_unique<QTranslator>();
        // If loading or installing fails, the local pointer frees the translator and Qt's own
        // texts stay untranslated.
        if (qt->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath))
            && QCoreApplication::installTranslator(qt.get()))
            state.qt = std::move(qt);
        const QString catalogue = moduleCatalogue(index);
        auto module = std::make_unique<RecordingTranslator>();
        // Installed after Qt's translator, so it is asked first. Portuguese has no catalogue and
        // installs nothing here.
        if (!catalogue.isEmpty() && module->load(catalogue)
            && QCoreApplication::installTranslator(module.get()))
            state.module = std::move(module);
    }

    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        for (QWidget* window : QApplication::topLevelWidgets()) {
            // A dialog with a parent is reached twice, as a top-level window and as a child. The
            // second pass finds the text just written and its remembered source, so the result is
            // the same.
            retranslateObject(window);
            for (QObject* child : window->findChildren<QObject*>())
                retranslateObject(child);
        }
}

void retranslate(QObject* root)
{
    if (!root)
        return;
    retranslateObject(root);
    for (QObject* child : root->findChildren<QObject*>())
        retranslateObject(child);
}

} // namespace i18n
