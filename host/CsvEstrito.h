#pragma once
// A strict reader of the CSV a spreadsheet saves: quotes only around whole cells, quotes inside
// doubled, every row with as many cells as the header, comma or semicolon (the header decides).
// Text that is not valid UTF-8 is read as Windows-1252; a file that is neither is refused. Nothing
// is guessed: a row the dialect does not allow is an error naming its line, never a shifted cell.
#include <QByteArray>
#include <QChar>
#include <QString>
#include <QStringList>
#include <vector>

namespace host {

struct CsvLinha {
    int line = 0;              // the file's line the row starts on
    QStringList cells;
};

struct CsvErro {
    int line = 0;
    QString message;           // "Linha N: ..." (Portuguese)
};

struct CsvTabela {
    QStringList header;        // empty when the file has no row at all
    std::vector<CsvLinha> rows;  // the rows below the header the dialect allows
    QChar separator = u',';
    bool windows1252 = false;  // not UTF-8: read as Windows-1252 (what a spreadsheet saves as "CSV")
    // What the dialect refuses, in line order, each naming its line (Portuguese). A fault of the
    // header or of the encoding refuses the file as a whole: then `header` and `rows` are empty.
    std::vector<CsvErro> errors;
    bool refusedWhole() const { return header.isEmpty() && !errors.empty(); }
};

CsvTabela lerCsvEstrito(const QByteArray& bytes);

} // namespace host
