#pragma once
#include "framework/C_DetailGrid.h"
#include <QHash>
#include <QPointer>
#include <functional>

namespace data { class DataSet; class DataSource; }
namespace grid { class DBGrid; }
namespace dbctrls { class DBEdit; class DBMemo; class DBText; class DBCheckBox; class DBRadioGroup; class DBLookupComboBox; }
class PageControl;
class QGroupBox;
class QLabel;
class QTabWidget;

// The record editor of one incoming-invoice category. Its controls are bound to the browse
// form's DSQ_Categoria; one instance serves every opening, so each showing sets every control
// again from the category being edited.
class TF_Categoria_Nota_Entrada_Detalhe : public TF_DetailGrid2 {
    Q_OBJECT
public:
    explicit TF_Categoria_Nota_Entrada_Detalhe(QWidget* parent = nullptr);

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
    grid::DBGrid *grd_CategoriaExcecaoUfCfop = nullptr, *Grid_TabelaAjustes = nullptr, *DBGrid1 = nullptr, *grdUsuarios = nullptr;
    grid::DBGrid *grd_NatOperacao = nullptr, *grd_CstIcms = nullptr, *grd_CstIpi = nullptr, *grd_CstPisCofins = nullptr;
    SpeedButton *btnIncluirPermitiAquisicaoServicoTransporteInterestadual = nullptr,
                *btnExcluirPermitiAquisicaoServicoTransporteInterestadual = nullptr, *Spb_AdicionarBeneficioFiscal = nullptr,
                *Spb_ExcluirBeneficioFiscal = nullptr, *btn_AddComplemento = nullptr, *btn_ExcluirComplemento = nullptr,
                *btnAdiciona = nullptr, *btnExclui = nullptr;
    dbctrls::DBCheckBox* chkUtilizaPermissaoUsuario = nullptr;

private:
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

    QHash<QString, dbctrls::DBCheckBox*> checks_;
    QHash<QString, QWidget*> controls_;
    bool quiet_ = false;
    QString calculoFaturamento_;
    void guardaLido();
    QHash<QString, QVariant> lido_;  // the category as read when this opening began (or last saved)
};

extern QPointer<TF_Categoria_Nota_Entrada_Detalhe> F_Categoria_Nota_Entrada_Detalhe;
