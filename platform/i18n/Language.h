#pragma once

#include <QLocale>
#include <QString>

class QObject;

/// The process-wide side of the module's language: Qt translators and the locale of shown
/// dates and numbers. The main LanguageDispatcher calls applyLanguage() whenever its language
/// changes; nothing else needs to.
namespace i18n {

/// Installs the translations of language `index` (1 Portuguese, 2 Spanish, 3 English; any
/// other index is Portuguese): the module's own (built into the library) and Qt's for its
/// dialogs (file, print, print preview, message box buttons), and makes the language's locale
/// the default. Then every open window is put into the new language (retranslate()).
void applyLanguage(int index);

/// The index last applied (1 before any).
int appliedLanguage();

/// The locale of shown dates and numbers in the applied language (pt_BR, es_ES, en_US).
QLocale displayLocale();

/// Puts every caption, title, hint, tab text and menu item of `root` and its children into the
/// applied language. Texts set through Navir::tr() are taken back to their Portuguese source
/// first, so a window built in one language follows a later change. Values of data-aware
/// controls (objects with the property navirData), combo items they list and typed text are never
/// touched. A widget with an invokable `retranslate()` also
/// has it called (for texts it builds itself).
void retranslate(QObject* root);

/// How the applied language writes a date ("dd/MM/yyyy"; English "MM/dd/yyyy") and the
/// separator of decimals (',' ; English '.'). Only shown text follows them: stored values and
/// statements never do.
QString shortDateFormat();
QChar decimalSeparator();
QChar thousandsSeparator();

/// A number as the applied language writes it on screen and on paper, thousands always grouped
/// ("36.000", "39,3"; English "36,000", "39.3"). Keys and codes are not numbers to a user: they
/// never go through here.
QString formatNumber(double value, int decimals = 0);
/// A share (0.393) as a percentage with one decimal ("39,3%"; English "39.3%").
QString formatPercent(double share);

/// The Portuguese source of a text shown now: the text itself when no translator produced it.
QString sourceOf(const QString& shown);

/// Navir::tr of a source held as a QString (captions marked with QT_TRANSLATE_NOOP).
QString translate(const QString& source);

} // namespace i18n
