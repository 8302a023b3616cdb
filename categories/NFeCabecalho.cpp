#include "NFeCabecalho.h"
#include <QGridLayout>
#include <QLabel>
#include <set>

namespace nfecab {

QLabel* valor(QWidget* parent, const char* name, bool dado) {
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    if (dado) l->setProperty("navirData", true);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

void preenche(QGridLayout* grade, QWidget* parent, std::initializer_list<Linha> linhas) {
    std::set<int> colunasDeValor;
    for (const Linha& l : linhas) {
        grade->addWidget(new QLabel(l.rotulo, parent), l.linha, l.coluna, Qt::AlignRight);
        grade->addWidget(l.valor, l.linha, l.coluna + 1, 1, l.largura);
        colunasDeValor.insert(l.coluna + 1);
    }
    for (int c : colunasDeValor) grade->setColumnStretch(c, 1);
}

QLabel* faixaDeErro(QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setObjectName(QStringLiteral("Lbl_Erro"));
    l->setWordWrap(true);
    l->setStyleSheet(QStringLiteral("QLabel { color: #b00000; background: #ffe8e8; border: 1px solid #d08080; padding: 6px; }"));
    // as tall as its text: the grids below take the rest of the window
    l->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    l->hide();
    return l;
}

} // namespace nfecab
