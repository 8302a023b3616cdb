#pragma once
// Categories with all their lists moved between host databases as JSON (docs/categorias-json.md):
// references travel as the codes a user knows (account number, species code, ...), never as the
// internal keys, which differ from one database to another.
#include <QList>
#include <QString>
#include <QStringList>
#include <stdexcept>

namespace transferencia {

// The file's format name and version; a file of another format or a later version is refused.
inline constexpr const char* kFormato = "navir-categorias-nota-entrada";
inline constexpr int kVersao = 1;
// The largest file read: far above any real set of categories, small enough to parse in memory.
inline constexpr qint64 kTamanhoMaximo = 8 * 1024 * 1024;

// A refused export or import: every reason, one a line, in Portuguese. existentes: the categories
// of the file that the database already holds (the only reason, when replacing them would do).
class Recusa : public std::runtime_error {
public:
    explicit Recusa(QStringList motivos, QStringList existentes = {})
        : std::runtime_error(motivos.join(QLatin1Char('\n')).toStdString()), motivos_(std::move(motivos)), existentes_(std::move(existentes)) {}
    const QStringList& motivos() const { return motivos_; }
    const QStringList& existentes() const { return existentes_; }
    // Refused only because some categories exist already: --substitui (or a yes on screen) would import it.
    bool soExistentes() const { return !existentes_.isEmpty() && motivos_.size() == existentes_.size(); }

private:
    QStringList motivos_;
    QStringList existentes_;
};

// The categories of those keys, in that order, as the file's text (UTF-8, stable: the same
// categories give the same bytes in any database). A missing key is a Recusa.
QByteArray exporta(const QList<double>& categorias, const QString& databaseName = QStringLiteral("Data_Base"));

struct Importada {
    QString descricao;
    double chave = 0;
    bool substituida = false;
};

// Reads a file's text into the database in one transaction: every category or none. Refused
// (Recusa, nothing written) for a malformed file, a value of the wrong type or size, a code the
// database lacks (each one named), or a category whose description exists already, unless
// substitui: then that category keeps its key and takes the file's columns and lists.
QList<Importada> importa(const QByteArray& texto, bool substitui, const QString& databaseName = QStringLiteral("Data_Base"));

// Copies every list of one category to another, each row under a new key of its sequence, in the
// caller's transaction ("Copiar" on the list, when the copy is first saved).
void copiaListas(double de, double para, const QString& databaseName = QStringLiteral("Data_Base"));

// A file's text, refused with a message when it cannot be read or exceeds kTamanhoMaximo.
QByteArray leArquivo(const QString& caminho);

} // namespace transferencia
