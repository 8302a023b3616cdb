#pragma once
#include "framework/C_DetailGrid.h"
#include <QHash>
#include <QPointer>
#include <functional>

namespace data { class DataSet; class DataSource; class UpdateSQL; }
namespace grid { class DBGrid; }
namespace dbctrls { class DBEdit; class DBMemo; class DBText; class DBCheckBox; class DBRadioGroup; class DBLookupComboBox; }
class PageControl;
class PopupMenu;
class QGroupBox;
class QLabel;
class QTabWidget;
namespace data { class UpdateSQL; }
namespace dbctrls { class GridTableView; class GridBandedTableView; }

// The record editor of one incoming-invoice category. Its controls are bound to the browse
// form's DSQ_Categoria; one instance serves every opening, so each showing sets every control
// again from the category being edited.
class TF_Categoria_Nota_Entrada_Detalhe : public TF_DetailGrid2 {
    Q_OBJECT
public:
    // fonte: the list's data source, which the editor's controls are bound to
    explicit TF_Categoria_Nota_Entrada_Detalhe(QWidget* parent = nullptr, data::DataSource* fonte = nullptr);

    // ---- state ----
    qint32 plano_contas_unificado = 0;
    QString vCodigo_De;
    QString vCodigo_Para;

    // ---- operations ----
    void verifica_conta_contabil(double codigo_empenho);
    void habilitaTipoOrdemServico();

    // ---- code fields: search buttons (also F3) and the checks run when a code is left ----
    void ligaCamposCodigo();
    void Spb_TipoMovimentacaoClick();
    void Spb_ContaContabilClick();
    void Spb_ObjetoCustoClick();
    void Spb_EspecieTituloClick();
    void Spb_EmpenhoFreteClick();
    void Spb_ObjetoCustoFreteClick();
    void Spb_TipoMovCancelamentoClick();
    void Spb_LayoutNotaFiscalClick();
    void Spb_ModeloDocumentoClick();
    void Spb_ModalidadeTransporteClick();
    void DBEdt_CODIGO_TIPO_MOVIMENTACAOExit();
    void DBEdt_NUMERO_CONTA_CONTABILExit();
    void DBEdt_CODIGO_OBJETO_CUSTOExit();
    void DBEdt_CODIGO_ESPECIEExit();
    void DBEdt_EMPENHO_FRETEExit();
    void DBEdt_OBJETO_CUSTO_FRETEExit();
    void DBEdt_TIPO_MOVIMENTACAO_CANCELAMENTOExit();
    void DBEdt_ID_LAYOUT_NOTA_FISCALExit();
    void DBEdt_CODIGO_MODELO_DOCUMENTOExit();
    void DBEdt_CODIGO_MODALIDADE_TRANSPORTEExit();
    void gravaCodigo(const char* column, const QVariant& v);  // puts the category in edit when needed
    void avisoCodigo(QWidget* edit, const QString& text, const QString& title = {});
    QVariant codigoDe(const char* column) const;  // Null when empty

    // ---- handlers ----
    void FormShow_();  // the showing sequence (bound as the form's show handler)
    void FormActivate() override;
    void B_NovoClick() override;
    void B_GravaClick() override;
    void PageControl1Change();
    void TabSheet2Show();

    void Grava() override;

protected:
    bool alteracoesPendentes() override;

public:

    // ---- used by the browse form's validations ----
    // The category in the database differs from what this editor read (saved or deleted elsewhere).
    bool alteradaPorOutro() const;
    static const QString kAlteradaPorOutro;
    // Rules that write columns stay quiet while on; returns the previous setting.
    bool suspendRules(bool on);
    // Focuses a control unless it has the focus already or cannot take it.
    void focaCampo(QWidget* w);
    // Shows the page "Opções" / "Outras" and focuses the control.
    void mostraOutras(QWidget* w);
    // Shows every page that holds the control and focuses it.
    void mostraCampo(QWidget* w);
    // The least a category needs and every code it names, as the save checks them: the first
    // refusal shows its message, takes the user to its field and stops the save (Abort).
    void verificaCategoria();

