/*
 * Drives menus, page tabs and the tool bar as a user would meet them, mostly on a form that is
 * really shown. The shortcut tests build the form, show it, wait until its window is active, set
 * the focus and only then send keys, because shortcuts depend on both the active window and the
 * focused widget. The tool bar test goes on to render the form into an image and judges colours
 * from its pixels. Forms come from the application and are given back with Free() at the end of
 * the test.
 */
#include "TestApp.h"

#include "ui/Colors.h"
#include "ui/FormBase.h"
#include "ui/PageControl.h"
#include "ui/PopupMenu.h"
#include "ui/SpeedButton.h"
#include "ui/ToolBarPanel.h"

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QTest>
#include <QVBoxLayout>

#include <map>
#include <stdexcept>

using ControlsTest = PlatformTest;

TEST_F(ControlsTest, FormMenuShortcutsWorkEverywhereOnTheForm)
{
    auto* form = app->createForm<FormBase>();
    auto* layout = new QVBoxLayout(form);
    auto* edit = new QLineEdit(form);
    edit->setText(QStringLiteral("texto digitado"));
    layout->addWidget(edit);

    auto* menu = new PopupMenu(QStringLiteral("PopupMenu1"), form);
    menu->attachTo(form);
    // Runs per item name. Reading a missing name yields 0, so an item that never fired fails its
    // comparison in the ordinary way.
    std::map<QString, int> clicks;
    // The registered shortcut and the pressed key are kept apart because they can differ:
    // Modifica1 is registered as Return but pressed as Enter on the keypad.
    struct Key {
        const char* item;
        QKeySequence shortcut;
        Qt::Key pressed;
        Qt::KeyboardModifiers modifiers;
    };
    const Key keys[] = {
        {"Novo1", QKeySequence(Qt::Key_Insert), Qt::Key_Insert, Qt::NoModifier},
        {"Altera1", QKeySequence(Qt::ALT | Qt::Key_Return), Qt::Key_Return, Qt::AltModifier},
        {"Exclui1", QKeySequence(Qt::CTRL | Qt::Key_Delete), Qt::Key_Delete, Qt::ControlModifier},
        {"Grava1", QKeySequence(Qt::CTRL | Qt::Key_S), Qt::Key_S, Qt::ControlModifier},
        {"Filtro1", QKeySequence(Qt::CTRL | Qt::Key_F), Qt::Key_F, Qt::ControlModifier},
        {"Imprime1", QKeySequence(Qt::CTRL | Qt::Key_P), Qt::Key_P, Qt::ControlModifier},
        {"Pesquisa1", QKeySequence(Qt::Key_F3), Qt::Key_F3, Qt::NoModifier},
        {"Sair1", QKeySequence(Qt::ALT | Qt::Key_F4), Qt::Key_F4, Qt::AltModifier},
        {"Modifica1", QKeySequence(Qt::Key_Return), Qt::Key_Enter, Qt::KeypadModifier},
        // A key the edit uses itself (undo): the form's menu still comes first.
        {"Desfaz1", QKeySequence(Qt::CTRL | Qt::Key_Z), Qt::Key_Z, Qt::ControlModifier},
    };
    for (const Key& key : keys) {
        const QString name = QString::fromLatin1(key.item);
        // name is captured by value because it ends with the iteration, while clicks is shared by
        // all items and outlives the key presses.
        menu->addItem(name, name, key.shortcut, [&clicks, name] { ++clicks[name]; });
    }
    menu->addSeparatorItem(QStringLiteral("N1"));
    form->Show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    // The keys go to the edit, not to the form, to prove that the menu wins even over a focused
    // control with its own use for some of them.
    edit->setFocus();

    for (const Key& key : keys) {
        SCOPED_TRACE(key.item);
        QTest::keyClick(edit, key.pressed, key.modifiers);
        EXPECT_EQ(clicks[QString::fromLatin1(key.item)], 1);
    }
    EXPECT_EQ(edit->text(), QStringLiteral("texto digitado"))
        << "Ctrl+Del and Ctrl+Z went to the menu, not to the edit";

    // Plain Return is Modifica1 too; a disabled item does not answer its key.
    QTest::keyClick(edit, Qt::Key_Return);
    // Two runs: the keypad Enter from the table and the plain Return just sent.
    EXPECT_EQ(clicks["Modifica1"], 2);
    menu->item(QStringLiteral("Grava1"))->setEnabled(false);
    QTest::keyClick(edit, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(clicks["Grava1"], 1);

    // Ten items from the table plus the separator, which is listed and found by name like the
    // others.
    EXPECT_EQ(menu->items().size(), 11);
    EXPECT_TRUE(menu->item(QStringLiteral("N1"))->isSeparator());
    form->Free();
}

TEST_F(ControlsTest, MenuShortcutsFollowWhereTheMenuIsAttached)
{
    auto* form = app->createForm<FormBase>();
    auto* layout = new QVBoxLayout(form);
    auto* grid = new QLineEdit(form); // stands for the control the menu belongs to
    auto* other = new QLineEdit(form);
    layout->addWidget(grid);
    layout->addWidget(other);
    // Having the form as parent gives the menu no shortcuts; attachTo alone decides where its keys
    // count.
    auto* menu = new PopupMenu(QStringLiteral("PopupMenu2"), form);
    int adds = 0;
    menu->addItem(QStringLiteral("Adiciona1"), QStringLiteral("&Adiciona"),
                  QKeySequence(Qt::Key_Insert), [&] { ++adds; });
    form->Show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));

    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Insert);
    EXPECT_EQ(adds, 0) << "attached to nothing: no shortcut";

    menu->attachTo(grid);
    QTest::keyClick(grid, Qt::Key_Insert);
    EXPECT_EQ(adds, 1);
    // The sibling edit is on the same active form, so the focus is the only thing that changed and
    // the count must stay at 1.
    other->setFocus();
    QTest::keyClick(other, Qt::Key_Insert);
    EXPECT_EQ(adds, 1) << "only while the focus is in the control";

    // Attaching to nullptr detaches the menu. The focus goes back to grid, where Insert worked
    // before, to show that the key is dead now.
    menu->attachTo(nullptr);
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Insert);
    EXPECT_EQ(adds, 1);
    form->Free();
}

