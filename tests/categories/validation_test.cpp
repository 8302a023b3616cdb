/*
 * Drives the category editor through its own buttons and checks what a save does: refuse, store,
 * or derive values. Two tables hold the plain cases as column/value pairs. Each pair goes into the
 * dataset field (or a click on its box), then "B_Grava" is clicked, and the dialogs shown, the
 * focused field and the database row are compared with the table. The work on the editor runs in
 * the lambda given to clica; what must be known after it closes is copied to locals first. Answers
 * for expected boxes have to be queued in DialogService before the click or focus change that
 * raises them, and errors_ is cleared between table cases.
 */
#include "CategoryFixture.h"

namespace {

// The literals carry accents, so they are decoded as UTF-8 here; the expected messages are
// compared character by character with the text shown.
QString S(const char* s) { return QString::fromUtf8(s); }

// One refused save: what is typed (column = value, in order, as the user's edits would write
// them), and the box that must appear.
struct Refusal {
    // Also a key, not just a label: the test treats "SemDescricao", "RegimeSemTexto" and names
    // starting with "MeioPagamento" specially, so renaming a row can change what is checked for
    // it.
    const char* name;
    // Written in this order. A column may appear only once per row, because after the refusal each
    // pair is compared with the field's final value.
    std::vector<std::pair<const char*, QVariant>> values;
    QString message;  // empty: the save stops without a message
    DialogIcon icon;
    // Empty means the title is not compared, not that the box must have none.
    QString title;
    // Object name of the editor's active control after the refusal; null leaves the focus
    // unchecked.
    const char* foco = nullptr;  // the field the user is taken to, with its pages shown
    // Object names of the active pages, outermost first, joined by "/"; null leaves them
    // unchecked. The page inside PgC_Fiscal is added only for the "MeioPagamento" rows, so other
    // rows on Tab_ParametrosFiscais stop at "TabSheet2/Tab_ParametrosFiscais".
    const char* pagina = nullptr;
};

// Shared by two rows: leaving out either of the two options brings up the same text.
const QString kEstorno = S("ATENÇÃO! Para NFe de Estorno as opções \"Nota de Devolução\" e \"Solicitar Número de Boletim de Ocorrência\", "
                           "devem estar marcadas!");

// Three levels deep, as the test builds it for the "MeioPagamento" rows.
const char* const kFiscal = "TabSheet2/Tab_ParametrosFiscais/Tab_Fiscal";

// Each row gives only what makes the save fail; the test first fills in a description and a
// payment description, which a row may then overwrite. A row must therefore break one rule and
// satisfy the ones checked before it. RegimeSemMotivo, for example, supplies the text "RE 123" so
// that the save gets past the message RegimeSemTexto expects and stops at the missing motive.
std::vector<Refusal> refusals() {
    // In the two "Estorno" rows the 0 comes after NFE_ESTORNO = 1, so it stands whatever turning
    // that option on sets. The payment description has its limits on both sides: "A" is refused
    // here while "AB" is saved in the accepted table, and "outras" in lower case is refused like
    // "OUTROS". A description of three blanks counts as missing.
    return {
        {"EstornoSemBoletim", {{"NFE_ESTORNO", 1.0}, {"SOLICITAR_BOLETIM_OCORRENCIA", 0.0}}, kEstorno, DialogIcon::Warning, {}},
        {"EstornoSemDevolucao", {{"NFE_ESTORNO", 1.0}, {"DEVOLUCAO", 0.0}}, kEstorno, DialogIcon::Warning, {}},
        {"ImprimeSemTipoEstorno", {{"IMPRIME_NOTA_DEVOLUCAO", 1.0}},
         S("Atenção! Tipo de Movimentação Estorno (Saída) não informado.\rEsse tipo de movimentação será utilizado para gerar o estorno "
           "do estoque, caso alguma Nota de Entrada com essa categoria seja cancelada.\rAba Geral"),
         DialogIcon::Warning, S("Atenção")},
        {"MeioPagamentoSemDescricao", {{"DESC_MEIO_PAGAMENTO_SEFAZ", QVariant()}},
         S("Atenção! Quando selecionado o Meio de Pagamento Sefaz igual a 99 - Outros, é necessário informar a Descrição do Meio de "
           "Pagamento na aba NF-e! Por favor, verifique!"),
         DialogIcon::Warning, {}, "dbeDescricaoMeioPagamento", kFiscal},
        {"MeioPagamentoCurto", {{"DESC_MEIO_PAGAMENTO_SEFAZ", S("A")}},
         S("Atenção! A Descrição do Meio de Pagamento deverá ter no mínimo 2 posições e deverá ser diferente de \"OUTROS\"! Por favor, "
           "verifique!"),
         DialogIcon::Warning, {}, "dbeDescricaoMeioPagamento", kFiscal},
        {"MeioPagamentoOutras", {{"DESC_MEIO_PAGAMENTO_SEFAZ", S("outras")}},
         S("Atenção! A Descrição do Meio de Pagamento deverá ser diferente de \"OUTROS\"! Por favor, verifique!"), DialogIcon::Warning, {},
         "dbeDescricaoMeioPagamento", kFiscal},
        // the least a category needs
        {"SemDescricao", {{"DESCRICAO", S("   ")}}, S("É necessário informar a Descrição da categoria!"), DialogIcon::Warning, {}, "DBEdt_DESCRICAO"},
        {"EstoqueSemTipoMovimentacao", {{"ESTOQUE", 1.0}},
         S("É necessário informar o Tipo Movimentação: a categoria é de \"Notas de Estoque e Aplicação Direta\"!"), DialogIcon::Warning, {},
         "DBEdt_CODIGO_TIPO_MOVIMENTACAO"},
        {"TituloObrigatorioSemEspecie", {{"OBRIGATORIO_TITULO_PAGAR", 1.0}},
         S("É necessário informar a Espécie Título: o Título Pagar é obrigatório nesta categoria!"), DialogIcon::Warning, {},
         "DBEdt_CODIGO_ESPECIE"},
        // a code its field's check refuses is never stored
        {"TipoMovimentacaoInexistente", {{"CODIGO_TIPO_MOVIMENTACAO", 999.0}},
         S("Tipo de Movimentação não cadastrada ou não é do tipo Entrada!"), DialogIcon::Warning, {}, "DBEdt_CODIGO_TIPO_MOVIMENTACAO"},
        {"TipoMovimentacaoDeSaida", {{"CODIGO_TIPO_MOVIMENTACAO", 51.0}},
         S("Tipo de Movimentação não cadastrada ou não é do tipo Entrada!"), DialogIcon::Warning, {}, "DBEdt_CODIGO_TIPO_MOVIMENTACAO"},
        {"ContaInexistente", {{"NUMERO_CONTA_CONTABIL", 99999.0}}, S("Conta Contábil 99999 não cadastrada!"), DialogIcon::Warning, {},
         "DBEdt_NUMERO_CONTA_CONTABIL"},
        {"ObjetoCustoInexistente", {{"CODIGO_OBJETO_CUSTO", 987654.0}},
         S("Objeto de Custo da Categoria informado não existe, verifique se foi preenchido corretamente!"), DialogIcon::Warning, {},
         "DBEdt_CODIGO_OBJETO_CUSTO"},
        {"EspecieInexistente", {{"CODIGO_ESPECIE", S("ZZQ")}}, S("Espécie Título Inválida ou não Cadastrada no Sistema!"), DialogIcon::Warning,
         {}, "DBEdt_CODIGO_ESPECIE"},
        {"EmpenhoInexistente", {{"FRETE", 1.0}, {"EMPENHO_FRETE", 987.0}}, S("Empenho não encontrado!"), DialogIcon::Warning,
         S(".:: Advertência ::."), "DBEdt_EMPENHO_FRETE", "TabSheet1"},
        {"ObjetoCustoFreteInexistente", {{"FRETE", 1.0}, {"OBJETO_CUSTO_FRETE", 987.0}}, S("\"Objeto de Custo\" não encontrado!"),
         DialogIcon::Warning, S(".:: Advertência ::."), "DBEdt_OBJETO_CUSTO_FRETE", "TabSheet1"},
        {"TipoEstornoDeEntrada", {{"TIPO_MOVIMENTACAO_CANCELAMENTO", 1.0}},
         S("Tipo de Movimentação não cadastrado ou a operação não está configurada como Saída"), DialogIcon::Warning, S("Atenção")},
        {"LayoutInexistente", {{"ID_LAYOUT_NOTA_FISCAL", 99.0}}, S("Layout não Encontrado!"), DialogIcon::Warning, S("Atenção")},
        {"ModeloInexistente", {{"CODIGO_MODELO_DOCUMENTO", S("ZZ")}}, S("Modelo Documento ZZ não cadastrado!"), DialogIcon::Warning, {},
         "DBEdt_CODIGO_MODELO_DOCUMENTO", "TabSheet2/Tab_ParametrosFiscais"},
        {"ModalidadeInexistente", {{"CODIGO_MODALIDADE_TRANSPORTE", 99.0}}, S("Modalidade de Transporte não encontrada!"), DialogIcon::Warning,
         {}, "DBEdt_CODIGO_MODALIDADE_TRANSPORTE", "TabSheet2/Tab_Frete"},
        {"LivroFiscalSemModelo", {{"LIVRO_FISCAL", 1.0}}, S("É necessário informar o Modelo do Documento na Guia EFD! "), DialogIcon::Error, {}},
        {"RegimeSemTexto", {{"IMPORTACAO", 1.0}, {"POSSUI_REGIME_ESPECIAL", 1.0}}, S("É necessário informar o Regime Especial! "),
         DialogIcon::Error, {}},
        {"RegimeSemMotivo",
         {{"IMPORTACAO", 1.0}, {"POSSUI_REGIME_ESPECIAL", 1.0}, {"REGIME_ESPECIAL", S("RE 123")}, {"CODIGO_MOTIVO_DESONERACAO_ICMS", QVariant()}},
         S("É necessário informar o Motivo do Regime Especial! "), DialogIcon::Error, {}},
    };
}

} // namespace

