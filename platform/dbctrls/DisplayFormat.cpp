/*
 * Renders numbers through display formats. formatNumber() picks the section for the value's sign,
 * and formatSection() splits it into prefix, digit pattern and suffix and fills the pattern.
 * Separators come from the i18n helpers, and the sign is handled solely in formatNumber().
 */
#include "DisplayFormat.h"
#include "i18n/Language.h"

#include <QStringList>

#include <cmath>

namespace dbctrls {

// Splits at semicolons outside quotes. The quotes stay in the pieces, because formatSection()
// still needs them to tell literal text from pattern characters.
static QStringList splitSections(const QString& format)
{
    QStringList out;
    QString cur;
    QChar quote;
    for (QChar c : format) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u';') {
            out << cur;
            cur.clear();
            continue;
        }
        cur += c;
    }
    out << cur;
    return out;
}

static bool isDigitChar(QChar c) { return c == u'0' || c == u'#' || c == u'.' || c == u','; }

static QString groupThousands(const QString& digits)
{
    QString out;
    const int n = int(digits.size());
    for (int i = 0; i < n; ++i) {
        // Counts from the right: with 1234567 separators go in before i = 1 and i = 4, giving
        // groups 1, 234 and 567.
        if (i > 0 && (n - i) % 3 == 0)
            out += i18n::thousandsSeparator();
        out += digits[i];
    }
    return out;
}

static QString formatSection(const QString& section, double value)
{
    QString prefix, suffix, pattern;
    bool seenNumber = false;
    QChar quote;
    for (QChar c : section) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                (seenNumber ? suffix : prefix) += c;
            continue;
        }
        if (c == u'\'' || c == u'"') {
            quote = c;
            continue;
        }
        // Once suffix text has begun, later digit characters are plain text.
        if (isDigitChar(c) && suffix.isEmpty()) {
            seenNumber = true;
            pattern += c;
            continue;
        }
        (seenNumber ? suffix : prefix) += c;
    }
    if (!seenNumber)
        return prefix;

    const qsizetype point = pattern.indexOf(u'.');
    const QString intPart = point < 0 ? pattern : pattern.left(point);
    const QString decPart = point < 0 ? QString() : pattern.mid(point + 1);
    const bool grouping = pattern.contains(u',');
    const int minInt = int(intPart.count(u'0'));
    const int minDec = int(decPart.count(u'0'));
    const int maxDec = minDec + int(decPart.count(u'#'));

    // Rounds to the longest allowed fraction, then trims optional zeros: "0.0#" with 1.5 gives
    // "1.50", cut to "1.5" because one decimal is mandatory.
    QString number = QString::number(std::fabs(value), 'f', maxDec);
    QString whole = number, frac;
    if (const qsizetype dot = number.indexOf(u'.'); dot >= 0) {
        whole = number.left(dot);
        frac = number.mid(dot + 1);
    }
    while (frac.size() > minDec && frac.endsWith(u'0'))
        frac.chop(1);
    if (whole == u"0" && minInt == 0)
        whole.clear();
    while (whole.size() < minInt)
        whole.prepend(u'0');
    if (grouping)
        whole = groupThousands(whole);
    QString text = whole;
    if (!frac.isEmpty())
        text += i18n::decimalSeparator() + frac;
    return prefix + text + suffix;
}

QString formatNumber(const QString& format, double value)
{
    if (format.isEmpty()) {
        QString s = QString::number(value, 'g', 15);
        return s.replace(u'.', i18n::decimalSeparator());
    }
    const QStringList sections = splitSections(format);
    // A negative section gets no automatic minus; its own text must show the sign.
    if (value < 0 && sections.size() > 1 && !sections[1].isEmpty())
        return formatSection(sections[1], value);
    if (value == 0 && sections.size() > 2 && !sections[2].isEmpty())
        return formatSection(sections[2], value);
    // With "0", -0.4 renders as "0", the same as zero, so no minus is added.
    QString text = formatSection(sections[0], value);
    // a value that rounds to zero shows no sign
    if (value < 0 && text != formatSection(sections[0], 0))
        text.prepend(u'-');
    return text;
}

} // namespace dbctrls
