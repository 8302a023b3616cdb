/*
 * Drives the child lists of the category editor (users, excepted states, freight complement,
 * fiscal adjustments) through their buttons, grids and datasets, and checks the outcome both on
 * screen and in the database. A test calls editaCategoria with a body that runs while the editor
 * is open; counts taken after the editor closes show what was really stored. Modal windows block
 * the click that opens them, so the answer is prepared first: DialogService::script for message
 * boxes, naPesquisa or escolhe for lookup forms. Child rows are written apart from the category,
 * which is why many tests discard the category and still expect their child rows to have changed.
 */
#include "CategoryFixture.h"
#include "dbctrls/GridViews.h"
#include "lookup/LookupDialogs.h"
#include "ui/Abort.h"
#include <QLineEdit>
#include <algorithm>

// GoogleTest finds PrintTo by argument-dependent lookup, so it has to stay in the global
// namespace, where QStringList lives, and not in the anonymous one below. It makes a failed list
// comparison print as {A, B} rather than in the generic container form.
inline void PrintTo(const QStringList& l, std::ostream* os) { *os << "{" << l.join(QStringLiteral(", ")).toStdString() << "}"; }

namespace {

// Converts a UTF-8 literal. The accented captions and messages go through it, as do the const
// char* members of the case tables.
QString S(const char* s) { return QString::fromUtf8(s); }

// Answers the next showing of a lookup dialog from inside its modal loop.
void naPesquisa(FormBase* f, std::function<void()> steps) {
    // Call this before the click that opens the lookup, since that click does not return until the
    // form closes. The form and the steps are captured by value because this function returns
    // before they are used. Steps that capture a test's locals by reference work because the
    // blocked click keeps those locals alive.
    poll([f, steps] {
        // False means the form is not up yet and the check has to be repeated.
        if (!(f->isVisible() && f->IsModal())) return false;
        // Lets the form handle its pending events before the steps touch it.
        QTest::qWait(20);
        steps();
        // Ends the modal loop when the steps did not: an empty step list, steps that only read the
        // rows, or an ASSERT that returned early would otherwise leave the test blocked. After a
        // click on OK the result is no longer mrNone and is left alone.
        if (f->isVisible() && f->IsModal() && f->ModalResult() == mrNone) f->setModalResult(mrCancel);
        return true;
    });
}

// Collects the column over the whole dataset, trimmed and sorted, so that comparisons depend
// neither on padding nor on the query's row order. Duplicates are kept. The cursor ends past the
// last row, so callers have to position it again before acting on a current row.
QStringList valores(data::DataSet* q, const QString& field) {
    QStringList out;
    for (q->First(); !q->Eof(); q->Next()) out << q->FieldByName(field).AsString().trimmed();
    std::sort(out.begin(), out.end());
    return out;
}

// Moves to the row whose column holds the value (Locate trims names, and lookup columns keep blanks).
bool vaiPara(data::DataSet* q, const QString& field, const QString& value) {
    // Stops with the cursor on the first match, which is the row a following OK click confirms.
    // The value itself must be given without surrounding blanks, as only the column's side is
    // trimmed.
    for (q->First(); !q->Eof(); q->Next())
        if (q->FieldByName(field).AsString().trimmed() == value) return true;
    // Without a match the cursor stays at the end of the dataset.
    return false;
}

// Picks the row of a lookup whose column holds the value and confirms it.
template <class Lookup>
void escolhe(Lookup* f, const QString& field, const QString& value) {
    // The ASSERT only leaves this lambda. When the value is missing, OK is never clicked and
    // naPesquisa cancels the form, so the test fails instead of hanging.
    naPesquisa(f, [f, field, value] {
        ASSERT_TRUE(vaiPara(f->Query, field, value)) << value.toStdString();
        f->B_OK->Click();
    });
}

} // namespace

