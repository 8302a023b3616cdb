#include "CategoryFixture.h"
#include "categories/U_AdicionaDEPARA.h"
#include "ui/MenuItem.h"
#include "ui/PopupMenu.h"
#include "lookup/C_PesquisaGlobal5.h"
#include <QLineEdit>

namespace {

QString S(const char* s) { return QString::fromUtf8(s); }

// One FROM-TO list: where it lives on screen and in the database, and codes to play with.
struct Lista {
    const char* tipo;
    const char* sufixo;   // of its buttons
    const char* exclui;   // its delete button
    const char* tabela;
    const char* de;
    const char* para;
    const char* chave;
    const char* novoDe;   // a FROM code category 1 does not translate yet
    const char* novoPara;
    const char* outroPara;
    const char* repetido; // a FROM code category 1 translates already, as another user might type it
};

const Lista kListas[] = {
    {"CFOP", "NatOp", "b_Exclui_NatOp", "NAVIR_MAT.DEPARA_NATUREZA_OPERACAO", "CODIGO_NATUREZA_OPERACAO_DE", "CODIGO_NATUREZA_OPERACAO_PARA",
     "ID_DEPARA_NATUREZA_OPERACAO", "5101", "1101", "1102", " 5102"},
    {"CST ICMS", "CstIcms", "b_Exclui_CstIcms", "NAVIR_MAT.DEPARA_SITUACAO_TRIBUTARIA", "CODIGO_ST_DE", "CODIGO_ST_PARA", "ID_DEPARA_ST",
     "20", "90", "60", "10 "},
    {"CST IPI", "CstIpi", "b_Exclui_CstIpi", "NAVIR_MAT.DEPARA_SITUACAO_TRIBUTARIA_IPI", "CODIGO_SITUACAO_IPI_DE",
     "CODIGO_SITUACAO_IPI_PARA", "ID_DEPARA_ST_IPI", "51", "01", "02", "50"},
    {"CST PIS/COFINS", "CstPisCofins", "b_exclui_CstPisCofins", "NAVIR_MAT.DEPARA_ST_PIS_COFINS", "CODIGO_ST_PIS_COFINS_DE",
     "CODIGO_ST_PIS_COFINS_PARA", "ID_DEPARA_ST_PIS_COFINS", "2", "51", "52", "1"},
    // FROM and TO here are the CSTs (a row without classifications); the credit comes from the CST table
    {"CST IBS/CBS", "IbsCbs", "b_Exclui_IbsCbs", "NAVIR_MAT.DEPARA_IBS_CBS", "CODIGO_CST_DE", "CODIGO_CST_PARA", "ID_DEPARA_IBS_CBS",
     "400", "400", "410", "000 "},
};
constexpr int kNumListas = int(sizeof(kListas) / sizeof(kListas[0]));

} // namespace

