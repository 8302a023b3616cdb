#pragma once
// What the NF-e windows (preview, folder summary, category suggestion) show alike above their
// grids: bold value labels in a "label: value" grid and the red banner of a refused file or an
// unknown category. One place, so the three keep looking the same.
#include <QString>
#include <initializer_list>

class QGridLayout;
class QLabel;
class QWidget;

namespace nfecab {

// A bold, selectable value label. `dado`: it shows what the file or the database holds, which
// the language walk never translates; a value composed of translated words passes false.
QLabel* valor(QWidget* parent, const char* name, bool dado = true);

// One "label: value" pair of the header: the caption (already translated) right-aligned in
// column `coluna`, the value beside it over `largura` columns.
struct Linha {
    QString rotulo;
    QLabel* valor;
    int linha;
    int coluna = 0;
    int largura = 1;
};

// Adds the pairs to `grade` (captions made as children of `parent`) and lets every value column
// take the spare width.
void preenche(QGridLayout* grade, QWidget* parent, std::initializer_list<Linha> linhas);

// The red banner "Lbl_Erro", hidden until the window has something to say.
QLabel* faixaDeErro(QWidget* parent);

} // namespace nfecab
