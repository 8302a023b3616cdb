#pragma once
#include "framework/C_Form5.h"
#include <QDateTime>
#include <QHash>
#include <vector>

class QComboBox;
class QDateEdit;
class QLabel;
class QTableWidget;
class TF_Listagem;

// A category's history of changes (written by the database itself, whoever changed it): newest
// first, one line per change of the category or of a row of its lists, with each column's value
// before and after as the editor shows it; filtered by date and user, printed through the listing.
// Reads only.
class TF_HistoricoCategoria : public TF_Single_Form5 {
    Q_OBJECT
public:
    enum Coluna { ColMomento, ColUsuario, ColEstacao, ColOrigem, ColAcao, ColLista, ColDetalhes, ColCount };

    explicit TF_HistoricoCategoria(QWidget* parent = nullptr);

    // Shows the category's history modally.
    static void Executa(double categoria, const QString& descricao, QWidget* parent = nullptr);

    // Reads the category's history (kept whole; the filters choose what is shown).
    void Abre(double categoria, const QString& descricao);
    // Shows the changes within the dates and of the user chosen.
    void Filtra();
    // The printed history of what is shown (the listing frame); the caller deletes it.
    TF_Listagem* CriaRelatorio() const;
    void B_ImprimeClick();

    struct Mudanca {
        double id = 0;
        QDateTime momento;
        QString usuario, estacao, origem, acao, lista;
        QStringList detalhes;  // one per column: "caption: before → after"
    };
    const std::vector<Mudanca>& Mudancas() const { return mudancas_; }
    // The changes shown now (indexes into Mudancas()).
    const std::vector<int>& Mostradas() const { return mostradas_; }

    SpeedButton* B_Imprime = nullptr;
    QLabel* Lbl_Categoria = nullptr;
    QDateEdit *DE_Inicio = nullptr, *DE_Fim = nullptr;
    QComboBox* Cmb_Usuario = nullptr;
    QTableWidget* Grd_Historico = nullptr;

private:
    QString mostra(const QString& coluna, const QString& tipo, const QString& valor);

    double categoria_ = 0;
    std::vector<Mudanca> mudancas_;
    std::vector<int> mostradas_;
    QHash<QString, QString> descricoes_;  // "column|code" -> description, read once
};
