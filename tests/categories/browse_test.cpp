/*
 * Drives the category list and its editor as a user would, by clicks and keys, and checks the
 * result on three sides: the open dataset, the widgets and the table itself. A test opens the list
 * with abreLista, then hands clica or noEditor the steps to take while the editor is open; those
 * steps end by saving or leaving, and the checks on the stored rows follow. Answers to message
 * boxes are scripted before the click that raises them, and errors gather in errors_, which the
 * tests read afterwards. Rows counted or read before an action serve as the baseline for what it
 * changed or left alone.
 */
#include "CategoryFixture.h"
#include <QAbstractButton>
#include "grid/DataGrid.h"

// Runs the tests below once for each database in testdb::backends(). GetParam() tells a test which
// one it is on, for the few statements that differ.
INSTANTIATE_TEST_SUITE_P(Backends, CategoryTest, ::testing::ValuesIn(testdb::backends()), testdb::paramName);

TEST_P(CategoryTest, NovoGivesTheKeyAndEveryStartingValueAndSaves) {
    abreLista();
    // Counted before Novo is clicked, so that the later antes + 1 proves one row was added and not
    // merely that rows exist.
    const int antes = categorias();
    double chave = 0;
    clica(F->B_Novo, [&] {
        EXPECT_EQ(Q()->State(), data::DataSetState::Insert);
        chave = campo("SEQUENCIAL_CATEGORIA_ENTRADA").AsFloat();
        EXPECT_GE(chave, 100);
        EXPECT_EQ(E->DBEdt_SEQUENCIAL_CATEGORIA_ENTRADA->text(), QString::number(chave));  // the key shows at once
        EXPECT_FALSE(E->DBEdt_SEQUENCIAL_CATEGORIA_ENTRADA->isEnabled());
        EXPECT_TRUE(box("ATIVA")->isChecked());
        EXPECT_TRUE(box("REGISTRO_50")->isChecked());
        EXPECT_FALSE(box("SERVICOS")->isChecked());
        EXPECT_EQ(E->ActiveControl(), E->DBEdt_DESCRICAO);
        // Typed in lower case on purpose: the stored value is expected in capitals, so the check
        // after the save also covers the conversion.
        QTest::keyClicks(E->DBEdt_DESCRICAO, QStringLiteral("compras de teste"));
        E->dbeDescricaoMeioPagamento->setFocus();
        QTest::keyClicks(E->dbeDescricaoMeioPagamento, QStringLiteral("boleto"));
        E->B_Grava->Click();
    });
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
    EXPECT_FALSE(E->isVisible());
    ASSERT_EQ(categorias(), antes + 1);
    EXPECT_EQ(coluna(chave, QStringLiteral("DESCRICAO")).toString(), QStringLiteral("COMPRAS DE TESTE"));
    EXPECT_EQ(coluna(chave, QStringLiteral("DESC_MEIO_PAGAMENTO_SEFAZ")).toString(), QStringLiteral("BOLETO"));
    // every starting value reached the database
    struct V { const char* column; QVariant value; };
    // Columns the test does not type into, with the value expected after the save. Numbers are
    // given as doubles, and a default QVariant() expects a column without a value.
    const V starting[] = {{"ATIVA", 1.0}, {"CONTABILIZAR", 1.0}, {"REGISTRO_50", 1.0}, {"REGISTRO_51", 1.0}, {"REGISTRO_53", 1.0},
                          {"PERMITIR_DIGITACAO_MANUAL", 1.0}, {"REGISTRO_54", 0.0}, {"SERVICOS", 0.0}, {"NFE_ESTORNO", 0.0},
                          {"CONTRATO_DESPESA", 0.0}, {"OBRIGATORIO_ORDEM_COMPRA", 0.0}, {"OBRIGATORIO_TITULO_PAGAR", 0.0},
                          {"TIPO_REGISTRO_76", 0.0}, {"CODIGO_MOTIVO_DESONERACAO_ICMS", 9.0},
                          {"ATUALIZA_ESTOQUE_ENTRADA", QStringLiteral("N")}, {"TIPO_REGISTRO_54", QStringLiteral("I")},
                          {"TIPO_REGISTRO_88", QStringLiteral("I")}, {"OPERACAO_CONTROLE_PATRIMONIAL", QStringLiteral("A")},
                          {"FORMA_PGTO_SEFAZ", QStringLiteral("99")}, {"TIPO_DEVOLUCAO", QStringLiteral("V")},
                          {"TIPO_OS_APLICACAO_DIRETA", QVariant()}, {"FINALIDADE_EMISSAO", QVariant()}};
    // EXPECT and not ASSERT, with the column's name in the message, so that one run reports every
    // starting value that is wrong.
    for (const V& v : starting)
        EXPECT_EQ(coluna(chave, QString::fromUtf8(v.column)), v.value) << v.column;
    // the list shows the new row with its yes/no texts
    EXPECT_EQ(campo("SEQUENCIAL_CATEGORIA_ENTRADA").AsFloat(), chave);
    // Read from the list's current record and not from the table: the yes/no texts must be right
    // as soon as the editor closes, without opening the list again.
    EXPECT_EQ(campo("DESCRICAO_SERVICO").AsString(), QStringLiteral("Não"));
    EXPECT_EQ(campo("DESC_EMPRESTIMO").AsString(), QStringLiteral("Não"));
}

