/*
 * Turns an exception that reaches Translate() into something the user can read. A text containing
 * CTB_ONLINE goes to accountingBranch(), which lists inconsistencies in another form without
 * showing this dialog. For other errors the raw text is kept in sMensagemTecnica and sent as a
 * query parameter, and the text that comes back fills Memo1 before the dialog is shown modally.
 * The copy command in the popup menu joins both texts, so it depends on the state left by the last
 * such call.
 */
#include "U_Erro.h"
#include "U_ProcessarContabilizacaoInconsistencia.h"
#include "data/DataSet.h"
#include "data/Errors.h"
#include "routines/Rotinas.h"
#include "ui/MenuItem.h"
#include "ui/ModalResult.h"
#include "ui/ModuleApplication.h"
#include "ui/PopupMenu.h"
#include "ui/SpeedButton.h"
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStyle>
#include <memory>
#include "i18n/Tr.h"

QPointer<TF_Erro> F_Erro;

static QFont msSansSerif(bool bold = false) {
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setStyleHint(QFont::SansSerif);
    f.setPointSize(8);
    f.setBold(bold);
    return f;
}

// The far edges of the frame lie at width - 1 and height - 1, since drawRect() with a one-pixel
// pen would otherwise fall outside the pixmap: for 479 x 208 they land on x 478 and y 207.
static QPixmap background(QSize size) {
    QPixmap p(size);
    p.fill(Qt::white);
    QPainter g(&p);
    QLinearGradient band(0, 0, 150, 0);
    band.setColorAt(0, QColor(0, 0, 128));
    band.setColorAt(1, QColor(70, 110, 190));
    g.fillRect(QRect(0, 0, 150, size.height()), band);
    g.setPen(QColor(0, 0, 128));
    g.drawRect(QRect(0, 0, size.width() - 1, size.height() - 1));
    return p;
}

TF_Erro::TF_Erro(QWidget* parent) : FormBase(parent) {
    setObjectName(QStringLiteral("F_Erro"));
    setWindowTitle(Navir::tr("Mensagem"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFont(msSansSerif());
    setFixedSize(479, 208);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    // Created first, so the widgets made after it are stacked above it. It needs the fixed size
    // set earlier, since rect() and size() are read here.
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(rect());
    Image1->setPixmap(background(size()));

    SpeedButton1 = new SpeedButton(this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("&OK"));
    SpeedButton1->setGeometry(270, 169, 100, 25);
    SpeedButton1->setFont(msSansSerif(true));
    SpeedButton1->setCursor(Qt::PointingHandCursor);
    SpeedButton1->OnClick = [this] { SpeedButton1Click(); };

    Image2 = new QLabel(this);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setGeometry(164, 14, 53, 57);
    Image2->setPixmap(QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(48, 48));

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setGeometry(159, 71, 305, 90);
    Memo1->setFrameStyle(QFrame::NoFrame);
    Memo1->setReadOnly(true);
    Memo1->setFont(msSansSerif());
    QPalette mp = Memo1->palette();
    mp.setColor(QPalette::Text, QColor(0, 0, 128));
    mp.setColor(QPalette::Base, Qt::white);
    Memo1->setPalette(mp);

    PopupMenu1 = new PopupMenu(QStringLiteral("PopupMenu1"), this);
    Copiarinformaestcnicas1 = PopupMenu1->addItem(QStringLiteral("Copiarinformaestcnicas1"), Navir::tr("Copiar informações técnicas"),
                                                  {}, [this] { Copiarinformaestcnicas1Click(); });
    Fechar1 = PopupMenu1->addItem(QStringLiteral("Fechar1"), Navir::tr("Fechar"), QKeySequence(Qt::Key_Return),
                                  [this] { SpeedButton1Click(); });
    PopupMenu1->attachTo(Memo1);
}

void TF_Erro::SpeedButton1Click() { setModalResult(mrOk); }

// The empty entry gives a blank line between the two blocks, and each line, the last included,
// ends with a newline.
void TF_Erro::Copiarinformaestcnicas1Click() {
    const QStringList lines{Navir::tr("****** Mensagem Exibida ******"), Memo1->toPlainText(), QString(),
                            Navir::tr("****** Mensagem Técnica ******"), sMensagemTecnica};
    QString text;
    for (const QString& l : lines) text += l + u'\n';
    QApplication::clipboard()->setText(text);
}

// The pointer form of dynamic_cast gives null for other exception types, whose what() bytes are
// read as UTF-8.
static QString messageOf(const std::exception& e) {
    if (auto* d = dynamic_cast<const data::DatabaseError*>(&e)) return d->message();
    return QString::fromUtf8(e.what());
}

static void execBlock(const QString& text) {
    auto q = std::make_unique<data::Query>();
    q->setDatabaseName(QStringLiteral("Data_Base"));
    q->SQL().setText(text);
    q->ExecSQL();
}

void TF_Erro::Translate(QObject* /*sender*/, const std::exception& E) {
    const QString message = messageOf(E);
    if (message.contains(QLatin1String("CTB_ONLINE"))) {
        accountingBranch();
        return;
    }
    sMensagemTecnica = message;
    {
        auto q = std::make_unique<data::Query>(this);
        q->setDatabaseName(QStringLiteral("Data_Base"));
        q->SQL().setText(TextoRecurso(QStringLiteral("MensagemErro.sql")));
        q->ParamByName(QStringLiteral("1")).setAsString(message);
        q->Open();
        QString text = q->FieldByName(QStringLiteral("mensagem")).AsString();
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        Memo1->setPlainText(text);
    }
    // Subtracting the dialog's own centre gives its top left corner: on a free area of 1920 x 1040
    // at the origin, (959, 519) less (239, 103) moves it to (720, 416).
    if (QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());
    ShowModal();
}

// GravaInconsistencia.sql has to run before the list is opened, and ZeraInconsistencia.sql follows
// on both the normal and the failing path of the list. An empty result skips the window but not
// the cleanup.
void TF_Erro::accountingBranch() {
    execBlock(TextoRecurso(QStringLiteral("GravaInconsistencia.sql")));
    TF_ProcessarContabilizacaoInconsistencia* list = nullptr;
    // Captures by reference, so it sees the value list has when it runs: null if createForm()
    // threw, in which case there is no form to release.
    auto cleanUp = [&] {
        if (list) ModuleApplication::release(list);
        F_ProcessarContabilizacaoInconsistencia = nullptr;
        execBlock(TextoRecurso(QStringLiteral("ZeraInconsistencia.sql")));
    };
    try {
        list = ModuleApplication::instance()->createForm<TF_ProcessarContabilizacaoInconsistencia>();
        F_ProcessarContabilizacaoInconsistencia = list;
        list->Q_Inconsistencia->Close();
        list->Q_Inconsistencia->Open();
        if (!list->Q_Inconsistencia->IsEmpty()) list->ShowModal();
    } catch (...) {
        cleanUp();
        throw;
    }
    cleanUp();
}
