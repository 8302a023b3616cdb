#include "CategoryFixture.h"
#ifdef NAVIR_HAVE_POSTGRESQL
#include "data/PgConnection.h"
#endif
#include <QGroupBox>
#include <QLabel>

namespace {
QString S(const char* s) { return QString::fromUtf8(s); }
bool ligado(QWidget* w) { return w->isEnabled(); }
} // namespace

// Opening an existing category locks its behaviour; "&Novo" in the same editor saves it and gives
// the new category every setting back.
TEST_P(CategoryTest, ExistingCategoryLocksItsSettingsAndNovoUnlocksThem) {
    abreLista();
    Q()->First();
    const double chave = campo("SEQUENCIAL_CATEGORIA_ENTRADA").AsFloat();
    const char* const travadas[] = {"SERVICOS", "CREDITA_IPI", "IMPRIME_NOTA_DEVOLUCAO", "RESSARCIMENTO_ST", "NFE_TRANSMITIDA_FORA_SISTEMA",
                                    "LIVRO_FISCAL", "IMPORTACAO", "EXIGE_OS_MNT_APLICACAO_DIRETA", "ATUALIZA_ESTOQUE_ENTRADA"};
    double nova = 0;
    clica(F->B_Altera, [&] {
        for (const char* c : travadas) EXPECT_FALSE(ligado(box(c))) << c;
        EXPECT_FALSE(E->Grp_RecuperacaoImpostos->isEnabled());
        EXPECT_FALSE(box("PORTARIA_CAT108_2013")->isEnabled());
        EXPECT_TRUE(E->DBEdt_DESCRICAO->isEnabled());
        EXPECT_TRUE(box("REGISTRO_55")->isEnabled());  // Sintegra stays editable
        EXPECT_TRUE(box("CONTABILIZAR_LIQ_TITULO_PAGAR")->isEnabled());
        EXPECT_FALSE(E->Grp_Faturamento->isHidden() == false);  // not a company of Paraguay
        EXPECT_EQ(E->Lbl_EMPENHO_FRETE->text(), QStringLiteral("Empenho"));
        EXPECT_EQ(E->PgC_Fiscal->ActivePage(), E->Tab_Fiscal);
        E->B_Novo->Click();  // saves this one, inserts a new one and shows again
        EXPECT_EQ(Q()->State(), data::DataSetState::Insert);
        nova = campo("SEQUENCIAL_CATEGORIA_ENTRADA").AsFloat();
        for (const char* c : travadas) {
            if (QLatin1String(c) == QLatin1String("RESSARCIMENTO_ST")) continue;  // hidden until "Notas de Complemento"
            EXPECT_TRUE(ligado(box(c))) << c;
        }
        EXPECT_TRUE(box("RESSARCIMENTO_ST")->isEnabled());
        EXPECT_TRUE(E->Grp_RecuperacaoImpostos->isEnabled());
        EXPECT_FALSE(E->DBEdt_TIPO_MOVIMENTACAO_CANCELAMENTO->isEnabled());
        box("IMPRIME_NOTA_DEVOLUCAO")->click();  // "Imprime Notas" offers the reversal type
        EXPECT_TRUE(E->DBEdt_TIPO_MOVIMENTACAO_CANCELAMENTO->isEnabled());
        box("IMPRIME_NOTA_DEVOLUCAO")->click();
        DialogService::script({mrNo});
        E->B_Sair->Click();
    });
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
    EXPECT_GT(nova, chave);
    EXPECT_TRUE(coluna(nova, QStringLiteral("DESCRICAO")).isNull());  // the new one was abandoned
}

