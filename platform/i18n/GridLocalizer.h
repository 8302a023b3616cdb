#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

/// Translations of the grid and editor library's own texts (menus, filter dialogs, editor
/// buttons), read from "traducaodevexpress.ini".
///
/// File layout (UTF-8, an optional BOM): one section per language, in order; the first
/// section is language index 0. Inside a section, `key=value` lines (split at the first
/// '=', both sides trimmed). Blank lines and lines starting with ';' or '#' are comments.
///
///     ; grid texts
///     [English]
///     GridNoData=<No data to display>
///     [Portuguese]
///     GridNoData=<Sem dados para exibir>
///
/// The language index counts from 0; -1 (or less) means the library's built-in texts, an
/// index past the last language selects the last. Texts are translated only while active.
///
/// The first localizer created becomes current(), which translate() consults.
class GridLocalizer : public QObject {
    Q_OBJECT
public:
    explicit GridLocalizer(QObject* parent = nullptr);
    ~GridLocalizer() override;

    static GridLocalizer* current();
    /// current()->text(key, builtin), or builtin when there is no localizer.
    static QString translate(const QString& key, const QString& builtin);

    /// Replaces the translations with the file's. Throws std::runtime_error when the file
    /// cannot be read or a line is malformed (text before the first section, a line that
    /// is neither a section nor key=value, an empty section name or key, a section twice);
    /// the earlier translations then stay.
    void LoadFromFile(const QString& path);

    QStringList languageNames() const;
    int languageCount() const { return static_cast<int>(languages_.size()); }

    /// The requested index; languageIndex() gives the one in use.
    void setLanguageIndex(int index);
    int languageIndex() const;

    void setActive(bool active);
    bool isActive() const { return active_; }

    /// The translation of key in the selected language when active and present, else
    /// builtin.
    QString text(const QString& key, const QString& builtin) const;

signals:
    /// Loaded, language changed or (de)activated: shown library texts should be refreshed.
    void changed();

private:
    struct Language {
        QString name;
        QHash<QString, QString> texts;
    };
    QList<Language> languages_;
    int requested_ = -1;
    bool active_ = false;
};
