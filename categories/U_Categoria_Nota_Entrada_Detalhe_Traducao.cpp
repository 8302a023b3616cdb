// Spanish and English captions of the category editor; the Portuguese ones are the form's own.
#include "U_Categoria_Nota_Entrada_Detalhe.h"
#include "i18n/FormTranslator.h"
#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QTabWidget>

namespace {

// Gives the translator the three texts of each caption in the category editor. A table pairs
// component names with Spanish and English, and traduzEditorCategoria walks through it, finds each
// component in the form and reads the Portuguese text from the component itself. It therefore has
// to run while the form still shows its original captions; after a language change, the translated
// text would be recorded as the Portuguese one.
struct T { const char* component; const char* es; const char* en; };

// Each row holds a component's object name, then Spanish, then English, and the order within the
// row matters because the fields are filled by position. The key is the component and not its
// text, so several components can share a caption, as the rows translated "Código" and "Code" do.
// A row with only two strings would still compile: its English pointer would be null and fromUtf8
// would turn it into an empty caption. The order of the rows does not matter, since each is
// handled by itself.
const T kTextos[] = {
    {"F_Categoria_Nota_Entrada_Detalhe", "Detalles Categoría Nota Entrada", "Incoming Invoice Category Details"},
    {"Lbl_SEQUENCIAL_CATEGORIA_ENTRADA", "Código", "Code"},
    {"Lbl_DESCRICAO", "Descripción", "Description"},
    {"DBChk_ATIVA", "Activa", "Active"},
    {"Lbl_CODIGO_TIPO_MOVIMENTACAO", "Tipo Movimiento", "Movement Type"},
    {"Lbl_NUMERO_CONTA_CONTABIL", "Cuenta Contable", "Ledger Account"},
    {"Lbl_CODIGO_OBJETO_CUSTO", "Objeto de Costo", "Cost Object"},
    {"Lbl_CODIGO_ESPECIE", "Especie Título", "Bill Type"},
    {"TabSheet1", "General", "General"},
    {"TabSheet2", "Opciones", "Options"},
    {"TabSheet3", "Sintegra", "Sintegra"},
    {"TabSheet4", "Importación XML", "XML Import"},
    {"TabSheet5", "Usuarios", "Users"},
    {"Grp_Comportamento", "Comportamiento", "Behaviour"},
    {"Grp_RecuperacaoImpostos", "Recuperación de Impuestos", "Tax Recovery"},
    {"Grp_Faturamento", "Facturación", "Billing"},
    {"Grp_TipoMovCancelamento", "Tipo de Movimiento Reversión (Salida)", "Reversal Movement Type (Exit)"},
    {"Lbl_TIPO_MOVIMENTACAO_CANCELAMENTO", "Código", "Code"},
    {"Lbl_ID_LAYOUT_NOTA_FISCAL", "Diseño Impresión", "Print Layout"},
    {"Lbl_OBJETO_CUSTO_FRETE", "Objeto Costo", "Cost Object"},
    {"Lbl_TIPO_DEVOLUCAO", "Tipo Devolución", "Return Type"},
    {"Lbl_FINALIDADE_EMISSAO", "Finalidad Emisión", "Issue Purpose"},
    {"DBRg_OPERACAO_CONTROLE_PATRIMONIAL", "Control Patrimonial", "Asset Control"},
    {"DBRg_OBRIGATORIO_TITULO_PAGAR", "Título a Pagar", "Payable"},
    {"DBChk_SERVICOS", "Notas de Servicios", "Service Invoices"},
    {"DBChk_FRETE", "Conocimiento de Transporte", "Transport Document"},
    {"DBChk_ESTOQUE", "Notas de Stock y Aplicación Directa", "Stock and Direct Use Invoices"},
    {"DBChk_DEVOLUCAO", "Notas de Devolución", "Return Invoices"},
    {"DBChk_IMPRIME_NOTA_DEVOLUCAO", "Imprime Notas", "Print Invoices"},
    {"DBChk_EMPRESTIMO", "Préstamo", "Loan"},
    {"DBChk_CONTROLE_PATRIMONIAL", "Control Patrimonial", "Asset Control"},
    {"DBChk_NOTA_COMPLEMENTO", "Notas de Complemento", "Complementary Invoices"},
    {"DBChk_CREDITO_CIAP", "Nota de Crédito de CIAP", "CIAP Credit Invoice"},
    {"DBChk_NOTA_COMPRA_GADO", "Nota Compra de Ganado", "Cattle Purchase Invoice"},
    {"DBChk_OBTER_CONTA_DOC_REFERENCIADO", "Obtener Cuentas del Documento Referenciado", "Take Accounts from the Referenced Document"},
    {"DBChk_BENEFICIAMENTO_EXTERNO", "Retorno Industrialización (Beneficio Externo) / Retorno de Almacenaje",
     "Return from Industrialisation (External Processing) / Return from Storage"},
    {"DBChk_REALIZAR_APONTAMENTO_RET_REM", "Registrar Retorno por Nota de Remesa", "Record Return by Shipment Invoice"},
    {"DBChk_OBRIGATORIO_ORDEM_COMPRA", "Obligatorio informar Orden de Compra", "Purchase Order Required"},
    {"DBChk_CONTRATO_DESPESA", "Obligatorio informar Contrato de Gastos", "Expense Contract Required"},
    {"DBChk_NFE_PRODUTOR_RURAL", "NF-e de Productor Rural", "Rural Producer NF-e"},
    {"DBChk_NOTA_TRANSFERENCIA_ICMS", "Nota de Transferencia de ICMS", "ICMS Transfer Invoice"},
    {"DBChk_NFE_ESTORNO", "NF-e de Reversión", "Reversal NF-e"},
    {"DBChk_NOTA_ENERGIA_ELETRICA", "Nota de Energía Eléctrica", "Electricity Invoice"},
    {"DBChk_CONTABILIZAR_LIQ_TITULO_PAGAR", "Contabilizar solo en la Liquidación del Título a Pagar", "Post Only When the Payable Is Settled"},
    {"DBChk_CREDITA_DIFERENCIAL_ALIQUOTA", "Diferencial de Alícuota", "Rate Differential"},
    {"Tab_ParametrosFiscais", "Parámetros Fiscales", "Tax Parameters"},
    {"Tab_Frete", "Flete", "Freight"},
    {"Tab_Outras", "Otras", "Other"},
    {"Tab_ComplementoTransporte", "Complemento del Documento de Transporte PIS / COFINS", "Transport Document Complement PIS / COFINS"},
    {"DBChk_LIVRO_FISCAL", "Incluir Escrituración ICMS e IPI", "Include ICMS and IPI Bookkeeping"},
    {"DBChk_ISENTA_VALOR_CONTABIL", "Exención Valor Contable", "Book Value Exemption"},
    {"DBChk_INCLUIR_ESC_PIS_COFINS", "Incluir Escrituración PIS/COFINS", "Include PIS/COFINS Bookkeeping"},
    {"DBChk_CONTA_DEBITO", "Mostrar \"Otras Tributaciones\"", "Show \"Other Taxes\""},
    {"DBChk_CALCULA_IRRF", "Calcula IRRF", "Compute IRRF"},
    {"DBChk_CALCULA_CSLL", "Calcula CSLL", "Compute CSLL"},
    {"DBChk_RESSARCIMENTO_ST", "Resarcimiento ICMS-ST", "ICMS-ST Refund"},
    {"Lbl_FORMA_PGTO_SEFAZ", "Medio de Pago SEFAZ", "SEFAZ Means of Payment"},
    {"Lbl_DESC_MEIO_PAGAMENTO_SEFAZ", "Descripción Medio de Pago", "Means of Payment Description"},
    {"Lbl_PREVIDENCIA_CONTRIBUICAO", "Previsión", "Social Security"},
    {"DBChk_PERMITIR_TRANSP_INTERESTADUAL", "Permitir adquisición de Servicio de Transporte Interestatal (CT-e)",
     "Allow Interstate Transport Services (CT-e)"},
    {"Lbl_CODIGO_MODELO_DOCUMENTO", "Modelo Documento", "Document Model"},
    {"Lbl_CODIGO_AJUSTE_DIF_ALIQUOTA", "Código Ajuste DIFAL", "DIFAL Adjustment Code"},
    {"Lbl_OBSERVACAO_LIVRO_FISCAL", "Observación Libro Fiscal", "Tax Book Note"},
    {"Grp_TabelaAjustes", "Tabla de Ajustes por UF", "Adjustments by State"},
    {"Lbl_CODIGO_MODALIDADE_TRANSPORTE", "Modalidad Transporte Estándar", "Default Transport Mode"},
    {"Lbl_TIPO_FRETE", "Modalidad Flete Estándar", "Default Freight Mode"},
    {"DBChk_CONCAT_DESC_SERV_APROV_TITULO", "Incluir Descripción del Servicio en las Observaciones de los Títulos a Pagar",
     "Include the Service Description in the Payables' Notes"},
    {"DBChk_ATUALIZA_ESTOQUE_ENTRADA", "No Actualiza Stock", "Does Not Update Stock"},
    {"DBChk_UTILIZA_QUANTIDADE_CAIXA", "Utiliza cantidad de cajas / piezas", "Uses Box / Piece Quantities"},
    {"DBChk_OBJETO_CUSTO_ITEM_NOTA_ENTRADA", "Mostrar Objeto de Costo/Compromiso en el Ítem de la Nota", "Show Cost Object/Commitment on the Invoice Item"},
    {"DBChk_INFORMAR_EQUIPAMENTO_ITEM", "Informar Equipo", "Enter Equipment"},
    {"DBChk_VALIDAR_EMISSAO_ORDEM_COMPRA", "Validar Emisión Orden de Compra", "Validate Purchase Order Issue"},
    {"DBChk_UTILIZA_INVOICE", "Registra Invoice", "Enters Invoice"},
    {"DBChk_UTILIZA_DESPESA_VIAGEM", "Utiliza Gasto de Viaje", "Uses Travel Expenses"},
    {"DBChk_ENTREGA_FUTURA", "Entrega Futura", "Future Delivery"},
    {"DBChk_SOLICITAR_BOLETIM_OCORRENCIA", "Solicitar Número de Denuncia Policial", "Ask for the Police Report Number"},
    {"DBChk_INFORMAR_QTDE_AUX_MOV_ESTOQUE", "Informar Cantidad Auxiliar Movimiento de Stock", "Enter Auxiliary Stock Movement Quantity"},
    {"DBChk_VALIDA_COMISSAO", "Validar con Cierre de Comisión de Ventas", "Validate Against Sales Commission Closing"},
    {"DBChk_VALIDA_COMISSAO_COMPRA", "Validar con Cierre de Comisión de Compra", "Validate Against Purchase Commission Closing"},
    {"DBChk_VALIDA_FECHAMENTO_FRETE_COMPRA", "Validar con Cierre de Flete de Compra", "Validate Against Purchase Freight Closing"},
    {"DBChk_NFE_TRANSMITIDA_FORA_SISTEMA", "NF-e transmitida fuera del sistema", "NF-e Sent Outside the System"},
    {"DBChk_EXIGE_ORDEM_COMPRA_ANIMAIS", "Exige Orden de Compra Animales", "Animal Purchase Order Required"},
    {"DBChk_RELACIONAR_DOCUMENTOS", "Exige Documentos Referenciados", "Referenced Documents Required"},
    {"DBChk_PERMITE_RELACIONAR_ROMANEIO", "Permitir Relacionar Romaneo en más de una Nota", "Allow a Packing List on More than One Invoice"},
    {"DBChk_VALIDA_CANHOTO_APROVACAO_PAGAR", "Validar Registro de Talones para Visar/Aprobar Títulos", "Validate Receipt Stubs Before Approving Payables"},
    {"DBChk_PERMITIR_DIGITACAO_MANUAL", "Modificar Documentos Referenciados", "Change Referenced Documents"},
    {"DBChk_POSSUI_RECEPCAO_FISICA", "Posee Recepción Física de Productos", "Physical Reception of Products"},
    {"DBChk_POSSUI_RECEPCAO_MATERIAL", "Posee Recepción Física de Materiales", "Physical Reception of Materials"},
    {"DBChk_EXIGE_ORDEM_ABASTECIMENTO", "Exige Orden de Abastecimiento", "Refuelling Order Required"},
    {"DBChk_EXIGE_OS_MNT_APLICACAO_DIRETA", "Exige Orden de Servicio", "Service Order Required"},
    {"DBChk_IMPORTACAO", "Importación", "Import"},
    {"DBChk_PORTARIA_CAT108_2013", "Utiliza Ordenanza CAT Nº 108/2013", "Uses Ordinance CAT No. 108/2013"},
    {"DBChk_POSSUI_REGIME_ESPECIAL", "Régimen Especial Ordenanza CAT 108/2013", "Special Regime Ordinance CAT 108/2013"},
    {"Lbl_REGIME_ESPECIAL", "Régimen Especial", "Special Regime"},
    {"Lbl_CODIGO_MOTIVO_DESONERACAO_ICMS", "Motivo", "Reason"},
    {"chkUtilizaPermissaoUsuario", "Utiliza Permiso de Usuario", "Uses User Permissions"},
    {"btnAdiciona", "Agrega", "Add"},
    {"btnExclui", "Borra", "Delete"},
    {"btn_AddComplemento", "Agrega", "Add"},
    {"btn_ExcluirComplemento", "Borra", "Delete"},
};

// Reads the text a component currently shows, whatever kind of widget it is. Buttons, labels and
// group boxes are tried first because they are widgets too: tested after the general case, a label
// on a tab page would be taken for a page and its own text would never be read. An object that
// matches no case gives an empty string.
QString captionOf(QObject* o) {
    // Covers check boxes and speed buttons as well as push buttons, as far as they derive from
    // QAbstractButton.
    if (auto* b = qobject_cast<QAbstractButton*>(o)) return b->text();
    if (auto* l = qobject_cast<QLabel*>(o)) return l->text();
    if (auto* g = qobject_cast<QGroupBox*>(o)) return g->title();
    if (auto* w = qobject_cast<QWidget*>(o)) {
        // The form's own row in the table ends here, since a top-level window shows its caption in
        // the title bar. It comes before the search for tabs because a window has no tab title to
        // look up.
        if (w->isWindow()) return w->windowTitle();
        // A tab page does not know its title; the tab widget holds it. The page is not a direct
        // child of the tab widget, which keeps its pages in an inner stack, so the search climbs
        // through the parents. The nearest tab widget wins, so with nested tabs a page gets its
        // own title and not that of the outer page. A widget that lies inside a page without being
        // one has index -1, for which tabText returns an empty string.
        for (QWidget* up = w->parentWidget(); up; up = up->parentWidget())
            if (auto* tabs = qobject_cast<QTabWidget*>(up)) return tabs->tabText(tabs->indexOf(w));
    }
    return {};
}

} // namespace

// Only registers the captions with the translator and changes nothing on the form itself. The form
// must already have its components created, because each one is looked up by name at this moment.
void traduzEditorCategoria(TF_Categoria_Nota_Entrada_Detalhe* form, FormTranslator* t) {
    for (const T& x : kTextos) {
        // The table is plain UTF-8 text, so names and captions are converted explicitly and the
        // accents survive.
        const QString name = QString::fromUtf8(x.component);
        // The form is compared by its own name first, because the search by name is meant for the
        // components inside it. Its row in the table carries the window title.
        QObject* o = name == form->objectName() ? form : FormBase::findComponent(form, name);
        // A name that is not found is skipped without a message. Renaming a component therefore
        // needs the same change in the table, or its caption simply stays untranslated.
        if (!o) continue;
        // The texts go in the order Portuguese, Spanish, English, with the first taken from the
        // live component. Changing a caption on the form thus needs no change here for Portuguese,
        // but its two translations have to be brought into line by hand.
        t->addCaption(name, {captionOf(o), QString::fromUtf8(x.es), QString::fromUtf8(x.en)});
    }
}