// The reversal movement type can be added to an existing category while none is set and "Imprime
// Notas" is on; once set it is locked.
TEST_P(CategoryTest, ReversalTypeOfAnExistingCategory) {
    abreLista();
    Q()->First();
    const double chave = campo("SEQUENCIAL_CATEGORIA_ENTRADA").AsFloat();
    const QString saida = scalar(QStringLiteral("SELECT MIN(CODIGO_TIPO_MOVIMENTACAO) FROM NAVIR_MAT.TIPO_MOVIMENTACAO WHERE OPERACAO = 'S'")).toString();
    host_->execute(QStringLiteral("UPDATE NAVIR_MAT.CATEGORIA_NOTA_ENTRADA SET IMPRIME_NOTA_DEVOLUCAO = 1, TIPO_MOVIMENTACAO_CANCELAMENTO = NULL, "
                                  "ATUALIZA_ESTOQUE_ENTRADA = 'S' WHERE SEQUENCIAL_CATEGORIA_ENTRADA = %1").arg(chave), {});
    F->AtualizaValueFields(QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA"));
    clica(F->B_Altera, [&] {
        EXPECT_TRUE(E->DBEdt_TIPO_MOVIMENTACAO_CANCELAMENTO->isEnabled());
        EXPECT_TRUE(E->Spb_TipoMovCancelamento->isEnabled());
        campo("TIPO_MOVIMENTACAO_CANCELAMENTO").setAsString(saida);
        E->B_Grava->Click();
    });
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
    EXPECT_EQ(coluna(chave, QStringLiteral("TIPO_MOVIMENTACAO_CANCELAMENTO")).toString(), saida);
    clica(F->B_Altera, [&] {
        EXPECT_FALSE(E->DBEdt_TIPO_MOVIMENTACAO_CANCELAMENTO->isEnabled());
        E->B_Sair->Click();
    });
}

// With the company in Paraguay the group "Faturamento" shows: editable for a new category,
// greyed for an existing one. A unified chart names the freight commitment "Conta Contábil".
TEST_P(CategoryTest, CountryAndUnifiedChartShapeTheEditor) {
    host_->execute(QStringLiteral("UPDATE NAVIR.CONFIG_NAVIR SET CODIGO_PAIS_EMPRESA = 5860, PLANO_CONTAS_UNIFICADO = 1"), {});
    abreLista();
    clica(F->B_Novo, [&] {
        EXPECT_TRUE(E->Grp_Faturamento->isHidden() == false);
        EXPECT_TRUE(E->Grp_Faturamento->isEnabled());
        EXPECT_EQ(E->Lbl_EMPENHO_FRETE->text(), S("Conta Contábil"));
        DialogService::script({mrNo});
        E->B_Sair->Click();
    });
    Q()->First();
    clica(F->B_Altera, [&] {
        EXPECT_TRUE(E->Grp_Faturamento->isHidden() == false);
        EXPECT_FALSE(E->Grp_Faturamento->isEnabled());
        E->B_Sair->Click();
    });
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
}

// The check boxes that depend on another one, clicked by the user on a new category.
TEST_P(CategoryTest, DependentSettingsFollowTheirBox) {
    abreLista();
    clica(F->B_Novo, [&] {
        // freight
        EXPECT_FALSE(E->DBEdt_EMPENHO_FRETE->isEnabled() && box("OBTER_CONTA_DOC_REFERENCIADO")->isEnabled());
        box("FRETE")->click();
        EXPECT_TRUE(box("OBTER_CONTA_DOC_REFERENCIADO")->isEnabled());
        EXPECT_TRUE(E->PgC_Fiscal->TabVisible(QStringLiteral("Tab_ComplementoTransporte")));
        box("OBTER_CONTA_DOC_REFERENCIADO")->click();
        EXPECT_FALSE(E->DBEdt_EMPENHO_FRETE->isEnabled());
        box("FRETE")->click();  // unchecking the freight unchecks "Obter Contas..." in the record
        EXPECT_EQ(campo("OBTER_CONTA_DOC_REFERENCIADO").AsFloat(), 0.0);
        EXPECT_FALSE(E->PgC_Fiscal->TabVisible(QStringLiteral("Tab_ComplementoTransporte")));
        // fiscal book
        EXPECT_FALSE(box("ISENTA_VALOR_CONTABIL")->isHidden() == false);
        box("LIVRO_FISCAL")->click();
        EXPECT_TRUE(box("ISENTA_VALOR_CONTABIL")->isHidden() == false);
        box("LIVRO_FISCAL")->click();
        // return type
        EXPECT_FALSE(E->DBRg_TIPO_DEVOLUCAO->isEnabled());
        box("DEVOLUCAO")->click();
        EXPECT_TRUE(E->DBRg_TIPO_DEVOLUCAO->isEnabled() && E->Lbl_TIPO_DEVOLUCAO->isEnabled());
        // Sintegra kinds
        EXPECT_FALSE(E->registroTipo.value(QStringLiteral("REGISTRO_54"))->isEnabled());
        box("REGISTRO_54")->click();
        EXPECT_TRUE(E->registroTipo.value(QStringLiteral("REGISTRO_54"))->isEnabled());
        // asset control
        EXPECT_FALSE(E->DBRg_OPERACAO_CONTROLE_PATRIMONIAL->isHidden() == false);
        box("CONTROLE_PATRIMONIAL")->click();
        EXPECT_TRUE(E->DBRg_OPERACAO_CONTROLE_PATRIMONIAL->isHidden() == false);
        // stock: "Não Atualiza Estoque" stores S and empties the reception boxes
        box("POSSUI_RECEPCAO_FISICA")->click();
        box("POSSUI_RECEPCAO_MATERIAL")->click();
        EXPECT_EQ(campo("POSSUI_RECEPCAO_FISICA").AsFloat(), 0.0);  // one excludes the other
        box("ATUALIZA_ESTOQUE_ENTRADA")->click();
        EXPECT_EQ(campo("ATUALIZA_ESTOQUE_ENTRADA").AsString(), QStringLiteral("S"));
        EXPECT_EQ(campo("POSSUI_RECEPCAO_MATERIAL").AsFloat(), 0.0);
        EXPECT_FALSE(box("POSSUI_RECEPCAO_MATERIAL")->isEnabled());
        // referenced documents
        box("RELACIONAR_DOCUMENTOS")->click();
        EXPECT_EQ(campo("PERMITE_RELACIONAR_ROMANEIO").AsFloat(), 1.0);
        EXPECT_EQ(campo("VALIDA_CANHOTO_APROVACAO_PAGAR").AsFloat(), 0.0);
        EXPECT_EQ(campo("PERMITIR_DIGITACAO_MANUAL").AsFloat(), 1.0);
        box("RELACIONAR_DOCUMENTOS")->click();
        EXPECT_FALSE(box("PERMITIR_DIGITACAO_MANUAL")->isHidden() == false);
        EXPECT_EQ(campo("PERMITIR_DIGITACAO_MANUAL").AsFloat(), 0.0);  // a box that looks unchecked never saves 1
        // purchase order and expense contract never both on
        box("CONTRATO_DESPESA")->click();
        box("CONTRATO_DESPESA")->click();
        EXPECT_EQ(campo("OBRIGATORIO_ORDEM_COMPRA").AsFloat(), 1.0);
        box("CONTRATO_DESPESA")->click();
        EXPECT_EQ(campo("OBRIGATORIO_ORDEM_COMPRA").AsFloat(), 0.0);
        box("OBRIGATORIO_ORDEM_COMPRA")->click();
        EXPECT_EQ(campo("CONTRATO_DESPESA").AsFloat(), 0.0);
        // police report shows the auxiliary quantity (the demo uses METODO_M)
        EXPECT_FALSE(box("INFORMAR_QTDE_AUX_MOV_ESTOQUE")->isHidden() == false);
        box("SOLICITAR_BOLETIM_OCORRENCIA")->click();
        EXPECT_TRUE(box("INFORMAR_QTDE_AUX_MOV_ESTOQUE")->isHidden() == false);
        // complement shows its purpose and the ST refund
        box("NOTA_COMPLEMENTO")->click();
        EXPECT_TRUE(E->DBRg_FINALIDADE_EMISSAO->isHidden() == false && box("RESSARCIMENTO_ST")->isHidden() == false);
        // return from industrialisation
        EXPECT_FALSE(box("REALIZAR_APONTAMENTO_RET_REM")->isEnabled());
        box("BENEFICIAMENTO_EXTERNO")->click();
        EXPECT_TRUE(box("REALIZAR_APONTAMENTO_RET_REM")->isEnabled());
        box("REALIZAR_APONTAMENTO_RET_REM")->click();
        box("BENEFICIAMENTO_EXTERNO")->click();
        EXPECT_EQ(campo("REALIZAR_APONTAMENTO_RET_REM").AsFloat(), 0.0);
        // import and special regime
        EXPECT_FALSE(box("POSSUI_REGIME_ESPECIAL")->isEnabled());
        box("IMPORTACAO")->click();
        EXPECT_TRUE(box("POSSUI_REGIME_ESPECIAL")->isEnabled() && box("PORTARIA_CAT108_2013")->isEnabled());
        box("POSSUI_REGIME_ESPECIAL")->click();
        EXPECT_TRUE(E->DBEdt_REGIME_ESPECIAL->isEnabled());
        box("IMPORTACAO")->click();  // disables the regime box without unchecking it
        EXPECT_FALSE(box("POSSUI_REGIME_ESPECIAL")->isEnabled());
        EXPECT_TRUE(box("POSSUI_REGIME_ESPECIAL")->isChecked());
        // users
        EXPECT_FALSE(E->btnAdiciona->isEnabled());
        E->chkUtilizaPermissaoUsuario->click();
        EXPECT_TRUE(E->btnAdiciona->isEnabled() && E->grdUsuarios->isEnabled());
        // means of payment 99 unlocks its description
        EXPECT_FALSE(E->dbeDescricaoMeioPagamento->isReadOnly());
        campo("FORMA_PGTO_SEFAZ").setAsString(QStringLiteral("01"));
        E->DBLKPgtoSEFAZ->OnCloseUp();
        EXPECT_TRUE(E->dbeDescricaoMeioPagamento->isReadOnly());
        DialogService::script({mrNo});
        E->B_Sair->Click();
    });
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
}

// A save that the database refuses rolls back and keeps the editor open with the user's values.
TEST_P(CategoryTest, DatabaseRefusalKeepsTheEditorOpen) {
    abreLista();
    const int antes = categorias();
    bool aberto = false;
    clica(F->B_Novo, [&] {
        const double chave = campo("SEQUENCIAL_CATEGORIA_ENTRADA").AsFloat();
        // another workstation took the key meanwhile: the insert breaks the primary key
        host_->execute(QStringLiteral("INSERT INTO NAVIR_MAT.CATEGORIA_NOTA_ENTRADA (SEQUENCIAL_CATEGORIA_ENTRADA, DESCRICAO) VALUES (%1, 'OUTRA')")
                           .arg(chave), {});
        campo("DESCRICAO").setAsString(QStringLiteral("MINHA"));
        campo("DESC_MEIO_PAGAMENTO_SEFAZ").setAsString(QStringLiteral("BOLETO"));
        E->B_Grava->Click();
        aberto = E->isVisible();
        EXPECT_EQ(Q()->State(), data::DataSetState::Edit);  // back in edit with the values
        EXPECT_EQ(campo("DESCRICAO").AsString(), QStringLiteral("MINHA"));
        EXPECT_EQ(E->DBEdt_DESCRICAO->text(), QStringLiteral("MINHA"));
        DialogService::script({mrNo});
        E->B_Sair->Click();
    });
    EXPECT_TRUE(aberto);
    EXPECT_EQ(errors_.size(), 1);
    EXPECT_EQ(categorias(), antes + 1);  // only the other workstation's row
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM NAVIR_MAT.CATEGORIA_NOTA_ENTRADA WHERE DESCRICAO = 'MINHA'")).toInt(), 0);
    // the list can still be read after the rollback
    Q()->First();
    EXPECT_FALSE(campo("DESCRICAO").AsString().isEmpty());
}

// Two workstations save the same category: the second one is told and keeps its values; the
// winner's data stays.
TEST_P(CategoryTest, SecondWorkstationGetsAClearErrorAndTheWinnerStays) {
    abreLista();
    Q()->First();
    const double chave = campo("SEQUENCIAL_CATEGORIA_ENTRADA").AsFloat();
    auto outra = testdb::connect(GetParam(), server_);
    bool aberto = false;
    clica(F->B_Altera, [&] {
        campo("DESCRICAO").setAsString(QStringLiteral("PERDEDORA"));
        outra->execute(QStringLiteral("UPDATE NAVIR_MAT.CATEGORIA_NOTA_ENTRADA SET DESCRICAO = 'VENCEDORA' WHERE SEQUENCIAL_CATEGORIA_ENTRADA = %1")
                           .arg(chave), {});
        E->B_Grava->Click();
        aberto = E->isVisible();
        EXPECT_EQ(campo("DESCRICAO").AsString(), QStringLiteral("PERDEDORA"));
        DialogService::script({mrNo});
        E->B_Sair->Click();
    });
    EXPECT_TRUE(aberto);
    ASSERT_EQ(errors_.size(), 1);
    EXPECT_TRUE(errors_[0].contains(S("alterada ou excluída por outro usuário"))) << errors_[0].toStdString();
    // read by a fresh connection: the module's own may still read its list's snapshot
    auto c = outra->openCursor(QStringLiteral("SELECT DESCRICAO FROM NAVIR_MAT.CATEGORIA_NOTA_ENTRADA WHERE SEQUENCIAL_CATEGORIA_ENTRADA = %1").arg(chave), {});
    struct Sink : data::RowSink {
        QString v;
        void null(int) override {}
        void number(int, double) override {}
        void text(int, const char* p, int n) override { v = QString::fromUtf8(p, n); }
        void blob(int, const void*, int) override {}
    } s;
    c->fetch(s);
    EXPECT_EQ(s.v, QStringLiteral("VENCEDORA"));
}

// Pictures of every tab, for a new and an existing category (NAVIR_SCREENSHOT_DIR).
TEST_P(CategoryTest, EveryTabRendersForNewAndExisting) {
    abreLista();
    F->resize(1240, 420);
    foto(F, QStringLiteral("lista_%1").arg(QString::fromStdString(GetParam())));
    auto fotos = [&](const QString& kind) {
        const std::pair<QWidget*, QWidget*> pages[] = {
            {E->TabSheet1, nullptr}, {E->TabSheet2, E->Tab_ParametrosFiscais}, {E->TabSheet2, E->Tab_Frete}, {E->TabSheet2, E->Tab_Outras},
            {E->TabSheet3, nullptr}, {E->TabSheet4, nullptr}, {E->TabSheet5, nullptr}};
        int n = 0;
        for (const auto& [tab, inner] : pages) {
            E->PageControl1->setActivePage(tab);
            if (inner) E->PageControl2->setActivePage(inner);
            QTest::qWait(5);
            for (QLabel* l : E->findChildren<QLabel*>())
                if (l->isVisible() && !l->text().isEmpty() && l->sizeHint().width() > l->width() + 1 && !l->wordWrap())
                    ADD_FAILURE() << "label cut: " << l->objectName().toStdString();
            foto(E, QStringLiteral("editor_%1_%2_%3").arg(kind).arg(++n).arg(QString::fromStdString(GetParam())));
            if (inner == E->Tab_ParametrosFiscais) {
                E->PgC_Fiscal->setActivePage(E->Tab_EFD);
                foto(E, QStringLiteral("editor_%1_%2b_%3").arg(kind).arg(n).arg(QString::fromStdString(GetParam())));
                E->PgC_Fiscal->setActivePage(E->Tab_Fiscal);
            }
        }
    };
    clica(F->B_Novo, [&] {
        fotos(QStringLiteral("novo"));
        DialogService::script({mrNo});
        E->B_Sair->Click();
    });
    Q()->First();
    clica(F->B_Altera, [&] {
        fotos(QStringLiteral("existente"));
        E->B_Sair->Click();
    });
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
}

// The server goes away while a category is being edited: the save fails with the server's error,
// the editor stays open with the user's values and nothing was written.
TEST_P(CategoryTest, LostConnectionKeepsTheEditorOpen) {
    if (GetParam() != testdb::kPostgres) GTEST_SKIP() << "an embedded database cannot lose its connection";
    abreLista();
    Q()->First();
    const double chave = campo("SEQUENCIAL_CATEGORIA_ENTRADA").AsFloat();
    const QString antes = coluna(chave, QStringLiteral("DESCRICAO")).toString();
    // the server ends the session in the middle of the save (a session ended before the save
    // begins is found lost first, and the save runs on a new one)
#ifdef NAVIR_HAVE_POSTGRESQL
    static_cast<data::PgConnection*>(host_.get())->executeNative(QStringLiteral(
        "CREATE FUNCTION navir_mat.encerra_sessao() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
        "PERFORM pg_terminate_backend(pg_backend_pid()); PERFORM pg_sleep(10); RETURN NEW; END $$; "
        "CREATE TRIGGER encerra_sessao BEFORE UPDATE ON navir_mat.categoria_nota_entrada "
        "FOR EACH ROW EXECUTE FUNCTION navir_mat.encerra_sessao()"));
#endif
    bool aberto = false;
    clica(F->B_Altera, [&] {
        campo("DESCRICAO").setAsString(QStringLiteral("SEM CONEXAO"));
        E->B_Grava->Click();
        aberto = E->isVisible();
        EXPECT_EQ(campo("DESCRICAO").AsString(), QStringLiteral("SEM CONEXAO"));
        EXPECT_EQ(Q()->State(), data::DataSetState::Edit);
        DialogService::script({mrNo});
        E->B_Sair->Click();
    });
    EXPECT_TRUE(aberto);
    EXPECT_FALSE(errors_.isEmpty());
    auto nova = testdb::connect(GetParam(), server_);
    auto c = nova->openCursor(QStringLiteral("SELECT DESCRICAO FROM NAVIR_MAT.CATEGORIA_NOTA_ENTRADA WHERE SEQUENCIAL_CATEGORIA_ENTRADA = %1").arg(chave), {});
    struct Sink : data::RowSink {
        QString v;
        void null(int) override {}
        void number(int, double) override {}
        void text(int, const char* p, int n) override { v = QString::fromUtf8(p, n); }
        void blob(int, const void*, int) override {}
    } s;
    c->fetch(s);
    EXPECT_EQ(s.v, antes);
}

// The editor speaks the host's language: Spanish and English captions, Portuguese by default.
TEST_P(CategoryTest, EditorFollowsTheLanguage) {
    abreLista();
    EXPECT_EQ(E->windowTitle(), QStringLiteral("Detalhes Categoria Nota Entrada"));
    const struct { int language; const char* title; const char* tab; const char* box; } cases[] = {
        {3, "Incoming Invoice Category Details", "General", "Service Invoices"},
        {2, "Detalles Categoría Nota Entrada", "General", "Notas de Servicios"},
        {1, "Detalhes Categoria Nota Entrada", "Geral", "Notas de Serviços"}};
    for (const auto& c : cases) {
        DataModule_Library->siLangDispatcher_Main->setActiveLanguage(c.language);
        EXPECT_EQ(E->windowTitle(), S(c.title));
        EXPECT_EQ(E->PageControl1->tabText(0), S(c.tab));
        EXPECT_EQ(box("SERVICOS")->text(), S(c.box));
        if (c.language == 3) {
            Q()->First();
            clica(F->B_Altera, [&] {
                foto(E, QStringLiteral("editor_ingles_%1").arg(QString::fromStdString(GetParam())));
                E->B_Sair->Click();
            });
        }
    }
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
}
