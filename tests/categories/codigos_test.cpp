#include "CategoryFixture.h"
#include "lookup/LookupDialogs.h"

namespace {

QString S(const char* s) { return QString::fromUtf8(s); }

const QString kAdvertencia = S(".:: Advertência ::.");

// One code field: where it is, how it is searched, a code that exists and what it fills, a code
// that does not and the box it shows (none when the message is empty).
struct Campo {
    const char* nome;
    std::function<dbctrls::DBEdit*(TF_Categoria_Nota_Entrada_Detalhe*)> edit;
    std::function<SpeedButton*(TF_Categoria_Nota_Entrada_Detalhe*)> botao;
    const char* coluna;
    int variante;       // lookup dialog variant (1 or 2)
    bool f3Sempre;      // F3 opens the lookup even with the button disabled
    const char* codigo; // a code that exists
    std::vector<std::pair<const char*, QVariant>> preenche;  // what the code fills
    const char* inexistente;
    QString mensagem;
    QString titulo;  // empty: the default title
    bool exitNaBusca = true;  // the search runs the exit handler
};

#define EDIT(x) [](TF_Categoria_Nota_Entrada_Detalhe* e) { return e->x; }

std::vector<Campo> campos() {
    return {
        {"TipoMovimentacao", EDIT(DBEdt_CODIGO_TIPO_MOVIMENTACAO), EDIT(Spb_TipoMovimentacao), "CODIGO_TIPO_MOVIMENTACAO", 1, false, "1",
         {{"DESCRICAO_MOVIMENTACAO", S("ENTRADA POR COMPRA")}}, "51", S("Tipo de Movimentação não cadastrada ou não é do tipo Entrada!"), {}},
        {"ContaContabil", EDIT(DBEdt_NUMERO_CONTA_CONTABIL), EDIT(Spb_ContaContabil), "NUMERO_CONTA_CONTABIL", 2, false, "3101",
         {{"DESCRICAO_CONTA_CONTABIL", S("FRETES SOBRE COMPRAS")}}, "987654", S("Conta Contábil 987654 não cadastrada!"), {}},
        {"ObjetoCusto", EDIT(DBEdt_CODIGO_OBJETO_CUSTO), EDIT(Spb_ObjetoCusto), "CODIGO_OBJETO_CUSTO", 2, true, "2",
         {{"DESCRICAO_OBJETO_CUSTO", S("PRODUÇÃO")}}, "987",
         S("Objeto de Custo da Categoria informado não existe, verifique se foi preenchido corretamente!"), {}},
        {"EspecieTitulo", EDIT(DBEdt_CODIGO_ESPECIE), EDIT(Spb_EspecieTitulo), "CODIGO_ESPECIE", 2, true, "FAT",
         {{"DESCRICAO_ESPECIE_TITULO", S("FATURA")}, {"SEQUENCIAL_ESPECIE_TITULO", 5.0}}, "ZZQ",
         S("Espécie Título Inválida ou não Cadastrada no Sistema!"), {}},
        {"EmpenhoFrete", EDIT(DBEdt_EMPENHO_FRETE), EDIT(Spb_EmpenhoFrete), "EMPENHO_FRETE", 2, true, "3101",
         {{"DESCRICAO_EMPENHO_FRETE", S("FRETES SOBRE COMPRAS")}}, "987", S("Empenho não encontrado!"), kAdvertencia},
        {"ObjetoCustoFrete", EDIT(DBEdt_OBJETO_CUSTO_FRETE), EDIT(Spb_ObjetoCustoFrete), "OBJETO_CUSTO_FRETE", 2, false, "4",
         {{"DESCRICAO_OBJ_CUSTO_FRETE", S("LOGÍSTICA E TRANSPORTE")}}, "987", S("\"Objeto de Custo\" não encontrado!"), kAdvertencia, false},
        {"TipoMovCancelamento", EDIT(DBEdt_TIPO_MOVIMENTACAO_CANCELAMENTO), EDIT(Spb_TipoMovCancelamento), "TIPO_MOVIMENTACAO_CANCELAMENTO", 2,
         false, "52", {{"DESCRICAO_TP_MOV_CANCELAMENTO", S("ESTORNO DE ENTRADA")}}, "1",
         S("Tipo de Movimentação não cadastrado ou a operação não está configurada como Saída"), S("Atenção")},
        {"LayoutNotaFiscal", EDIT(DBEdt_ID_LAYOUT_NOTA_FISCAL), EDIT(Spb_LayoutNotaFiscal), "ID_LAYOUT_NOTA_FISCAL", 1, true, "2",
         {{"DESC_LAYOUT_NOTA_FISCAL", S("DANFE PAISAGEM")}}, "99", S("Layout não Encontrado!"), S("Atenção")},
        {"ModeloDocumento", EDIT(DBEdt_CODIGO_MODELO_DOCUMENTO), EDIT(Spb_ModeloDocumento), "CODIGO_MODELO_DOCUMENTO", 1, true, "55",
         {{"DESCRICAO_MODELO_DOCUMENTO", S("Nota Fiscal Eletrônica")}, {"ID_MODELO_DOCUMENTO_EFD", QVariant()}}, "ZZ", S("Modelo Documento ZZ não cadastrado!"), {}},
        {"ModalidadeTransporte", EDIT(DBEdt_CODIGO_MODALIDADE_TRANSPORTE), EDIT(Spb_ModalidadeTransporte), "CODIGO_MODALIDADE_TRANSPORTE", 1,
         true, "1", {{"DESCRICAO_MODALIDADE_TRANSP", S("RODOVIÁRIO")}, {"ID_MODALIDADE_TRANSPORTE", 1.0}}, "99",
         S("Modalidade de Transporte não encontrada!"), {}},
    };
}
#undef EDIT

FormBase* dialogo(int variante) {
    return variante == 1 ? static_cast<FormBase*>(F_PesquisaGlobal.data()) : static_cast<FormBase*>(F_PesquisaGlobal2.data());
}
data::DataSet* consultaDe(int variante) { return variante == 1 ? F_PesquisaGlobal->Query : F_PesquisaGlobal2->Query; }

// Runs `passos` inside the lookup dialog once it is up; cancels it when the steps leave it open.
// Returns whether it opened while `acao` ran.
bool naPesquisa(int variante, const std::function<void()>& acao, const std::function<void(data::DataSet*)>& passos) {
    auto abriu = std::make_shared<bool>(false);
    auto vivo = std::make_shared<bool>(true);
    poll([variante, passos, abriu, vivo] {
        if (!*vivo) return true;
        FormBase* d = dialogo(variante);
        if (!(d && d->isVisible() && d->IsModal())) return false;
        *abriu = true;
        QTest::qWait(10);
        passos(consultaDe(variante));
        if (d->isVisible() && d->ModalResult() == mrNone) d->setModalResult(mrCancel);
        return true;
    });
    acao();
    *vivo = false;
    // the editor is the active window again, as it is for the user once the dialog is gone
    if (QWidget* w = QApplication::activeModalWidget()) {
        w->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
    }
    return *abriu;
}

// Makes the edit reachable: every page that holds it becomes the active one.
// Outer pages first: showing a tab may choose its inner page.
void mostra(QWidget* w) {
    QList<std::pair<PageControl*, QWidget*>> caminho;
    for (QWidget* p = w; p; p = p->parentWidget()) {
        QWidget* stack = p->parentWidget();
        auto* pc = stack ? qobject_cast<PageControl*>(stack->parentWidget()) : nullptr;
        if (pc && pc->indexOf(p) >= 0) caminho.prepend({pc, p});
    }
    for (const auto& [pc, p] : caminho) pc->setActivePage(p);
    EXPECT_TRUE(w->isVisible()) << w->objectName().toStdString();
}

void espera() {
    for (int i = 0; i < 3; ++i) QTest::qWait(5);
}

// Focus moves between the editor's controls only while its window is the active one.
void ativa(QWidget* w) {
    w->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(w));
}

} // namespace