// Every refused save shows its box (or nothing), writes nothing, and keeps the editor open with the
// user's values in edit.
TEST_P(CategoryTest, RefusedSavesKeepTheValuesAndWriteNothing) {
    abreLista();
    // Taken once for the whole loop: no row may store anything, so the count must be the same
    // after every case.
    const int antes = categorias();
    for (const Refusal& r : refusals()) {
        SCOPED_TRACE(r.name);
        // Starts the case with no answers queued. The exact count of boxes checked below also
        // depends on the boxes of earlier cases being gone.
        DialogService::script({});
        errors_.clear();
        // Filled inside the lambda while the editor is still open, and checked after it has been
        // left.
        bool aberto = false;
        QString focoEspecie, pagina;
        clica(F->B_Novo, [&] {
            // Baseline that would pass these two checks. A new category without a payment
            // description is refused, as MeioPagamentoSemDescricao shows, so without "BOLETO" the
            // other rows could stop at that message instead of their own.
            campo("DESCRICAO").setAsString(QStringLiteral("VALIDACAO"));
            campo("DESC_MEIO_PAGAMENTO_SEFAZ").setAsString(QStringLiteral("BOLETO"));
            for (const auto& [c, v] : r.values) campo(c).setValue(v);
            // Queued before the click, since the box opens and is answered within Click().
            if (!r.message.isEmpty()) DialogService::answer(mrOk);
            E->B_Grava->Click();
            // Visible alone is not enough: the dataset must still be inserting, which shows that
            // the new record was not posted.
            aberto = E->isVisible() && Q()->State() == data::DataSetState::Insert;
            for (const auto& [c, v] : r.values) {
                // A null written to a text field may read back as an empty string, so for a null
                // value either form is accepted.
                const data::Field& f = campo(c);
                EXPECT_TRUE(dbctrls::sameValue(f.Value(), v) || (v.isNull() && f.AsString().isEmpty())) << c;
            }
            // SemDescricao replaces the description with blanks, so only the other rows can expect
            // the baseline text to survive.
            if (QLatin1String(r.name) != QLatin1String("SemDescricao")) { EXPECT_EQ(campo("DESCRICAO").AsString(), QStringLiteral("VALIDACAO")); }
            if (QWidget* w = E->ActiveControl()) focoEspecie = w->objectName();
            // Builds the path compared with Refusal::pagina: the outer page, then the page of
            // PageControl2 when TabSheet2 is active, then that of PgC_Fiscal for the
            // "MeioPagamento" rows.
            pagina = E->PageControl1->ActivePage()->objectName();
            if (E->PageControl1->ActivePage() == E->TabSheet2) {
                pagina += u'/' + E->PageControl2->ActivePage()->objectName();
                if (E->PageControl2->ActivePage() == E->Tab_ParametrosFiscais && QLatin1String(r.name).startsWith(QLatin1String("MeioPagamento")))
                    pagina += u'/' + E->PgC_Fiscal->ActivePage()->objectName();
            }
            // The record still has unsaved edits, so leaving raises the save question. Answering
            // No drops them, and the next case can start from the list.
            DialogService::answer(mrNo);  // leave without saving
            E->B_Sair->Click();
        });
        EXPECT_TRUE(aberto);
        EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
        const QList<ShownDialog>& shown = DialogService::shown();
        // The refusal plus the question on leaving makes 2; a silent refusal leaves only the
        // question, 1. This is an ASSERT because shown[0] and last() are read below; if it fails,
        // the remaining rows are not run.
        ASSERT_EQ(shown.size(), r.message.isEmpty() ? 1 : 2);
        if (!r.message.isEmpty()) {
            EXPECT_EQ(shown[0].text, r.message);
            EXPECT_EQ(shown[0].icon, r.icon);
            if (!r.title.isEmpty()) { EXPECT_EQ(shown[0].title, r.title); }
        }
        EXPECT_EQ(shown.last().text, QStringLiteral("Dados alterados. Deseja gravar o registro?"));
        EXPECT_EQ(categorias(), antes);
        if (r.foco) { EXPECT_EQ(focoEspecie, S(r.foco)); }
        if (r.pagina) { EXPECT_EQ(pagina, S(r.pagina)); }
        // The table gives no field or page for this row; they are checked here instead. The
        // missing text must take the user to the field on Tab_Outras.
        if (QLatin1String(r.name) == QLatin1String("RegimeSemTexto")) {
            EXPECT_EQ(pagina, QStringLiteral("TabSheet2/Tab_Outras"));
            EXPECT_EQ(focoEspecie, QStringLiteral("DBEdt_REGIME_ESPECIAL"));
        }
    }
}