// Adds to the category fixture the steps these tests share: editing one category, counting stored
// child rows, leaving without saving, reading the last message box and bringing an editor page to
// the front. It keeps no state of its own, and the backend under test comes from the parameter.
class ListasTest : public CategoryTest {
protected:
    // Opens the category for editing and runs `body` inside the editor.
    void editaCategoria(double chave, std::function<void()> body) {
        // A second edit within the same test reuses what the first one opened.
        if (!F) abreLista();
        // A failure here returns from this helper only: the body never runs, and the calling test
        // goes on to its final checks.
        ASSERT_TRUE(Q()->Locate(QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA"), {chave}));
        // The body has to close the editor itself; those in these tests end with a click on
        // B_Sair, directly or through saiSemGravar.
        clica(F->B_Altera, std::move(body));
    }
    // Counts with its own SQL instead of asking the editor's dataset, so cached rows that were
    // never written do not show up. The extra condition is pasted in as it stands and must start
    // with AND: for category 3 and "AND UF = 'BA'" the clause becomes SEQUENCIAL_CATEGORIA_ENTRADA
    // = 3 AND UF = 'BA'.
    int conta(const QString& tabela, double chave, const QString& extra = {}) {
        return scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE SEQUENCIAL_CATEGORIA_ENTRADA = %2 %3").arg(tabela).arg(chave).arg(extra))
            .toInt();
    }
    // Leaves the editor discarding the category's own changes.
    void saiSemGravar() {
        // Gives the exit a real change to discard. Tests that read DESCRICAO afterwards rely on
        // this text not having been stored.
        campo("DESCRICAO").setAsString(QStringLiteral("ALTERACAO DESCARTADA"));
        DialogService::script({mrNo});
        E->B_Sair->Click();
    }
    // Falls back to an empty record when no box has been shown, so a missing message fails the
    // text comparison instead of calling last() on an empty list.
    ShownDialog ultima() const { return DialogService::shown().isEmpty() ? ShownDialog{} : DialogService::shown().last(); }
    void mostra(QWidget* page) {
        // The users page sits directly on the outer page control, while the fiscal pages lie two
        // controls deeper. Anything other than TabSheet5 is therefore taken as a page of
        // PgC_Fiscal, and the outer pages are activated before it.
        E->PageControl1->setActivePage(page == E->TabSheet5 ? E->TabSheet5 : E->TabSheet2);
        if (page != E->TabSheet5) {
            E->PageControl2->setActivePage(E->Tab_ParametrosFiscais);
            E->PgC_Fiscal->setActivePage(page);
        }
        // Lets Qt process the events of the page change before the test clicks or takes a picture.
        QTest::qWait(10);
    }
};

// Runs each test below once per backend returned by testdb::backends(). The parameter also goes
// into the picture names, so one backend's images do not replace another's.
INSTANTIATE_TEST_SUITE_P(Backends, ListasTest, ::testing::ValuesIn(testdb::backends()), testdb::paramName);

// The users lookup lists the database users holding the application's role that the category does
// not list yet; an added user is written at once and outlives the category's discarded changes.
TEST_P(ListasTest, UsersLookupOffersOnlyUnlistedRoleHolders) {
    // Read before editing, to be compared once the edit has been discarded.
    const QString descricao = coluna(1, QStringLiteral("DESCRICAO")).toString();
    editaCategoria(1, [&] {
        mostra(E->TabSheet5);
        EXPECT_TRUE(E->btnAdiciona->isEnabled());
        EXPECT_EQ(valores(E->qryCategoriaEntradaUsuario, QStringLiteral("USUARIO")), (QStringList{"JSILVA", "MSOUZA"}));
        QStringList oferecidos;
        naPesquisa(F_PesquisaGlobal, [&] {
            oferecidos = valores(F_PesquisaGlobal->Query, S("Usuário"));
            // Collecting the names ran the cursor to the end, so the wanted user has to be located
            // again before OK takes the current row.
            ASSERT_TRUE(F_PesquisaGlobal->Query->Locate(S("Usuário"), {QStringLiteral("PCOSTA")}));
            F_PesquisaGlobal->B_OK->Click();
        });
        E->btnAdiciona->Click();
        // role holders only (not BACKUP_OPER, RELATORIOS, nor the roles), and not JSILVA or MSOUZA again; a
        // server's roles belong to the whole cluster, so other suites may have added holders of their own
        for (const char* u : {"ALIMA", "PCOSTA", "RFERREIRA"}) EXPECT_TRUE(oferecidos.contains(S(u))) << u;
        for (const char* u : {"JSILVA", "MSOUZA", "BACKUP_OPER", "RELATORIOS", "NAVIR_USER", "NAVIR_CONSULTA", "NAVIR"})
            EXPECT_FALSE(oferecidos.contains(S(u))) << u;
        // The new user appears in the editor's list right after the lookup closes, without the
        // category having been saved.
        EXPECT_EQ(valores(E->qryCategoriaEntradaUsuario, QStringLiteral("USUARIO")), (QStringList{"JSILVA", "MSOUZA", "PCOSTA"}));
        foto(E, QStringLiteral("editor_usuarios_%1").arg(QString::fromStdString(GetParam())));
        saiSemGravar();
    });
    EXPECT_EQ(conta(QStringLiteral("NAVIR_MAT.CATEGORIA_ENTRADA_USUARIO"), 1, QStringLiteral("AND USUARIO = 'PCOSTA'")), 1);
    EXPECT_EQ(coluna(1, QStringLiteral("DESCRICAO")).toString(), descricao);

    // The second opening starts from the three users now stored, so PCOSTA must have left the
    // lookup and can be used to try the deletion.
    editaCategoria(1, [&] {
        mostra(E->TabSheet5);
        QStringList oferecidos;
        naPesquisa(F_PesquisaGlobal, [&] { oferecidos = valores(F_PesquisaGlobal->Query, S("Usuário")); });
        E->btnAdiciona->Click();  // cancelled: nothing changes
        EXPECT_TRUE(oferecidos.contains(QStringLiteral("ALIMA")) && oferecidos.contains(QStringLiteral("RFERREIRA")));
        EXPECT_FALSE(oferecidos.contains(QStringLiteral("PCOSTA")));  // listed now
        // Deletion acts on the current row, so the cursor is placed first. Answering mrNo must
        // keep all three users; the row is then located again so that the confirmed deletion does
        // not depend on where the refused one left the cursor.
        ASSERT_TRUE(E->qryCategoriaEntradaUsuario->Locate(QStringLiteral("USUARIO"), {QStringLiteral("PCOSTA")}));
        DialogService::script({mrNo});
        E->btnExclui->Click();
        EXPECT_EQ(E->qryCategoriaEntradaUsuario->RecordCount(), 3);
        ASSERT_TRUE(E->qryCategoriaEntradaUsuario->Locate(QStringLiteral("USUARIO"), {QStringLiteral("PCOSTA")}));
        DialogService::script({mrYes});
        E->btnExclui->Click();
        EXPECT_EQ(ultima().text, QStringLiteral("Deseja excluir o registro?"));
        EXPECT_EQ(valores(E->qryCategoriaEntradaUsuario, QStringLiteral("USUARIO")), (QStringList{"JSILVA", "MSOUZA"}));
        // unchecking the permission keeps the users but locks the list
        E->chkUtilizaPermissaoUsuario->click();
        EXPECT_FALSE(E->grdUsuarios->isEnabled() || E->btnAdiciona->isEnabled() || E->btnExclui->isEnabled());
        EXPECT_EQ(E->qryCategoriaEntradaUsuario->RecordCount(), 2);
        DialogService::script({mrNo});
        E->B_Sair->Click();
    });
    // Both remaining users are still stored: unchecking the box removed none, and only PCOSTA was
    // deleted.
    EXPECT_EQ(conta(QStringLiteral("NAVIR_MAT.CATEGORIA_ENTRADA_USUARIO"), 1), 2);
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
}

// Include and exclude of the permitted states follow "Permitir aquisição..." and the list's rows.
TEST_P(ListasTest, StateExceptionButtons) {
    // One combination of box and listed states, with the expected state of both buttons. Include
    // follows the box alone, while exclude needs the box and at least one row. Category 1 with the
    // box cleared therefore expects false and false although it lists a state, and category 3 with
    // the box checked expects true and false.
    struct Case {
        double categoria;
        bool clica;  // toggles the box first
        bool inclui, exclui;
    };
    const Case cases[] = {
        {1, false, true, true},   // checked, one state
        {1, true, false, false},  // unchecked although states are listed
        {3, false, false, false}, // unchecked, none listed
        {3, true, true, false},   // checked, nothing to exclude
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.categoria);
        editaCategoria(c.categoria, [&] {
            mostra(E->Tab_Fiscal);
            if (c.clica) box("PERMITIR_TRANSP_INTERESTADUAL")->click();
            EXPECT_EQ(E->btnIncluirPermitiAquisicaoServicoTransporteInterestadual->isEnabled(), c.inclui);
            EXPECT_EQ(E->btnExcluirPermitiAquisicaoServicoTransporteInterestadual->isEnabled(), c.exclui);
            // Discarding puts the box back to its stored value, which the next case for the same
            // category takes as its starting point.
            DialogService::script({mrNo});
            E->B_Sair->Click();
        });
    }
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
}

// A state is offered only while no category lists it; it is written at once, and excluding the last
// one disables "exclude".
TEST_P(ListasTest, StateExceptionIncludeAndExclude) {
    editaCategoria(3, [&] {
        mostra(E->Tab_Fiscal);
        box("PERMITIR_TRANSP_INTERESTADUAL")->click();
        QStringList oferecidos;
        naPesquisa(F_PesquisaGlobal2, [&] {
            // The column's name carries trailing blanks and has to be passed with them. Its values
            // are padded too, which is why vaiPara picks the row below instead of Locate.
            oferecidos = valores(F_PesquisaGlobal2->Query, QStringLiteral("UF      "));
            ASSERT_TRUE(vaiPara(F_PesquisaGlobal2->Query, QStringLiteral("UF      "), QStringLiteral("BA")));
            F_PesquisaGlobal2->B_OK->Click();
        });
        E->btnIncluirPermitiAquisicaoServicoTransporteInterestadual->Click();
        for (const char* usado : {"PR", "SC", "RS", "MG"}) EXPECT_FALSE(oferecidos.contains(S(usado))) << usado;
        EXPECT_TRUE(oferecidos.contains(QStringLiteral("BA")));
        // The lookup is searched by the code BA while the list shows the state's name; the stored
        // row holds the code, as the count after closing checks.
        EXPECT_EQ(valores(E->Q_CategoriaExcecaoUfCfop, QStringLiteral("NOME_UF")), (QStringList{"Bahia"}));
        EXPECT_TRUE(E->btnExcluirPermitiAquisicaoServicoTransporteInterestadual->isEnabled());
        foto(E, QStringLiteral("editor_fiscal_%1").arg(QString::fromStdString(GetParam())));
        saiSemGravar();
    });
    EXPECT_EQ(conta(QStringLiteral("NAVIR_MAT.CATEGORIA_EXCECAO_UF_CFOP"), 3, QStringLiteral("AND UF = 'BA'")), 1);
    EXPECT_NE(coluna(3, QStringLiteral("DESCRICAO")).toString(), QStringLiteral("ALTERACAO DESCARTADA"));

    editaCategoria(3, [&] {
        EXPECT_TRUE(E->btnExcluirPermitiAquisicaoServicoTransporteInterestadual->isEnabled());
        // Excluding a state asks first: mrNo keeps the row, and the mrYes below removes it.
        DialogService::script({mrNo});
        E->btnExcluirPermitiAquisicaoServicoTransporteInterestadual->Click();
        EXPECT_EQ(E->Q_CategoriaExcecaoUfCfop->RecordCount(), 1);
        DialogService::script({mrYes});
        E->btnExcluirPermitiAquisicaoServicoTransporteInterestadual->Click();
        EXPECT_EQ(E->Q_CategoriaExcecaoUfCfop->RecordCount(), 0);
        EXPECT_FALSE(E->btnExcluirPermitiAquisicaoServicoTransporteInterestadual->isEnabled());
        // An empty list blocks only the exclusion; another state can still be included.
        EXPECT_TRUE(E->btnIncluirPermitiAquisicaoServicoTransporteInterestadual->isEnabled());
        DialogService::script({mrNo});
        E->B_Sair->Click();
    });
    // The exclusion was stored at once, although the category itself was left without saving.
    EXPECT_EQ(conta(QStringLiteral("NAVIR_MAT.CATEGORIA_EXCECAO_UF_CFOP"), 3), 0);
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
}

// The complement opens read-only with the freight natures described; "Adiciona" makes a row to
// fill through the lookups, written when posted; "Exclui" removes the current row without asking.
TEST_P(ListasTest, TransportComplementAddAndDelete) {
    editaCategoria(2, [&] {
        mostra(E->Tab_ComplementoTransporte);
        data::DataSet* q = E->Q_CAT_ENTRADA_NAT_FRETE;
        EXPECT_TRUE(E->DBGrid1->ReadOnly());
        // Pins the query's exact text line by line, so even a moved line break fails here.
        EXPECT_EQ(q->SQL().lines(), (QStringList{"SELECT A.* FROM NAVIR_MAT.CATEGORIA_ENTRADA_NAT_FRETE A",
                                                  "WHERE A.SEQUENCIAL_CATEGORIA_ENTRADA = :SEQUENCIAL_CATEGORIA_ENTRADA"}));
        EXPECT_EQ(q->RecordCount(), 4);
        ASSERT_TRUE(q->Locate(QStringLiteral("NATUREZA_FRETE"), {9.0}));
        // The description is worked out from the code: 9 gives "9 - outros".
        EXPECT_EQ(q->FieldByName(QStringLiteral("id_natureza_frete")).AsString(), QStringLiteral("9 - outros"));
        foto(E, QStringLiteral("editor_complemento_%1").arg(QString::fromStdString(GetParam())));

        E->btn_AddComplemento->Click();
        EXPECT_FALSE(E->DBGrid1->ReadOnly());
        ASSERT_EQ(q->State(), data::DataSetState::Insert);
        // The new row already carries its category and its own key before anything is typed.
        EXPECT_EQ(q->FieldByName(QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA")).AsFloat(), 2.0);
        EXPECT_FALSE(q->FieldByName(QStringLiteral("ID_CATEGORIA_ENTRADA_NAT_FRETE")).IsNull());
        // The edit button's handler chooses its lookup by the focused column, so the focus has to
        // be set before each call. The same handler fills CODIGO_CREDITO here and is tried on the
        // tax situation further down.
        E->DBGrid1->setFocusedColumn(E->DBGrid1->ColumnByCaption(S("Base de Crédito")));
        naPesquisa(F_PesquisaGlobal, [&] {
            // Whichever credit base comes first will do, as only the field's being filled is
            // checked.
            F_PesquisaGlobal->Query->First();
            F_PesquisaGlobal->B_OK->Click();
        });
        E->DBGrid1EditButtonClick();
        EXPECT_FALSE(q->FieldByName(QStringLiteral("CODIGO_CREDITO")).IsNull());
        E->DBGrid1->setFocusedColumn(E->DBGrid1->ColumnByCaption(S("Situação Tributária")));
        naPesquisa(F_PesquisaGlobal, [&] {});  // cancelled: nothing changes
        E->DBGrid1EditButtonClick();
        EXPECT_TRUE(q->FieldByName(QStringLiteral("CODIGO_SITUACAO_PIS_COFINS")).IsNull());
        q->FieldByName(QStringLiteral("CODIGO_SITUACAO_PIS_COFINS")).setAsString(QStringLiteral("98"));
        q->FieldByName(QStringLiteral("NATUREZA_FRETE")).setAsFloat(5);
        q->Post();  // what leaving the row does
        // Four rows from the start plus the posted one, stored before the category is saved.
        EXPECT_EQ(conta(QStringLiteral("NAVIR_MAT.CATEGORIA_ENTRADA_NAT_FRETE"), 2), 5);

        // The number of boxes shown so far; if it is unchanged after the deletion, no question was
        // asked.
        const int antes = int(DialogService::shown().size());
        E->btn_ExcluirComplemento->Click();
        EXPECT_EQ(int(DialogService::shown().size()), antes);  // no question
        EXPECT_EQ(q->RecordCount(), 4);
        saiSemGravar();
    });
    EXPECT_EQ(conta(QStringLiteral("NAVIR_MAT.CATEGORIA_ENTRADA_NAT_FRETE"), 2), 4);
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
}

// Each row check refuses the post with its box, shows the page "EFD" and focuses the column to
// correct; the row stays in insert with what was typed.
TEST_P(ListasTest, AdjustmentRowChecks) {
    // Values typed into a new row, and the box, icon and column that its refusal must produce.
    struct Case {
        const char *finalidade, *uf, *ajuste, *apuracao;
        double historico;  // 0: none
        DialogIcon icon;
        const char *message, *column;
    };
    // The first seven cases each spoil one value of the row CP, RJ, X1, Y1 with history 1; the
    // fourth shows that a single blank counts as missing. The last two are complete rows that
    // collide with adjustments already listed for SP.
    const Case cases[] = {
        {"", "RJ", "X1", "Y1", 1, DialogIcon::Information, "O campo Finalidade deve ser informado!", "Finalidade"},
        {"ZZ", "RJ", "X1", "Y1", 1, DialogIcon::Warning, "Finalidade não cadastrada.", "Finalidade"},
        {"CP", "RJ", "", "Y1", 1, DialogIcon::Information, "O campo Código Ajuste Doc. Fiscal deve ser informado!", "Código Ajuste Doc. Fiscal"},
        {"CP", "RJ", "X1", " ", 1, DialogIcon::Information, "O campo Código Ajuste Apuração ICMS deve ser informado!",
         "Código Ajuste Apuração ICMS"},
        {"CP", "RJ", "X1", "Y1", 0, DialogIcon::Information, "O campo Histórico ICMS deve ser informado!", "Código"},
        {"CP", "RJ", "X1", "Y1", 99, DialogIcon::Warning, "Histórico ICMS 99 não é válido.", "Histórico ICMS"},
        {"EE", "RJ", "X1", "Y1", 1, DialogIcon::Warning,
         "Para a finalidade \"Nota de Energia Elétrica\", somente é permitido utilizar o Histórico ICMS do tipo \"Extra-Apuração.",
         "Histórico ICMS"},
        {"CP", "SP", "X1", "Y1", 8, DialogIcon::Warning, "Atenção! já existe Ajustes cadastrado para a Finalidade e UF informada.", "Finalidade"},
        // 6 has the type, reversal and extra-apuration of 5, listed under "D" for SP
        {"D", "SP", "X1", "Y1", 6, DialogIcon::Warning,
         "Atenção! já existe Ajustes cadastrado para a Finalidade, UF com Histórico ICMS para o mesmo \"Tipo\", \"Extorno\" e "
         "\"Extra-Apuração\" informada.",
         "Finalidade"},
    };
    editaCategoria(1, [&] {
        data::DataSet* q = E->Qr_Categoria_Ajustes_efd;
        EXPECT_EQ(q->RecordCount(), 4);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.message);
            // Starts every case away from the fiscal pages, so that finding TabSheet2 and Tab_EFD
            // active afterwards proves that the refused post switched to them.
            E->PageControl1->setActivePage(E->TabSheet1);
            q->Insert();
            q->FieldByName(QStringLiteral("FINALIDADE")).setAsString(S(c.finalidade));
            q->FieldByName(QStringLiteral("UF")).setAsString(S(c.uf));
            q->FieldByName(QStringLiteral("CODIGO_AJUSTE")).setAsString(S(c.ajuste));
            q->FieldByName(QStringLiteral("CODIGO_AJUSTE_APURACAO")).setAsString(S(c.apuracao));
            // With 0 the field stays null, which is what the missing history check needs; writing
            // 0 would be a typed code instead.
            if (c.historico > 0) q->FieldByName(QStringLiteral("ID_HISTORICO_ICMS")).setAsFloat(c.historico);
            DialogService::script({mrOk});
            // The post shows its box and then ends with Abort, so the row is not written and can
            // still be corrected.
            EXPECT_THROW(q->Post(), Abort);
            EXPECT_EQ(ultima().text, S(c.message));
            EXPECT_EQ(ultima().icon, c.icon);
            EXPECT_EQ(q->State(), data::DataSetState::Insert);
            EXPECT_EQ(q->FieldByName(QStringLiteral("CODIGO_AJUSTE")).AsString(), S(c.ajuste));
            EXPECT_EQ(E->PageControl1->ActivePage(), E->TabSheet2);
            EXPECT_EQ(E->PgC_Fiscal->ActivePage(), E->Tab_EFD);
            ASSERT_NE(E->Grid_TabelaAjustes->FocusedColumn(), nullptr);
            EXPECT_EQ(E->Grid_TabelaAjustes->FocusedColumn()->Caption, S(c.column));
            // Drops the refused row so that the next case inserts into a dataset that is merely
            // browsing.
            q->Cancel();
        }
        EXPECT_EQ(conta(QStringLiteral("NAVIR_MAT.CATEGORIA_AJUSTES_EFD"), 1), 4);
        DialogService::script({mrNo});
        E->B_Sair->Click();
    });
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
}

// Purpose "D" may repeat a state when the histories differ in type, reversal or extra-apuration;
// another purpose may not. Accepted rows are written at once and outlive a discarded category change.
TEST_P(ListasTest, AdjustmentDuplicateRule) {
    // A complete row and whether the duplicate rule lets it in.
    struct Case {
        const char* finalidade;
        const char* uf;
        double historico;
        bool aceito;
    };
    // The order matters, because accepted rows stay in the list and later cases are checked
    // against them: CP for RJ with history 1 goes in, and that is why CP for RJ with history 8 is
    // refused right after it.
    const Case cases[] = {
        {"CP", "SP", 1, false},  // "CP" already listed for SP
        {"OC", "SP", 8, true},   // the same state under another purpose
        {"D", "SP", 6, false},   // same type, reversal and extra-apuration as 5
        {"D", "SP", 3, true},    // differs in extra-apuration
        {"D", "SP", 2, false},   // debit with reversal, as 7
        {"D", "SP", 9, true},    // differs in type
        {"CP", "RJ", 1, true},
        {"CP", "RJ", 8, false},  // a second "CP" for RJ, whatever the history
    };
    editaCategoria(1, [&] {
        data::DataSet* q = E->Qr_Categoria_Ajustes_efd;
        // Starts from the stored count and grows only with accepted rows, so each case shows at
        // once whether it was written.
        int linhas = conta(QStringLiteral("NAVIR_MAT.CATEGORIA_AJUSTES_EFD"), 1);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.finalidade) + " " + c.uf + " " + std::to_string(int(c.historico)));
            q->Insert();
            q->FieldByName(QStringLiteral("FINALIDADE")).setAsString(S(c.finalidade));
            q->FieldByName(QStringLiteral("UF")).setAsString(S(c.uf));
            // Both codes are filled in, for example AJSP and APSP, so that only the duplicate rule
            // is left to refuse the row.
            q->FieldByName(QStringLiteral("CODIGO_AJUSTE")).setAsString(QStringLiteral("AJ") + S(c.uf));
            q->FieldByName(QStringLiteral("CODIGO_AJUSTE_APURACAO")).setAsString(QStringLiteral("AP") + S(c.uf));
            q->FieldByName(QStringLiteral("ID_HISTORICO_ICMS")).setAsFloat(c.historico);
            if (c.aceito) {
                q->Post();
                ++linhas;
            } else {
                DialogService::script({mrOk});
                EXPECT_THROW(q->Post(), Abort);
                // The rule has two wordings, one for "D" and one for the other purposes; the
                // common beginning covers both.
                EXPECT_TRUE(ultima().text.startsWith(S("Atenção! já existe Ajustes"))) << ultima().text.toStdString();
                q->Cancel();
            }
            EXPECT_EQ(conta(QStringLiteral("NAVIR_MAT.CATEGORIA_AJUSTES_EFD"), 1), linhas);
        }
        saiSemGravar();
    });
    // Four rows from the start plus the four accepted cases.
    EXPECT_EQ(conta(QStringLiteral("NAVIR_MAT.CATEGORIA_AJUSTES_EFD"), 1), 8);
    EXPECT_NE(coluna(1, QStringLiteral("DESCRICAO")).toString(), QStringLiteral("ALTERACAO DESCARTADA"));
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
}

