// The module on host databases built by earlier versions and upgraded: the category list opens,
// every category opens in the editor and saves through the current checks, its lists kept.
#include "CategoryFixture.h"
#include "Fixtures.h"

namespace {

class Upgraded : public CategoryTest {
protected:
    virtual const char* fixtureName() const = 0;
    void SetUp() override {
        NAVIR_REQUIRE_BACKEND(GetParam());
        server_ = upgrade::load(GetParam(), fixtureName());
        host::upgradeHostDatabase(server_);
        host_ = testdb::connect(GetParam(), server_);
        host_->execute(QStringLiteral("BEGIN NAVIR.PKG_NAVIR.SET_EMPRESA(1); END;"), {});
        DialogService::reset();
        DialogService::script({});
        ModuleLoad();
        host::writeHandOver(*host_, {QStringLiteral("LANGUAGE=1")});
        DBSyncImpl(host_.get());
        ModuleApplication::instance()->setExceptionHandler(
            [this](QObject*, const std::exception& e) { errors_ << QString::fromUtf8(e.what()); });
        loaded_ = true;
    }

    void everyCategoryOpensAndSaves() {
        abreLista();
        EXPECT_EQ(Q()->RecordCount(), categorias());
        ASSERT_TRUE(Q()->Locate(QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA"), {2.0}));
        EXPECT_EQ(campo("DESCRICAO").AsString(), QStringLiteral("COMPRA P/ INDUSTRIALIZAÇÃO — REVISADA"));
        int abertas = 0;
        for (Q()->First(); !Q()->Eof(); Q()->Next()) {
            const double chave = campo("SEQUENCIAL_CATEGORIA_ENTRADA").AsFloat();
            const QString antes = fotoDoBanco(chave);
            bool aberto = false;
            clica(F->B_Altera, [&] {
                aberto = true;
                // each page shown once, its lists read
                for (PageControl* pc : {E->PageControl1, E->PageControl2, E->PgC_Fiscal, E->PgC_ImportacaoXML})
                    for (int i = 0; i < pc->count(); ++i) pc->setActivePage(pc->widget(i));
                E->B_Grava->Click();
            });
            EXPECT_TRUE(aberto) << chave;
            abertas += aberto;
            EXPECT_TRUE(errors_.isEmpty()) << chave << ": " << errors_.join(u'\n').toStdString();
            EXPECT_TRUE(mensagens().isEmpty()) << chave << ": " << mensagens().join(u'\n').toStdString();
            // the editor fills empty options with their defaults when it saves; the description
            // and the child lists stay as they were
            const QString depois = fotoDoBanco(chave);
            EXPECT_EQ(depois.section(u'\n', 1).toStdString(), antes.section(u'\n', 1).toStdString()) << chave;
            EXPECT_EQ(depois.section(u'|', 2, 2).toStdString(), antes.section(u'|', 2, 2).toStdString()) << chave;
            errors_.clear();
            DialogService::reset();
            DialogService::script({});
            ASSERT_TRUE(Q()->Locate(QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA"), {chave}));
        }
        EXPECT_EQ(abertas, categorias());
    }
};

class UpgradedFromTheRoleChallenge : public Upgraded {
    const char* fixtureName() const override { return "v1-desafio"; }
};
class UpgradedFromBeforeTheReform : public Upgraded {
    const char* fixtureName() const override { return "v2-antes-ibscbs"; }
};

TEST_P(UpgradedFromTheRoleChallenge, EveryCategoryOpensAndSaves) { everyCategoryOpensAndSaves(); }
TEST_P(UpgradedFromBeforeTheReform, EveryCategoryOpensAndSaves) { everyCategoryOpensAndSaves(); }

INSTANTIATE_TEST_SUITE_P(Backends, UpgradedFromTheRoleChallenge, ::testing::ValuesIn(testdb::backends()), testdb::paramName);
INSTANTIATE_TEST_SUITE_P(Backends, UpgradedFromBeforeTheReform, ::testing::ValuesIn(testdb::backends()), testdb::paramName);

} // namespace