namespace {
// One save that must go through: what is entered, and what the row must hold afterwards. The
// stored columns are often ones the case never touched, because the editor's rules set them.
struct Accepted {
    const char* name;
    // Applied in order, and here a column may be repeated: ServicosDesmarcadoZeraValidacoes turns
    // SERVICOS on, then a validation, then SERVICOS off again.
    std::vector<std::pair<const char*, QVariant>> values;
    // Only the columns listed are compared. A null QVariant expects the column to hold no value.
    std::vector<std::pair<const char*, QVariant>> stored;
};
// Order decides the result in several rows. In ComissoesFicaCompra both commission checks are
// turned on one after the other, and the later one, VALIDA_COMISSAO_COMPRA, ends at 1 while
// VALIDA_COMISSAO goes back to 0. In EnergiaMantemObservacaoDigitada the note is typed before the
// energy box is ticked, and must not be replaced by the text that EnergiaPreencheObservacao
// expects. SemBoletimSemQuantidadeAuxiliar and SemBeneficiamentoSemApontamento enter 1 and expect
// 0 in the table.
std::vector<Accepted> accepted() {
    return {
        {"EstornoComAsDuasOpcoes", {{"NFE_ESTORNO", 1.0}}, {{"NFE_ESTORNO", 1.0}, {"DEVOLUCAO", 1.0}, {"SOLICITAR_BOLETIM_OCORRENCIA", 1.0}}},
        {"MeioPagamentoDuasLetras", {{"DESC_MEIO_PAGAMENTO_SEFAZ", S("AB")}}, {{"DESC_MEIO_PAGAMENTO_SEFAZ", S("AB")}}},
        {"OutroMeioLimpaDescricao", {{"FORMA_PGTO_SEFAZ", S("01")}}, {{"FORMA_PGTO_SEFAZ", S("01")}, {"DESC_MEIO_PAGAMENTO_SEFAZ", QVariant()}}},
        {"ContaApagadaSemChave", {{"NUMERO_CONTA_CONTABIL", QVariant()}}, {{"CODIGO_CONTA_CONTABIL", QVariant()}}},
        {"ComissoesFicaCompra",
         {{"SERVICOS", 1.0}, {"VALIDA_COMISSAO", 1.0}, {"VALIDA_COMISSAO_COMPRA", 1.0}},
         {{"VALIDA_COMISSAO", 0.0}, {"VALIDA_COMISSAO_COMPRA", 1.0}, {"VALIDA_FECHAMENTO_FRETE_COMPRA", 0.0}}},
        {"ServicosDesmarcadoZeraValidacoes",
         {{"SERVICOS", 1.0}, {"VALIDA_FECHAMENTO_FRETE_COMPRA", 1.0}, {"SERVICOS", 0.0}},
         {{"VALIDA_COMISSAO", 0.0}, {"VALIDA_COMISSAO_COMPRA", 0.0}, {"VALIDA_FECHAMENTO_FRETE_COMPRA", 0.0}}},
        {"SemBoletimSemQuantidadeAuxiliar", {{"INFORMAR_QTDE_AUX_MOV_ESTOQUE", 1.0}}, {{"INFORMAR_QTDE_AUX_MOV_ESTOQUE", 0.0}}},
        {"SemBeneficiamentoSemApontamento", {{"REALIZAR_APONTAMENTO_RET_REM", 1.0}}, {{"REALIZAR_APONTAMENTO_RET_REM", 0.0}}},
        {"ContratoDesmarcaOrdemCompra",
         {{"OBRIGATORIO_ORDEM_COMPRA", 1.0}, {"CONTRATO_DESPESA", 1.0}},
         {{"OBRIGATORIO_ORDEM_COMPRA", 0.0}, {"CONTRATO_DESPESA", 1.0}}},
        {"EnergiaPreencheObservacao", {{"NOTA_ENERGIA_ELETRICA", 1.0}},
         {{"NOTA_ENERGIA_ELETRICA", 1.0}, {"OBSERVACAO_LIVRO_FISCAL", S("ENCARGOS E DISTRIBUICAO ENERGIA MERCADO LIVRE")}}},
        {"EnergiaMantemObservacaoDigitada", {{"OBSERVACAO_LIVRO_FISCAL", S("MINHA OBS")}, {"NOTA_ENERGIA_ELETRICA", 1.0}},
         {{"OBSERVACAO_LIVRO_FISCAL", S("MINHA OBS")}}},
        {"ExigeOSEscolheManutencao", {{"EXIGE_OS_MNT_APLICACAO_DIRETA", 1.0}}, {{"TIPO_OS_APLICACAO_DIRETA", S("M")}}},
        {"EmprestimoNaGrade", {{"EMPRESTIMO", 1.0}}, {{"EMPRESTIMO", 1.0}}},
    };
}
} // namespace