// A new row starts as "CP" for the chosen state; "&Grava" and a page change post it, and its
// check stops both, keeping the row and the editor.
TEST_P(ListasTest, NewAdjustmentRowIsCheckedBeforeSaveAndPageChange) {
    editaCategoria(1, [&] {
        mostra(E->Tab_EFD);
        data::DataSet* q = E->Qr_Categoria_Ajustes_efd;
        // The template deduces the lookup's type from a raw pointer, hence data(). The answer is
        // prepared before the click because adding a row first asks for the state.
        escolhe(F_PesquisaGlobal2.data(), QStringLiteral("UF      "), QStringLiteral("RJ"));
        E->Spb_AdicionarBeneficioFiscal->Click();
        ASSERT_EQ(q->State(), data::DataSetState::Insert);
        EXPECT_EQ(q->FieldByName(QStringLiteral("FINALIDADE")).AsString(), QStringLiteral("CP"));
        EXPECT_EQ(q->FieldByName(QStringLiteral("UF")).AsString(), QStringLiteral("RJ"));
        EXPECT_TRUE(q->FieldByName(QStringLiteral("CODIGO_AJUSTE")).IsNull());
        // Purpose and state are already filled, so the focus goes to the first value the user
        // still has to type.
        EXPECT_EQ(E->Grid_TabelaAjustes->FocusedColumn()->Caption, S("Código Ajuste Doc. Fiscal"));
        foto(E, QStringLiteral("editor_efd_%1").arg(QString::fromStdString(GetParam())));
        const QString erro = S("O campo Código Ajuste Doc. Fiscal deve ser informado!");
        DialogService::script({mrOk});
        E->B_Grava->Click();
        EXPECT_EQ(ultima().text, erro);
        EXPECT_TRUE(E->isVisible());
        EXPECT_EQ(q->State(), data::DataSetState::Insert);
        // Each refusal shows its own box, so an answer is queued again for the page change.
        DialogService::script({mrOk});
        E->PageControl1->setActivePage(E->TabSheet1);
        EXPECT_EQ(ultima().text, erro);
        // The page change is undone: the editor is back on the page that holds the row to correct.
        EXPECT_EQ(E->PageControl1->ActivePage(), E->TabSheet2);
        EXPECT_EQ(E->PgC_Fiscal->ActivePage(), E->Tab_EFD);
        EXPECT_EQ(q->State(), data::DataSetState::Insert);
        // The quote would end a literal if the text were pasted into a statement. Reading the same
        // text back, together with a count of exactly one more row, shows that it was stored as
        // typed.
        const QString hostil = QStringLiteral("RJ1' OR '1'='1");
        q->FieldByName(QStringLiteral("CODIGO_AJUSTE")).setAsString(hostil);
        q->FieldByName(QStringLiteral("CODIGO_AJUSTE_APURACAO")).setAsString(QStringLiteral("RJ020001"));
        q->FieldByName(QStringLiteral("ID_HISTORICO_ICMS")).setAsFloat(1);
        E->PageControl1->setActivePage(E->TabSheet1);  // posts it
        EXPECT_EQ(q->State(), data::DataSetState::Browse);
        EXPECT_EQ(conta(QStringLiteral("NAVIR_MAT.CATEGORIA_AJUSTES_EFD"), 1, QStringLiteral("AND UF = 'RJ' AND FINALIDADE = 'CP'")), 1);
        EXPECT_EQ(conta(QStringLiteral("NAVIR_MAT.CATEGORIA_AJUSTES_EFD"), 1), 5);  // typed text is only data
        EXPECT_EQ(scalar(QStringLiteral("SELECT CODIGO_AJUSTE FROM NAVIR_MAT.CATEGORIA_AJUSTES_EFD WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 1 AND UF = 'RJ'"))
                      .toString(),
                  hostil);
        DialogService::script({mrNo});
        E->B_Sair->Click();
    });
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
}