// Each code field: typed and left, typed wrong, searched and cancelled, searched and picked, F3
// with the button enabled and disabled. A new category of a Paraguayan company shows all ten.
TEST_P(CategoryTest, CodeFieldsTypedSearchedAndChecked) {
    host_->execute(QStringLiteral("UPDATE NAVIR.CONFIG_NAVIR SET CODIGO_PAIS_EMPRESA = 5860"), {});
    const QVariant modelo55 = scalar(QStringLiteral("SELECT ID_MODELO_DOCUMENTO_EFD FROM NAVIR_FIS.MODELO_DOCUMENTO_EFD WHERE CODIGO = '55'"));
    ASSERT_FALSE(modelo55.isNull());
    abreLista();
    clica(F->B_Novo, [&] {
        ativa(E);
        box("FRETE")->click();
        box("IMPRIME_NOTA_DEVOLUCAO")->setEnabled(true);
        box("IMPRIME_NOTA_DEVOLUCAO")->click();
        for (Campo c : campos()) {
            SCOPED_TRACE(c.nome);
            for (auto& p : c.preenche)
                if (QString::fromUtf8(p.first) == QLatin1String("ID_MODELO_DOCUMENTO_EFD")) p.second = modelo55;
            dbctrls::DBEdit* edit = c.edit(E);
            SpeedButton* botao = c.botao(E);
            mostra(edit);
            ASSERT_TRUE(edit->isVisible() && edit->isEnabled());
            ASSERT_TRUE(botao->isEnabled());
            auto digita = [&](const QString& texto) {
                edit->setFocus();
                edit->selectAll();
                QTest::keyClick(edit, Qt::Key_Delete);
                QTest::keyClicks(edit, texto);
                E->DBEdt_DESCRICAO->setFocus();  // leaving runs the exit check
                espera();
            };
            auto confere = [&](const char* quando) {
                SCOPED_TRACE(quando);
                for (const auto& p : c.preenche)
                    EXPECT_TRUE(dbctrls::sameValue(campo(p.first).Value(), p.second))
                        << p.first << " = " << campo(p.first).AsString().toStdString();
            };

            // typed and left
            DialogService::script({});
            digita(QString::fromUtf8(c.codigo));
            EXPECT_TRUE(DialogService::shown().isEmpty()) << mensagens().join(u'\n').toStdString();
            EXPECT_EQ(campo(c.coluna).AsString(), QString::fromUtf8(c.codigo));
            confere("digitado");

            // an unknown code: the box, the focus back, the code kept
            DialogService::script({});
            if (!c.mensagem.isEmpty()) DialogService::answer(mrOk);
            digita(QString::fromUtf8(c.inexistente));
            EXPECT_EQ(campo(c.coluna).AsString(), QString::fromUtf8(c.inexistente));
            if (c.mensagem.isEmpty()) {
                EXPECT_TRUE(DialogService::shown().isEmpty()) << mensagens().join(u'\n').toStdString();
                for (const auto& p : c.preenche) EXPECT_TRUE(campo(p.first).IsNull()) << p.first;
            } else {
                ASSERT_EQ(DialogService::shown().size(), 1);
                const ShownDialog& d = DialogService::shown()[0];
                EXPECT_EQ(d.text, c.mensagem);
                EXPECT_EQ(d.icon, DialogIcon::Warning);
                EXPECT_EQ(d.buttons, DialogButtons(DialogButton::Ok));
                if (!c.titulo.isEmpty()) { EXPECT_EQ(d.title, c.titulo); }
                EXPECT_EQ(QApplication::focusWidget(), edit);
            }

            // back to a good code, then a cancelled search changes nothing
            DialogService::script({});
            digita(QString::fromUtf8(c.codigo));
            const bool abriu = naPesquisa(c.variante, [&] { botao->Click(); }, [](data::DataSet* q) { EXPECT_GT(q->RecordCount(), 0); });
            EXPECT_TRUE(abriu);
            EXPECT_EQ(campo(c.coluna).AsString(), QString::fromUtf8(c.codigo));
            confere("cancelada");

            // a search that picks the code, starting from an empty field
            digita(QString());
            EXPECT_TRUE(naPesquisa(c.variante, [&] { botao->Click(); }, [&](data::DataSet* q) {
                q->First();
                while (!q->Eof() && q->Fields(0).AsString() != QString::fromUtf8(c.codigo)) q->Next();
                ASSERT_FALSE(q->Eof()) << "the lookup lists the code";
                if (c.variante == 1) F_PesquisaGlobal->B_OK->Click();
                else F_PesquisaGlobal2->B_OK->Click();
            }));
            EXPECT_EQ(campo(c.coluna).AsString(), QString::fromUtf8(c.codigo));
            confere("escolhida");
            EXPECT_TRUE(DialogService::shown().isEmpty()) << mensagens().join(u'\n').toStdString();

            // F3 clicks the button; with the button disabled only some fields still search
            edit->setFocus();
            EXPECT_TRUE(naPesquisa(c.variante, [&] { QTest::keyClick(edit, Qt::Key_F3); }, [](data::DataSet*) {}));
            botao->setEnabled(false);
            edit->setFocus();
            EXPECT_EQ(naPesquisa(c.variante, [&] { QTest::keyClick(edit, Qt::Key_F3); espera(); }, [](data::DataSet*) {}), c.f3Sempre);
            botao->setEnabled(true);
            EXPECT_EQ(campo(c.coluna).AsString(), QString::fromUtf8(c.codigo));
        }
        foto(E, QStringLiteral("codigos_geral"));
        DialogService::script({mrNo});
        E->B_Sair->Click();
    });
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
}