// Saves that pass, with the values derived on the way; the clicks on the boxes run their rules.
TEST_P(CategoryTest, AcceptedSavesStoreTheDerivedValues) {
    abreLista();
    for (const Accepted& a : accepted()) {
        SCOPED_TRACE(a.name);
        DialogService::script({});
        errors_.clear();
        double chave = 0;
        clica(F->B_Novo, [&] {
            // The new record already has its key before the save. It is kept here to find the
            // stored row once the editor has closed.
            chave = campo("SEQUENCIAL_CATEGORIA_ENTRADA").AsFloat();
            // The case name becomes the description, so each stored category can be told apart.
            campo("DESCRICAO").setAsString(QString::fromUtf8(a.name).toUpper());
            campo("DESC_MEIO_PAGAMENTO_SEFAZ").setAsString(QStringLiteral("BOLETO"));
            for (const auto& [c, v] : a.values) {
                // isHidden() is used rather than isVisible(): a box on a tab page that is not in
                // front is not visible, yet not hidden either, and must still be clicked. Disabled
                // or hidden boxes, and columns without a box, go straight to the field.
                dbctrls::DBCheckBox* b = box(c);
                // a box is clicked as the user would; other columns are typed
                if (b && b->isEnabled() && !b->isHidden()) {
                    // A click toggles, so it is made only when the state differs. For SERVICOS 1
                    // then 0, the first pair ticks the box and the second unticks it; a click on a
                    // box already in the wanted state would reverse it.
                    if (b->isChecked() != (v.toDouble() == 1)) b->click();
                } else {
                    campo(c).setValue(v);
                }
            }
            // No answer is queued: a box of any kind makes the case fail below.
            E->B_Grava->Click();
        });
        EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
        EXPECT_TRUE(DialogService::shown().isEmpty()) << (DialogService::shown().isEmpty() ? "" : DialogService::shown()[0].text.toStdString());
        // Read from the database row by key, not from the editor's fields, so it proves what was
        // actually written.
        for (const auto& [c, v] : a.stored) EXPECT_TRUE(dbctrls::sameValue(coluna(chave, QString::fromUtf8(c)), v)) << c;
        // DESC_EMPRESTIMO is read from the dataset after the save: the flag 1 must appear there as
        // "Sim".
        if (QLatin1String(a.name) == QLatin1String("EmprestimoNaGrade")) { EXPECT_EQ(campo("DESC_EMPRESTIMO").AsString(), QStringLiteral("Sim")); }
    }
}