// Drives the FROM-TO lists of category 1 (demo data) through the editor and the code-mapping dialog.
class DeParaTest : public CategoryTest {
protected:
    // Runs `body` once the code-mapping dialog is up (modal inside the modal editor), then closes
    // it if the body left it open.
    void noDialogo(std::function<void(TF_AdicionaDEPARA*)> body) {
        auto done = std::make_shared<bool>(false);
        poll([body, done] {
            TF_AdicionaDEPARA* d = F_AdicionaDEPARA;
            if (!(d && d->isVisible() && d->IsModal())) return false;
            body(d);
            *done = true;
            if (F_AdicionaDEPARA == d && d->isVisible()) d->setModalResult(mrCancel);
            return true;
        });
        QTimer::singleShot(20000, [done] {
            if (!*done && F_AdicionaDEPARA && F_AdicionaDEPARA->isVisible()) F_AdicionaDEPARA->setModalResult(mrCancel);
        });
    }
    SpeedButton* botao(const QString& nome) const { return E->findChild<SpeedButton*>(nome); }
    void abreCategoria1() {
        abreLista();
        ASSERT_TRUE(Q()->Locate(QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA"), {1.0}));
    }
    int linhas(const Lista& l, const QString& onde) {
        return scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(S(l.tabela), onde)).toInt();
    }
    // Rows of category `cat` translating FROM code `de` (compared as a number where the code is one).
    QString paraDe(const Lista& l, double cat, const QString& de) {
        const bool numero = QLatin1String(l.tipo) == QLatin1String("CFOP") || QLatin1String(l.tipo) == QLatin1String("CST PIS/COFINS");
        const QString cond = numero ? QStringLiteral("TO_NUMBER(%1) = %2").arg(S(l.de), de) : QStringLiteral("%1 = '%2'").arg(S(l.de), de);
        return scalar(QStringLiteral("SELECT MAX(%1) FROM %2 WHERE SEQUENCIAL_CATEGORIA_ENTRADA = %3 AND %4")
                          .arg(S(l.para), S(l.tabela))
                          .arg(cat)
                          .arg(cond))
            .toString()
            .trimmed();
    }
    static void digita(TF_AdicionaDEPARA* d, const QString& de, const QString& para) {
        d->edt_CodigoDE->setText(de);
        d->edt_CodigoPara->setText(para);
    }
    QString erros() const { return errors_.join(u'\n'); }
};

INSTANTIATE_TEST_SUITE_P(Backends, DeParaTest, ::testing::ValuesIn(testdb::backends()), testdb::paramName);

// Each list through add, modify and delete (No first, then Yes), with the database checked after each.
TEST_P(DeParaTest, EachListAddsModifiesAndDeletesThroughTheDialog) {
    abreCategoria1();
    const int categoriasAntes = categorias();
    clica(F->B_Altera, [&] {
        for (const Lista& l : kListas) {
            SCOPED_TRACE(l.tipo);
            data::DataSet* q = E->listaDePara(S(l.tipo));
            ASSERT_TRUE(q && q->Active());
            const int listadas = q->RecordCount();
            // add
            noDialogo([&](TF_AdicionaDEPARA* d) {
                EXPECT_EQ(d->windowTitle(), QStringLiteral("Adicionar DE PARA ") + S(l.tipo));
                EXPECT_EQ(d->MainTable, q);
                EXPECT_EQ(q->State(), data::DataSetState::Insert);
                digita(d, S(l.novoDe), S(l.novoPara));
                d->B_Grava->Click();
            });
            botao(QStringLiteral("b_Adiciona_") + S(l.sufixo))->Click();
            EXPECT_EQ(F_AdicionaDEPARA, nullptr);  // the dialog went with its closing
            EXPECT_EQ(paraDe(l, 1, S(l.novoDe)).toDouble(), S(l.novoPara).toDouble());
            EXPECT_EQ(q->RecordCount(), listadas + 1);  // the list was read again
            // modify: the dialog opens with the row's codes and their descriptions
            ASSERT_TRUE(q->Locate(S(l.de), {QVariant(QLatin1String(l.tipo) == QLatin1String("CFOP") ? QVariant(S(l.novoDe).toDouble())
                                                                                                   : QVariant(S(l.novoDe)))}));
            noDialogo([&](TF_AdicionaDEPARA* d) {
                EXPECT_EQ(d->edt_CodigoDE->text(), S(l.novoDe));
                EXPECT_EQ(d->edt_CodigoPara->text(), S(l.novoPara));
                EXPECT_FALSE(d->txt_DescricaoDE->text().isEmpty());
                EXPECT_FALSE(d->txt_DescricaoPARA->text().isEmpty());
                EXPECT_EQ(q->State(), data::DataSetState::Edit);
                d->edt_CodigoPara->setText(S(l.outroPara));
                d->B_Grava->Click();
            });
            botao(QStringLiteral("b_Modifica_") + S(l.sufixo))->Click();
            EXPECT_EQ(paraDe(l, 1, S(l.novoDe)).toDouble(), S(l.outroPara).toDouble());
            // delete: No keeps the row, Yes removes it
            ASSERT_TRUE(q->Locate(S(l.de), {QVariant(QLatin1String(l.tipo) == QLatin1String("CFOP") ? QVariant(S(l.novoDe).toDouble())
                                                                                                   : QVariant(S(l.novoDe)))}));
            DialogService::script({mrNo});
            botao(S(l.exclui))->Click();
            EXPECT_EQ(mensagens().value(mensagens().size() - 1), QStringLiteral("Deseja excluir registro?"));
            EXPECT_FALSE(paraDe(l, 1, S(l.novoDe)).isEmpty());
            DialogService::script({mrYes});
            botao(S(l.exclui))->Click();
            EXPECT_TRUE(paraDe(l, 1, S(l.novoDe)).isEmpty());
            EXPECT_EQ(q->RecordCount(), listadas);
            EXPECT_EQ(F_AdicionaDEPARA, nullptr);
        }
        DialogService::script({mrNo});
        E->B_Sair->Click();
    });
    EXPECT_TRUE(errors_.isEmpty()) << erros().toStdString();
    EXPECT_EQ(categorias(), categoriasAntes);
}

// The modify action checks the pre-filled codes FROM first, except in the PIS/COFINS list (TO first).
TEST_P(DeParaTest, ModifyChecksThePrefilledCodesInTheListsOrder) {
    abreCategoria1();
    clica(F->B_Altera, [&] {
        for (const Lista& l : kListas) {
            SCOPED_TRACE(l.tipo);
            data::DataSet* q = E->listaDePara(S(l.tipo));
            ASSERT_FALSE(q->IsEmpty());
            q->First();
            F_AdicionaDEPARA = TF_AdicionaDEPARA::create(S(l.tipo));
            QStringList ordem;
            for (data::DataSource* s : F_AdicionaDEPARA->findChildren<data::DataSource*>()) {
                data::DataSet* ds = s->dataSet();
                ds->AfterOpen = [&ordem, ds](data::DataSet&) { ordem << (ds->objectName().endsWith(QLatin1String("Para")) ? "PARA" : "DE"); };
            }
            noDialogo([&](TF_AdicionaDEPARA* d) {
                EXPECT_EQ(d->edt_CodigoDE->text().trimmed(), q->FieldByName(S(l.de)).AsString().trimmed());
                d->B_Sair->Click();  // never asks
            });
            botao(QStringLiteral("b_Modifica_") + S(l.sufixo))->Click();
            const QStringList esperada = QLatin1String(l.tipo) == QLatin1String("CST PIS/COFINS") ? QStringList{"PARA", "DE"} : QStringList{"DE", "PARA"};
            EXPECT_EQ(ordem, esperada);
        }
        DialogService::script({mrNo});
        E->B_Sair->Click();
    });
    EXPECT_TRUE(DialogService::shown().size() <= 1);  // only the editor's own question, if any
    EXPECT_TRUE(errors_.isEmpty()) << erros().toStdString();
}

// Empty codes are refused by the list with its message; the dialog stays open with what was typed,
// and nothing is written.
TEST_P(DeParaTest, EmptyCodesAreRefusedAndTheDialogStaysOpen) {
    abreCategoria1();
    const Lista& l = kListas[1];
    const int antes = linhas(l, QStringLiteral("1 = 1"));
    clica(F->B_Altera, [&] {
        noDialogo([&](TF_AdicionaDEPARA* d) {
            struct C { const char* de; const char* para; const char* mensagem; };
            const C casos[] = {{"", "90", "Código DE deve ser informado."}, {"20", "  ", "Código PARA deve ser informado."}};
            for (const C& c : casos) {
                DialogService::reset();
                DialogService::script({mrOk});
                digita(d, S(c.de), S(c.para));
                d->B_Grava->Click();
                EXPECT_TRUE(d->isVisible());
                EXPECT_EQ(mensagens(), QStringList{S(c.mensagem)});
                EXPECT_EQ(DialogService::shown().value(0).title, S(".:: Informação ::."));
                EXPECT_EQ(d->edt_CodigoDE->text(), S(c.de));
                EXPECT_EQ(d->edt_CodigoPara->text(), S(c.para));
            }
            DialogService::reset();
            DialogService::script({mrOk});
            digita(d, S(""), S("90"));
            d->B_Novo->Click();  // "&Novo" refuses as well and keeps the codes
            EXPECT_EQ(d->edt_CodigoPara->text(), QStringLiteral("90"));
            d->B_Sair->Click();
        });
        botao(QStringLiteral("b_Adiciona_CstIcms"))->Click();
        DialogService::script({mrNo});
        E->B_Sair->Click();
    });
    EXPECT_EQ(linhas(l, QStringLiteral("1 = 1")), antes);
    EXPECT_TRUE(errors_.isEmpty()) << erros().toStdString();
}

// A FROM code may be translated only once per list: a second row is refused (PIS/COFINS compared
// as numbers, texts trimmed), the dialog keeps the codes; a row stored twice before can still change.
TEST_P(DeParaTest, SecondTranslationOfAFromCodeIsRefused) {
    abreCategoria1();
    clica(F->B_Altera, [&] {
        for (const Lista& l : kListas) {
            SCOPED_TRACE(l.tipo);
            const QString chaveCond = QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA = 1");
            const int antes = linhas(l, chaveCond);
            noDialogo([&](TF_AdicionaDEPARA* d) {
                DialogService::reset();
                DialogService::script({mrOk});
                digita(d, S(l.repetido), S(l.novoPara));
                d->B_Grava->Click();
                EXPECT_TRUE(d->isVisible());
                ASSERT_EQ(DialogService::shown().size(), 1);
                EXPECT_TRUE(mensagens().value(0).contains(S("já tem um código PARA"))) << mensagens().value(0).toStdString();
                EXPECT_EQ(d->edt_CodigoDE->text(), S(l.repetido));
                EXPECT_EQ(d->edt_CodigoPara->text(), S(l.novoPara));
                d->B_Sair->Click();
            });
            botao(QStringLiteral("b_Adiciona_") + S(l.sufixo))->Click();
            EXPECT_EQ(linhas(l, chaveCond), antes);
        }
        DialogService::script({mrNo});
        E->B_Sair->Click();
    });
    EXPECT_TRUE(errors_.isEmpty()) << erros().toStdString();

    // rows already stored twice stay listed and can change their TO code
    host_->execute(QStringLiteral("INSERT INTO NAVIR_MAT.DEPARA_NATUREZA_OPERACAO VALUES (900, 1, 5102, 2102)"), {});
    DialogService::reset();
    DialogService::script({});
    clica(F->B_Altera, [&] {
        data::DataSet* q = E->q_NatOperacao;
        ASSERT_TRUE(q->Locate(QStringLiteral("ID_DEPARA_NATUREZA_OPERACAO"), {900.0}));
        noDialogo([&](TF_AdicionaDEPARA* d) {
            d->edt_CodigoPara->setText(QStringLiteral("1101"));
            d->B_Grava->Click();
        });
        E->b_Modifica_NatOp->Click();
        DialogService::script({mrNo});
        E->B_Sair->Click();
    });
    EXPECT_TRUE(errors_.isEmpty()) << erros().toStdString();
    EXPECT_EQ(scalar(QStringLiteral("SELECT CODIGO_NATUREZA_OPERACAO_PARA FROM NAVIR_MAT.DEPARA_NATUREZA_OPERACAO WHERE ID_DEPARA_NATUREZA_OPERACAO = 900")).toDouble(), 1101.0);
}

// "&Novo" saves, clears both fields and descriptions, and the next row goes in at once; each row gets
// its own key from the sequence and the category's key. On a never-saved category the category is
// stored first.
TEST_P(DeParaTest, TwoAdditionsThroughNovoOnANewCategory) {
    abreLista();
    const int antes = categorias();
    double chave = 0;
    clica(F->B_Novo, [&] {
        chave = campo("SEQUENCIAL_CATEGORIA_ENTRADA").AsFloat();
        E->DBEdt_DESCRICAO->setFocus();
        QTest::keyClicks(E->DBEdt_DESCRICAO, QStringLiteral("importa xml"));
        E->dbeDescricaoMeioPagamento->setFocus();
        QTest::keyClicks(E->dbeDescricaoMeioPagamento, QStringLiteral("boleto"));
        E->PageControl1->setActivePage(E->TabSheet4);
        noDialogo([&](TF_AdicionaDEPARA* d) {
            EXPECT_EQ(categorias(), antes + 1);  // stored before the first row
            digita(d, QStringLiteral("01"), QStringLiteral("50"));
            d->B_Novo->Click();
            EXPECT_TRUE(d->isVisible());
            EXPECT_TRUE(d->edt_CodigoDE->text().isEmpty());
            EXPECT_TRUE(d->edt_CodigoPara->text().isEmpty());
            EXPECT_TRUE(d->txt_DescricaoDE->text().isEmpty());
            EXPECT_TRUE(d->txt_DescricaoPARA->text().isEmpty());
            EXPECT_EQ(d->MainTable->State(), data::DataSetState::Insert);
            digita(d, QStringLiteral(" 6 "), QStringLiteral("73"));
            d->edt_CodigoDEExit();
            d->edt_CodigoParaExit();
            EXPECT_FALSE(d->txt_DescricaoDE->text().isEmpty());
            EXPECT_FALSE(d->txt_DescricaoPARA->text().isEmpty());
            QTest::qWait(20);
            foto(d, QStringLiteral("depara_dialogo"));
            d->B_Grava->Click();
        });
        E->b_Adiciona_CstPisCofins->Click();
        EXPECT_EQ(Q()->State(), data::DataSetState::Edit);
        EXPECT_EQ(E->q_CstPisCofins->RecordCount(), 2);
        E->PgC_ImportacaoXML->setActivePage(E->grd_CstPisCofins->parentWidget());
        // the grid shows its rows from the event loop: wait for them, not for a fixed time
        EXPECT_TRUE(QTest::qWaitFor([&] { return E->grd_CstPisCofins->model()->rowCount() == 2; }, 10000))
            << E->grd_CstPisCofins->model()->rowCount();
        foto(E, QStringLiteral("depara_aba"));
        E->B_Grava->Click();
    });
    EXPECT_TRUE(errors_.isEmpty()) << erros().toStdString();
    const Lista& l = kListas[3];
    EXPECT_EQ(linhas(l, QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA = %1").arg(chave)), 2);
    EXPECT_EQ(paraDe(l, chave, QStringLiteral("1")), QStringLiteral("50"));
    EXPECT_EQ(paraDe(l, chave, QStringLiteral("6")), QStringLiteral("73"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(DISTINCT ID_DEPARA_ST_PIS_COFINS) FROM NAVIR_MAT.DEPARA_ST_PIS_COFINS WHERE "
                                    "SEQUENCIAL_CATEGORIA_ENTRADA = %1 AND ID_DEPARA_ST_PIS_COFINS >= 1000").arg(chave)).toInt(), 2);
    // stored trimmed
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM NAVIR_MAT.DEPARA_ST_PIS_COFINS WHERE SEQUENCIAL_CATEGORIA_ENTRADA = %1 AND "
                                    "CODIGO_ST_PIS_COFINS_DE = '6'").arg(chave)).toInt(), 1);
}