// Codes typed into the fields reach the database: keys resolved from what was typed.
TEST_P(CategoryTest, TypedCodesAreSaved) {
    abreLista();
    const int antes = categorias();
    double chave = 0;
    clica(F->B_Novo, [&] {
        ativa(E);
        chave = campo("SEQUENCIAL_CATEGORIA_ENTRADA").AsFloat();
        QTest::keyClicks(E->DBEdt_DESCRICAO, QStringLiteral("codigos"));
        E->dbeDescricaoMeioPagamento->setFocus();
        QTest::keyClicks(E->dbeDescricaoMeioPagamento, QStringLiteral("boleto"));
        const std::pair<dbctrls::DBEdit*, const char*> digitados[] = {
            {E->DBEdt_CODIGO_TIPO_MOVIMENTACAO, "3"}, {E->DBEdt_NUMERO_CONTA_CONTABIL, "3102"}, {E->DBEdt_CODIGO_OBJETO_CUSTO, "6"},
            {E->DBEdt_CODIGO_ESPECIE, "dp"}, {E->DBEdt_CODIGO_MODELO_DOCUMENTO, "57"}, {E->DBEdt_CODIGO_MODALIDADE_TRANSPORTE, "4"}};
        for (const auto& d : digitados) {
            mostra(d.first);
            d.first->setFocus();
            QTest::keyClicks(d.first, QString::fromUtf8(d.second));
            E->DBEdt_DESCRICAO->setFocus();
            espera();
        }
        EXPECT_TRUE(DialogService::shown().isEmpty()) << mensagens().join(u'\n').toStdString();
        E->B_Grava->Click();
    });
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
    ASSERT_EQ(categorias(), antes + 1);
    EXPECT_EQ(coluna(chave, QStringLiteral("CODIGO_TIPO_MOVIMENTACAO")).toDouble(), 3.0);
    EXPECT_EQ(coluna(chave, QStringLiteral("CODIGO_CONTA_CONTABIL")).toDouble(), 13.0);  // account 3102
    EXPECT_EQ(coluna(chave, QStringLiteral("CODIGO_OBJETO_CUSTO")).toDouble(), 6.0);
    EXPECT_EQ(coluna(chave, QStringLiteral("SEQUENCIAL_ESPECIE_TITULO")).toDouble(), 1.0);  // DP
    EXPECT_EQ(coluna(chave, QStringLiteral("ID_MODELO_DOCUMENTO_EFD")),
              scalar(QStringLiteral("SELECT ID_MODELO_DOCUMENTO_EFD FROM NAVIR_FIS.MODELO_DOCUMENTO_EFD WHERE CODIGO = '57'")));
    EXPECT_EQ(coluna(chave, QStringLiteral("ID_MODALIDADE_TRANSPORTE")).toDouble(), 4.0);
}

