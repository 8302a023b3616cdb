#include "CategoryFixture.h"

namespace {

QString S(const char* s) { return QString::fromUtf8(s); }

// One refused save: what is typed (column = value, in order, as the user's edits would write
// them), and the box that must appear.
struct Refusal {
    const char* name;
    std::vector<std::pair<const char*, QVariant>> values;
    QString message;  // empty: the save stops without a message
    DialogIcon icon;
    QString title;
};

const QString kEstorno = S("ATENÇÃO! Para NFe de Estorno as opções \"Nota de Devolução\" e \"Solicitar Número de Boletim de Ocorrência\", "
                           "devem estar marcadas!");

std::vector<Refusal> refusals() {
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
         DialogIcon::Warning, {}},
        {"MeioPagamentoCurto", {{"DESC_MEIO_PAGAMENTO_SEFAZ", S("A")}},
         S("Atenção! A Descrição do Meio de Pagamento deverá ter no mínimo 2 posições e deverá ser diferente de \"OUTROS\"! Por favor, "
           "verifique!"),
         DialogIcon::Warning, {}},
        {"MeioPagamentoOutras", {{"DESC_MEIO_PAGAMENTO_SEFAZ", S("outras")}},
         S("Atenção! A Descrição do Meio de Pagamento deverá ser diferente de \"OUTROS\"! Por favor, verifique!"), DialogIcon::Warning, {}},
        {"ObjetoCustoInexistente", {{"CODIGO_OBJETO_CUSTO", 987654.0}},
         S("Objeto de Custo da Categoria informado não existe, verifique se foi preenchido corretamente!"), DialogIcon::Error, {}},
        {"LivroFiscalSemModelo", {{"LIVRO_FISCAL", 1.0}}, S("É necessário informar o Modelo do Documento na Guia EFD! "), DialogIcon::Error, {}},
        {"EspecieInexistente", {{"CODIGO_ESPECIE", S("ZZQ")}}, QString(), DialogIcon::None, {}},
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
    const int antes = categorias();
    for (const Refusal& r : refusals()) {
        SCOPED_TRACE(r.name);
        DialogService::script({});
        errors_.clear();
        bool aberto = false;
        QString focoEspecie, pagina;
        clica(F->B_Novo, [&] {
            campo("DESCRICAO").setAsString(QStringLiteral("VALIDACAO"));
            campo("DESC_MEIO_PAGAMENTO_SEFAZ").setAsString(QStringLiteral("BOLETO"));
            for (const auto& [c, v] : r.values) campo(c).setValue(v);
            if (!r.message.isEmpty()) DialogService::answer(mrOk);
            E->B_Grava->Click();
            aberto = E->isVisible() && Q()->State() == data::DataSetState::Insert;
            for (const auto& [c, v] : r.values) {
                const data::Field& f = campo(c);
                EXPECT_TRUE(dbctrls::sameValue(f.Value(), v) || (v.isNull() && f.AsString().isEmpty())) << c;
            }
            EXPECT_EQ(campo("DESCRICAO").AsString(), QStringLiteral("VALIDACAO"));
            if (QWidget* w = E->ActiveControl()) focoEspecie = w->objectName();
            pagina = E->PageControl1->ActivePage()->objectName() + u'/' + E->PageControl2->ActivePage()->objectName();
            DialogService::answer(mrNo);  // leave without saving
            E->B_Sair->Click();
        });
        EXPECT_TRUE(aberto);
        EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
        const QList<ShownDialog>& shown = DialogService::shown();
        ASSERT_EQ(shown.size(), r.message.isEmpty() ? 1 : 2);
        if (!r.message.isEmpty()) {
            EXPECT_EQ(shown[0].text, r.message);
            EXPECT_EQ(shown[0].icon, r.icon);
            if (!r.title.isEmpty()) { EXPECT_EQ(shown[0].title, r.title); }
        }
        EXPECT_EQ(shown.last().text, QStringLiteral("Dados alterados. Deseja gravar o registro?"));
        EXPECT_EQ(categorias(), antes);
        if (QLatin1String(r.name) == QLatin1String("EspecieInexistente")) { EXPECT_EQ(focoEspecie, QStringLiteral("DBEdt_CODIGO_ESPECIE")); }
        if (QLatin1String(r.name) == QLatin1String("RegimeSemTexto")) {
            EXPECT_EQ(pagina, QStringLiteral("TabSheet2/Tab_Outras"));
            EXPECT_EQ(focoEspecie, QStringLiteral("DBEdt_REGIME_ESPECIAL"));
        }
    }
}