// The key is taken when Novo opens the editor, not at the save, so giving up uses it up. If the
// first editor shows 100 and is abandoned, the second must show 101, not 100 again.
TEST_P(CategoryTest, AbandonedNewCategoryLeavesAGapInTheKeys) {
    abreLista();
    const int antes = categorias();
    double primeira = 0, segunda = 0;
    clica(F->B_Novo, [&] {
        primeira = campo("SEQUENCIAL_CATEGORIA_ENTRADA").AsFloat();
        // Set before the click, because B_Sair raises the question at once. No discards the new
        // record, which is why the dataset must be back in Browse with the row count unchanged.
        DialogService::script({mrNo});  // "Dados alterados. Deseja gravar o registro?"
        E->B_Sair->Click();
    });
    EXPECT_EQ(categorias(), antes);
    EXPECT_EQ(Q()->State(), data::DataSetState::Browse);
    clica(F->B_Novo, [&] {
        segunda = campo("SEQUENCIAL_CATEGORIA_ENTRADA").AsFloat();
        DialogService::script({mrNo});
        E->B_Sair->Click();
    });
    // Holds as long as nothing else draws from the same sequence between the two clicks.
    EXPECT_EQ(segunda, primeira + 1);
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
}

TEST_P(CategoryTest, AlterSavesTheChangedCategoryAndDoubleClickOpensIt) {
    abreLista();
    Q()->First();
    const double chave = campo("SEQUENCIAL_CATEGORIA_ENTRADA").AsFloat();
    clica(F->B_Altera, [&] {
        EXPECT_EQ(Q()->State(), data::DataSetState::Edit);
        // Selects the old text so that typing replaces it; without this the new word would be
        // added to the old description.
        E->DBEdt_DESCRICAO->selectAll();
        QTest::keyClicks(E->DBEdt_DESCRICAO, QStringLiteral("alterada"));
        E->B_Grava->Click();
    });
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
    EXPECT_EQ(coluna(chave, QStringLiteral("DESCRICAO")).toString(), QStringLiteral("ALTERADA"));
    // a second save of the same category in the same session is no conflict
    bool aberto = false;
    // The steps are set up before the double click, as they have to run while the editor it opens
    // is still up. The flag aberto stays false if they do not run or if the dataset is not in
    // Edit.
    noEditor([&] {
        aberto = Q()->State() == data::DataSetState::Edit;
        E->DBEdt_DESCRICAO->selectAll();
        QTest::keyClicks(E->DBEdt_DESCRICAO, QStringLiteral("de novo"));
        E->B_Grava->Click();
    });
    F->DBGrid1->OnDblClick();
    EXPECT_TRUE(aberto);
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
    EXPECT_EQ(coluna(chave, QStringLiteral("DESCRICAO")).toString(), QStringLiteral("DE NOVO"));
}