// Text in a numeric code field is refused where it is typed: a clear message, the focus kept,
// nothing in the record; Enter is refused the same way. Quotes and SQL are only text.
TEST_P(CategoryTest, NonNumericCodesAreRefused) {
    abreLista();
    clica(F->B_Novo, [&] {
        ativa(E);
        box("FRETE")->click();
        const QString maliciosos[] = {QStringLiteral("abc"), QStringLiteral("1' OR '1'='1"), QStringLiteral("1; DELETE FROM NAVIR.CONFIG_NAVIR")};
        for (dbctrls::DBEdit* edit : {E->DBEdt_CODIGO_TIPO_MOVIMENTACAO, E->DBEdt_NUMERO_CONTA_CONTABIL, E->DBEdt_CODIGO_OBJETO_CUSTO,
                                      E->DBEdt_EMPENHO_FRETE, E->DBEdt_OBJETO_CUSTO_FRETE, E->DBEdt_CODIGO_MODALIDADE_TRANSPORTE}) {
            SCOPED_TRACE(edit->objectName().toStdString());
            mostra(edit);
            for (const QString& texto : maliciosos) {
                DialogService::script({mrOk});
                edit->setFocus();
                QTest::keyClicks(edit, texto);
                E->DBEdt_DESCRICAO->setFocus();
                espera();
                ASSERT_EQ(DialogService::shown().size(), 1);
                EXPECT_TRUE(DialogService::shown()[0].text.startsWith(S("Código inválido"))) << DialogService::shown()[0].text.toStdString();
                EXPECT_EQ(QApplication::focusWidget(), edit);
                EXPECT_TRUE(campo(edit->DataField().toUtf8().constData()).IsNull());
                DialogService::script({mrOk});
                QTest::keyClick(edit, Qt::Key_Return);
                EXPECT_EQ(DialogService::shown().size(), 1);
                EXPECT_TRUE(campo(edit->DataField().toUtf8().constData()).IsNull());
                edit->selectAll();
                QTest::keyClick(edit, Qt::Key_Delete);
            }
        }
        // text fields take quotes as a code like any other
        DialogService::script({mrOk});
        E->DBEdt_CODIGO_ESPECIE->setFocus();
        QTest::keyClicks(E->DBEdt_CODIGO_ESPECIE, QStringLiteral("X' OR '1'='1"));
        E->DBEdt_DESCRICAO->setFocus();
        espera();
        ASSERT_EQ(DialogService::shown().size(), 1);
        EXPECT_EQ(DialogService::shown()[0].text, S("Espécie Título Inválida ou não Cadastrada no Sistema!"));
        EXPECT_TRUE(campo("SEQUENCIAL_ESPECIE_TITULO").IsNull());
        DialogService::script({mrNo});
        E->B_Sair->Click();
    });
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM NAVIR.CONFIG_NAVIR")).toInt(), 1);
}

