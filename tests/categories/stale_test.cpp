// The list is read, another workstation saves, and only then does the user open the category: the
// editor works on the row as the database holds it now, and the save never undoes the other change.
#include "CategoryFixture.h"

namespace {

QString S(const char* s) { return QString::fromUtf8(s); }

// What the other workstation saves and what the user changes afterwards in the editor.
struct Caso {
    const char* nome;
    const char* colunaOutro;  // saved by the other workstation between the list's read and "&Altera"
    const char* valorOutro;   // as an SQL literal
    QVariant esperadoOutro;   // as read back
    const char* colunaUsuario;
    QVariant valorUsuario;    // typed by the user
    QVariant esperadoUsuario;
};

const Caso kCasos[] = {
    // a text on a tab the user never visits; the user changes the description
    {"observacao", "OBSERVACAO_LIVRO_FISCAL", "'SALVO PELA OUTRA ESTACAO'", QStringLiteral("SALVO PELA OUTRA ESTACAO"), "DESCRICAO",
     QStringLiteral("MINHA DESCRICAO"), QStringLiteral("MINHA DESCRICAO")},
    // the description; the user ticks a Sintegra box
    {"descricao", "DESCRICAO", "'DA OUTRA ESTACAO'", QStringLiteral("DA OUTRA ESTACAO"), "REGISTRO_55", 1.0, 1.0},
    // a box an existing category keeps locked, so the user could not even see it was changed
    {"travada", "CALCULA_IRRF", "1", 1.0, "DESCRICAO", QStringLiteral("OUTRA DESCRICAO"), QStringLiteral("OUTRA DESCRICAO")},
};

} // namespace

