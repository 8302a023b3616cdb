#pragma once
#include "framework/C_Form5.h"
#include "nfe/Suggestion.h"

class QLabel;
class QPlainTextEdit;
class QTableWidget;

// Which category fits a supplier's NF-e: every active category ranked by the share of the NF-e's
// codes its FROM-TO lists translate, then by the header checks it passes, with the numbers behind
// the rank and, for the chosen row, each check's message. Reads; writes nothing.
class TF_SugestaoNFe : public TF_Single_Form5 {
    Q_OBJECT
public:
    enum Coluna { ColPosicao, ColCategoria, ColDescricao, ColCodigos, ColPercentual, ColItens, ColVerificacoes, ColCount };

    explicit TF_SugestaoNFe(QWidget* parent = nullptr);

    // Asks for the XML file (as the preview does) and shows the ranking modally; false when no
    // file was chosen.
    static bool Executa(QWidget* parent = nullptr);

    // Reads the active categories and the file and fills the window; a refused file is shown, not thrown.
    void Abre(const QString& arquivo);

    const nfe::FileSuggestion& Sugestao() const { return sugestao_; }
    bool Recusado() const { return !sugestao_.refused.isEmpty(); }

    QLabel *Lbl_Arquivo = nullptr, *Lbl_Chave = nullptr, *Lbl_Emitente = nullptr, *Lbl_Erro = nullptr;
    QTableWidget* Grd_Categorias = nullptr;
    QPlainTextEdit* Memo_Verificacoes = nullptr;
    // The inactive categories the ranking left out, named (hidden when there is none).
    QLabel* Lbl_Inativas = nullptr;

private:
    void mostra();
    void mostraVerificacoes();

    nfe::FileSuggestion sugestao_;
    QStringList inativas_;  // "7 - DESCRIÇÃO" of each inactive category
};