TEST_P(CategoryTest, ViewOnlyWithoutTheRightToAlterSavesNothing) {
    // Inserted before abreLista so that the list opens with this permission row in place; the
    // button states are checked right after.
    host_->execute(QStringLiteral("INSERT INTO NAVIR.PERMISSAO_USUARIO VALUES ('NAVIR', 'CATEGORIA_NOTA_ENTRADA', 1, 1, 1)"), {});
    abreLista();
    // The same button still opens the editor, under another caption, so the test can go on to type
    // in it.
    EXPECT_EQ(F->B_Altera->text(), QStringLiteral("&Visualiza"));
    EXPECT_FALSE(F->B_Novo->isEnabled());
    EXPECT_FALSE(F->B_Exclui->isEnabled());
    Q()->First();
    const double chave = campo("SEQUENCIAL_CATEGORIA_ENTRADA").AsFloat();
    const QString antes = coluna(chave, QStringLiteral("DESCRICAO")).toString();
    clica(F->B_Altera, [&] {
        // Lets pending events run before the buttons' states are read.
        QTest::qWait(20);
        EXPECT_FALSE(E->B_Grava->isEnabled());
        EXPECT_FALSE(E->B_Novo->isEnabled());
        EXPECT_TRUE(E->B_Sair->isEnabled());
        // Types in spite of the view-only state. The proof is below: no question on leaving,
        // dataset in Browse and the description in the table unchanged.
        E->DBEdt_DESCRICAO->selectAll();
        QTest::keyClicks(E->DBEdt_DESCRICAO, QStringLiteral("nao grava"));
        E->B_Sair->Click();  // never asks
    });
    EXPECT_TRUE(DialogService::shown().isEmpty());
    EXPECT_EQ(Q()->State(), data::DataSetState::Browse);
    EXPECT_EQ(coluna(chave, QStringLiteral("DESCRICAO")).toString(), antes);
}

