/*
 * Turns the bytes of a CSV file into a header, rows and a list of errors, with every refusal
 * reported in the result. lerCsvEstrito drives it: decodifica settles the encoding and refuses
 * control characters, line ends are reduced to \n, separador picks comma or semicolon, and a
 * Leitor then hands out one record per call. That order matters, because separador and Leitor know
 * \n as the only line end. An encoding or header error stops the reading, while a bad row is
 * recorded and the next one is still read.
 */
#include "CsvEstrito.h"
#include <QCoreApplication>
#include <QStringDecoder>

namespace host {

namespace {

// Windows-1252 from 0x80 to 0x9F; 0 where the code page defines no character.
const char16_t kCp1252[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
                              0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                              0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// A control character no text table holds (tab and line ends are text).
bool controle(char16_t c) { return (c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') || c == 0x7F; }

int linhaDe(const QByteArray& b, qsizetype pos) { return int(b.left(pos).count('\n')) + 1; }

// The text of the file, or an error naming the first byte that is neither UTF-8 text nor Windows-1252.
QString decodifica(const QByteArray& bytes, bool& windows1252, CsvErro& erro) {
    // Stateless makes a sequence cut off at the end of the input count as an error, so a truncated
    // character also sends the file down the Windows-1252 path.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    windows1252 = utf8.hasError();
    if (!windows1252) {
        // A byte order mark left in the text would become part of the first header cell.
        if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
        // Valid UTF-8 can still be binary data: a NUL byte decodes without error, so control
        // characters need their own check.
        for (qsizetype i = 0; i < text.size(); ++i)
            if (controle(text[i].unicode())) {
                erro.line = int(text.left(i).count(u'\n')) + 1;
                erro.message = QCoreApplication::translate("CsvEstrito", "Linha %1: o arquivo traz o caractere de controle 0x%2; não é uma tabela em texto e foi recusado.")
                           .arg(erro.line)
                           .arg(int(text[i].unicode()), 2, 16, QLatin1Char('0'));
                return {};
            }
        return text;
    }
    text.clear();
    text.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        // Outside 0x80 to 0x9F the byte value is already the Unicode code point: 0xE7 stays
        // U+00E7, while 0x80 goes through the table to U+20AC.
        const char16_t c = b >= 0x80 && b < 0xA0 ? kCp1252[b - 0x80] : char16_t(b);
        // 0 marks a byte the code page leaves undefined, such as 0x81; a real NUL byte lands here
        // too.
        if (c == 0 || controle(c)) {
            erro.line = linhaDe(bytes, i);
            erro.message = QCoreApplication::translate("CsvEstrito", "Linha %1: o byte 0x%2 não é texto em UTF-8 nem em Windows-1252; o arquivo foi recusado.")
                       .arg(erro.line)
                       .arg(int(b), 2, 16, QLatin1Char('0'));
            return {};
        }
        text += QChar(c);
    }
    return text;
}

// A cursor over the decoded text, which it holds by reference, so the string must outlive it and
// stay unchanged. pos_ is the next character to read and line_ the line it stands on; each \n
// passed has to raise line_, or later errors name the wrong line.
class Leitor {
public:
    Leitor(const QString& t, QChar sep) : t_(t), sep_(sep) {}

    bool fim() const { return pos_ >= t_.size(); }

    // The next record; false at the end. A record the dialect refuses comes with its error and
    // the reading goes on at the next line.
    bool proximo(CsvLinha& r, QString& erro) {
        pulaBrancas();
        if (fim()) return false;
        r = CsvLinha{};
        // Taken before the cells are read, since a quoted cell may span lines and move line_ on.
        r.line = line_;
        erro.clear();
        for (;;) {
            QString cell;
            if (t_[pos_] == u'"') {
                ++pos_;
                bool fechada = false;
                while (!fim()) {
                    const QChar c = t_[pos_];
                    if (c == u'"') {
                        // Two quotes in a row are one quote of the text: "2"" x" gives 2" x. A
                        // single one closes the cell.
                        if (pos_ + 1 < t_.size() && t_[pos_ + 1] == u'"') {
                            cell += u'"';
                            pos_ += 2;
                            continue;
                        }
                        fechada = true;
                        ++pos_;
                        break;
                    }
                    if (c == u'\n') ++line_;
                    cell += c;
                    ++pos_;
                }
                // The search for the closing quote has used up the text, so this is the last
                // record and the next call returns false.
                if (!fechada) {
                    erro = QCoreApplication::translate("CsvEstrito", "as aspas que abrem a célula %1 não se fecham até o fim do arquivo").arg(r.cells.size() + 1);
                    return true;
                }
                // Only a separator, a line end or the end of the text may follow the closing
                // quote; even a blank there is refused.
                if (!fim() && t_[pos_] != sep_ && t_[pos_] != u'\n') {
                    erro = QCoreApplication::translate("CsvEstrito", "a célula %1 tem texto depois das aspas que a fecham (aspas dentro de uma célula são escritas dobradas: \"\")")
                               .arg(r.cells.size() + 1);
                    pulaLinha();
                    return true;
                }
            } else {
                while (!fim() && t_[pos_] != sep_ && t_[pos_] != u'\n') {
                    // This also catches a blank before an opening quote, since the cell then
                    // counts as unquoted.
                    if (t_[pos_] == u'"') {
                        erro = QCoreApplication::translate("CsvEstrito", "a célula %1 tem aspas no meio do texto; uma célula com aspas vai toda entre aspas, com as de dentro dobradas "
                                  "(\"Tubos de 2\"\" de diâmetro\")")
                                   .arg(r.cells.size() + 1);
                        pulaLinha();
                        return true;
                    }
                    cell += t_[pos_++];
                }
            }
            r.cells << cell;
            // A last record without a line end is still a record.
            if (fim()) return true;
            if (t_[pos_] == u'\n') {
                ++pos_;
                ++line_;
                return true;
            }
            ++pos_;  // the separator
        }
    }

private:
    void pulaLinha() {
        while (!fim() && t_[pos_] != u'\n') ++pos_;
        if (!fim()) {
            ++pos_;
            ++line_;
        }
    }
    // Lines of nothing but blanks hold no row.
    void pulaBrancas() {
        for (;;) {
            qsizetype p = pos_;
            while (p < t_.size() && (t_[p] == u' ' || t_[p] == u'\t')) ++p;
            if (p < t_.size() && t_[p] == u'\n') {
                pos_ = p + 1;
                ++line_;
            } else if (p >= t_.size()) {
                pos_ = p;
                return;
            } else {
                return;
            }
        }
    }

    const QString& t_;
    QChar sep_;
    qsizetype pos_ = 0;
    int line_ = 1;
};

// The header's separator: the one of the two it holds more of outside quotes.
QChar separador(const QString& text) {
    // A tie, or a header with neither, gives the comma. In codigo;cst;"nome, descricao" the quoted
    // comma is not counted, so the semicolon wins 2 to 0. A doubled quote flips aspas twice and
    // leaves it as it was.
    int virgulas = 0, pontos = 0;
    bool aspas = false;
    for (const QChar c : text) {
        if (c == u'"') aspas = !aspas;
        else if (!aspas && c == u'\n') break;
        else if (!aspas && c == u',') ++virgulas;
        else if (!aspas && c == u';') ++pontos;
    }
    return pontos > virgulas ? u';' : u',';
}

} // namespace

CsvTabela lerCsvEstrito(const QByteArray& bytes) {
    CsvTabela t;
    CsvErro e;
    QString text = decodifica(bytes, t.windows1252, e);
    if (!e.message.isEmpty()) {
        t.errors.push_back(e);
        return t;
    }
    // CRLF goes first; replacing the lone \r first would turn each CRLF into two line ends and
    // double the line numbers.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    t.separator = separador(text);
    Leitor l(text, t.separator);
    CsvLinha r;
    QString erro;
    // A file with no row is not an error here: header, rows and errors all stay empty, and the
    // caller has to notice.
    if (!l.proximo(r, erro)) return t;
    if (!erro.isEmpty()) {
        t.errors.push_back({r.line, QCoreApplication::translate("CsvEstrito", "Linha %1 (cabeçalho): %2.").arg(r.line).arg(erro)});
        return t;
    }
    t.header = r.cells;
    while (l.proximo(r, erro)) {
        // The cell count is checked only on a row that was read without error, so a row gives one
        // error at most.
        if (erro.isEmpty() && r.cells.size() != t.header.size())
            erro = QCoreApplication::translate("CsvEstrito", "%1 célula(s), e o cabeçalho tem %2 (um separador a mais ou a menos; um texto com \"%3\" vai entre aspas)")
                       .arg(r.cells.size())
                       .arg(t.header.size())
                       .arg(t.separator);
        if (!erro.isEmpty()) t.errors.push_back({r.line, QCoreApplication::translate("CsvEstrito", "Linha %1: %2.").arg(r.line).arg(erro)});
        else t.rows.push_back(r);
    }
    return t;
}

} // namespace host