// An existing category with the fiscal book on and no document model can still be saved.
TEST_P(CategoryTest, ExistingCategoryWithoutDocumentModelSaves) {
    abreLista();
    // The same state is refused for a new category (LivroFiscalSemModelo). The other columns set
    // below turn off the remaining reasons for a refusal, for example payment "01", which needs no
    // description, so that only the missing model is tested.
    Q()->First();
    const double chave = campo("SEQUENCIAL_CATEGORIA_ENTRADA").AsFloat();
    // without a species the title to pay cannot be mandatory (a save would rightly ask for one)
    host_->execute(QStringLiteral("UPDATE NAVIR_MAT.CATEGORIA_NOTA_ENTRADA SET LIVRO_FISCAL = 1, ID_MODELO_DOCUMENTO_EFD = NULL, "
                                  "FORMA_PGTO_SEFAZ = '01', TIPO_DEVOLUCAO = NULL, CODIGO_MOTIVO_DESONERACAO_ICMS = NULL, "
                                  "NFE_ESTORNO = 0, IMPRIME_NOTA_DEVOLUCAO = 0, POSSUI_REGIME_ESPECIAL = 0, CODIGO_OBJETO_CUSTO = NULL, "
                                  "SEQUENCIAL_ESPECIE_TITULO = NULL, OBRIGATORIO_TITULO_PAGAR = 0 "
                                  "WHERE SEQUENCIAL_CATEGORIA_ENTRADA = %1").arg(chave), {});
    // The row was changed directly in the database, behind the open list, so the record is
    // refreshed by its key before it is edited.
    F->AtualizaValueFields(QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA"));
    DialogService::script({});  // any message is a failure, not a box waiting for a click
    clica(F->B_Altera, [&] {
        campo("DESCRICAO").setAsString(QStringLiteral("SEM MODELO"));
        E->B_Grava->Click();
    });
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
    EXPECT_TRUE(DialogService::shown().isEmpty());
    EXPECT_EQ(coluna(chave, QStringLiteral("DESCRICAO")).toString(), QStringLiteral("SEM MODELO"));
    // on the way a null return type becomes "V" and a null motive 0
    EXPECT_EQ(coluna(chave, QStringLiteral("TIPO_DEVOLUCAO")).toString(), QStringLiteral("V"));
    // The motive was set to null by the UPDATE above, not by the user; saving an unrelated change
    // to the description is what runs this conversion.
    EXPECT_EQ(coluna(chave, QStringLiteral("CODIGO_MOTIVO_DESONERACAO_ICMS")).toDouble(), 0.0);
}

// Under a unified chart of accounts the freight commitment is an account: its cost object must be
// one linked to that account, and the account must be a visible leaf.
TEST_P(CategoryTest, UnifiedChartChecksTheFreightAccount) {
    // Set before the list is opened, so that everything opened afterwards works under the unified
    // chart.
    host_->execute(QStringLiteral("UPDATE NAVIR.CONFIG_NAVIR SET PLANO_CONTAS_UNIFICADO = 1"), {});
    abreLista();
    const QString naoPermitido = S("Objeto de Custo do Frete não permitido para esta Conta Contábil! Verificar Tabela de Rateio! ");
    const QString invalida = S("Conta Contábil inválida ou não visível no Módulo Financeiro! É necessário configurá-la no cadastro de Plano de Contas! ");
    // Under this setting EMPENHO_FRETE holds an account number. Account 3101 refuses cost object 1
    // but keeps 4; 31 is refused because it has child accounts, and 3104 because it is inactive.
    // 4101 is saved, but the object 2 entered with it is stored as null.
    const struct {
        const char* name;
        double empenho;
        QVariant objeto;
        QString message;   // empty: saved
        // Compared only for the cases that save; the refused ones leave it empty.
        QVariant guardado; // the freight cost object stored
    } cases[] = {
        {"ObjetoNaoLigadoAConta", 3101, 1.0, naoPermitido, {}},
        {"ObjetoLigadoAConta", 3101, 4.0, {}, 4.0},
        {"ContaComFilhas", 31, 1.0, invalida, {}},
        {"ContaSemCentroDeCustoLimpaObjeto", 4101, 2.0, {}, QVariant()},
        {"EmpenhoInativo", 3104, QVariant(), invalida, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DialogService::script({});
        errors_.clear();
        // Taken anew for each case, unlike in the refusal test, because the cases that save add a
        // category each.
        const int antes = categorias();
        double chave = 0;
        clica(F->B_Novo, [&] {
            chave = campo("SEQUENCIAL_CATEGORIA_ENTRADA").AsFloat();
            campo("DESCRICAO").setAsString(QString::fromUtf8(c.name).toUpper());
            campo("DESC_MEIO_PAGAMENTO_SEFAZ").setAsString(QStringLiteral("BOLETO"));
            campo("EMPENHO_FRETE").setAsFloat(c.empenho);
            campo("OBJETO_CUSTO_FRETE").setValue(c.objeto);
            if (!c.message.isEmpty()) DialogService::answer(mrOk);
            E->B_Grava->Click();
            // Still visible only after a refusal: the account typed must be unchanged, and the
            // editor has to be left without saving. After a successful save it has already closed.
            if (E->isVisible()) {
                EXPECT_EQ(campo("EMPENHO_FRETE").AsFloat(), c.empenho);
                DialogService::answer(mrNo);
                E->B_Sair->Click();
            }
        });
        EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
        if (c.message.isEmpty()) {
            EXPECT_TRUE(DialogService::shown().isEmpty());
            EXPECT_EQ(categorias(), antes + 1);
            EXPECT_TRUE(dbctrls::sameValue(coluna(chave, QStringLiteral("OBJETO_CUSTO_FRETE")), c.guardado));
        } else {
            // Guards the access to the first box. The later one, the question on leaving, is not
            // compared here.
            ASSERT_FALSE(DialogService::shown().isEmpty());
            EXPECT_EQ(DialogService::shown()[0].text, c.message);
            EXPECT_EQ(DialogService::shown()[0].icon, DialogIcon::Error);
            EXPECT_EQ(categorias(), antes);
        }
    }
    // the scratch list holds the account of the last commitment whose save went through (a refused
    // save rolls its own list back): 4101 is account 19
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM NAVIR.CLAUSULA_IN WHERE CHAVE = 0")).toInt(), 1);
    // With the count above being 1, the minimum is that single row's number, so the list holds
    // account 19 and nothing else.
    EXPECT_EQ(scalar(QStringLiteral("SELECT MIN(NUMERO) FROM NAVIR.CLAUSULA_IN WHERE CHAVE = 0")).toInt(), 19);
}

// The first hour of a new user: a code typed into an existing category, refused on leaving its field
// and answered with OK, is refused again by "&Grava" and never reaches the database; the editor stays
// open on the field.
TEST_P(CategoryTest, TypedCodeRefusedOnLeavingIsNeverSaved) {
    struct C {
        const char* nome;
        // A function, so that E is read when the case runs with the editor open, not when the
        // table is built.
        std::function<dbctrls::DBEdit*()> edit;
        // Not always the field typed into: the user types the account number in
        // NUMERO_CONTA_CONTABIL, while the table keeps CODIGO_CONTA_CONTABIL.
        const char* coluna;  // in the table
        const char* digitado;
        QString mensagem;
    };
    abreLista();
    const std::vector<C> casos = {
        {"TipoMovimentacao", [&] { return E->DBEdt_CODIGO_TIPO_MOVIMENTACAO; }, "CODIGO_TIPO_MOVIMENTACAO", "999",
         S("Tipo de Movimentação não cadastrada ou não é do tipo Entrada!")},
        {"ContaContabil", [&] { return E->DBEdt_NUMERO_CONTA_CONTABIL; }, "CODIGO_CONTA_CONTABIL", "99999", S("Conta Contábil 99999 não cadastrada!")},
    };
    for (const C& c : casos) {
        SCOPED_TRACE(c.nome);
        // Both cases edit category 1, so the list is put back on it each time; the snapshot and
        // the column value taken next are what the refused save must leave untouched.
        ASSERT_TRUE(Q()->Locate(QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA"), {1.0}));
        const QString antes = fotoDoBanco(1);
        const QVariant guardado = coluna(1, S(c.coluna));
        DialogService::reset();
        DialogService::script({});
        QStringList vistas;
        QString foco;
        bool aberto = false;
        clica(F->B_Altera, [&] {
            // The check runs when the field loses focus, and focus events reach the edits reliably
            // only while the window is active.
            E->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(E));
            dbctrls::DBEdit* e = c.edit();
            e->setFocus();
            // Selects the code already there, so that the typed digits replace it instead of being
            // added to it.
            e->selectAll();
            QTest::keyClicks(e, S(c.digitado));
            // One OK for the warning on leaving the field; a second is queued further down for the
            // repeated refusal on saving. Each is queued just before the action that needs it.
            DialogService::answer(mrOk);
            E->DBEdt_DESCRICAO->setFocus();  // leaving the field: its check warns
            QTest::qWait(20);
            DialogService::answer(mrOk);
            E->B_Grava->Click();
            QTest::qWait(20);
            aberto = E->isVisible();
            if (QWidget* w = E->ActiveControl()) foco = w->objectName();
            // Copied before the editor is left, so the save question is not in the list: exactly
            // two boxes, with the same message, are expected.
            for (const ShownDialog& d : DialogService::shown()) vistas << d.text;
            DialogService::answer(mrNo);
            E->B_Sair->Click();
        });
        EXPECT_TRUE(aberto);
        EXPECT_EQ(vistas, (QStringList{c.mensagem, c.mensagem}));
        // Focus was moved to the description before the save, so finding it on the typed field
        // shows that the refusal brought it back.
        EXPECT_EQ(foco, c.edit()->objectName());
        EXPECT_EQ(coluna(1, S(c.coluna)), guardado);
        EXPECT_EQ(fotoDoBanco(1), antes);
        EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
    }
}

// A read-only edit looks read-only: "Descrição Meio Pagamento" of a category paid otherwise than by
// 99 is greyed, that of one paid by 99 is white as every edit being typed in.
TEST_P(CategoryTest, ReadOnlyPaymentDescriptionLooksReadOnly) {
    abreLista();
    // Category 1 is paid by 15 and category 3 by 99, one for each side of the rule.
    for (const double categoria : {1.0, 3.0}) {
        SCOPED_TRACE(categoria);
        ASSERT_TRUE(Q()->Locate(QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA"), {categoria}));
        bool somenteLeitura = false;
        QColor fundo, descricao;
        clica(F->B_Altera, [&] {
            // QWidget::palette() picks its colour group by whether the window is active, so the
            // colours are read only once it is.
            E->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(E));
            // Brings the field's pages to the front before its state is read and the picture is
            // taken.
            E->mostraCampo(E->dbeDescricaoMeioPagamento);
            somenteLeitura = E->dbeDescricaoMeioPagamento->isReadOnly();
            fundo = E->dbeDescricaoMeioPagamento->palette().color(QPalette::Base);
            descricao = E->DBEdt_DESCRICAO->palette().color(QPalette::Base);
            // The category and the test parameter are both in the name, so the pictures do not
            // overwrite each other.
            foto(E, QStringLiteral("editor_fiscal_%1_%2").arg(categoria).arg(QString::fromStdString(GetParam())));
            DialogService::script({mrNo});
            E->B_Sair->Click();
        });
        EXPECT_EQ(somenteLeitura, categoria == 1.0);  // 15 and 99
        // The editable case is compared with the description edit, and the last check requires
        // that one not to be grey; otherwise two grey edits would pass as equal.
        if (somenteLeitura) EXPECT_EQ(fundo, QColor(240, 240, 240));
        else EXPECT_EQ(fundo, descricao);
        EXPECT_NE(descricao, QColor(240, 240, 240));
    }
}