TEST_F(ControlsTest, PageControlHidesTabsByPageName)
{
    PageControl pages;
    pages.addPage(QStringLiteral("TabSheet1"), QStringLiteral("Geral"));
    QWidget* efd = pages.addPage(QStringLiteral("TabSheet2"), QStringLiteral("EFD"));
    pages.addPage(QStringLiteral("TabSheet3"), QStringLiteral("Usuários"));
    pages.show();

    EXPECT_EQ(pages.page(QStringLiteral("TabSheet2")), efd);
    // An unknown name gives a null page here, whereas asking for or changing the visibility of an
    // unknown tab throws invalid_argument, as checked at the end.
    EXPECT_EQ(pages.page(QStringLiteral("Nada")), nullptr);
    EXPECT_TRUE(pages.TabVisible(QStringLiteral("TabSheet2")));

    // The page is made active before it is hidden, otherwise the check that the control moved off
    // it would prove nothing.
    pages.setActivePage(QStringLiteral("TabSheet2"));
    pages.setTabVisible(QStringLiteral("TabSheet2"), false);
    EXPECT_FALSE(pages.TabVisible(QStringLiteral("TabSheet2")));
    EXPECT_NE(pages.ActivePage(), efd) << "a hidden page does not stay active";
    EXPECT_EQ(pages.count(), 3) << "hidden, not removed";

    pages.setTabVisible(QStringLiteral("TabSheet2"), true);
    EXPECT_TRUE(pages.TabVisible(QStringLiteral("TabSheet2")));
    EXPECT_THROW(pages.setTabVisible(QStringLiteral("TabSheet9"), false), std::invalid_argument);
    EXPECT_THROW(pages.TabVisible(QStringLiteral("TabSheet9")), std::invalid_argument);
}

namespace {
// Draws a 12-pixel disc on a transparent 16 by 16 ground. The colours passed in below have no
// blue, so a solid glyph pixel cannot pass isNavyish.
QIcon sampleGlyph(const QColor& color)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(color);
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(2, 2, 12, 12);
    return QIcon(pixmap);
}

// Wide limits allow for some blending at the edges of letters. (0, 0, 128) counts, white fails on
// red and black fails on blue.
bool isNavyish(QRgb pixel)
{
    return qBlue(pixel) > 60 && qRed(pixel) < 90 && qGreen(pixel) < 90;
}
} // namespace