// Under "EE" the history search lists only extra-apuration histories and a typed code of another
// kind is refused; a code typed again unchanged keeps its description; hostile text is only refused.
TEST_P(ListasTest, HistoryFilterAndCheck) {
    editaCategoria(5, [&] {
        mostra(E->Tab_EFD);
        data::DataSet* q = E->Qr_Categoria_Ajustes_efd;
        ASSERT_TRUE(q->Locate(QStringLiteral("UF"), {QStringLiteral("SP")}));
        EXPECT_EQ(q->FieldByName(QStringLiteral("FINALIDADE")).AsString(), QStringLiteral("EE"));
        QStringList codigos;
        // The steps only read the rows, so naPesquisa cancels the lookup and the adjustment keeps
        // its history.
        naPesquisa(F_PesquisaGlobal2, [&] { codigos = valores(F_PesquisaGlobal2->Query, S("Código Histórico")); });
        E->View_TabelaAjustesID_HISTORICO_ICMSPropertiesButtonClick();
        // The extra-apuration histories; the other codes of the table must be absent.
        EXPECT_EQ(codigos, (QStringList{"3", "4", "9"}));

        // The validation writes the description into the current row, so the dataset has to be in
        // edit first.
        q->Edit();
        // Codes typed one after another into the same row, so the order matters: the second "4"
        // tests an unchanged value only because it follows the first. A refused code must clear
        // the description, which makes the first "4" fill it anew.
        const struct {
            const char* digitado;
            bool aceito;
            const char* descricao;  // expected afterwards
        } cases[] = {
            {"1", false, nullptr},  // not extra-apuration
            {"4", true, "ENERGIA ELÉTRICA - ENCARGOS DE DISTRIBUIÇÃO"},
            {"4", true, "ENERGIA ELÉTRICA - ENCARGOS DE DISTRIBUIÇÃO"},  // unchanged: keeps the description
            {"4 or 1=1", false, nullptr},
            {"1'; DELETE FROM NAVIR_FIS.HISTORICO_ICMS; --", false, nullptr},
            {"77", false, nullptr},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.digitado);
            QVariant v = S(c.digitado);
            if (!c.aceito) DialogService::script({mrOk});
            EXPECT_EQ(E->View_TabelaAjustesID_HISTORICO_ICMSPropertiesValidate(v), c.aceito);
            data::Field& d = q->FieldByName(QStringLiteral("DESCRICAO_ICMS"));
            if (c.aceito) {
                EXPECT_EQ(d.AsString(), S(c.descricao));
                EXPECT_EQ(q->FieldByName(QStringLiteral("ID_HISTORICO_ICMS")).AsFloat(), 4.0);
            } else {
                EXPECT_EQ(ultima().text, S("Código Histórico ICMS ") + S(c.digitado) + S(" inválido ou não cadastrado."));
                EXPECT_TRUE(d.IsNull());
                EXPECT_EQ(E->Grid_TabelaAjustes->FocusedColumn()->Caption, S("Código"));
            }
        }
        // All nine histories are still there, so the typed DELETE was never executed.
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM NAVIR_FIS.HISTORICO_ICMS")).toInt(), 9);
        // typed into the grid's cell: a refused code stays in the open editor
        dbctrls::GridBandedTableView* g = E->Grid_TabelaAjustes;
        g->setFocus();
        g->setFocusedColumn(g->ColumnByCaption(S("Código")));
        ASSERT_TRUE(g->showEditor());
        ASSERT_NE(g->activeEditor(), nullptr);
        auto* ed = qobject_cast<QLineEdit*>(g->activeEditor());
        // The grid's active editor may be the line edit itself or a widget that contains it.
        if (!ed) ed = g->activeEditor()->findChild<QLineEdit*>();
        ASSERT_NE(ed, nullptr);
        ed->setText(QStringLiteral("1"));
        DialogService::script({mrOk});
        // A refused value leaves the cell editor open, which is why the same line edit can take
        // the next code below.
        EXPECT_FALSE(g->postEditValue());
        EXPECT_EQ(ultima().text, S("Código Histórico ICMS 1 inválido ou não cadastrado."));
        ASSERT_NE(g->activeEditor(), nullptr);
        ed->setText(QStringLiteral("3"));
        EXPECT_TRUE(g->postEditValue());
        EXPECT_EQ(q->FieldByName(QStringLiteral("ID_HISTORICO_ICMS")).AsFloat(), 3.0);
        EXPECT_EQ(q->FieldByName(QStringLiteral("DESCRICAO_ICMS")).AsString(), S("ENERGIA ELÉTRICA - MERCADO LIVRE"));
        // Empty text is valid input: it raises no box and clears the history code.
        QVariant vazio = QString();
        EXPECT_TRUE(E->View_TabelaAjustesID_HISTORICO_ICMSPropertiesValidate(vazio));
        EXPECT_TRUE(q->FieldByName(QStringLiteral("ID_HISTORICO_ICMS")).IsNull());
        // Throws away everything typed for SP before the test moves to another row.
        q->Cancel();
        // another purpose lists every history
        ASSERT_TRUE(q->Locate(QStringLiteral("UF"), {QStringLiteral("PR")}));
        q->Edit();
        // Only the purpose changes here. With "OC" the lookup offers all nine histories instead of
        // the three that "EE" allowed.
        q->FieldByName(QStringLiteral("FINALIDADE")).setAsString(QStringLiteral("OC"));
        naPesquisa(F_PesquisaGlobal2, [&] { codigos = valores(F_PesquisaGlobal2->Query, S("Código Histórico")); });
        E->View_TabelaAjustesID_HISTORICO_ICMSPropertiesButtonClick();
        EXPECT_EQ(codigos.size(), 9);
        q->Cancel();
        DialogService::script({mrNo});
        E->B_Sair->Click();
    });
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
}

