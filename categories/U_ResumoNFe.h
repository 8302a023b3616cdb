#pragma once
#include "framework/C_Form5.h"
#include "nfe/Summary.h"
#include <QDialog>
#include <QStyledItemDelegate>
#include <atomic>
#include <functional>

class MenuItem;
class PopupMenu;
class QLabel;
class QProgressDialog;
class QSplitter;
class QTableWidget;
class TF_Listagem;

// A cell holding a file's path on one line: where it does not fit, the folders are cut in their
// middle and the file name stays whole.
class CaminhoDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The path as shown in `largura` pixels.
    static QString Texto(const QFontMetrics& fm, const QString& caminho, int largura);

protected:
    void initStyleOption(QStyleOptionViewItem* o, const QModelIndex& i) const override;
};

// The occurrences of one untranslated code: the files and items where it was found.
class TF_OcorrenciasNFe : public QDialog {
    Q_OBJECT
public:
    explicit TF_OcorrenciasNFe(QWidget* parent = nullptr);
    void Mostra(const QString& lista, const nfe::CodeSummary& codigo);

    QLabel* Lbl_Codigo = nullptr;
    QTableWidget* Grd_Ocorrencias = nullptr;
};

// What a category's FROM-TO lists leave untranslated over many NF-e files (several files, or a
// folder read with its subfolders): each supplier code with its list, items and files, the files
// refused and why, and the share of items fully translated. "Traduz" on a code adds its row to the
// category and reads the lists again. Reads files and the category; writes nothing itself.
class TF_ResumoNFe : public TF_Single_Form5 {
    Q_OBJECT
public:
    // The same as the preview's: adds a translation of a supplier's code to a list; true when saved.
    using AdicionaTraducaoFn = std::function<bool(const QString& lista, const QString& codigoDe)>;
    // Asks for several XML files or a folder; empty when the user gives up.
    using EscolheArquivosFn = std::function<QStringList(QWidget* parent)>;

    enum Coluna { ColCodigo, ColLista, ColItens, ColArquivos, ColTraduz, ColExemplos, ColCount };

    explicit TF_ResumoNFe(QWidget* parent = nullptr);

    // Shows the summary of the paths for the category modally.
    static void Executa(double categoria, const QStringList& caminhos, QWidget* parent = nullptr, AdicionaTraducaoFn adiciona = {});
    // Asks for the files or a folder (the hook, or a file dialog that also takes the folder shown).
    static QStringList EscolheArquivos(QWidget* parent);
    static void setEscolheArquivos(EscolheArquivosFn hook);

    // Reads the category's lists once and the files in parallel; a progress dialog shows when the
    // reading takes more than a moment, and cancelling it keeps what was read so far.
    void Abre(double categoria, const QStringList& caminhos);
    // Reads the category's lists again and marks the codes they now translate.
    void Atualiza();

    AdicionaTraducaoFn OnAdicionaTraducao;
    // Occurrences kept per code for the list of files and items.
    int OcorrenciasPorCodigo = 200;

    const nfe::Summary& Resumo() const { return resumo_; }
    const QString& MensagemErro() const { return erro_; }
    double Categoria() const { return categoria_; }

    // The printed summary (the listing frame); the caller deletes it.
    TF_Listagem* CriaRelatorio() const;

    void B_ImprimeClick();
    void B_AdicionaTraducaoClick();
    void B_RelerClick();
    // "Traduz" of the code on a row of the grid.
    void Traduz(int linha);
    // The files and items of the code on a row (double click).
    void MostraOcorrencias(int linha);

    SpeedButton* B_Imprime = nullptr;
    SpeedButton* B_AdicionaTraducao = nullptr;
    SpeedButton* B_Reler = nullptr;
    QLabel *Lbl_Categoria = nullptr, *Lbl_Arquivos = nullptr, *Lbl_Ignorados = nullptr, *Lbl_Traduzidos = nullptr, *Lbl_Cancelado = nullptr, *Lbl_Erro = nullptr;
    QTableWidget* Grd_Codigos = nullptr;
    QTableWidget* Grd_Recusados = nullptr;
    QSplitter* Splitter_Listas = nullptr;  // between the codes and the refused files
    QProgressDialog* Dlg_Progresso = nullptr;  // while reading
    TF_OcorrenciasNFe* Ocorrencias = nullptr;  // after a double click
    PopupMenu* PopupMenu_Codigos = nullptr;
    MenuItem* AdicionaTraducao1 = nullptr;

signals:
    // Emitted while reading, after each batch of files (done, total); the progress dialog follows it.
    void progresso(int feitos, int total);

private:
    void mostra();
    void habilita();
    bool podeTraduzir(int linha) const;

    double categoria_ = 0;
    QStringList caminhos_;
    QString erro_;
    nfe::Summary resumo_;
};