// The PIS/COFINS list matches its codes as numbers ("01", "6", " 70" all listed) on both backends;
// a row whose code left its code table is no longer listed but stays stored.
TEST_P(DeParaTest, PisCofinsListComparesCodesAsNumbers) {
    abreCategoria1();
    clica(F->B_Altera, [&] {
        EXPECT_EQ(E->q_CstPisCofins->RecordCount(), 3);
        EXPECT_EQ(E->grd_CstPisCofins->Columns().size(), 4u);
        QStringList titulos;
        for (const grid::Column& c : E->grd_CstPisCofins->Columns()) titulos << c.Title;
        EXPECT_EQ(titulos, (QStringList{"DE", S("Descrição"), "PARA", S("Descrição")}));
        E->B_Sair->Click();
    });
    host_->execute(QStringLiteral("DELETE FROM NAVIR_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS WHERE CODIGO_SITUACAO_PIS_COFINS = 73"), {});
    clica(F->B_Altera, [&] {
        EXPECT_EQ(E->q_CstPisCofins->RecordCount(), 2);
        E->B_Sair->Click();
    });
    EXPECT_EQ(linhas(kListas[3], QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA = 1")), 3);
    EXPECT_TRUE(errors_.isEmpty()) << erros().toStdString();
}

// A category only viewed, and an empty list, do nothing: no dialog, no box, no change.
TEST_P(DeParaTest, ViewOnlyAndEmptyListsDoNothing) {
    abreCategoria1();
    const Lista& l = kListas[0];
    const int antes = linhas(l, QStringLiteral("1 = 1"));
    noEditor([&] {
        EXPECT_EQ(Q()->State(), data::DataSetState::Browse);
        ASSERT_FALSE(E->q_NatOperacao->IsEmpty());
        for (const char* b : {"b_Adiciona_NatOp", "b_Modifica_NatOp", "b_Exclui_NatOp"}) {
            botao(S(b))->Click();
            EXPECT_EQ(F_AdicionaDEPARA, nullptr) << b;
        }
        E->B_Sair->Click();
    });
    data::DataSet* q = Q();
    E->ConsultaRegistro(q);
    EXPECT_EQ(linhas(l, QStringLiteral("1 = 1")), antes);
    EXPECT_TRUE(DialogService::shown().isEmpty());

    // category 2 translates no CST IPI code
    ASSERT_TRUE(Q()->Locate(QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA"), {2.0}));
    clica(F->B_Altera, [&] {
        ASSERT_TRUE(E->q_CSTIPI->IsEmpty());
        E->b_Modifica_CstIpi->Click();
        E->b_Exclui_CstIpi->Click();
        EXPECT_EQ(F_AdicionaDEPARA, nullptr);
        E->B_Sair->Click();
    });
    EXPECT_TRUE(DialogService::shown().isEmpty());
    EXPECT_TRUE(errors_.isEmpty()) << erros().toStdString();
}

// Hostile text in the code fields changes no statement: it is refused with the kind's message, or
// (letters in a CFOP) reaches the error dialog as a conversion error; nothing is written.
TEST_P(DeParaTest, HostileCodesWriteNothing) {
    abreCategoria1();
    int antes[kNumListas];
    for (int i = 0; i < kNumListas; ++i) antes[i] = linhas(kListas[i], QStringLiteral("1 = 1"));
    const int categoriasAntes = categorias();
    struct C { int lista; const char* de; bool conversao; };
    const C casos[] = {
        {0, "51a2", true},
        {0, "5102; DELETE FROM NAVIR_MAT.DEPARA_NATUREZA_OPERACAO", true},
        {1, "00' OR '1'='1", false},
        {1, "00 --", false},
        {2, "50'); DELETE FROM NAVIR_MAT.CATEGORIA_NOTA_ENTRADA; --", false},
        {3, "1 OR 1=1", false},
        {3, "/* 1 */", false},
        {4, "000' OR '1'='1", false},
        {4, "00; DROP TABLE NAVIR_MAT.DEPARA_IBS_CBS", false},
    };
    clica(F->B_Altera, [&] {
        for (const C& c : casos) {
            SCOPED_TRACE(c.de);
            const Lista& l = kListas[c.lista];
            errors_.clear();
            noDialogo([&](TF_AdicionaDEPARA* d) {
                DialogService::reset();
                DialogService::script(c.conversao ? std::initializer_list<DialogAnswer>{} : std::initializer_list<DialogAnswer>{mrOk});
                digita(d, S(c.de), S(l.novoPara));
                d->B_Grava->Click();
                EXPECT_TRUE(d->isVisible());
                EXPECT_EQ(d->edt_CodigoDE->text(), S(c.de));
                if (c.conversao) {
                    ASSERT_EQ(errors_.size(), 1);
                    EXPECT_TRUE(errors_[0].contains(S("não é um valor numérico válido"))) << errors_[0].toStdString();
                } else {
                    ASSERT_EQ(DialogService::shown().size(), 1);
                    EXPECT_TRUE(mensagens().value(0).contains(S("não cadastrad"))) << mensagens().value(0).toStdString();
                    // a code not in its table is a warning, like the editor's own code fields
                    EXPECT_EQ(DialogService::shown()[0].icon, DialogIcon::Warning);
                    EXPECT_EQ(DialogService::shown()[0].title, S(".:: Advertência ::."));
                    EXPECT_TRUE(errors_.isEmpty()) << erros().toStdString();
                }
                d->B_Sair->Click();
            });
            botao(QStringLiteral("b_Adiciona_") + S(l.sufixo))->Click();
        }
        DialogService::script({mrNo});
        E->B_Sair->Click();
    });
    for (int i = 0; i < kNumListas; ++i) EXPECT_EQ(linhas(kListas[i], QStringLiteral("1 = 1")), antes[i]) << kListas[i].tipo;
    EXPECT_EQ(categorias(), categoriasAntes);
}

// The menus of the grids: captions and shortcuts ("Esclui" on the CFOP one), Ctrl+Del, Ins and Enter
// on a grid, and the double click.
TEST_P(DeParaTest, MenusShortcutsAndDoubleClick) {
    abreCategoria1();
    clica(F->B_Altera, [&] {
        struct M { PopupMenu* menu; const char* exclui; };
        const M menus[] = {{E->Pop_NaturezaOperacao, "Esclui"}, {E->Pop_CstIcms, "Exclui"}, {E->Pop_CstIpi, "Exclui"},
                           {E->Pop_CstPisCofins, "Exclui"}, {E->Pop_IbsCbs, "Exclui"}};
        for (const M& m : menus) {
            ASSERT_TRUE(m.menu);
            QStringList captions, keys;
            for (MenuItem* i : m.menu->items()) {
                captions << i->text();
                keys << i->shortcut().toString();
            }
            EXPECT_EQ(captions, (QStringList{"Adiciona", "Modifica", S(m.exclui)})) << m.menu->objectName().toStdString();
            EXPECT_EQ(keys, (QStringList{"Ins", "Return", "Ctrl+Del"}));
        }
        E->PageControl1->setActivePage(E->TabSheet4);
        E->PgC_ImportacaoXML->setActivePage(E->grd_NatOperacao->parentWidget());
        grid::DBGrid* g = E->grd_NatOperacao;
        data::DataSet* q = E->q_NatOperacao;
        QTest::qWait(10);
        EXPECT_EQ(g->model()->rowCount(), 3);  // 9999 is no CFOP: its row is not listed
        foto(E, QStringLiteral("depara_aba_cfop"));
        g->setFocus();
        QTest::qWait(10);
        // Enter and the double click open the row in the dialog
        for (int vez = 0; vez < 2; ++vez) {
            bool aberto = false;
            noDialogo([&](TF_AdicionaDEPARA* d) {
                aberto = true;
                EXPECT_EQ(d->edt_CodigoDE->text(), q->FieldByName(QStringLiteral("CODIGO_NATUREZA_OPERACAO_DE")).AsString());
                d->B_Sair->Click();
            });
            if (vez == 0) {
                QTest::keyClick(g, Qt::Key_Return);
            } else {
                const QRect r = g->visualRect(g->model()->index(0, 0));
                QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, r.center());
            }
            QTest::qWait(10);
            EXPECT_TRUE(aberto) << vez;
            if (!aberto) F_AdicionaDEPARA = nullptr;
        }
        // Ctrl+Del deletes through "Esclui", after asking
        q->First();
        const double id = q->FieldByName(QStringLiteral("ID_DEPARA_NATUREZA_OPERACAO")).AsFloat();
        DialogService::reset();
        DialogService::script({mrYes});
        E->activateWindow();
        QTest::qWait(10);
        g->setFocus();
        ASSERT_TRUE(g->hasFocus());
        QTest::keyClick(g, Qt::Key_Delete, Qt::ControlModifier);
        EXPECT_EQ(mensagens(), QStringList{QStringLiteral("Deseja excluir registro?")});
        EXPECT_EQ(linhas(kListas[0], QStringLiteral("ID_DEPARA_NATUREZA_OPERACAO = %1").arg(id)), 0);
        // Ins adds
        bool adicionou = false;
        noDialogo([&](TF_AdicionaDEPARA* d) {
            adicionou = d->MainTable == q && q->State() == data::DataSetState::Insert;
            d->B_Sair->Click();
        });
        E->activateWindow();
        QTest::qWait(10);
        g->setFocus();
        ASSERT_TRUE(g->hasFocus());
        QTest::keyClick(g, Qt::Key_Insert);
        QTest::qWait(10);
        EXPECT_TRUE(adicionou);
        E->DBEdt_DESCRICAO->setFocus();  // outside the lists Ins is the form's "&Novo" again
        EXPECT_EQ(E->Novo1->shortcut(), QKeySequence(Qt::Key_Insert));
        EXPECT_EQ(Q()->FieldByName(QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA")).AsFloat(), 1.0);
        DialogService::script({mrNo});
        E->B_Sair->Click();
    });
    EXPECT_TRUE(errors_.isEmpty()) << erros().toStdString();
}

// The dialog on its own: the kind at creation, its caption, F3 and the search buttons (a cancelled
// lookup still refreshes the description), an unknown kind checked as CST PIS/COFINS without lookup,
// and a close after typing that asks nothing and leaves the list as it was.
TEST_P(DeParaTest, DialogKindsCaptionLookupAndClose) {
    try {
        TF_AdicionaDEPARA::create(QString());
        ADD_FAILURE() << "no exception for an empty kind";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "vNomeTela deve ser informado");
    }
    EXPECT_EQ(F_AdicionaDEPARA, nullptr);
    {
        TF_AdicionaDEPARA* d = TF_AdicionaDEPARA::create(QStringLiteral("CST PIS/COFINS"));
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Adicionar DE PARA CST PIS/COFINS"));
        EXPECT_EQ(d->vNomeTabela, QStringLiteral("CST PIS/COFINS"));
        d->Free();
    }
    // an unknown kind: no lookup, checked against the PIS/COFINS codes
    {
        TF_AdicionaDEPARA* d = TF_AdicionaDEPARA::create(QStringLiteral("OUTRA"));
        d->edt_CodigoDE->setText(QStringLiteral("01"));
        d->b_pesquisaCodigoDE->Click();  // no lookup shows; the check runs
        EXPECT_EQ(d->txt_DescricaoDE->DataSource(), d->ds_SitTributariaPISCofins);
        EXPECT_FALSE(d->txt_DescricaoDE->text().isEmpty());
        d->Free();
    }
    abreCategoria1();
    const int antes = linhas(kListas[0], QStringLiteral("1 = 1"));
    clica(F->B_Altera, [&] {
        noDialogo([&](TF_AdicionaDEPARA* d) {
            // F3 opens the lookup; the chosen code lands in the field with its description
            auto escolhe = [](bool confirma) {
                poll([confirma] {
                    TF_PesquisaGlobal5* p = F_PesquisaGlobal5;
                    if (!(p && p->isVisible() && p->IsModal())) return false;
                    EXPECT_TRUE(p->Query->Locate(QStringLiteral("Código"), {5101.0}));
                    (confirma ? p->B_OK : p->B_Cancela)->Click();
                    return true;
                });
            };
            d->activateWindow();
            QTest::qWait(10);
            d->edt_CodigoDE->setFocus();
            ASSERT_TRUE(d->edt_CodigoDE->hasFocus());
            escolhe(true);
            QTest::keyClick(d->edt_CodigoDE, Qt::Key_F3);
            EXPECT_EQ(d->edt_CodigoDE->text(), QStringLiteral("5101"));
            EXPECT_FALSE(d->txt_DescricaoDE->text().isEmpty());
            // a cancelled lookup keeps the code and shows its description again
            d->edt_CodigoPara->setText(QStringLiteral("1101"));
            escolhe(false);
            d->b_PesquisaCodigoPARA->Click();
            EXPECT_EQ(d->edt_CodigoPara->text(), QStringLiteral("1101"));
            EXPECT_EQ(d->txt_DescricaoPARA->DataSource(), d->ds_NatOperacaoPara);
            EXPECT_FALSE(d->txt_DescricaoPARA->text().isEmpty());
            DialogService::reset();
            DialogService::script({});
            d->B_Sair->Click();  // asks nothing
        });
        E->b_Adiciona_NatOp->Click();
        EXPECT_EQ(F_AdicionaDEPARA, nullptr);
        EXPECT_TRUE(DialogService::shown().isEmpty());
        DialogService::script({mrNo});
        E->B_Sair->Click();
    });
    EXPECT_EQ(linhas(kListas[0], QStringLiteral("1 = 1")), antes);
    EXPECT_TRUE(errors_.isEmpty()) << erros().toStdString();
}

// A save the database refuses reaches the error dialog, writes nothing and keeps the dialog open
// with the codes; the next try saves the row once.
TEST_P(DeParaTest, FailedSaveKeepsTheDialogAndItsCodes) {
    abreCategoria1();
    const Lista& l = kListas[1];
    const int antes = linhas(l, QStringLiteral("1 = 1"));
    clica(F->B_Altera, [&] {
        const QString insert = E->Upd_CSTICMS->InsertSQL().Text();
        noDialogo([&](TF_AdicionaDEPARA* d) {
            E->Upd_CSTICMS->InsertSQL().setText(QStringLiteral("INSERT INTO NAVIR_MAT.TABELA_QUE_NAO_EXISTE (X) VALUES (:CODIGO_ST_DE)"));
            digita(d, S(l.novoDe), S(l.novoPara));
            d->B_Grava->Click();
            EXPECT_EQ(errors_.size(), 1);
            EXPECT_TRUE(d->isVisible());
            EXPECT_EQ(d->edt_CodigoDE->text(), S(l.novoDe));
            EXPECT_EQ(d->edt_CodigoPara->text(), S(l.novoPara));
            EXPECT_EQ(linhas(l, QStringLiteral("1 = 1")), antes);
            E->Upd_CSTICMS->InsertSQL().setText(insert);
            d->B_Grava->Click();
        });
        E->b_Adiciona_CstIcms->Click();
        EXPECT_EQ(F_AdicionaDEPARA, nullptr);
        DialogService::script({mrNo});
        E->B_Sair->Click();
    });
    EXPECT_EQ(errors_.size(), 1);
    EXPECT_EQ(linhas(l, QStringLiteral("1 = 1")), antes + 1);
    EXPECT_EQ(paraDe(l, 1, S(l.novoDe)), S(l.novoPara));
}

// The way in for a code found on a supplier's NF-e: the dialog opens for a new row with the FROM
// code typed and its description shown.
TEST_P(DeParaTest, AddWithAPrefilledFromCode) {
    abreCategoria1();
    clica(F->B_Altera, [&] {
        noDialogo([&](TF_AdicionaDEPARA* d) {
            EXPECT_EQ(d->vNomeTabela, QStringLiteral("CFOP"));
            EXPECT_EQ(d->edt_CodigoDE->text(), QStringLiteral("5101"));
            EXPECT_FALSE(d->txt_DescricaoDE->text().isEmpty());
            d->edt_CodigoPara->setText(QStringLiteral("1101"));
            d->B_Grava->Click();
        });
        E->adicionaDePara(QStringLiteral("CFOP"), QStringLiteral("5101"));
        DialogService::script({mrNo});
        E->B_Sair->Click();
    });
    EXPECT_TRUE(errors_.isEmpty()) << erros().toStdString();
    EXPECT_EQ(paraDe(kListas[0], 1, QStringLiteral("5101")), QStringLiteral("1101"));
}