// The delete button is enabled exactly while the list has rows; deleting asks first and writes at once.
TEST_P(ListasTest, AdjustmentDeleteButton) {
    // Category 4 has no adjustments: exclusion is disabled from the start while adding is
    // possible.
    editaCategoria(4, [&] {
        EXPECT_FALSE(E->Spb_ExcluirBeneficioFiscal->isEnabled());
        EXPECT_TRUE(E->Spb_AdicionarBeneficioFiscal->isEnabled());
        DialogService::script({mrNo});
        E->B_Sair->Click();
    });
    // Category 6 has a single adjustment, so one confirmed deletion empties the list and must
    // disable the button.
    editaCategoria(6, [&] {
        mostra(E->Tab_EFD);
        EXPECT_TRUE(E->Spb_ExcluirBeneficioFiscal->isEnabled());
        DialogService::script({mrNo});
        E->Spb_ExcluirBeneficioFiscal->Click();
        EXPECT_EQ(E->Qr_Categoria_Ajustes_efd->RecordCount(), 1);
        DialogService::script({mrYes});
        E->Spb_ExcluirBeneficioFiscal->Click();
        EXPECT_EQ(E->Qr_Categoria_Ajustes_efd->RecordCount(), 0);
        EXPECT_FALSE(E->Spb_ExcluirBeneficioFiscal->isEnabled());
        saiSemGravar();
    });
    EXPECT_EQ(conta(QStringLiteral("NAVIR_MAT.CATEGORIA_AJUSTES_EFD"), 6), 0);
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
}

