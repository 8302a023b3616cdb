// The category editor used as a user uses it: saving twice, opening without changing anything,
// looking only, "&Novo" with rows typed in the lists, "Sair" while still in a field.
#include "CategoryFixture.h"
#include "dbctrls/GridViews.h"
#include <QGroupBox>
#include <QLabel>

namespace {

QString S(const char* s) { return QString::fromUtf8(s); }

} // namespace

class UsuarioTest : public CategoryTest {
protected:
    // Opens the category for editing and runs `body` inside the editor.
    void altera(double chave, std::function<void()> body) {
        if (!F) abreLista();
        ASSERT_TRUE(Q()->Locate(QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA"), {chave}));
        clica(F->B_Altera, std::move(body));
    }
    void digita(QWidget* w, const QString& texto) {
        w->setFocus();
        if (auto* e = qobject_cast<QLineEdit*>(w)) e->selectAll();
        QTest::keyClicks(w, texto);
    }
    bool perguntou() const {
        for (const ShownDialog& d : DialogService::shown())
            if (d.text == QStringLiteral("Dados alterados. Deseja gravar o registro?")) return true;
        return false;
    }
};

INSTANTIATE_TEST_SUITE_P(Backends, UsuarioTest, ::testing::ValuesIn(testdb::backends()), testdb::paramName);

// The conflict check compares with what the database held when the editor read or last wrote the
// row, so saving the same category again is never "changed by another user".
TEST_P(UsuarioTest, ACategorySavesASecondTime) {
    struct Caso { const char* nome; double chave; bool filho; };
    const Caso casos[] = {{"TipoDevolucaoNulo", 6, false}, {"DuasVezes", 6, false}, {"DepoisDeUmaLinhaFilha", 6, true}};
    host_->execute(QStringLiteral("UPDATE NAVIR_MAT.CATEGORIA_NOTA_ENTRADA SET TIPO_DEVOLUCAO = NULL WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 6"), {});
    abreLista();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        for (int vez = 1; vez <= 2; ++vez) {
            const QString texto = QStringLiteral("%1 VEZ %2").arg(S(c.nome).left(20).toUpper()).arg(vez);
            altera(c.chave, [&] {
                if (c.filho) {
                    // "Adiciona" saves the category first; the row is then dropped
                    E->btn_AddComplemento->Click();
                    E->btn_ExcluirComplemento->Click();
                }
                digita(E->DBEdt_DESCRICAO, texto);
                E->B_Grava->Click();
            });
            ASSERT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
            EXPECT_EQ(coluna(c.chave, QStringLiteral("DESCRICAO")).toString(), texto);
        }
    }
    // a new complement category, saved and reopened
    double chave = 0;
    clica(F->B_Novo, [&] {
        chave = campo("SEQUENCIAL_CATEGORIA_ENTRADA").AsFloat();
        box("NOTA_COMPLEMENTO")->click();
        campo("DESC_MEIO_PAGAMENTO_SEFAZ").setAsString(QStringLiteral("BOLETO"));
        digita(E->DBEdt_DESCRICAO, QStringLiteral("complemento"));
        E->B_Grava->Click();
    });
    ASSERT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
    altera(chave, [&] {
        digita(E->DBEdt_DESCRICAO, QStringLiteral("complemento reaberto"));
        E->B_Grava->Click();
    });
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
    EXPECT_EQ(coluna(chave, QStringLiteral("DESCRICAO")).toString(), QStringLiteral("COMPLEMENTO REABERTO"));
}

// Opening a category (and starting to edit it) never changes its fields: three closing
// validations at 1 stay as they are, "Sair" asks nothing, and a save of the row unchanged
// follows the list's rule (the purchase commission wins).
TEST_P(UsuarioTest, OpeningNeverChangesTheCategory) {
    host_->execute(QStringLiteral("UPDATE NAVIR_MAT.CATEGORIA_NOTA_ENTRADA SET SERVICOS = 1, VALIDA_COMISSAO = 1, VALIDA_COMISSAO_COMPRA = 1, "
                                  "VALIDA_FECHAMENTO_FRETE_COMPRA = 1 WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 6"),
                   {});
    const char* const validacoes[] = {"VALIDA_COMISSAO", "VALIDA_COMISSAO_COMPRA", "VALIDA_FECHAMENTO_FRETE_COMPRA"};
    altera(6, [&] {
        for (const char* v : validacoes) {
            EXPECT_EQ(campo(v).AsFloat(), 1.0) << v;
            EXPECT_TRUE(box(v)->isChecked()) << v;  // the screen shows what is stored
        }
        E->B_Sair->Click();
    });
    EXPECT_FALSE(perguntou());
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
    altera(6, [&] { E->B_Grava->Click(); });
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
    EXPECT_EQ(coluna(6, QStringLiteral("VALIDA_COMISSAO_COMPRA")).toDouble(), 1.0);
    EXPECT_EQ(coluna(6, QStringLiteral("VALIDA_COMISSAO")).toDouble(), 0.0);
    EXPECT_EQ(coluna(6, QStringLiteral("VALIDA_FECHAMENTO_FRETE_COMPRA")).toDouble(), 0.0);
    // the user's own click still unchecks the other two (they can be chosen on a new category)
    clica(F->B_Novo, [&] {
        box("SERVICOS")->click();
        box("VALIDA_COMISSAO")->click();
        box("VALIDA_COMISSAO_COMPRA")->click();
        EXPECT_EQ(campo("VALIDA_COMISSAO").AsFloat(), 0.0);
        EXPECT_EQ(campo("VALIDA_COMISSAO_COMPRA").AsFloat(), 1.0);
        EXPECT_FALSE(box("VALIDA_COMISSAO")->isChecked());
        DialogService::script({mrNo});
        E->B_Sair->Click();
    });
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
}

// A view-only opening writes nothing: the list rules never re-enable a button that writes, and
// every write path refuses on its own. Both kinds: without the right to alter, and "Visualiza".
TEST_P(UsuarioTest, ViewOnlyWritesNothing) {
    abreLista();
    for (const bool semDireito : {false, true}) {
        SCOPED_TRACE(semDireito ? "sem direito de alterar" : "ConsultaRegistro");
        if (semDireito) host_->execute(QStringLiteral("INSERT INTO NAVIR.PERMISSAO_USUARIO VALUES ('NAVIR', 'CATEGORIA_NOTA_ENTRADA', 1, 1, 1)"), {});
        const QString antes = fotoDoBanco(1);
        ASSERT_TRUE(Q()->Locate(QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA"), {1.0}));
        int recusas = 0;
        noEditor([&] {
            QTest::qWait(20);
            EXPECT_TRUE(E->SomenteConsulta());
            E->chkUtilizaPermissaoUsuario->click();
            box("PERMITIR_TRANSP_INTERESTADUAL")->click();
            for (QWidget* p : {E->TabSheet3, E->TabSheet2, E->TabSheet1, E->TabSheet2}) E->PageControl1->setActivePage(p);
            for (SpeedButton* b : {E->btnAdiciona, E->btnExclui, E->btnIncluirPermitiAquisicaoServicoTransporteInterestadual,
                                   E->btnExcluirPermitiAquisicaoServicoTransporteInterestadual, E->Spb_ExcluirBeneficioFiscal,
                                   E->Spb_AdicionarBeneficioFiscal, E->btn_AddComplemento, E->btn_ExcluirComplemento, E->B_Grava, E->B_Novo})
                EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
            // the paths themselves refuse, whatever reaches them
            const std::function<void()> caminhos[] = {
                [&] { E->btnAdicionaClick(); },
                [&] { E->btnExcluiClick(); },
                [&] { E->btnIncluirPermitiAquisicaoServicoTransporteInterestadualClick(); },
                [&] { E->btnExcluirPermitiAquisicaoServicoTransporteInterestadualClick(); },
                [&] { E->Spb_ExcluirBeneficioFiscalClick(); },
                [&] { E->Spb_AdicionarBeneficioFiscalClick(); },
                [&] { E->btn_AddComplementoClick(); },
                [&] { E->Grava(); },
                [&] { E->adicionaDePara(QStringLiteral("CFOP")); },
                [&] { E->excluiDePara(QStringLiteral("CFOP")); },
                [&] { E->Qr_Categoria_Ajustes_efd->First(); E->Qr_Categoria_Ajustes_efd->Delete(); },
                [&] { E->Q_CAT_ENTRADA_NAT_FRETE->Insert(); },
            };
            for (const auto& c : caminhos) {
                try {
                    c();
                } catch (const std::exception& e) {
                    EXPECT_EQ(QString::fromUtf8(e.what()), TF_DetailGrid2::kSomenteConsulta);
                    ++recusas;
                }
            }
            E->B_Sair->Click();
        });
        if (semDireito) F->B_Altera->Click();
        else E->ConsultaRegistro(F->Q_Categoria);
        EXPECT_EQ(recusas, 12);
        EXPECT_EQ(fotoDoBanco(1), antes);
        EXPECT_FALSE(perguntou());
        EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
    }
    // a later opening with the right to alter has its buttons back
    host_->execute(QStringLiteral("DELETE FROM NAVIR.PERMISSAO_USUARIO"), {});
    altera(1, [&] {
        EXPECT_TRUE(E->B_Grava->isEnabled());
        EXPECT_TRUE(E->btn_AddComplemento->isEnabled());
        EXPECT_FALSE(E->SomenteConsulta());
        E->B_Sair->Click();
    });
}

// "&Novo" posts the rows typed in the lists (with their checks) before it saves the category; a
// row its check refuses keeps the editor on the current category with the row.
TEST_P(UsuarioTest, NovoPostsTheTypedListRows) {
    const int complementos = scalar(QStringLiteral("SELECT COUNT(*) FROM NAVIR_MAT.CATEGORIA_ENTRADA_NAT_FRETE WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 1")).toInt();
    const int ajustes = scalar(QStringLiteral("SELECT COUNT(*) FROM NAVIR_MAT.CATEGORIA_AJUSTES_EFD WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 1")).toInt();
    const QVariant credito = scalar(QStringLiteral("SELECT MIN(CODIGO_CREDITO) FROM NAVIR_FIS.BASE_CREDITO_PIS_COFINS"));
    host_->execute(QStringLiteral("UPDATE NAVIR_MAT.CATEGORIA_NOTA_ENTRADA SET FRETE = 1 WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 1"), {});
    auto tipaLinhas = [&](const char* finalidade) {
        E->btn_AddComplemento->Click();
        data::DataSet* c = E->Q_CAT_ENTRADA_NAT_FRETE;
        ASSERT_EQ(c->State(), data::DataSetState::Insert);
        c->FieldByName(QStringLiteral("CODIGO_CREDITO")).setValue(credito);
        c->FieldByName(QStringLiteral("CODIGO_SITUACAO_PIS_COFINS")).setAsString(QStringLiteral("98"));
        c->FieldByName(QStringLiteral("NATUREZA_FRETE")).setAsFloat(5);
        data::DataSet* a = E->Qr_Categoria_Ajustes_efd;
        a->Insert();
        a->FieldByName(QStringLiteral("FINALIDADE")).setAsString(S(finalidade));
        a->FieldByName(QStringLiteral("UF")).setAsString(QStringLiteral("RJ"));
        a->FieldByName(QStringLiteral("CODIGO_AJUSTE")).setAsString(QStringLiteral("X1"));
        a->FieldByName(QStringLiteral("CODIGO_AJUSTE_APURACAO")).setAsString(QStringLiteral("Y1"));
        a->FieldByName(QStringLiteral("ID_HISTORICO_ICMS")).setAsFloat(1);
    };
    // refused: the adjustment's purpose does not exist
    altera(1, [&] {
        tipaLinhas("ZZ");
        DialogService::script({mrOk});
        E->B_Novo->Click();
        EXPECT_EQ(Q()->State(), data::DataSetState::Edit);
        EXPECT_EQ(campo("SEQUENCIAL_CATEGORIA_ENTRADA").AsFloat(), 1.0);
        EXPECT_EQ(E->Qr_Categoria_Ajustes_efd->State(), data::DataSetState::Insert);
        EXPECT_EQ(E->Qr_Categoria_Ajustes_efd->FieldByName(QStringLiteral("CODIGO_AJUSTE")).AsString(), QStringLiteral("X1"));
        E->Qr_Categoria_Ajustes_efd->Cancel();
        E->Q_CAT_ENTRADA_NAT_FRETE->Cancel();
        E->B_Sair->Click();
    });
    // accepted: both rows reach the database
    altera(1, [&] {
        tipaLinhas("CP");
        E->B_Novo->Click();
        EXPECT_EQ(Q()->State(), data::DataSetState::Insert);
        E->B_Sair->Click();
    });
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM NAVIR_MAT.CATEGORIA_ENTRADA_NAT_FRETE WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 1")).toInt(),
              complementos + 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM NAVIR_MAT.CATEGORIA_AJUSTES_EFD WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 1")).toInt(), ajustes + 1);
    EXPECT_FALSE(perguntou());  // the new category was left untouched
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
}

// "Sair" while the user is still in a field: what is being typed is a change, so the editor asks,
// and "Sim" saves it.
TEST_P(UsuarioTest, ValueBeingTypedCountsOnSair) {
    struct Caso { const char* nome; int resposta; };
    const Caso casos[] = {{"Sim", mrYes}, {"Nao", mrNo}, {"Cancelar", mrCancel}};
    abreLista();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const QString original = coluna(6, QStringLiteral("DESCRICAO")).toString();
        const QString digitado = QStringLiteral("DIGITADA SEM SAIR %1").arg(S(c.nome).toUpper());
        DialogService::reset();
        DialogService::script({});
        bool aberto = false;
        altera(6, [&] {
            digita(E->DBEdt_DESCRICAO, digitado);
            ASSERT_EQ(E->ActiveControl(), E->DBEdt_DESCRICAO);
            DialogService::script({c.resposta});
            E->B_Sair->Click();  // the close itself runs once the click's handler is done
            aberto = !QTest::qWaitFor([&] { return !E->isVisible(); }, c.resposta == mrCancel ? 300 : 5000);
            if (aberto) {
                EXPECT_EQ(E->DBEdt_DESCRICAO->text(), digitado);
                DialogService::answer(mrNo);  // for the close when the body ends
            }
        });
        EXPECT_TRUE(perguntou());
        EXPECT_EQ(aberto, c.resposta == mrCancel);
        if (aberto) {
            // the fixture closed it when the body ended: that close asked again (answered No)
            EXPECT_EQ(coluna(6, QStringLiteral("DESCRICAO")).toString(), original);
        } else {
            EXPECT_EQ(coluna(6, QStringLiteral("DESCRICAO")).toString(), c.resposta == mrYes ? digitado : original);
        }
        EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
    }
}

// A new category shown and left untouched closes without a question: the values the insertion set
// are not the user's. One change, typed or clicked, is.
TEST_P(UsuarioTest, UntouchedNewCategoryClosesWithoutAQuestion) {
    struct Caso { const char* nome; std::function<void()> acao; bool pergunta; };
    const Caso casos[] = {
        {"Intocada", [] {}, false},
        {"TrocaDeAba", [this] { E->PageControl1->setActivePage(E->TabSheet2); }, false},
        {"Digitada", [this] { digita(E->DBEdt_DESCRICAO, QStringLiteral("x")); }, true},
        {"Clicada", [this] { box("FRETE")->click(); }, true},
    };
    abreLista();
    const int antes = categorias();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        DialogService::reset();
        DialogService::script({});
        clica(F->B_Novo, [&] {
            c.acao();
            if (c.pergunta) DialogService::script({mrNo});
            E->B_Sair->Click();
        });
        EXPECT_EQ(perguntou(), c.pergunta);
    }
    EXPECT_EQ(categorias(), antes);
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
}

// "Outras" opens with the boxes that depend on "Exige Documentos Referenciados" as the record says,
// also after a category that had it checked; showing or hiding them moves no other control.
TEST_P(UsuarioTest, OutrasShowsTheDependentBoxesOfTheRecord) {
    host_->execute(QStringLiteral("UPDATE NAVIR_MAT.CATEGORIA_NOTA_ENTRADA SET RELACIONAR_DOCUMENTOS = 1 WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 1"), {});
    host_->execute(QStringLiteral("UPDATE NAVIR_MAT.CATEGORIA_NOTA_ENTRADA SET RELACIONAR_DOCUMENTOS = 0, PERMITIR_DIGITACAO_MANUAL = 1 "
                                  "WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 6"),
                   {});
    const char* const dependentes[] = {"PERMITE_RELACIONAR_ROMANEIO", "VALIDA_CANHOTO_APROVACAO_PAGAR", "PERMITIR_DIGITACAO_MANUAL"};
    struct Caso { double chave; bool visiveis; };
    for (const Caso& c : {Caso{1, true}, Caso{6, false}, Caso{1, true}}) {
        SCOPED_TRACE(c.chave);
        altera(c.chave, [&] {
            E->PageControl1->setActivePage(E->TabSheet2);
            E->PageControl2->setActivePage(E->Tab_Outras);
            QTest::qWait(5);
            for (const char* d : dependentes) EXPECT_EQ(box(d)->isVisible(), c.visiveis) << d;
            E->B_Sair->Click();
        });
    }
    clica(F->B_Novo, [&] {
        E->PageControl1->setActivePage(E->TabSheet2);
        E->PageControl2->setActivePage(E->Tab_Outras);
        QTest::qWait(5);
        QHash<QWidget*, QRect> lugares;
        for (QWidget* w : E->Tab_Outras->findChildren<QWidget*>())
            if (w->isVisible()) lugares.insert(w, w->geometry());
        box("RELACIONAR_DOCUMENTOS")->click();
        QTest::qWait(5);
        for (const char* d : dependentes) EXPECT_TRUE(box(d)->isVisible()) << d;
        for (auto it = lugares.cbegin(); it != lugares.cend(); ++it)
            EXPECT_EQ(it.key()->geometry(), it.value()) << it.key()->objectName().toStdString();
        DialogService::script({mrNo});
        E->B_Sair->Click();
    });
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
}

// Freight commitment and freight cost object are editable exactly when "Conhecimento de
// Transporte" is checked (and the accounts do not come from the referenced document).
TEST_P(UsuarioTest, FreightFieldsFollowTheFreightBox) {
    host_->execute(QStringLiteral("UPDATE NAVIR_MAT.CATEGORIA_NOTA_ENTRADA SET FRETE = 0, OBTER_CONTA_DOC_REFERENCIADO = 0 "
                                  "WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 6"),
                   {});
    host_->execute(QStringLiteral("UPDATE NAVIR_MAT.CATEGORIA_NOTA_ENTRADA SET FRETE = 1, OBTER_CONTA_DOC_REFERENCIADO = 0 "
                                  "WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 1"),
                   {});
    auto campos = [this] {
        return std::vector<QWidget*>{E->DBEdt_EMPENHO_FRETE, E->Spb_EmpenhoFrete, E->Lbl_EMPENHO_FRETE,
                                     E->DBEdt_OBJETO_CUSTO_FRETE, E->Spb_ObjetoCustoFrete, E->Lbl_OBJETO_CUSTO_FRETE};
    };
    for (const auto& [chave, frete] : {std::pair{6.0, false}, std::pair{1.0, true}}) {
        SCOPED_TRACE(chave);
        altera(chave, [&] {
            for (QWidget* w : campos()) EXPECT_EQ(w->isEnabled(), frete) << w->objectName().toStdString();
            E->B_Sair->Click();
        });
    }
    clica(F->B_Novo, [&] {
        for (QWidget* w : campos()) EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
        box("FRETE")->click();
        for (QWidget* w : campos()) EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
        box("OBTER_CONTA_DOC_REFERENCIADO")->click();
        for (QWidget* w : campos()) EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
        DialogService::script({mrNo});
        E->B_Sair->Click();
    });
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
}

// Text fields take their column's size on both backends; a longer value that reaches the field
// anyway stops the save with a message naming the field, and nothing is written.
TEST_P(UsuarioTest, TextFieldsTakeTheirColumnSize) {
    struct Caso { const char* coluna; int tamanho; const char* nome; };
    const Caso casos[] = {{"DESCRICAO", 60, "Descrição"}, {"CODIGO_AJUSTE_DIF_ALIQUOTA", 20, "Código Ajuste DIFAL"},
                          {"REGIME_ESPECIAL", 60, "Regime Especial"}};
    abreLista();
    const QString antes = coluna(6, QStringLiteral("DESCRICAO")).toString();
    altera(6, [&] {
        for (const Caso& c : casos) {
            auto* e = qobject_cast<QLineEdit*>(E->control(S(c.coluna)));
            ASSERT_NE(e, nullptr) << c.coluna;
            EXPECT_EQ(e->maxLength(), c.tamanho) << c.coluna;
        }
        for (const Caso& c : casos) {
            SCOPED_TRACE(c.coluna);
            const QString longo(c.tamanho + 5, u'A');
            campo(c.coluna).setAsString(longo);  // past the control, as a paste into the record would
            DialogService::script({mrOk});
            E->B_Grava->Click();
            EXPECT_TRUE(E->isVisible());
            ASSERT_FALSE(DialogService::shown().isEmpty());
            EXPECT_TRUE(DialogService::shown().last().text.contains(S(c.nome))) << DialogService::shown().last().text.toStdString();
            EXPECT_TRUE(DialogService::shown().last().text.contains(QString::number(c.tamanho)));
            EXPECT_EQ(campo(c.coluna).AsString(), longo);  // the user's value stays
            campo(c.coluna).Clear();
        }
        DialogService::script({mrNo});
        E->B_Sair->Click();
    });
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
    EXPECT_EQ(coluna(6, QStringLiteral("DESCRICAO")).toString(), antes);
}