// The freight commitment's four checks, each with its box, the code kept and the focus back.
TEST_P(CategoryTest, FreightCommitmentChecks) {
    abreLista();
    const struct {
        const char* codigo;
        QString mensagem;
    } casos[] = {
        {"987", S("Empenho não encontrado!")},
        {"3104", S("Empenho não ativado!")},
        {"3105", S("Empenho deve ser do tipo Financeiro!")},
        {"5101", S("Empenho deve pertencer a um grupo \"Despesas\" ou \"Não Operacionais\"!")},
        {"4101", {}},
    };
    clica(F->B_Novo, [&] {
        ativa(E);
        box("FRETE")->click();
        for (const auto& c : casos) {
            SCOPED_TRACE(c.codigo);
            DialogService::script({});
            if (!c.mensagem.isEmpty()) DialogService::answer(mrOk);
            E->DBEdt_EMPENHO_FRETE->setFocus();
            E->DBEdt_EMPENHO_FRETE->selectAll();
            QTest::keyClicks(E->DBEdt_EMPENHO_FRETE, QString::fromUtf8(c.codigo));
            E->DBEdt_DESCRICAO->setFocus();
            espera();
            EXPECT_EQ(campo("EMPENHO_FRETE").AsString(), QString::fromUtf8(c.codigo));
            if (c.mensagem.isEmpty()) {
                EXPECT_TRUE(DialogService::shown().isEmpty());
                EXPECT_EQ(campo("DESCRICAO_EMPENHO_FRETE").AsString(), QStringLiteral("PERDAS DIVERSAS"));
            } else {
                ASSERT_EQ(DialogService::shown().size(), 1);
                EXPECT_EQ(DialogService::shown()[0].text, c.mensagem);
                EXPECT_EQ(DialogService::shown()[0].title, kAdvertencia);
                EXPECT_EQ(DialogService::shown()[0].icon, DialogIcon::Warning);
                EXPECT_EQ(QApplication::focusWidget(), E->DBEdt_EMPENHO_FRETE);
            }
        }
        // emptied: the description goes
        DialogService::script({});
        E->DBEdt_EMPENHO_FRETE->setFocus();
        E->DBEdt_EMPENHO_FRETE->selectAll();
        QTest::keyClick(E->DBEdt_EMPENHO_FRETE, Qt::Key_Delete);
        E->DBEdt_DESCRICAO->setFocus();
        espera();
        EXPECT_TRUE(campo("EMPENHO_FRETE").IsNull());
        EXPECT_TRUE(campo("DESCRICAO_EMPENHO_FRETE").AsString().isEmpty());
        // an inactive freight cost object
        DialogService::script({mrOk});
        E->DBEdt_OBJETO_CUSTO_FRETE->setFocus();
        QTest::keyClicks(E->DBEdt_OBJETO_CUSTO_FRETE, QStringLiteral("5"));
        E->DBEdt_DESCRICAO->setFocus();
        espera();
        ASSERT_EQ(DialogService::shown().size(), 1);
        EXPECT_EQ(DialogService::shown()[0].text, S("\"Objeto de Custo\" não ativado!"));
        EXPECT_EQ(QApplication::focusWidget(), E->DBEdt_OBJETO_CUSTO_FRETE);
        DialogService::script({mrNo});
        E->B_Sair->Click();
    });
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
}