// A row the database refuses reaches the error dialog and stays cached, with nothing half-written;
// once the conflict is gone, the next post of the list writes it.
TEST_P(ListasTest, RefusedRowStaysCachedForRetry) {
    editaCategoria(2, [&] {
        mostra(E->Tab_ComplementoTransporte);
        data::DataSet* q = E->Q_CAT_ENTRADA_NAT_FRETE;
        E->btn_AddComplemento->Click();
        ASSERT_EQ(q->State(), data::DataSetState::Insert);
        // The key is given when the row is created, before it is written, and that lets the test
        // store another row under the same key and force a conflict.
        const double id = q->FieldByName(QStringLiteral("ID_CATEGORIA_ENTRADA_NAT_FRETE")).AsFloat();
        // another workstation took the key meanwhile
        host_->execute(QStringLiteral("INSERT INTO NAVIR_MAT.CATEGORIA_ENTRADA_NAT_FRETE (ID_CATEGORIA_ENTRADA_NAT_FRETE, "
                                      "SEQUENCIAL_CATEGORIA_ENTRADA, CODIGO_CREDITO, CODIGO_SITUACAO_PIS_COFINS, NATUREZA_FRETE) "
                                      "VALUES (%1, 3, 1, '50', 0)")
                           .arg(id),
                       {});
        q->FieldByName(QStringLiteral("CODIGO_CREDITO")).setAsFloat(7);
        q->FieldByName(QStringLiteral("CODIGO_SITUACAO_PIS_COFINS")).setAsString(QStringLiteral("56"));
        q->FieldByName(QStringLiteral("NATUREZA_FRETE")).setAsFloat(1);
        E->B_Grava->Click();  // posts the row after the category's save
        // The refusal is expected, so this test does not finish with the usual check that errors_
        // is empty.
        EXPECT_EQ(errors_.size(), 1);
        EXPECT_TRUE(q->UpdatesPending());
        // Still the four rows from the start: the refused one exists only in the dataset's cache.
        EXPECT_EQ(conta(QStringLiteral("NAVIR_MAT.CATEGORIA_ENTRADA_NAT_FRETE"), 2), 4);
        host_->execute(QStringLiteral("DELETE FROM NAVIR_MAT.CATEGORIA_ENTRADA_NAT_FRETE WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 3"), {});
        ASSERT_TRUE(E->isVisible());
        // Changing 1 to 4 lets the final count tell the retried row from the refused version,
        // while credit code 7 shows that the values typed earlier were kept.
        q->Edit();
        q->FieldByName(QStringLiteral("NATUREZA_FRETE")).setAsFloat(4);
        q->Post();
        EXPECT_FALSE(q->UpdatesPending());
        DialogService::script({mrNo});
        E->B_Sair->Click();
    });
    EXPECT_EQ(conta(QStringLiteral("NAVIR_MAT.CATEGORIA_ENTRADA_NAT_FRETE"), 2, QStringLiteral("AND NATUREZA_FRETE = 4 AND CODIGO_CREDITO = 7")), 1);
}

