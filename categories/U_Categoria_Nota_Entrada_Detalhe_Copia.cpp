// The category editor: a copy of a category, typed as a new one.
#include "U_Categoria_Nota_Entrada_Detalhe.h"
#include "data/DataSet.h"
#include "transferencia/Categorias.h"
#include <QLabel>
#include <QVBoxLayout>
#include "i18n/Tr.h"

void TF_Categoria_Nota_Entrada_Detalhe::criaCopia() {
    Lbl_Copia = new QLabel(this);
    Lbl_Copia->setObjectName(QStringLiteral("Lbl_Copia"));
    Lbl_Copia->setWordWrap(true);
    Lbl_Copia->setStyleSheet(QStringLiteral("QLabel { background: #fff4c2; border: 1px solid #d9c36a; padding: 4px; }"));
    Lbl_Copia->hide();
    if (QWidget* corpo = findChild<QWidget*>(QStringLiteral("Panel_Corpo")))
        if (auto* l = qobject_cast<QVBoxLayout*>(corpo->layout())) l->insertWidget(1, Lbl_Copia);
}

void TF_Categoria_Nota_Entrada_Detalhe::preparaCopia(double origem, const QString& descricao) {
    copiaDe_ = origem;
    if (origem == 0) {
        Lbl_Copia->hide();
        return;
    }
    // the lists go in with the category, in its transaction: a failed save copies nothing (set here,
    // after the form's creation has given OnCommit its default)
    if (!copiaLigada_) {
        copiaLigada_ = true;
        OnCommit = [this, anterior = OnCommit](bool exclusao) {
            if (anterior) anterior(exclusao);
            if (!exclusao && copiaDe_ != 0) transferencia::copiaListas(copiaDe_, chaveCategoria());
        };
    }
    Lbl_Copia->setText(Navir::tr("Cópia da categoria %1 - %2. As listas DE-PARA, os ajustes da EFD, os estados, o complemento do "
                                 "transporte e os usuários dela serão copiados quando esta categoria for gravada.")
                           .arg(QString::number(origem, 'f', 0), descricao));
    Lbl_Copia->show();
}

void TF_Categoria_Nota_Entrada_Detalhe::copiaGravada() {
    if (copiaDe_ == 0) return;
    preparaCopia(0, QString());
    // the lists on screen are now the copy's own
    abreListas();
    abreListasDePara();
}