TEST_P(CategoryTest, AlteraWorksOnTheRowAsSavedByAnotherWorkstation) {
    abreLista();
    auto outra = testdb::connect(GetParam(), server_);
    for (const Caso& c : kCasos) {
        SCOPED_TRACE(c.nome);
        Q()->Refresh();  // the list is read
        ASSERT_TRUE(Q()->Locate(QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA"), {1.0}));
        ASSERT_NE(campo(c.colunaOutro).Value().toString(), c.esperadoOutro.toString());
        outra->execute(QStringLiteral("UPDATE NAVIR_MAT.CATEGORIA_NOTA_ENTRADA SET %1 = %2 WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 1")
                           .arg(S(c.colunaOutro), S(c.valorOutro)),
                       {});
        bool aberto = false;
        clica(F->B_Altera, [&] {
            aberto = true;
            // the editor shows what the other workstation saved, not the list's old row
            EXPECT_EQ(campo(c.colunaOutro).Value().toString(), c.esperadoOutro.toString());
            campo(c.colunaUsuario).setValue(c.valorUsuario);
            E->B_Grava->Click();
        });
        EXPECT_TRUE(aberto);
        EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
        errors_.clear();
        EXPECT_TRUE(mensagens().isEmpty()) << mensagens().join(u'\n').toStdString();
        EXPECT_EQ(coluna(1, S(c.colunaOutro)).toString(), c.esperadoOutro.toString());
        EXPECT_EQ(coluna(1, S(c.colunaUsuario)).toString(), c.esperadoUsuario.toString());
        // the list shows the row as saved, the other workstation's value included
        EXPECT_EQ(campo("SEQUENCIAL_CATEGORIA_ENTRADA").AsFloat(), 1.0);
        EXPECT_EQ(campo(c.colunaOutro).Value().toString(), c.esperadoOutro.toString());
    }
}

// A FROM-TO row changed by another workstation after the list was read: the editor lists it as
// saved, and saving a change of the category keeps it.
TEST_P(CategoryTest, AlteraListsTheFromToRowsAsSavedByAnotherWorkstation) {
    // Workstations share a server; the embedded file serves one, and a list it has open keeps
    // that connection's reading of the file as it was.
    if (GetParam() != testdb::kPostgres) GTEST_SKIP() << "several workstations write only on a server";
    abreLista();
    ASSERT_TRUE(Q()->Locate(QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA"), {1.0}));
    const QString descricao = campo("DESCRICAO").AsString();
    const QString contaCfop = QStringLiteral("SELECT COUNT(*) FROM NAVIR_MAT.DEPARA_NATUREZA_OPERACAO WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 1");
    const int linhasCfop = scalar(contaCfop).toInt();
    // the editor was opened once already on this list, so its lists hold the old rows
    clica(F->B_Altera, [&] { E->B_Sair->Click(); });
    auto outra = testdb::connect(GetParam(), server_);
    outra->execute(QStringLiteral("UPDATE NAVIR_MAT.DEPARA_NATUREZA_OPERACAO SET CODIGO_NATUREZA_OPERACAO_PARA = 2102 "
                                  "WHERE ID_DEPARA_NATUREZA_OPERACAO = 1 AND SEQUENCIAL_CATEGORIA_ENTRADA = 1"),
                   {});
    bool aberto = false;
    clica(F->B_Altera, [&] {
        aberto = true;
        data::DataSet* q = E->listaDePara(QStringLiteral("CFOP"));
        ASSERT_TRUE(q->Locate(QStringLiteral("ID_DEPARA_NATUREZA_OPERACAO"), {1.0}));
        EXPECT_EQ(q->FieldByName(QStringLiteral("CODIGO_NATUREZA_OPERACAO_PARA")).AsFloat(), 2102.0);
        campo("DESCRICAO").setAsString(QStringLiteral("MUDADA AQUI"));
        E->B_Grava->Click();
    });
    EXPECT_TRUE(aberto);
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
    EXPECT_EQ(scalar(QStringLiteral("SELECT CODIGO_NATUREZA_OPERACAO_PARA FROM NAVIR_MAT.DEPARA_NATUREZA_OPERACAO "
                                    "WHERE ID_DEPARA_NATUREZA_OPERACAO = 1"))
                  .toDouble(),
              2102.0);
    EXPECT_EQ(scalar(contaCfop).toInt(), linhasCfop);
    EXPECT_EQ(coluna(1, QStringLiteral("DESCRICAO")).toString(), QStringLiteral("MUDADA AQUI"));
    EXPECT_NE(descricao, QStringLiteral("MUDADA AQUI"));
}

// The category was deleted by another workstation after the list was read: "&Altera" says so,
// opens nothing and reads the list again; nothing is written, the category is not recreated.
TEST_P(CategoryTest, AlteraOnACategoryDeletedByAnotherWorkstation) {
    // a category of its own, with no child rows, saved before the list is read
    auto outra = testdb::connect(GetParam(), server_);
    const double chave = 9001;
    outra->execute(QStringLiteral("INSERT INTO NAVIR_MAT.CATEGORIA_NOTA_ENTRADA (SEQUENCIAL_CATEGORIA_ENTRADA, DESCRICAO, ATIVA) "
                                  "VALUES (%1, 'SERA EXCLUIDA', 1)")
                       .arg(chave),
                   {});
    abreLista();
    const int antes = categorias();
    ASSERT_TRUE(Q()->Locate(QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA"), {chave}));
    outra->execute(QStringLiteral("DELETE FROM NAVIR_MAT.CATEGORIA_NOTA_ENTRADA WHERE SEQUENCIAL_CATEGORIA_ENTRADA = %1").arg(chave), {});
    DialogService::script({mrOk});
    bool aberto = false;
    clica(F->B_Altera, [&] {
        aberto = true;
        campo("DESCRICAO").setAsString(QStringLiteral("RECRIADA"));
        E->B_Grava->Click();
        DialogService::script({mrNo});
        if (E->isVisible()) E->B_Sair->Click();
    });
    EXPECT_FALSE(aberto);
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
    const QStringList m = mensagens();
    ASSERT_EQ(m.size(), 1) << m.join(u'\n').toStdString();
    EXPECT_EQ(m[0], S("Esta categoria foi excluída por outro usuário depois que a lista foi lida. A lista foi atualizada."));
    EXPECT_EQ(categorias(), antes - 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM NAVIR_MAT.CATEGORIA_NOTA_ENTRADA WHERE SEQUENCIAL_CATEGORIA_ENTRADA = %1").arg(chave))
                  .toInt(),
              0);
    // the list no longer holds it
    EXPECT_FALSE(Q()->Locate(QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA"), {chave}));
    EXPECT_EQ(Q()->State(), data::DataSetState::Browse);
}

// A body left waiting for an editor that never opened (as above) ends with its test: an editor
// opened afterwards never runs it. Kept alive, it ran in the next test's event loop on the freed
// fixture (AddressSanitizer: heap-use-after-free, the test above on one backend, then the other).
TEST_P(CategoryTest, AWaitForTheEditorEndsWithItsTest) {
    abreLista();
    bool antigo = false, novo = false;
    noEditor([&] { antigo = true; });
    QTest::qWait(30);  // no editor: the body keeps waiting
    encerraEsperas();  // what TearDown does
    clica(F->B_Novo, [&] {
        novo = true;
        DialogService::script({mrNo});
        E->B_Sair->Click();
    });
    EXPECT_TRUE(novo);
    EXPECT_FALSE(antigo);
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
}

// Whatever opens the editor on an old row (here straight on the list, without "&Altera"), the save
// is measured against the row being edited: another workstation's change stops it.
TEST_P(CategoryTest, EditorOpenedOnAnOldRowRefusesTheSave) {
    abreLista();
    ASSERT_TRUE(Q()->Locate(QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA"), {1.0}));
    auto outra = testdb::connect(GetParam(), server_);
    outra->execute(QStringLiteral("UPDATE NAVIR_MAT.CATEGORIA_NOTA_ENTRADA SET OBSERVACAO_LIVRO_FISCAL = 'DA OUTRA' "
                                  "WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 1"),
                   {});
    bool aberto = false;
    noEditor([&] {
        campo("DESCRICAO").setAsString(QStringLiteral("PERDEDORA"));
        E->B_Grava->Click();
        aberto = E->isVisible();
        EXPECT_EQ(campo("DESCRICAO").AsString(), QStringLiteral("PERDEDORA"));  // the user's values stay
        DialogService::script({mrNo});
        E->B_Sair->Click();
    });
    data::DataSet* q = F->Q_Categoria;
    E->AlteraRegistro(q);
    EXPECT_TRUE(aberto);
    ASSERT_EQ(errors_.size(), 1);
    EXPECT_TRUE(errors_[0].contains(S("alterada ou excluída por outro usuário"))) << errors_[0].toStdString();
    EXPECT_EQ(coluna(1, QStringLiteral("OBSERVACAO_LIVRO_FISCAL")).toString(), QStringLiteral("DA OUTRA"));
    EXPECT_NE(coluna(1, QStringLiteral("DESCRICAO")).toString(), QStringLiteral("PERDEDORA"));
}