// A row left unposted when the editor closes is dropped: the next opening neither checks nor writes it.
TEST_P(ListasTest, UnpostedRowIsDroppedWhenTheEditorCloses) {
    // Leaves a row without its adjustment code, which would be refused with a box if anything
    // tried to post it.
    editaCategoria(1, [&] {
        mostra(E->Tab_EFD);
        escolhe(F_PesquisaGlobal2.data(), QStringLiteral("UF      "), QStringLiteral("BA"));
        E->Spb_AdicionarBeneficioFiscal->Click();
        ASSERT_EQ(E->Qr_Categoria_Ajustes_efd->State(), data::DataSetState::Insert);
        DialogService::script({mrNo});
        E->B_Sair->Click();
    });
    // Boxes shown up to the first closing. The same number inside the next opening proves that the
    // abandoned row was not checked again.
    const int caixas = int(DialogService::shown().size());
    editaCategoria(1, [&] {
        EXPECT_EQ(int(DialogService::shown().size()), caixas);
        EXPECT_EQ(E->Qr_Categoria_Ajustes_efd->State(), data::DataSetState::Browse);
        EXPECT_EQ(E->Qr_Categoria_Ajustes_efd->RecordCount(), 4);
        // Nothing was changed in this opening, so no answer is queued for the exit.
        E->B_Sair->Click();
    });
    EXPECT_EQ(conta(QStringLiteral("NAVIR_MAT.CATEGORIA_AJUSTES_EFD"), 1), 4);
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
}

// "Adiciona" and "Exclui" of the complement do nothing while the category is not being edited.
TEST_P(ListasTest, ComplementButtonsNeedTheCategoryInEdit) {
    editaCategoria(2, [&] {
        mostra(E->Tab_ComplementoTransporte);
        // Takes the category out of edit while the editor stays open, so the buttons can still be
        // clicked.
        Q()->Cancel();
        ASSERT_EQ(Q()->State(), data::DataSetState::Browse);
        E->btn_ExcluirComplemento->Click();
        E->btn_AddComplemento->Click();
        // A working "Adiciona" would have left the list in insert and the grid writable; a working
        // "Exclui" would have removed one of the four rows.
        EXPECT_EQ(E->Q_CAT_ENTRADA_NAT_FRETE->State(), data::DataSetState::Browse);
        EXPECT_EQ(E->Q_CAT_ENTRADA_NAT_FRETE->RecordCount(), 4);
        EXPECT_TRUE(E->DBGrid1->ReadOnly());
        DialogService::script({mrNo});
        E->B_Sair->Click();
    });
    EXPECT_EQ(conta(QStringLiteral("NAVIR_MAT.CATEGORIA_ENTRADA_NAT_FRETE"), 2), 4);
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
}