TEST_F(ControlsTest, ToolBarLooksLikeTheFormsToolBar)
{
    auto* form = app->createForm<FormBase>();
    form->setObjectName(QStringLiteral("F_Single_Form5"));
    form->setWindowTitle(QStringLiteral("<Inserir um Título>"));
    auto* bar = new ToolBarPanel(form);
    SpeedButton* novo = bar->addButton("B_Novo", "&Novo", "Cria um novo registro",
                                       sampleGlyph(QColor(0, 150, 0)));
    bar->addButton("B_Altera", "&Altera", "Altera o registro corrente",
                   sampleGlyph(QColor(230, 160, 0)));
    SpeedButton* exclui = bar->addButton("B_Exclui", "&Exclui", "Exclui o registro corrente",
                                         sampleGlyph(QColor(200, 0, 0)));
    bar->addDivider("ToolButton6");
    // Left without a glyph so that the navy pixels counted in this button can come only from its
    // caption.
    SpeedButton* sair = bar->addButton("B_Sair", "&Sair", "Fechar a tela");
    exclui->setEnabled(false);
    auto* content = new QLabel(QStringLiteral("Conteúdo da tela"), form);
    content->setMargin(12);
    // The test installs no layout itself; one must exist on the form by now, or this call would go
    // through a null pointer.
    form->layout()->addWidget(content);
    form->layout()->addWidget(new QLineEdit(form));
    form->resize(420, 160);
    form->Show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));

    EXPECT_EQ(form->component<QWidget>("Panel_ToolBar"), bar);
    EXPECT_EQ(bar->height(), 37);
    EXPECT_EQ(bar->y(), 0);
    EXPECT_EQ(bar->width(), form->width());
    for (const char* part : {"Panel_TopToolBar", "ToolBar1", "Bevel_Panel", "Panel_Separator_1"})
        EXPECT_NE(form->component<QWidget>(part), nullptr) << part;
    EXPECT_EQ(novo->size(), QSize(70, 26));
    EXPECT_EQ(novo->toolTip(), QStringLiteral("Cria um novo registro"));
    // A button that takes no focus leaves it in the field being edited when clicked.
    EXPECT_EQ(novo->focusPolicy(), Qt::NoFocus);
    EXPECT_TRUE(novo->font().bold());
    EXPECT_EQ(novo->palette().color(QPalette::Active, QPalette::ButtonText), clNavy);
    // className() reports the nearest class with Q_OBJECT, so this would name a base class if
    // SpeedButton lost the macro.
    EXPECT_STREQ(sair->metaObject()->className(), "SpeedButton");

    const QImage image = form->grab().toImage();
    // Saves the picture for a look by eye when the variable names a file; the checks do not depend
    // on it.
    if (const QByteArray path = qgetenv("NAVIR_PLATFORM_FORM_PNG"); !path.isEmpty())
        image.save(QString::fromLocal8Bit(path));

    // White tool bar: the top strip and the space right of the buttons.
    EXPECT_EQ(QColor(image.pixel(form->width() - 5, 2)), clWhite);
    // With a width of 420 this samples x = 415, well past four buttons of 70 pixels, at a height
    // where the buttons stand.
    EXPECT_EQ(QColor(image.pixel(form->width() - 5, 20)), clWhite);
    // Navy caption pixels inside "&Sair" (no glyph) and none inside the disabled "&Exclui".
    auto countNavy = [&](QWidget* button) {
        // mapTo gives widget coordinates and pixel() takes image coordinates; they agree as long
        // as the form is grabbed at a device pixel ratio of 1.
        const QRect r(button->mapTo(form, QPoint(0, 0)), button->size());
        int navy = 0;
        // bottom() and right() of a QRect are the last pixels inside it, hence <=. A 70 by 26
        // button gives 1820 pixels.
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                navy += isNavyish(image.pixel(x, y));
        return navy;
    };
    // The exact count varies with the font, so a low floor is enough for the enabled caption,
    // while the disabled one must have no navy at all.
    EXPECT_GT(countNavy(sair), 20);
    EXPECT_EQ(countNavy(exclui), 0);
    form->Free();
}