    // The check box, edit, radio group... bound to a column (nullptr when none).
    dbctrls::DBCheckBox* checkBox(const QString& column) const { return checks_.value(column); }
    QWidget* control(const QString& column) const { return controls_.value(column); }

    // ---- datasets ----
    data::DataSet* Q_Parametros = nullptr;
    data::DataSet* Q_ModalidadeFrete = nullptr;
    data::DataSet* Q_PgtoSEFAZ = nullptr;
    data::DataSet* Q_Previdencia = nullptr;
    data::DataSet* Qr_MotivoDesoneracaoICMS = nullptr;
    data::DataSet* Q_ContaContabil = nullptr;
    data::DataSource *DS_Parametros = nullptr, *DS_ModalidadeFrete = nullptr, *DS_PgtoSEFAZ = nullptr, *DS_Previdencia = nullptr,
                     *DS_MotivoDesoneracaoICMS = nullptr;

    // ---- controls named by the rules ----
    PageControl* PageControl1 = nullptr;
    PageControl* PageControl2 = nullptr;
    PageControl* PgC_Fiscal = nullptr;
    PageControl* PgC_ImportacaoXML = nullptr;
    QWidget *TabSheet1 = nullptr, *TabSheet2 = nullptr, *TabSheet3 = nullptr, *TabSheet4 = nullptr, *TabSheet5 = nullptr;
    QWidget *Tab_ParametrosFiscais = nullptr, *Tab_Frete = nullptr, *Tab_Outras = nullptr;
    QWidget *Tab_Fiscal = nullptr, *Tab_EFD = nullptr, *Tab_ComplementoTransporte = nullptr;
    QGroupBox *Grp_Comportamento = nullptr, *Grp_RecuperacaoImpostos = nullptr, *Grp_Faturamento = nullptr,
              *Grp_TipoMovCancelamento = nullptr, *Grp_REINF = nullptr;

    dbctrls::DBEdit *DBEdt_SEQUENCIAL_CATEGORIA_ENTRADA = nullptr, *DBEdt_DESCRICAO = nullptr, *DBEdt_CODIGO_TIPO_MOVIMENTACAO = nullptr,
                    *DBEdt_NUMERO_CONTA_CONTABIL = nullptr, *DBEdt_CODIGO_OBJETO_CUSTO = nullptr, *DBEdt_CODIGO_ESPECIE = nullptr,
                    *DBEdt_EMPENHO_FRETE = nullptr, *DBEdt_OBJETO_CUSTO_FRETE = nullptr, *DBEdt_TIPO_MOVIMENTACAO_CANCELAMENTO = nullptr,
                    *DBEdt_ID_LAYOUT_NOTA_FISCAL = nullptr, *DBEdt_CODIGO_MODELO_DOCUMENTO = nullptr,
                    *DBEdt_CODIGO_AJUSTE_DIF_ALIQUOTA = nullptr, *DBEdt_CODIGO_MODALIDADE_TRANSPORTE = nullptr,
                    *DBEdt_REGIME_ESPECIAL = nullptr, *dbeDescricaoMeioPagamento = nullptr;
    dbctrls::DBMemo* DBMemo_OBSERVACAO_LIVRO_FISCAL = nullptr;
    dbctrls::DBLookupComboBox *DBLKPgtoSEFAZ = nullptr, *DBLkp_TIPO_FRETE = nullptr, *DBLkp_PREVIDENCIA_CONTRIBUICAO = nullptr,
                              *DBLkp_CODIGO_MOTIVO_DESONERACAO_ICMS = nullptr;
    dbctrls::DBRadioGroup *DBRg_TIPO_DEVOLUCAO = nullptr, *DBRg_OPERACAO_CONTROLE_PATRIMONIAL = nullptr,
                          *DBRg_OBRIGATORIO_TITULO_PAGAR = nullptr, *DBRg_FINALIDADE_EMISSAO = nullptr,
                          *DBRg_TIPO_OS_APLICACAO_DIRETA = nullptr;
    QHash<QString, dbctrls::DBRadioGroup*> registroTipo;  // Sintegra record -> its kind group
    QLabel *Lbl_TIPO_DEVOLUCAO = nullptr, *Lbl_FINALIDADE_EMISSAO = nullptr, *Lbl_EMPENHO_FRETE = nullptr,
           *Lbl_OBJETO_CUSTO_FRETE = nullptr, *Lbl_TIPO_MOVIMENTACAO_CANCELAMENTO = nullptr, *Lbl_REGIME_ESPECIAL = nullptr,
           *Lbl_CODIGO_MOTIVO_DESONERACAO_ICMS = nullptr;
    dbctrls::DBText *DBTxt_DESCRICAO_EMPENHO_FRETE = nullptr, *DBTxt_DESCRICAO_OBJ_CUSTO_FRETE = nullptr,
                    *DBTxt_DESCRICAO_TP_MOV_CANCELAMENTO = nullptr;
    SpeedButton *Spb_TipoMovimentacao = nullptr, *Spb_ContaContabil = nullptr, *Spb_ObjetoCusto = nullptr, *Spb_EspecieTitulo = nullptr,
                *Spb_EmpenhoFrete = nullptr, *Spb_ObjetoCustoFrete = nullptr, *Spb_TipoMovCancelamento = nullptr,
                *Spb_LayoutNotaFiscal = nullptr, *Spb_ModeloDocumento = nullptr, *Spb_ModalidadeTransporte = nullptr;