namespace {
struct Accepted {
    const char* name;
    std::vector<std::pair<const char*, QVariant>> values;
    std::vector<std::pair<const char*, QVariant>> stored;
};
std::vector<Accepted> accepted() {
    return {
        {"EstornoComAsDuasOpcoes", {{"NFE_ESTORNO", 1.0}}, {{"NFE_ESTORNO", 1.0}, {"DEVOLUCAO", 1.0}, {"SOLICITAR_BOLETIM_OCORRENCIA", 1.0}}},
        {"MeioPagamentoDuasLetras", {{"DESC_MEIO_PAGAMENTO_SEFAZ", S("AB")}}, {{"DESC_MEIO_PAGAMENTO_SEFAZ", S("AB")}}},
        {"OutroMeioLimpaDescricao", {{"FORMA_PGTO_SEFAZ", S("01")}}, {{"FORMA_PGTO_SEFAZ", S("01")}, {"DESC_MEIO_PAGAMENTO_SEFAZ", QVariant()}}},
        {"ContaInexistenteSemChave", {{"NUMERO_CONTA_CONTABIL", 999999999.0}}, {{"CODIGO_CONTA_CONTABIL", QVariant()}}},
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
            chave = campo("SEQUENCIAL_CATEGORIA_ENTRADA").AsFloat();
            campo("DESCRICAO").setAsString(QString::fromUtf8(a.name).toUpper());
            campo("DESC_MEIO_PAGAMENTO_SEFAZ").setAsString(QStringLiteral("BOLETO"));
            for (const auto& [c, v] : a.values) {
                dbctrls::DBCheckBox* b = box(c);
                // a box is clicked as the user would; other columns are typed
                if (b && b->isEnabled() && !b->isHidden()) {
                    if (b->isChecked() != (v.toDouble() == 1)) b->click();
                } else {
                    campo(c).setValue(v);
                }
            }
            E->B_Grava->Click();
        });
        EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
        EXPECT_TRUE(DialogService::shown().isEmpty()) << (DialogService::shown().isEmpty() ? "" : DialogService::shown()[0].text.toStdString());
        for (const auto& [c, v] : a.stored) EXPECT_TRUE(dbctrls::sameValue(coluna(chave, QString::fromUtf8(c)), v)) << c;
        if (QLatin1String(a.name) == QLatin1String("EmprestimoNaGrade")) { EXPECT_EQ(campo("DESC_EMPRESTIMO").AsString(), QStringLiteral("Sim")); }
    }
}

// An existing category with the fiscal book on and no document model can still be saved.
TEST_P(CategoryTest, ExistingCategoryWithoutDocumentModelSaves) {
    abreLista();
    Q()->First();
    const double chave = campo("SEQUENCIAL_CATEGORIA_ENTRADA").AsFloat();
    host_->execute(QStringLiteral("UPDATE NAVIR_MAT.CATEGORIA_NOTA_ENTRADA SET LIVRO_FISCAL = 1, ID_MODELO_DOCUMENTO_EFD = NULL, "
                                  "FORMA_PGTO_SEFAZ = '01', TIPO_DEVOLUCAO = NULL, CODIGO_MOTIVO_DESONERACAO_ICMS = NULL, "
                                  "NFE_ESTORNO = 0, IMPRIME_NOTA_DEVOLUCAO = 0, POSSUI_REGIME_ESPECIAL = 0, CODIGO_OBJETO_CUSTO = NULL, "
                                  "SEQUENCIAL_ESPECIE_TITULO = NULL WHERE SEQUENCIAL_CATEGORIA_ENTRADA = %1").arg(chave), {});
    F->AtualizaValueFields(QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA"));
    clica(F->B_Altera, [&] {
        campo("DESCRICAO").setAsString(QStringLiteral("SEM MODELO"));
        E->B_Grava->Click();
    });
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
    EXPECT_TRUE(DialogService::shown().isEmpty());
    EXPECT_EQ(coluna(chave, QStringLiteral("DESCRICAO")).toString(), QStringLiteral("SEM MODELO"));
    // on the way a null return type becomes "V" and a null motive 0
    EXPECT_EQ(coluna(chave, QStringLiteral("TIPO_DEVOLUCAO")).toString(), QStringLiteral("V"));
    EXPECT_EQ(coluna(chave, QStringLiteral("CODIGO_MOTIVO_DESONERACAO_ICMS")).toDouble(), 0.0);
}

// Under a unified chart of accounts the freight commitment is an account: its cost object must be
// one linked to that account, and the account must be a visible leaf.
TEST_P(CategoryTest, UnifiedChartChecksTheFreightAccount) {
    host_->execute(QStringLiteral("UPDATE NAVIR.CONFIG_NAVIR SET PLANO_CONTAS_UNIFICADO = 1"), {});
    abreLista();
    const QString naoPermitido = S("Objeto de Custo do Frete não permitido para esta Conta Contábil! Verificar Tabela de Rateio! ");
    const QString invalida = S("Conta Contábil inválida ou não visível no Módulo Financeiro! É necessário configurá-la no cadastro de Plano de Contas! ");
    const struct {
        const char* name;
        double empenho;
        QVariant objeto;
        QString message;   // empty: saved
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
            ASSERT_FALSE(DialogService::shown().isEmpty());
            EXPECT_EQ(DialogService::shown()[0].text, c.message);
            EXPECT_EQ(DialogService::shown()[0].icon, DialogIcon::Error);
            EXPECT_EQ(categorias(), antes);
        }
    }
    // the scratch list holds the account of the last commitment whose save went through (a refused
    // save rolls its own list back): 4101 is account 19
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM NAVIR.CLAUSULA_IN WHERE CHAVE = 0")).toInt(), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT MIN(NUMERO) FROM NAVIR.CLAUSULA_IN WHERE CHAVE = 0")).toInt(), 19);
}
