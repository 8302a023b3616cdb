#include "TestApp.h"

#include "i18n/FormTranslator.h"
#include "i18n/GridLocalizer.h"
#include "i18n/LanguageDispatcher.h"
#include "ui/FormBase.h"
#include "ui/PageControl.h"
#include "ui/SpeedButton.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <stdexcept>

namespace {
const QStringList kDelete{"Deseja excluir registro?", "Desea borrar el registro?",
                          "Do you delete record?"};
}

TEST(LanguageDispatcherTest, StartsInPortugueseAndKeepsNameForIndexOutOfRange)
{
    LanguageDispatcher dispatcher;
    EXPECT_EQ(dispatcher.ActiveLanguage(), 1);
    EXPECT_EQ(dispatcher.Language(), QStringLiteral("Portuguese"));
    EXPECT_EQ(dispatcher.languages(), (QStringList{"Portuguese", "Spanish", "English"}));

    struct Step {
        int index;
        QString language;
    };
    const Step steps[] = {{2, "Spanish"}, {3, "English"}, {0, "English"},
                          {4, "English"}, {-1, "English"}, {1, "Portuguese"}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.index);
        dispatcher.setActiveLanguage(step.index);
        EXPECT_EQ(dispatcher.ActiveLanguage(), step.index);
        EXPECT_EQ(dispatcher.Language(), step.language);
    }
}

TEST(LanguageDispatcherTest, NotifiesEveryLinkedTranslator)
{
    LanguageDispatcher main;
    ASSERT_EQ(LanguageDispatcher::main(), &main);
    LanguageDispatcher other;
    QObject formA, formB, formC;
    formA.setObjectName("F_A");
    FormTranslator followsMain(&formA);
    FormTranslator linkedExplicitly(&formB, &main);
    FormTranslator linkedToOther(&formC, &other);
    QSignalSpy changed(&main, &LanguageDispatcher::languageChanged);

    main.setActiveLanguage(3);
    EXPECT_EQ(followsMain.ActiveLanguage(), 3);
    EXPECT_EQ(linkedExplicitly.ActiveLanguage(), 3);
    EXPECT_EQ(linkedToOther.ActiveLanguage(), 1);
    EXPECT_EQ(changed.count(), 1);

    main.setActiveLanguage(7); // out of range: passed on as it is
    EXPECT_EQ(followsMain.ActiveLanguage(), 7);
    EXPECT_EQ(followsMain.objectName(), QStringLiteral("siLang_F_A"));
}

TEST(LanguageDispatcherTest, TranslatorCreatedBeforeTheDispatcherFollowsItLater)
{
    ASSERT_EQ(LanguageDispatcher::main(), nullptr);
    QObject form;
    FormTranslator translator(&form);
    translator.addString("IDS_0", kDelete);
    EXPECT_EQ(translator.GetText("IDS_0"), kDelete[0]);
    {
        LanguageDispatcher dispatcher;
        dispatcher.setActiveLanguage(2);
        EXPECT_EQ(translator.GetText("IDS_0"), kDelete[1]);
    }
    EXPECT_EQ(LanguageDispatcher::main(), nullptr);
}

TEST(FormTranslatorTest, GetTextFallsBackToPortuguese)
{
    QObject form;
    FormTranslator translator(&form);
    translator.addString("IDS_0", kDelete);
    translator.addString("IDS_ONLY_PT", {"Somente português"});
    translator.addString("IDS_EMPTY_ES", {"Gravar", "", "Save"});
    struct Case {
        int language;
        const char* name;
        QString expected;
    };
    const Case cases[] = {
        {1, "IDS_0", kDelete[0]},          {2, "IDS_0", kDelete[1]},
        {3, "IDS_0", kDelete[2]},          {0, "IDS_0", kDelete[0]},
        {4, "IDS_0", kDelete[0]},          {3, "IDS_ONLY_PT", "Somente português"},
        {2, "IDS_EMPTY_ES", "Gravar"},     {3, "IDS_EMPTY_ES", "Save"},
        {2, "IDS_UNKNOWN", QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " in " + std::to_string(c.language));
        translator.setActiveLanguage(c.language);
        EXPECT_EQ(translator.GetText(c.name), c.expected);
    }
}