    // places of the child lists (their lists and buttons come with their own screens)
    grid::DBGrid* grdUsuarios = nullptr;
    grid::DBGrid *grd_NatOperacao = nullptr, *grd_CstIcms = nullptr, *grd_CstIpi = nullptr, *grd_CstPisCofins = nullptr;
    SpeedButton *btnIncluirPermitiAquisicaoServicoTransporteInterestadual = nullptr,
                *btnExcluirPermitiAquisicaoServicoTransporteInterestadual = nullptr, *Spb_AdicionarBeneficioFiscal = nullptr,
                *Spb_ExcluirBeneficioFiscal = nullptr, *btn_AddComplemento = nullptr, *btn_ExcluirComplemento = nullptr,
                *btnAdiciona = nullptr, *btnExclui = nullptr;
    dbctrls::DBCheckBox* chkUtilizaPermissaoUsuario = nullptr;

    // ---- FROM-TO code lists of the tab "Importação XML" (U_Categoria_Nota_Entrada_Detalhe_DePara.cpp) ----
    data::DataSet *q_NatOperacao = nullptr, *q_CSTICMS = nullptr, *q_CSTIPI = nullptr, *q_CstPisCofins = nullptr;
    data::DataSource *DS_Operacao = nullptr, *ds_CSTICMS = nullptr, *DS_CSTIPI = nullptr, *ds_CstPisCofins = nullptr;
    data::UpdateSQL *Upd_NatOperacao = nullptr, *Upd_CSTICMS = nullptr, *Upd_CSTIPI = nullptr, *Upd_CstPisCofins = nullptr;
    SpeedButton *b_Adiciona_NatOp = nullptr, *b_Modifica_NatOp = nullptr, *b_Exclui_NatOp = nullptr, *b_Adiciona_CstIcms = nullptr,
                *b_Modifica_CstIcms = nullptr, *b_Exclui_CstIcms = nullptr, *b_Adiciona_CstIpi = nullptr, *b_Modifica_CstIpi = nullptr,
                *b_Exclui_CstIpi = nullptr, *b_Adiciona_CstPisCofins = nullptr, *b_Modifica_CstPisCofins = nullptr,
                *b_exclui_CstPisCofins = nullptr;
    PopupMenu *Pop_NaturezaOperacao = nullptr, *Pop_CstIcms = nullptr, *Pop_CstIpi = nullptr, *Pop_CstPisCofins = nullptr;
    // the fifth list, "CST IBS/CBS" (2026 reform): FROM CST and classification, TO CST, classification
    // and credit decision; the dialog hands the three extra values over with the codes
    data::DataSet* q_IbsCbs = nullptr;
    data::DataSource* ds_IbsCbs = nullptr;
    data::UpdateSQL* Upd_IbsCbs = nullptr;
    grid::DBGrid* grd_IbsCbs = nullptr;
    SpeedButton *b_Adiciona_IbsCbs = nullptr, *b_Modifica_IbsCbs = nullptr, *b_Exclui_IbsCbs = nullptr;
    PopupMenu* Pop_IbsCbs = nullptr;
    QString vClassificacao_De, vClassificacao_Para, vCredito;
    static QStringList titulosListaIbsCbs();
    // The list of a kind ("CFOP", "CST ICMS", "CST IPI", "CST PIS/COFINS", "CST IBS/CBS"), or nullptr.
    data::DataSet* listaDePara(const QString& tipo) const;
    // The three actions of a list, as its buttons, menu items and double click run them.
    void adicionaDePara(const QString& tipo);
    void modificaDePara(const QString& tipo);
    void excluiDePara(const QString& tipo);
    // Adds a row to a list with its FROM code already typed and checked (the category must be
    // being edited; otherwise nothing happens).
    void adicionaDePara(const QString& tipo, const QString& codigoDe);
    void criaListasDePara();  // at creation, after the layout
    void abreListasDePara();  // showing sequence, step 16
    // Tries the category's FROM-TO lists on a supplier's NF-e XML (button "Testar XML..." of the tab);
    // a code without translation can be added from there through the code-mapping dialog.
    SpeedButton* B_PreviaNFe = nullptr;
    SpeedButton* B_Historico = nullptr;  // the category's history of changes
    void B_PreviaNFeClick();
    // ---- child lists written row by row: users, state exceptions, transport complement, EFD adjustments ----
    dbctrls::GridBandedTableView *grd_CategoriaExcecaoUfCfop = nullptr, *Grid_TabelaAjustes = nullptr;
    dbctrls::GridTableView* DBGrid1 = nullptr;
    data::DataSet *qryCategoriaEntradaUsuario = nullptr, *Q_CategoriaExcecaoUfCfop = nullptr, *Q_CAT_ENTRADA_NAT_FRETE = nullptr,
                  *Q_NaturezaFrete = nullptr, *Qr_Categoria_Ajustes_efd = nullptr, *Qr_Finalidade = nullptr;
    data::DataSource *dsCategoriaEntradaUsuario = nullptr, *DS_CategoriaExcecaoUfCfop = nullptr, *DS_CAT_ENTRADA_NAT_FRETE = nullptr,
                     *DS_NaturezaFrete = nullptr, *DS_Categoria_Ajustes_efd = nullptr, *DS_Finalidade = nullptr;
    data::UpdateSQL *UP_CategoriaExcecaoUfCfop = nullptr, *UPD_CAT_ENTRADA_NAT_FRETE = nullptr, *Upd_Categoria_Ajustes_efd = nullptr;
    void btnAdicionaClick();
    void btnExcluiClick();
    void btnIncluirPermitiAquisicaoServicoTransporteInterestadualClick();
    void btnExcluirPermitiAquisicaoServicoTransporteInterestadualClick();
    void btn_AddComplementoClick();
    void btn_ExcluirComplementoClick();
    void DBGrid1EditButtonClick();
    void Spb_AdicionarBeneficioFiscalClick();
    void Spb_ExcluirBeneficioFiscalClick();
    void View_TabelaAjustesID_HISTORICO_ICMSPropertiesButtonClick();
    // false (after its message) when the typed history code is refused
    bool View_TabelaAjustesID_HISTORICO_ICMSPropertiesValidate(QVariant& valor);
    bool AjusteDuplicado(const QString& finalidade, const QString& uf, const QVariant& historico, double id, double categoria);

private:
    void criaListas();                        // datasets, before the layout
    dbctrls::GridBandedTableView* criaGradeExcecaoUf(QWidget* parent);
    dbctrls::GridBandedTableView* criaGradeAjustes(QWidget* parent);
    dbctrls::GridTableView* criaGradeComplemento(QWidget* parent);
    void ligaListas();                        // grids and buttons, after the layout
    void protegeListas();                     // after every list exists
    void abreListas();                        // every showing
    void abreUsuarios();
    void abreAjustes();
    void regraExcluiAjuste();
    void regraExcluiExcecaoUf();
    void postaAjuste();                       // a pending adjustment row, before a save or page change
    void postaComplemento();
    void gravaCategoriaAntes();               // a new category exists in the database before its first child row
    void recusaAjuste(int icone, const QString& mensagem, const QString& coluna);
    double chaveCategoria() const;
    bool mostrandoAjustes_ = false;
    // "&Grava" runs the focused field's exit check before the save's checks: the warning it gave
    // (field and text) is not given twice by the same save
    bool gravando_ = false;
    QPointer<QWidget> avisoCampo_;
    QString avisoTexto_;

public:
    // "Copiar" on the list: the new category about to be typed copies that one; its lists are
    // copied in the transaction that first saves it, so leaving without saving stores nothing.
    void preparaCopia(double origem, const QString& descricao);
    double copiaDe() const { return copiaDe_; }
    QLabel* Lbl_Copia = nullptr;  // says, while the copy is not saved, that its lists come with it

private:
    void criaCopia();     // at creation, after the layout
    void copiaGravada();  // after a save committed
    double copiaDe_ = 0;
    bool copiaLigada_ = false;  // OnCommit copies the lists of a copy
    bool editado() const;
    bool inserindo() const;
    bool alterando() const;
    bool naTela() const { return isVisible(); }
    // Sets a box by code: while the category is edited the column follows, otherwise only the look.
    void marca(dbctrls::DBCheckBox* c, bool on);
    void escreve(const char* column, const QVariant& v);
    bool marcado(const char* column) const;
    void corEdit(QWidget* w, const QColor& c);