// Under a unified chart the commitment is an account: its cost centre decides whether a freight
// cost object may be given, and its linked cost objects are the only ones offered.
TEST_P(CategoryTest, UnifiedChartDrivesTheFreightCostObject) {
    host_->execute(QStringLiteral("UPDATE NAVIR.CONFIG_NAVIR SET PLANO_CONTAS_UNIFICADO = 1"), {});
    abreLista();
    clica(F->B_Novo, [&] {
        ativa(E);
        box("FRETE")->click();
        auto empenho = [&](const char* codigo) {
            E->DBEdt_EMPENHO_FRETE->setFocus();
            E->DBEdt_EMPENHO_FRETE->selectAll();
            QTest::keyClicks(E->DBEdt_EMPENHO_FRETE, QString::fromUtf8(codigo));
            E->DBEdt_DESCRICAO->setFocus();
            espera();
        };
        auto oferecidos = [&] {
            QStringList l;
            naPesquisa(2, [&] { E->Spb_ObjetoCustoFrete->Click(); }, [&](data::DataSet* q) {
                for (q->First(); !q->Eof(); q->Next()) l << q->Fields(0).AsString();
            });
            return l;
        };
        // the commitment search offers leaf accounts only: 31 has children
        QStringList empenhos;
        naPesquisa(2, [&] { E->Spb_EmpenhoFrete->Click(); }, [&](data::DataSet* q) {
            for (q->First(); !q->Eof(); q->Next()) empenhos << q->Fields(0).AsString();
            q->First();
            EXPECT_GT(F_PesquisaGlobal2->DBGrid1->model()->rowCount(), 0);
            foto(F_PesquisaGlobal2, QStringLiteral("codigos_pesquisa_empenho"));
        });
        EXPECT_TRUE(empenhos.contains(QStringLiteral("3101")));
        EXPECT_FALSE(empenhos.contains(QStringLiteral("31")));

        // 3101 has a cost centre and two linked cost objects: only those are offered
        empenho("3101");
        EXPECT_TRUE(E->Spb_ObjetoCustoFrete->isEnabled());
        EXPECT_FALSE(E->DBEdt_OBJETO_CUSTO_FRETE->isReadOnly());
        EXPECT_EQ(oferecidos(), (QStringList{"4", "6"}));
        // pick one, then a commitment without cost centre clears it and locks the field
        naPesquisa(2, [&] { E->Spb_ObjetoCustoFrete->Click(); }, [&](data::DataSet* q) {
            q->First();
            F_PesquisaGlobal2->B_OK->Click();
        });
        EXPECT_EQ(campo("OBJETO_CUSTO_FRETE").AsFloat(), 4.0);
        EXPECT_EQ(campo("DESCRICAO_OBJ_CUSTO_FRETE").AsString(), S("LOGÍSTICA E TRANSPORTE"));
        empenho("4101");
        EXPECT_TRUE(DialogService::shown().isEmpty()) << mensagens().join(u'\n').toStdString();
        EXPECT_TRUE(campo("OBJETO_CUSTO_FRETE").IsNull());
        EXPECT_TRUE(campo("DESCRICAO_OBJ_CUSTO_FRETE").IsNull());
        EXPECT_FALSE(E->Spb_ObjetoCustoFrete->isEnabled());
        EXPECT_TRUE(E->DBEdt_OBJETO_CUSTO_FRETE->isReadOnly());
        EXPECT_EQ(scalar(QStringLiteral("SELECT MIN(NUMERO) FROM NAVIR.CLAUSULA_IN WHERE CHAVE = 0")).toInt(), 19);
        // F3 in the locked field does nothing
        E->DBEdt_OBJETO_CUSTO_FRETE->setFocus();
        EXPECT_FALSE(naPesquisa(2, [&] { QTest::keyClick(E->DBEdt_OBJETO_CUSTO_FRETE, Qt::Key_F3); espera(); }, [](data::DataSet*) {}));
        // 3103: an active and an inactive linked object, only the active one offered
        empenho("3103");
        EXPECT_EQ(oferecidos(), (QStringList{"3"}));
        // 3106: a cost centre and no linked object, every active one offered
        empenho("3106");
        EXPECT_TRUE(E->Spb_ObjetoCustoFrete->isEnabled());
        EXPECT_EQ(oferecidos(), (QStringList{"1", "2", "3", "4", "6"}));
        foto(E, QStringLiteral("codigos_plano_unificado"));
        DialogService::script({mrNo});
        E->B_Sair->Click();
    });
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
}

