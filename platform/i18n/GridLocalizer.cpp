/*
 * Reads an ini-like file into one key-to-text table per language and answers lookups from the
 * selected table, falling back to the caller's built-in text. Loading, choosing the index and
 * activating may come in any order, because text() combines all three at each lookup. The static
 * translate() goes through a single process-wide instance.
 */
#include "i18n/GridLocalizer.h"

#include <QFile>
#include <QStringDecoder>

#include <stdexcept>

namespace {
GridLocalizer* g_current = nullptr;

[[noreturn]] void malformed(const QString& path, int line, const QString& why)
{
    throw std::runtime_error(
        QStringLiteral("%1, line %2: %3").arg(path).arg(line).arg(why).toStdString());
}
} // namespace

GridLocalizer::GridLocalizer(QObject* parent)
    : QObject(parent)
{
    if (!g_current)
        g_current = this;
}

GridLocalizer::~GridLocalizer()
{
    // Only the current localizer clears the pointer. Others still alive are not promoted; the next
    // one constructed takes the place.
    if (g_current == this)
        g_current = nullptr;
}

GridLocalizer* GridLocalizer::current()
{
    return g_current;
}

QString GridLocalizer::translate(const QString& key, const QString& builtin)
{
    return g_current ? g_current->text(key, builtin) : builtin;
}

void GridLocalizer::LoadFromFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("Cannot read %1: %2")
                                     .arg(path, file.errorString())
                                     .toStdString());
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString content = decoder.decode(file.readAll());
    // The bytes are decoded when converted to the QString above, so the error state is known only
    // after that line.
    if (decoder.hasError())
        throw std::runtime_error(QStringLiteral("%1: not UTF-8 text").arg(path).toStdString());

    // Parsed into a local list, so an exception on any line leaves languages_ untouched and
    // changed() unsent.
    QList<Language> loaded;
    const QStringList lines = content.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        // Trimming also removes the '\r' left by splitting a file with Windows line ends.
        QString line = lines.at(i).trimmed();
        if (i == 0 && line.startsWith(QChar(0xFEFF)))
            line = line.mid(1).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#')))
            continue;
        const int number = i + 1;
        if (line.startsWith(QLatin1Char('['))) {
            if (!line.endsWith(QLatin1Char(']')))
                malformed(path, number, QStringLiteral("section without ']'"));
            const QString name = line.mid(1, line.size() - 2).trimmed();
            if (name.isEmpty())
                malformed(path, number, QStringLiteral("empty section name"));
            for (const Language& language : loaded)
                if (language.name == name)
                    malformed(path, number, QStringLiteral("section [%1] twice").arg(name));
            loaded.append({name, {}});
            continue;
        }
        const int equals = line.indexOf(QLatin1Char('='));
        if (equals < 0)
            malformed(path, number, QStringLiteral("neither a section nor key=value"));
        if (loaded.isEmpty())
            malformed(path, number, QStringLiteral("key=value before the first section"));
        const QString key = line.left(equals).trimmed();
        if (key.isEmpty())
            malformed(path, number, QStringLiteral("empty key"));
        // "A = b = c" gives key "A" and text "b = c". A repeated key keeps its last text, and an
        // empty text is stored and later returned as a translation.
        loaded.last().texts.insert(key, line.mid(equals + 1).trimmed());
    }
    languages_ = std::move(loaded);
    emit changed();
}

QStringList GridLocalizer::languageNames() const
{
    QStringList names;
    for (const Language& language : languages_)
        names.append(language.name);
    return names;
}

void GridLocalizer::setLanguageIndex(int index)
{
    // Kept as requested, not clamped, so an index set before loading takes effect once the file is
    // there.
    requested_ = index;
    emit changed();
}

int GridLocalizer::languageIndex() const
{
    if (requested_ < 0 || languages_.isEmpty())
        return -1;
    // With two languages a request for 5 gives 1; if a later file has six, the same request gives
    // 5.
    return qMin(requested_, languageCount() - 1);
}

void GridLocalizer::setActive(bool active)
{
    active_ = active;
    emit changed();
}

QString GridLocalizer::text(const QString& key, const QString& builtin) const
{
    // A non-negative index implies a loaded language, so at(index) below stays in range.
    const int index = languageIndex();
    if (!active_ || index < 0)
        return builtin;
    const auto& texts = languages_.at(index).texts;
    const auto it = texts.constFind(key);
    return it == texts.constEnd() ? builtin : *it;
}
