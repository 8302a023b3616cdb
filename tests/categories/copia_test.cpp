// "Copiar", "Exportar" and "Importar" on the category list, driven through object names, file
// dialogs and message boxes answered by the dialog service, the database checked afterwards.
#include "CategoryFixture.h"
#include "transferencia/Categorias.h"
#include "ui/MenuItem.h"
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QTemporaryDir>

namespace {

QString S(const char* s) { return QString::fromUtf8(s); }

class CopiaTest : public CategoryTest {
protected:
    // Every row of the category tables (keys included): equal before and after when nothing was written.
    QString tudo() {
        QString out;
        for (const char* t : {"NAVIR_MAT.CATEGORIA_NOTA_ENTRADA", "NAVIR_MAT.DEPARA_NATUREZA_OPERACAO", "NAVIR_MAT.DEPARA_SITUACAO_TRIBUTARIA",
                              "NAVIR_MAT.DEPARA_SITUACAO_TRIBUTARIA_IPI", "NAVIR_MAT.DEPARA_ST_PIS_COFINS", "NAVIR_MAT.DEPARA_IBS_CBS",
                              "NAVIR_MAT.CATEGORIA_AJUSTES_EFD", "NAVIR_MAT.CATEGORIA_EXCECAO_UF_CFOP", "NAVIR_MAT.CATEGORIA_ENTRADA_NAT_FRETE",
                              "NAVIR_MAT.CATEGORIA_ENTRADA_USUARIO"}) {
            auto c = host_->openCursor(QStringLiteral("SELECT * FROM %1").arg(S(t)), {});
            struct Sink : data::RowSink {
                QString linha;
                void null(int) override { linha += QStringLiteral("|null"); }
                void number(int, double d) override { linha += u'|' + QString::number(d, 'g', 15); }
                void text(int, const char* p, int n) override { linha += u'|' + QString::fromUtf8(p, n); }
                void blob(int, const void*, int n) override { linha += QStringLiteral("|blob%1").arg(n); }
            } s;
            QStringList linhas;
            while (c->fetch(s)) {
                linhas << s.linha;
                s.linha.clear();
            }
            linhas.sort();
            out += S(t) + u'\n' + linhas.join(u'\n') + u'\n';
        }
        return out;
    }
    // A category as the file gives it, without its description: what a copy must repeat.
    QJsonObject semDescricao(double chave) {
        QJsonObject c = QJsonDocument::fromJson(transferencia::exporta({chave})).object()[QStringLiteral("categorias")].toArray()[0].toObject();
        QJsonObject campos = c[QStringLiteral("categoria")].toObject();
        campos.remove(QStringLiteral("DESCRICAO"));
        c[QStringLiteral("categoria")] = campos;
        return c;
    }
    double chavePorDescricao(const QString& d) {
        return scalar(QStringLiteral("SELECT SEQUENCIAL_CATEGORIA_ENTRADA FROM NAVIR_MAT.CATEGORIA_NOTA_ENTRADA WHERE DESCRICAO = '%1'").arg(d)).toDouble();
    }
    int linhasDe(const char* tabela, double chave) {
        return scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE SEQUENCIAL_CATEGORIA_ENTRADA = %2").arg(S(tabela)).arg(chave)).toInt();
    }
};

// Copy, save, read back: the same category under a new key, its description marked, every list
// the same rows under keys of their own.
TEST_P(CopiaTest, ACopiaGravadaRepeteACategoriaEAsListas) {
    abreLista();
    for (const double origem : {1.0, 5.0}) {
        SCOPED_TRACE(origem);
        ASSERT_TRUE(Q()->Locate(QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA"), {origem}));
        const QString descricao = campo("DESCRICAO").AsString();
        const int antes = categorias();
        double nova = 0;
        clica(F->B_Copia, [&] {
            nova = campo("SEQUENCIAL_CATEGORIA_ENTRADA").AsFloat();
            EXPECT_NE(nova, origem);
            EXPECT_EQ(Q()->State(), data::DataSetState::Insert);
            EXPECT_EQ(E->DBEdt_DESCRICAO->text().toStdString(), (descricao + S(" (CÓPIA)")).toStdString()) << campo("DESCRICAO").AsString().toStdString() << " copiaDe=" << E->copiaDe();
            EXPECT_TRUE(E->Lbl_Copia->isVisible());
            EXPECT_TRUE(E->Lbl_Copia->text().contains(descricao));
            EXPECT_EQ(categorias(), antes) << "nothing stored before the save";
            if (origem == 1.0) {
                QTest::qWait(1);
                foto(E, QStringLiteral("editor_copia_") + QString::fromStdString(GetParam()));
            }
            E->B_Grava->Click();
            EXPECT_FALSE(E->Lbl_Copia->isVisible());
        });
        EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
        ASSERT_EQ(categorias(), antes + 1);
        EXPECT_EQ(coluna(nova, QStringLiteral("DESCRICAO")).toString(), descricao + S(" (CÓPIA)"));
        EXPECT_EQ(QJsonDocument(semDescricao(nova)).toJson().toStdString(), QJsonDocument(semDescricao(origem)).toJson().toStdString());
        for (const char* t : {"NAVIR_MAT.DEPARA_NATUREZA_OPERACAO", "NAVIR_MAT.DEPARA_SITUACAO_TRIBUTARIA", "NAVIR_MAT.CATEGORIA_AJUSTES_EFD",
                              "NAVIR_MAT.CATEGORIA_ENTRADA_USUARIO"})
            EXPECT_EQ(linhasDe(t, nova), linhasDe(t, origem)) << t;
        // the lists on screen are the copy's: reopened, the editor shows its own rows
        clica(F->B_Altera, [&] {
            EXPECT_EQ(campo("SEQUENCIAL_CATEGORIA_ENTRADA").AsFloat(), nova);
            EXPECT_EQ(E->Qr_Categoria_Ajustes_efd->RecordCount(), linhasDe("NAVIR_MAT.CATEGORIA_AJUSTES_EFD", origem));
        });
    }
    // the original is untouched, and a long description keeps within its 60 characters
    const QString longa = QString(58, u'L');
    host_->execute(QStringLiteral("UPDATE NAVIR_MAT.CATEGORIA_NOTA_ENTRADA SET DESCRICAO = '%1' WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 3").arg(longa), {});
    Q()->Refresh();
    ASSERT_TRUE(Q()->Locate(QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA"), {3.0}));
    clica(F->B_Copia, [&] {
        EXPECT_EQ(campo("DESCRICAO").AsString(), QString(52, u'L') + S(" (CÓPIA)"));
        EXPECT_EQ(campo("DESCRICAO").AsString().size(), 60);
    });
}

// Copy, then "Sair" without saving: the database as it was, whatever the answer to leaving.
TEST_P(CopiaTest, CopiaESairNaoDeixaNada) {
    abreLista();
    const QString antes = tudo();
    ASSERT_TRUE(Q()->Locate(QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA"), {1.0}));
    clica(F->B_Copia, [&] {
        E->DBEdt_DESCRICAO->setFocus();
        campo("DESCRICAO").setAsString(QStringLiteral("OUTRA DESCRICAO"));
        DialogService::script({mrNo});
        E->B_Sair->Click();
    });
    // the pop-up menu's item does the same
    noEditor([&] { EXPECT_TRUE(E->Lbl_Copia->isVisible()); });
    F->Copia1->Click();
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
    EXPECT_EQ(tudo(), antes);
    EXPECT_EQ(Q()->State(), data::DataSetState::Browse);
    EXPECT_FALSE(Q()->UpdatesPending());
    // the next "&Novo" is a plain new category, not a copy
    clica(F->B_Novo, [&] {
        EXPECT_TRUE(campo("DESCRICAO").IsNull()) << campo("DESCRICAO").AsString().toStdString();
        EXPECT_FALSE(E->Lbl_Copia->isVisible());
    });
    EXPECT_EQ(tudo(), antes);
}

// A view-only user neither copies nor imports: the buttons and items are off, and the paths refuse.
TEST_P(CopiaTest, SomenteConsultaNaoCopiaNemImporta) {
    host_->execute(QStringLiteral("INSERT INTO NAVIR.PERMISSAO_USUARIO VALUES ('NAVIR', 'CATEGORIA_NOTA_ENTRADA', 1, 1, 1)"), {});
    abreLista();
    EXPECT_FALSE(F->B_Copia->isEnabled());
    EXPECT_FALSE(F->Copia1->isEnabled());
    EXPECT_FALSE(F->B_Importa->isEnabled());
    EXPECT_FALSE(F->Importa1->isEnabled());
    EXPECT_TRUE(F->B_Exporta->isEnabled());
    const QString antes = tudo();
    DialogService::script({mrOk, mrOk});
    F->B_CopiaClick();
    F->B_ImportaClick();
    ASSERT_EQ(DialogService::shown().size(), 2);
    EXPECT_EQ(DialogService::shown()[0].text, S("Você não tem permissão para incluir categorias; por isso não pode copiá-las."));
    EXPECT_EQ(DialogService::shown()[1].text, S("Você não tem permissão para incluir categorias; por isso não pode importá-las."));
    EXPECT_FALSE(E->isVisible());
    EXPECT_EQ(Q()->State(), data::DataSetState::Browse);
    EXPECT_EQ(tudo(), antes);
}

// "Exportar" writes the file of the command line; "Importar" reads it, asks before replacing, and
// refuses a bad file with its reasons, writing nothing.
TEST_P(CopiaTest, ExportarEImportarNaTela) {
    abreLista();
    QTemporaryDir dir;
    const QString arquivo = dir.filePath(QStringLiteral("categoria.json"));
    ASSERT_TRUE(Q()->Locate(QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA"), {5.0}));
    DialogService::script({DialogAnswer(arquivo), mrOk});
    F->B_Exporta->Click();
    ASSERT_EQ(DialogService::shown().size(), 2);
    EXPECT_EQ(DialogService::shown()[0].title, S("Exportar categoria"));
    EXPECT_EQ(DialogService::shown()[0].defaultValue, S("categoria-5.json"));
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray json = f.readAll();
    f.close();
    EXPECT_EQ(json, transferencia::exporta({5}));

    // the same file under another description: a new category with the lists of the fifth
    const QString outra = dir.filePath(QStringLiteral("outra.json"));
    {
        QByteArray t = json;
        t.replace("\"DESCRICAO\": \"ENERGIA ELÉTRICA - MERCADO LIVRE\"", "\"DESCRICAO\": \"ENERGIA ELÉTRICA - FILIAL\"");
        QFile o(outra);
        ASSERT_TRUE(o.open(QIODevice::WriteOnly));
        o.write(t);
    }
    const int antes = categorias();
    DialogService::script({DialogAnswer(outra), mrOk});
    F->B_Importa->Click();
    ASSERT_EQ(categorias(), antes + 1) << mensagens().join(u'\n').toStdString();
    const double nova = chavePorDescricao(S("ENERGIA ELÉTRICA - FILIAL"));
    EXPECT_GE(nova, 100);
    EXPECT_EQ(QJsonDocument(semDescricao(nova)).toJson().toStdString(), QJsonDocument(semDescricao(5)).toJson().toStdString());
    EXPECT_TRUE(DialogService::shown().last().text.contains(S("ENERGIA ELÉTRICA - FILIAL (nova)"))) << DialogService::shown().last().text.toStdString();
    EXPECT_TRUE(Q()->Locate(QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA"), {nova})) << "the list shows it";

    // the original file names an existing category: asked, and "Não" changes nothing
    host_->execute(QStringLiteral("UPDATE NAVIR_MAT.CATEGORIA_NOTA_ENTRADA SET REGIME_ESPECIAL = 'LOCAL' WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 5"), {});
    host_->execute(QStringLiteral("DELETE FROM NAVIR_MAT.CATEGORIA_AJUSTES_EFD WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 5"), {});
    const QString alterado = tudo();
    DialogService::script({DialogAnswer(arquivo), mrNo});
    F->B_Importa->Click();
    ASSERT_EQ(DialogService::shown().size(), 2);
    EXPECT_EQ(DialogService::shown()[1].icon, DialogIcon::Question);
    EXPECT_TRUE(DialogService::shown()[1].text.startsWith(S("A categoria \"ENERGIA ELÉTRICA - MERCADO LIVRE\" já existe neste banco de dados (chave 5)."))) << DialogService::shown()[1].text.toStdString();
    EXPECT_EQ(tudo(), alterado);
    // "Sim": replaced under its own key, its lists those of the file
    DialogService::script({DialogAnswer(arquivo), mrYes, mrOk});
    F->B_Importa->Click();
    EXPECT_EQ(categorias(), antes + 1);
    EXPECT_EQ(transferencia::exporta({5}), json);
    EXPECT_TRUE(DialogService::shown().last().text.contains(S("5 - ENERGIA ELÉTRICA - MERCADO LIVRE (substituída)")));

    // a bad file: its reasons shown, nothing written; a cancelled dialog does nothing
    const QString ruim = dir.filePath(QStringLiteral("ruim.json"));
    {
        QByteArray t = json;
        t.replace("\"UF\": \"SP\"", "\"UF\": \"S'; DROP TABLE X\"");
        QFile o(ruim);
        ASSERT_TRUE(o.open(QIODevice::WriteOnly));
        o.write(t);
    }
    const QString depois = tudo();
    DialogService::script({DialogAnswer(ruim), mrOk, DialogAnswer::cancel()});
    F->B_Importa->Click();
    F->B_Importa->Click();
    ASSERT_EQ(DialogService::shown().size(), 3);
    EXPECT_EQ(DialogService::shown()[1].icon, DialogIcon::Error);
    EXPECT_TRUE(DialogService::shown()[1].text.startsWith(S("Arquivo recusado, nada foi gravado:\n"))) << DialogService::shown()[1].text.toStdString();
    EXPECT_TRUE(DialogService::shown()[1].text.contains(S("categorias[0].ajustes_efd"))) << DialogService::shown()[1].text.toStdString();
    EXPECT_EQ(tudo(), depois);
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Backends, CopiaTest, ::testing::ValuesIn(testdb::backends()), testdb::paramName);

} // namespace