// The save's checks of the freight account under a unified chart, reached through the fields: a
// cost object typed that the account does not link is refused and nothing is written; a linked
// one is saved.
TEST_P(CategoryTest, UnifiedChartSaveChecksTypedFreightCodes) {
    host_->execute(QStringLiteral("UPDATE NAVIR.CONFIG_NAVIR SET PLANO_CONTAS_UNIFICADO = 1"), {});
    abreLista();
    const int antes = categorias();
    double chave = 0;
    clica(F->B_Novo, [&] {
        ativa(E);
        chave = campo("SEQUENCIAL_CATEGORIA_ENTRADA").AsFloat();
        QTest::keyClicks(E->DBEdt_DESCRICAO, QStringLiteral("frete unificado"));
        E->dbeDescricaoMeioPagamento->setFocus();
        QTest::keyClicks(E->dbeDescricaoMeioPagamento, QStringLiteral("boleto"));
        box("FRETE")->click();
        auto digita = [&](dbctrls::DBEdit* edit, const char* texto) {
            edit->setFocus();
            edit->selectAll();
            QTest::keyClicks(edit, QString::fromUtf8(texto));
            E->DBEdt_DESCRICAO->setFocus();
            espera();
        };
        digita(E->DBEdt_EMPENHO_FRETE, "3101");
        digita(E->DBEdt_OBJETO_CUSTO_FRETE, "1");  // active, but not linked to account 3101
        EXPECT_TRUE(DialogService::shown().isEmpty()) << mensagens().join(u'\n').toStdString();
        DialogService::script({mrOk});
        E->B_Grava->Click();
        ASSERT_TRUE(E->isVisible());
        ASSERT_EQ(DialogService::shown().size(), 1);
        EXPECT_EQ(DialogService::shown()[0].text, S("Objeto de Custo do Frete não permitido para esta Conta Contábil! Verificar Tabela de Rateio! "));
        EXPECT_EQ(categorias(), antes);
        ativa(E);
        DialogService::script({});
        digita(E->DBEdt_OBJETO_CUSTO_FRETE, "6");
        EXPECT_EQ(campo("DESCRICAO_OBJ_CUSTO_FRETE").AsString(), S("FROTA PRÓPRIA"));
        E->B_Grava->Click();
    });
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
    ASSERT_EQ(categorias(), antes + 1);
    EXPECT_EQ(coluna(chave, QStringLiteral("EMPENHO_FRETE")).toDouble(), 3101.0);
    EXPECT_EQ(coluna(chave, QStringLiteral("OBJETO_CUSTO_FRETE")).toDouble(), 6.0);
}

// Text left in a numeric code field when saving: the save is refused with a Portuguese message
// and nothing is written.
TEST_P(CategoryTest, SaveWithTextInANumericCodeIsRefused) {
    abreLista();
    const int antes = categorias();
    clica(F->B_Novo, [&] {
        ativa(E);
        QTest::keyClicks(E->DBEdt_DESCRICAO, QStringLiteral("texto no codigo"));
        E->DBEdt_CODIGO_OBJETO_CUSTO->setFocus();
        QTest::keyClicks(E->DBEdt_CODIGO_OBJETO_CUSTO, QStringLiteral("abc"));
        E->B_Grava->Click();
        EXPECT_TRUE(E->isVisible());
        EXPECT_EQ(E->DBEdt_CODIGO_OBJETO_CUSTO->text(), QStringLiteral("abc"));  // what was typed stays on screen
        DialogService::script({mrNo});
        E->B_Sair->Click();
    });
    ASSERT_EQ(errors_.size(), 1);
    EXPECT_TRUE(errors_[0].contains(S("não é um número válido"))) << errors_[0].toStdString();
    EXPECT_EQ(categorias(), antes);
}
