#pragma once
// The official IBS/CBS classification table (cClassTrib) as a published CSV: read by its header's
// column names, checked row by row, and written to the host database in one transaction or not at all.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <stdexcept>
#include <vector>

namespace host {

struct ClassificacaoLinha {
    int line = 0;              // the file's line the row starts on
    QString codigo, cst, nome;
    QVariant reducaoIbs, reducaoCbs;  // percent; null when the file has no such column
};

// A file refused as a whole; each error names its line (Portuguese).
class ClassificacaoError : public std::runtime_error {
public:
    explicit ClassificacaoError(const QStringList& errors)
        : std::runtime_error(errors.join(QLatin1Char('\n')).toStdString()), errors_(errors) {}
    const QStringList& errors() const { return errors_; }

private:
    QStringList errors_;
};

// Reads the rows (the strict dialect of CsvEstrito.h: comma or semicolon, UTF-8 or else Windows-1252,
// header row first; columns codigo/cClassTrib, cst, nome/descricao, reducao_ibs, reducao_cbs in any
// order, others ignored). Throws ClassificacaoError listing every bad row in line order.
std::vector<ClassificacaoLinha> parseClassificacaoCsv(const QByteArray& bytes, bool* windows1252 = nullptr);

struct ClassificacaoCarga {
    int gravadas = 0;          // rows written
    bool windows1252 = false;  // the file was not UTF-8 and was read as Windows-1252
};

// Loads the file into the host database: new codes added, known ones updated, none removed. Rows
// whose CST the database does not know are errors too.
ClassificacaoCarga loadClassificacaoCsv(const QString& serverName, const QString& path);

} // namespace host