TEST(FormTranslatorTest, CaptionsAndHintsFollowTheLanguage)
{
    LanguageDispatcher dispatcher;
    FormBase form;
    form.setObjectName("F_DetailGrid5");
    auto* layout = new QVBoxLayout(&form);
    auto* sair = new SpeedButton("B_Sair", "&Sair", "Fechar a janela", &form);
    auto* pages = new PageControl(&form);
    pages->addPage("TabSheet1", "Geral");
    layout->addWidget(sair);
    layout->addWidget(pages);

    FormTranslator translator(&form);
    EXPECT_EQ(translator.objectName(), QStringLiteral("siLang_F_DetailGrid5"));
    translator.addCaption("F_DetailGrid5", {"Detalhe", "Detalle", "Detail"});
    translator.addCaption("B_Sair", {"&Sair", "&Salir", "&Exit"});
    translator.addHint("B_Sair", {"Fechar a janela", "Cerrar la ventana", "Close the window"});
    translator.addCaption("TabSheet1", {"Geral", "General", "General"});
    translator.addCaption("NoSuchComponent", {"a", "b", "c"});

    dispatcher.setActiveLanguage(3);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Detail"));
    EXPECT_EQ(sair->text(), QStringLiteral("&Exit"));
    EXPECT_EQ(sair->toolTip(), QStringLiteral("Close the window"));
    EXPECT_EQ(pages->tabText(0), QStringLiteral("General"));

    dispatcher.setActiveLanguage(1);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Detalhe"));
    EXPECT_EQ(sair->text(), QStringLiteral("&Sair"));
    EXPECT_EQ(pages->tabText(0), QStringLiteral("Geral"));
}

namespace {
QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& content)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
    return path;
}

const QByteArray kThreeLanguages =
    "\xEF\xBB\xBF; grid texts\n"
    "[English]\n"
    "GridNoData=<No data to display>\n"
    "\n"
    "[Portuguese]\r\n"
    "  GridNoData = <Sem dados para exibir>  \r\n"
    "FilterCaption=Filtro = personalizado\r\n"
    "# only in Portuguese above\n"
    "[Spanish]\n"
    "GridNoData=<Sin datos>\n";
} // namespace

TEST(GridLocalizerTest, LanguageIndexRules)
{
    QTemporaryDir dir;
    GridLocalizer localizer;
    localizer.LoadFromFile(writeFile(dir, "traducaodevexpress.ini", kThreeLanguages));
    EXPECT_EQ(localizer.languageNames(), (QStringList{"English", "Portuguese", "Spanish"}));
    localizer.setActive(true);

    struct Case {
        int requested;
        int used;
        QString noData;
    };
    const QString builtin = "builtin";
    const Case cases[] = {
        {-1, -1, builtin}, {-7, -1, builtin}, {0, 0, "<No data to display>"},
        {1, 1, "<Sem dados para exibir>"}, {2, 2, "<Sin datos>"}, {3, 2, "<Sin datos>"},
        {99, 2, "<Sin datos>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.requested);
        localizer.setLanguageIndex(c.requested);
        EXPECT_EQ(localizer.languageIndex(), c.used);
        EXPECT_EQ(localizer.text("GridNoData", builtin), c.noData);
        EXPECT_EQ(GridLocalizer::translate("GridNoData", builtin), c.noData);
    }

    localizer.setLanguageIndex(1);
    EXPECT_EQ(localizer.text("FilterCaption", builtin), QStringLiteral("Filtro = personalizado"));
    EXPECT_EQ(localizer.text("Missing", builtin), builtin);
    localizer.setActive(false);
    EXPECT_EQ(localizer.text("GridNoData", builtin), builtin) << "inactive: built-in texts";
}

TEST(GridLocalizerTest, UnreadableOrMalformedFileThrowsAndKeepsEarlierTexts)
{
    QTemporaryDir dir;
    GridLocalizer localizer;
    localizer.LoadFromFile(writeFile(dir, "good.ini", kThreeLanguages));
    localizer.setLanguageIndex(1);
    localizer.setActive(true);

    struct Case {
        const char* name;
        QByteArray content;
        const char* message;
    };
    const Case cases[] = {
        {"key before section", "GridNoData=x\n[English]\n", "line 1"},
        {"section without bracket", "[English\nA=b\n", "line 1"},
        {"empty section", "[English]\nA=b\n[ ]\n", "line 3"},
        {"line without equals", "[English]\nA=b\nnonsense\n", "line 3"},
        {"empty key", "[English]\n=b\n", "line 2"},
        {"section twice", "[English]\n[Spanish]\n[English]\n", "line 3"},
        {"not utf-8", "[English]\nA=\xff\xfe\n", "UTF-8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = writeFile(dir, QString::fromLatin1(c.name) + ".ini", c.content);
        try {
            localizer.LoadFromFile(path);
            ADD_FAILURE() << "no exception";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
        EXPECT_EQ(localizer.text("GridNoData", "builtin"), QStringLiteral("<Sem dados para exibir>"));
    }
    EXPECT_THROW(localizer.LoadFromFile(dir.filePath("missing.ini")), std::runtime_error);
}
