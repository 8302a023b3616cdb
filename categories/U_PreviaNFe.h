#pragma once
#include "framework/C_Form5.h"
#include "nfe/Translation.h"
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>

class MenuItem;
class PopupMenu;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QTableWidget;
class TF_Listagem;

// What a category's FROM-TO lists would do to a supplier's NF-e, item by item, before anything is
// booked. Reads the category and the XML and writes nothing; a refused file or an unknown category
// shows its message in place of the items.
class TF_PreviaNFe : public TF_Single_Form5 {
    Q_OBJECT
public:
    // Adds the translation of a supplier's code to one of the category's lists ("CFOP", "CST ICMS",
    // "CST IPI" or "CST PIS/COFINS"), pre-filled with that code; true when a row was saved.
    using AdicionaTraducaoFn = std::function<bool(const QString& lista, const QString& codigoDe)>;
    // Asks for the XML file; an empty path when the user gives up.
    using EscolheArquivoFn = std::function<QString(QWidget* parent)>;

    // Grid columns.
    enum Coluna { ColItem, ColProduto, ColCfop, ColCstIcms, ColCstIpi, ColCstPis, ColCstCofins, ColIbsCbs, ColCreditoIbsCbs, ColSituacao, ColCount };

    explicit TF_PreviaNFe(QWidget* parent = nullptr);

    // Asks for the file and shows the preview of the category modally; false when no file was chosen.
    // With `arquivo`, shows that file without asking.
    static bool Executa(double categoria, QWidget* parent = nullptr, AdicionaTraducaoFn adiciona = {}, const QString& arquivo = {});
    // Replaces the file dialog (tests, scripts); an empty function restores it.
    static void setEscolheArquivo(EscolheArquivoFn hook);
    static bool temEscolheArquivo();
    static QString EscolheArquivo(QWidget* parent);

    // Reads the category's lists and the file and fills the window. A refused file or an unknown
    // category is shown, not thrown.
    void Abre(double categoria, const QString& arquivo);
    // Reads the category's lists again and shows the items anew (after a translation was added).
    void Atualiza();

    AdicionaTraducaoFn OnAdicionaTraducao;

    double Categoria() const { return categoria_; }
    const QString& Arquivo() const { return arquivo_; }
    bool Recusado() const { return !erro_.isEmpty(); }
    const QString& MensagemErro() const { return erro_; }
    const nfe::Preview& Previa() const { return previa_; }

    // The code shown in a grid column (none for the other columns).
    static std::optional<nfe::CodeKind> codigoDaColuna(int coluna);
    // The list a code kind is translated by: "CFOP", "CST ICMS", "CST IPI", "CST PIS/COFINS", "CST IBS/CBS".
    static QString listaDoCodigo(nfe::CodeKind k);
    // How a code is shown on screen and on paper: "5102 → 1102", an untranslated one marked "*".
    static QString textoDoCodigo(const nfe::CodeTranslation& c);
    // The FROM code the code-mapping dialog is pre-filled with ("200034" for a CST IBS/CBS with its classification).
    static QString codigoDeParaAdicionar(const nfe::CodeTranslation& c);
    // An item's IBS/CBS credit ("destacado: IBS 0,10 · CBS 0,90"), and the invoice's credits.
    static QString textoDoCredito(const nfe::CodeTranslation& c);
    static QString textoDosCreditos(const nfe::Preview& p);
    // Widens each column of a grid to its title in the language the window opened in.
    static void cabeTitulos(QTableWidget* grade);

    // The printed preview (the listing frame); the caller deletes it.
    TF_Listagem* CriaRelatorio() const;

    void B_ImprimeClick();
    void B_AdicionaTraducaoClick();

    SpeedButton* B_Imprime = nullptr;
    SpeedButton* B_AdicionaTraducao = nullptr;
    QGroupBox* Grp_NFe = nullptr;
    QLabel *Lbl_Arquivo = nullptr, *Lbl_Chave = nullptr, *Lbl_Numero = nullptr, *Lbl_Emissao = nullptr, *Lbl_Emitente = nullptr,
           *Lbl_Natureza = nullptr, *Lbl_Categoria = nullptr, *Lbl_Erro = nullptr, *Lbl_Traduzidos = nullptr, *Lbl_Legenda = nullptr,
           *Lbl_Creditos = nullptr;
    QTableWidget* Grd_Verificacoes = nullptr;
    QTableWidget* Grd_Itens = nullptr;
    QPlainTextEdit* Memo_Motivos = nullptr;
    PopupMenu* PopupMenu_Itens = nullptr;
    MenuItem* AdicionaTraducao1 = nullptr;

private:
    void mostra();
    void mostraMotivos();
    void habilita();
    // The untranslated code under the grid's current cell, or nullptr.
    const nfe::CodeTranslation* codigoAtual() const;

    double categoria_ = 0;
    QString arquivo_;
    QString erro_;
    nfe::Invoice nota_;
    nfe::Preview previa_;
};