    // dependent settings
    void regraFrete();
    void regraObterContaDoc();
    void regraLivroFiscal();
    void regraObjetoCustoItem();
    void regraDevolucao();
    void regraRegistro(const QString& registro);
    void regraControlePatrimonial();
    void regraAtualizaEstoque();
    void regraServicos();
    void regraValidaFechamento(dbctrls::DBCheckBox* c);
    void regraImprimeNotas();
    void regraRelacionarDocumentos();
    void regraPermiteRelacionarRomaneio();
    void regraRecepcao(dbctrls::DBCheckBox* c);
    void regraOrdemCompra();
    void regraContratoDespesa();
    void regraBoletimOcorrencia();
    void regraEnergiaEletrica();
    void regraNotaComplemento();
    void regraNfeEstorno();
    void regraBeneficiamentoExterno();
    void regraExigeOS();
    void regraUsuarios();
    void regraExcecaoUf(bool clique);
    void regraMeioPagamento();
    void regraImportacao();
    void regraRegimeEspecial();
    void travaConfiguracoes(bool novo);

    void buildLayout();
    dbctrls::DBCheckBox* chk(QWidget* parent, const char* column, const char* caption);
    dbctrls::DBEdit* edt(QWidget* parent, const char* column, int width = 0);
    dbctrls::DBRadioGroup* radio(QWidget* parent, const char* column, const QString& caption, const QStringList& items,
                                 const QStringList& values, int columns = 1);
    dbctrls::DBText* txt(QWidget* parent, const char* column);
    SpeedButton* lupa(QWidget* parent, const char* name);
    dbctrls::DBLookupComboBox* lkp(QWidget* parent, const char* name, const char* column, data::DataSource* list,
                                   const char* key, const char* shown);
    data::DataSource* fonte() const;
    data::DataSource* fonte_ = nullptr;

    QHash<QString, dbctrls::DBCheckBox*> checks_;
    QHash<QString, QWidget*> controls_;
    bool quiet_ = false;
    int cliques_ = 0;
    QHash<QString, int> tamanhos_;  // text columns of the category and the size they hold
    void leTamanhos();
    void verificaTamanhos();        // a value longer than its column stops the save, naming the field
    QString nomeDoCampo(const QString& coluna) const;        // depth of the user's clicks on the boxes being handled
    bool doUsuario() const;  // inside a user's click, and the rules are not kept quiet
    QString calculoFaturamento_;
    void guardaLido();
    void partirDoQueEdita();
    QHash<QString, QVariant> lido_;  // the category as read when this opening began (or last saved)
};

extern QPointer<TF_Categoria_Nota_Entrada_Detalhe> F_Categoria_Nota_Entrada_Detalhe;