TEST_P(CategoryTest, ExcluiAsksAndDeletesOnlyOnYes) {
    // A row of the test's own, without children, so that the delete after Yes is not refused for
    // dependent rows. It goes in before the list opens so that the list holds it.
    host_->execute(QStringLiteral("INSERT INTO NAVIR_MAT.CATEGORIA_NOTA_ENTRADA (SEQUENCIAL_CATEGORIA_ENTRADA, DESCRICAO) VALUES (9001, 'SEM FILHOS')"), {});
    abreLista();
    // ASSERT, because if the row were not found the clicks below would delete whichever category
    // is current.
    ASSERT_TRUE(Q()->Locate(QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA"), {9001.0}));
    const int antes = categorias();
    DialogService::script({mrNo});
    F->B_Exclui->Click();
    EXPECT_EQ(categorias(), antes);
    // Compares the whole list of messages, so a second question or another box would fail too.
    ASSERT_EQ(mensagens(), QStringList{QStringLiteral("Deseja excluir registro?")});
    DialogService::script({mrYes});
    F->B_Exclui->Click();
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
    EXPECT_EQ(categorias(), antes - 1);
    EXPECT_TRUE(coluna(9001, QStringLiteral("DESCRICAO")).isNull());
    // The table was checked on the line above; this checks that the open list has dropped the row
    // as well.
    EXPECT_FALSE(Q()->Locate(QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA"), {9001.0}));
}

// A category that child rows still refer to cannot be deleted: deleting a category never takes
// its lists with it. The database refuses, the user reads why, the row is back in the list, the
// current row is still the one the user chose (a second Ctrl+Del would not hit a neighbour), and
// the list and the database hold the same categories as before.
TEST_P(CategoryTest, ExcluiRefusedByTheDatabaseKeepsTheRowAndTheCurrentRow) {
    abreLista();
    const int linhas = Q()->RecordCount();
    // With three rows the cases fall on records 1, 2 and 3. With two, the middle one (2 / 2 + 1 =
    // 2) would be the last again.
    ASSERT_GE(linhas, 3);
    // Turns a raw database error into the message the user reads, by asking the database's own
    // function. The raw text is bound as a parameter, so quotes in it do no harm to the statement.
    auto traduz = [](const QString& raw) {
        data::Query q;
        q.setDatabaseName(QStringLiteral("Data_Base"));
        q.SQL().setText(QStringLiteral("select navir.pkg_erro.mensagem_erro(:1) mensagem from dual"));
        q.ParamByName(QStringLiteral("1")).setAsString(raw);
        q.Open();
        return q.FieldByName(QStringLiteral("mensagem")).AsString();
    };
    // Counts the child rows of a category straight from the table, to show that a refused delete
    // took none of them.
    auto filhos = [this](double chave) {
        return scalar(QStringLiteral("SELECT COUNT(*) FROM NAVIR_MAT.CATEGORIA_EXCECAO_UF_CFOP WHERE SEQUENCIAL_CATEGORIA_ENTRADA = %1").arg(chave)).toInt();
    };
    const struct {
        const char* name;
        int recNo;
    } cases[] = {{"first", 1}, {"middle", linhas / 2 + 1}, {"last", linhas}};
    // Incremented before use, so the three child rows get 990001, 990002 and 990003.
    int id = 990000;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Q()->setRecNo(c.recNo);
        const double chave = campo("SEQUENCIAL_CATEGORIA_ENTRADA").AsFloat();
        // Gives the chosen category a dependent row whatever the test data holds, so the refusal
        // does not hang on which category stands at that position.
        host_->execute(QStringLiteral("INSERT INTO NAVIR_MAT.CATEGORIA_EXCECAO_UF_CFOP (ID_CATEGORIA_EXCECAO_UF_CFOP, "
                                      "SEQUENCIAL_CATEGORIA_ENTRADA, UF) VALUES (%1, %2, 'ZZ')").arg(++id).arg(chave), {});
        const int antes = categorias();
        const int filhosAntes = filhos(chave);
        // The second round deletes again without moving. Had the first refusal shifted the current
        // row, this click would hit a neighbour, and the key and record number checks would show
        // it.
        for (int vez = 0; vez < 2; ++vez) {
            // Emptied each round so that the size of 1 below counts this refusal alone.
            errors_.clear();
            DialogService::script({mrYes});
            F->B_Exclui->Click();
            ASSERT_EQ(errors_.size(), 1);
            EXPECT_EQ(traduz(errors_[0]), QStringLiteral("Registro não pode ser excluído: existem registros dependentes."))
                << errors_[0].toStdString();
            EXPECT_EQ(Q()->State(), data::DataSetState::Browse);
            EXPECT_EQ(campo("SEQUENCIAL_CATEGORIA_ENTRADA").AsFloat(), chave);
            EXPECT_EQ(Q()->RecNo(), c.recNo);
            // The refused delete must not stay queued in the dataset, where a later save could
            // send it again.
            EXPECT_FALSE(Q()->UpdatesPending());
            EXPECT_EQ(categorias(), antes);
            EXPECT_EQ(filhos(chave), filhosAntes);
            // The list must show as many rows as the table holds: the refused row is back, and not
            // twice.
            EXPECT_EQ(Q()->RecordCount(), antes);
            EXPECT_FALSE(coluna(chave, QStringLiteral("DESCRICAO")).isNull());
        }
    }
    // These errors were expected; none is left in the list when the test ends.
    errors_.clear();
}

TEST_P(CategoryTest, SequenceFailureReachesTheErrorDialogBeforeAnyDefault) {
    abreLista();
    // On SQLite the sequence is a row in a table named SYS.SEQ$, so it is removed with a DELETE;
    // elsewhere it is a real sequence and is dropped. Both happen after the list is open, so that
    // Novo is the step that meets the failure.
    if (GetParam() == testdb::kSqlite)
        host_->execute(QStringLiteral("DELETE FROM \"SYS.SEQ$\" WHERE NAME = 'NAVIR_MAT.SQ_CATEGORIA_NOTA_ENTRADA'"), {});
    else
        host_->execute(QStringLiteral("DROP SEQUENCE NAVIR_MAT.SQ_CATEGORIA_NOTA_ENTRADA"), {});
    const int antes = categorias();
    // Clicked directly and not through clica, since no editor is expected to open and there are no
    // steps to run in it.
    F->B_Novo->Click();
    ASSERT_EQ(errors_.size(), 1);
    EXPECT_TRUE(errors_[0].contains(QStringLiteral("Sequence Navir_Mat.SQ_CATEGORIA_NOTA_ENTRADA não existe!"))) << errors_[0].toStdString();
    EXPECT_FALSE(E->isVisible());
    EXPECT_EQ(Q()->State(), data::DataSetState::Browse);  // no blank row left behind
    EXPECT_EQ(categorias(), antes);
}

// Enter on the list opens the current category as Alt+Enter does; both keys stay.
TEST_P(CategoryTest, EnterOnTheListOpensTheCurrentCategoryAsAltEnterDoes) {
    abreLista();
    F->show();
    for (const auto& [name, mods] : {std::pair{"Enter", Qt::KeyboardModifiers(Qt::NoModifier)}, std::pair{"Alt+Enter", Qt::KeyboardModifiers(Qt::AltModifier)}}) {
        SCOPED_TRACE(name);
        // Set anew for both keys, and not to the first row, so that opening the first category by
        // mistake would be noticed.
        Q()->setRecNo(2);
        const double chave = campo("SEQUENCIAL_CATEGORIA_ENTRADA").AsFloat();
        F->activateWindow();
        // The key press depends on keyboard focus, which the grid can hold only while its window
        // is active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(F));
        F->DBGrid1->setFocus();
        // Starts at 0 so that the comparison with chave fails if the key opens no editor and the
        // steps never run.
        double aberta = 0;
        bool editando = false;
        noEditor([&] {
            aberta = campo("SEQUENCIAL_CATEGORIA_ENTRADA").AsFloat();
            editando = Q()->State() == data::DataSetState::Edit;
            E->B_Sair->Click();
        });
        QTest::keyClick(F->DBGrid1, Qt::Key_Return, mods);
        EXPECT_EQ(aberta, chave);
        EXPECT_TRUE(editando);
        EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
    }
}

// Tab walks the editor's fields, never its search buttons (F3 reaches the lookups); the FROM-TO
// lists' "Adiciona" glyph has colour, so an enabled button does not look disabled.
TEST_P(CategoryTest, EditorSearchButtonsTakeNoTabStopAndAddLooksEnabled) {
    abreLista();
    Q()->First();
    QStringList botoes, campos;
    QStringList cinzas;
    clica(F->B_Altera, [&] {
        E->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(E));
        E->DBEdt_DESCRICAO->setFocus();
        // Where the walk begins. Coming back to this widget means the Tab order has gone full
        // circle.
        QWidget* start = E->focusWidget();
        ASSERT_NE(start, nullptr);
        // The limit of 300 ends the walk even if the Tab order never returns to its start.
        for (int i = 0; i < 300; ++i) {
            QTest::keyClick(E->focusWidget(), Qt::Key_Tab);
            QWidget* w = E->focusWidget();
            if (!w || w == start) break;
            if (qobject_cast<QAbstractButton*>(w) && w->objectName().startsWith(QLatin1String("Spb_"))) botoes << w->objectName();
            // The focus may sit on a widget inside the field, so this climbs the parents to the
            // nearest DBEdit and notes that name, stopping at the editor itself.
            for (QWidget* p = w; p && p != E; p = p->parentWidget())
                if (qobject_cast<dbctrls::DBEdit*>(p)) {
                    campos << p->objectName();
                    break;
                }
        }
        for (const char* name : {"b_Adiciona_NatOp", "b_Adiciona_CstIcms", "b_Adiciona_CstIpi", "b_Adiciona_CstPisCofins"}) {
            auto* b = E->findChild<SpeedButton*>(QString::fromLatin1(name));
            ASSERT_NE(b, nullptr) << name;
            // The icon is drawn at the same size in both states, so the two images can be compared
            // pixel by pixel.
            const QImage normal = b->icon().pixmap(16, 16, QIcon::Normal).toImage();
            const QImage disabled = b->icon().pixmap(16, 16, QIcon::Disabled).toImage();
            int coloured = 0, differ = 0;
            for (int y = 0; y < normal.height(); ++y)
                for (int x = 0; x < normal.width(); ++x) {
                    const QColor c = normal.pixelColor(x, y);
                    // Counts pixels that are more than half opaque and clearly coloured. A grey
                    // such as (128, 128, 128) has saturation 0 and does not count; a pure green
                    // has 255 and does.
                    if (c.alpha() > 128 && c.hsvSaturation() > 100) ++coloured;
                    if (normal.pixel(x, y) != disabled.pixel(x, y)) ++differ;
                }
            // Both counts must reach 10. A glyph with 40 coloured pixels of which 5 change when
            // disabled is still reported, as the two states would look alike.
            if (coloured < 10 || differ < 10) cinzas << QString::fromLatin1(name);
        }
        E->B_Sair->Click();
    });
    EXPECT_TRUE(botoes.isEmpty()) << botoes.join(u',').toStdString();
    // Guards the check above: a walk that never left its first field would find no search button
    // either, so a known field must have been reached.
    EXPECT_TRUE(campos.contains(QStringLiteral("DBEdt_CODIGO_TIPO_MOVIMENTACAO"))) << campos.join(u',').toStdString();
    EXPECT_TRUE(cinzas.isEmpty()) << cinzas.join(u',').toStdString();
}
