#include "U_AdicionaDEPARA.h"
#include "routines/Rotinas.h"
#include "U_Categoria_Nota_Entrada_Detalhe.h"
#include "data/DataSet.h"
#include "dbctrls/DBControls.h"
#include "i18n/FormTranslator.h"
#include "lookup/C_PesquisaGlobal5.h"
#include "ui/Abort.h"
#include "ui/DialogService.h"
#include "ui/ModuleApplication.h"
#include "ui/SpeedButton.h"
#include <QApplication>
#include <QFocusEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QVBoxLayout>
#include <stdexcept>
#include "i18n/Tr.h"

QPointer<TF_AdicionaDEPARA> F_AdicionaDEPARA;

namespace {

QString S(const char* s) { return QString::fromUtf8(s); }

QString kAdvertencia() { return Navir::tr(".:: Advertência ::."); }

data::DataSet* descricaoQuery(QObject* owner, const char* name, data::DataSource*& source, const char* sourceName) {
    auto* q = new data::Query(owner);
    q->setObjectName(S(name));
    q->setDatabaseName(QStringLiteral("Data_Base"));
    q->SQL().setText(TextoRecurso(QStringLiteral("F_AdicionaDEPARA.") + S(name) + QStringLiteral(".sql")));
    source = new data::DataSource(owner);
    source->setObjectName(S(sourceName));
    source->setDataSet(q);
    return q;
}

} // namespace

// A code typed as a CFOP must be a number; anything else is a conversion error for the error dialog.
double codigoNumerico(const QString& texto) {
    bool ok = false;
    const double v = texto.trimmed().toDouble(&ok);
    if (!ok) throw std::invalid_argument(Navir::tr("'%1' não é um valor numérico válido.").arg(texto).toStdString());
    return v;
}

TF_AdicionaDEPARA::TF_AdicionaDEPARA(QObject* AOwner, const QString& vNomeTela) : TF_DetailGrid5(qobject_cast<QWidget*>(AOwner)) {
    if (vNomeTela.isEmpty()) throw std::invalid_argument("vNomeTela deve ser informado");
    setObjectName(QStringLiteral("F_AdicionaDEPARA"));
    setWindowTitle(Navir::tr("Adiciona DE PARA "));
    siLang->setObjectName(QStringLiteral("siLang_F_AdicionaDEPARA"));

    Q_NatOperacao = descricaoQuery(this, "Q_NatOperacao", ds_NatOperacao, "ds_NatOperacao");
    Q_NatOperacaoPara = descricaoQuery(this, "Q_NatOperacaoPara", ds_NatOperacaoPara, "ds_NatOperacaoPara");
    q_SitTributariaICMS = descricaoQuery(this, "q_SitTributariaICMS", ds_SitTributariaICMS, "ds_SitTributariaICMS");
    Q_SitTributariaICMSPara = descricaoQuery(this, "Q_SitTributariaICMSPara", ds_SitTributariaICMSPara, "ds_SitTributariaICMSPara");
    Q_SitTributariaIPI = descricaoQuery(this, "Q_SitTributariaIPI", ds_SitTributariaIPI, "ds_SitTributariaIPI");
    Q_SitTributariaIPIPara = descricaoQuery(this, "Q_SitTributariaIPIPara", ds_SitTributariaIPIPara, "ds_SitTributariaIPIPara");
    Q_SitTributariaPISCofins = descricaoQuery(this, "Q_SitTributariaPISCofins", ds_SitTributariaPISCofins, "ds_SitTributariaPISCofins");
    Q_SitTributariaPISCofinsPara =
        descricaoQuery(this, "Q_SitTributariaPISCofinsPara", ds_SitTributariaPISCofinsPara, "ds_SitTributariaPISCofinsPara");

    auto* body = new QWidget(this);
    body->setObjectName(QStringLiteral("Panel_Corpo"));
    qobject_cast<QVBoxLayout*>(layout())->addWidget(body, 1);
    auto* g = new QGridLayout(body);
    g->setContentsMargins(12, 12, 12, 12);
    g->setHorizontalSpacing(6);
    g->setVerticalSpacing(10);
    QFont negrito = font();
    negrito.setBold(true);
    auto linha = [&](int row, QLabel*& label, const char* labelName, const char* caption, QLineEdit*& edit, const char* editName,
                     SpeedButton*& button, const char* buttonName, dbctrls::DBText*& text, const char* textName) {
        label = new QLabel(Navir::tr(caption), body);
        label->setObjectName(S(labelName));
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        edit = new QLineEdit(body);
        edit->setObjectName(S(editName));
        edit->setFixedWidth(90);
        edit->installEventFilter(this);
        button = new SpeedButton(S(buttonName), QString(), QString(), body);
        button->setGlyph(QApplication::style()->standardIcon(QStyle::SP_FileDialogContentsView));
        button->setFixedSize(20, 20);
        text = new dbctrls::DBText(body);
        text->setObjectName(S(textName));
        text->setFont(negrito);
        text->setStyleSheet(QStringLiteral("color: navy"));
        text->setMinimumWidth(420);
        text->setWordWrap(true);  // the longest PIS/COFINS descriptions take two lines
        g->addWidget(label, row, 0);
        g->addWidget(edit, row, 1);
        g->addWidget(button, row, 2);
        g->addWidget(text, row, 3);
    };
    linha(0, Label1, "Label1", QT_TRANSLATE_NOOP("Navir", "DE"), edt_CodigoDE, "edt_CodigoDE", b_pesquisaCodigoDE, "b_pesquisaCodigoDE", txt_DescricaoDE,
          "txt_DescricaoDE");
    linha(1, Label2, "Label2", QT_TRANSLATE_NOOP("Navir", "PARA"), edt_CodigoPara, "edt_CodigoPara", b_PesquisaCodigoPARA, "b_PesquisaCodigoPARA",
          txt_DescricaoPARA, "txt_DescricaoPARA");
    g->setColumnStretch(3, 1);
    setTabOrder(edt_CodigoDE, edt_CodigoPara);
    if (kindIbsCbs(vNomeTela)) criaCamposIbsCbs(g, body);
    b_pesquisaCodigoDE->OnClick = [this] { b_pesquisaCodigoDEClick(); };
    b_PesquisaCodigoPARA->OnClick = [this] { b_PesquisaCodigoPARAClick(); };
    g->setRowStretch(g->rowCount(), 1);
    resize(sizeHint().expandedTo(QSize(640, 150)));

    // the caption of the form resource gives way to the kind
    setWindowTitle(Navir::tr("Adicionar DE PARA ") + vNomeTela);
    vNomeTabela = vNomeTela;

    OnCodigos = [this](const QString& de, const QString& para) {
        if (!F_Categoria_Nota_Entrada_Detalhe) return;
        F_Categoria_Nota_Entrada_Detalhe->vCodigo_De = de;
        F_Categoria_Nota_Entrada_Detalhe->vCodigo_Para = para;
        F_Categoria_Nota_Entrada_Detalhe->vClassificacao_De = ibsCbs() ? edt_ClassificacaoDE->text().trimmed() : QString();
        F_Categoria_Nota_Entrada_Detalhe->vClassificacao_Para = ibsCbs() ? edt_ClassificacaoPara->text().trimmed() : QString();
        F_Categoria_Nota_Entrada_Detalhe->vCredito = ibsCbs() ? creditoEscolhido() : QString();
    };
    if (auto* app = qobject_cast<ModuleApplication*>(AOwner)) app->adopt(this);
}

TF_AdicionaDEPARA* TF_AdicionaDEPARA::create(const QString& vNomeTela) {
    auto* f = new TF_AdicionaDEPARA(ModuleApplication::instance(), vNomeTela);
    f->DoCreate();
    f->FirstTabField = f->edt_CodigoDE;
    return f;
}

data::DataSet* TF_AdicionaDEPARA::descricao(bool de, data::DataSource** source, const char** coluna, const char** parametro,
                                            const char** mensagem) const {
    if (ibsCbs()) {
        *source = de ? ds_SitTributariaIBSCBS : ds_SitTributariaIBSCBSPara;
        *coluna = "DESCRICAO";
        *parametro = "CODIGO_SITUACAO_IBS_CBS";
        *mensagem = QT_TRANSLATE_NOOP("Navir", "Código da situação tributária IBS/CBS não cadastrado.");
        return de ? q_SitTributariaIBSCBS : Q_SitTributariaIBSCBSPara;
    }
    if (vNomeTabela == QLatin1String("CFOP")) {
        *source = de ? ds_NatOperacao : ds_NatOperacaoPara;
        *coluna = "NOME";
        *parametro = "CODIGO_NATUREZA_OPERACAO";
        *mensagem = QT_TRANSLATE_NOOP("Navir", "Natureza de operação não cadastrada.");
        return de ? Q_NatOperacao : Q_NatOperacaoPara;
    }
    *coluna = "DESCRICAO";
    if (vNomeTabela == QLatin1String("CST ICMS")) {
        *source = de ? ds_SitTributariaICMS : ds_SitTributariaICMSPara;
        *parametro = "CODIGO_SITUACAO_TRIBUTARIA";
        *mensagem = QT_TRANSLATE_NOOP("Navir", "Código da situação tributárica ICMS não cadastrado.");
        return de ? q_SitTributariaICMS : Q_SitTributariaICMSPara;
    }
    if (vNomeTabela == QLatin1String("CST IPI")) {
        *source = de ? ds_SitTributariaIPI : ds_SitTributariaIPIPara;
        *parametro = "CODIGO_SITUACAO_IPI";
        *mensagem = QT_TRANSLATE_NOOP("Navir", "Código da situação tributária IPI não cadastrado.");
        return de ? Q_SitTributariaIPI : Q_SitTributariaIPIPara;
    }
    // any other kind is checked as CST PIS/COFINS
    *source = de ? ds_SitTributariaPISCofins : ds_SitTributariaPISCofinsPara;
    *parametro = "CODIGO_SITUACAO_PIS_COFINS";
    *mensagem = QT_TRANSLATE_NOOP("Navir", "Código da situação tributária PIS/Cofins não cadastrado.");
    return de ? Q_SitTributariaPISCofins : Q_SitTributariaPISCofinsPara;
}

void TF_AdicionaDEPARA::verificaCodigo(bool de) {
    QLineEdit* e = de ? edt_CodigoDE : edt_CodigoPara;
    const QString texto = e->text().trimmed();
    if (texto.isEmpty()) throw Abort();
    data::DataSource* source = nullptr;
    const char *coluna = nullptr, *parametro = nullptr, *mensagem = nullptr;
    data::DataSet* q = descricao(de, &source, &coluna, &parametro, &mensagem);
    q->Close();
    data::Param& p = q->ParamByName(S(parametro));
    bool existe = true;
    if (vNomeTabela == QLatin1String("CFOP")) {
        p.setAsFloat(codigoNumerico(e->text()));
    } else {
        p.setAsString(texto);
        // the PIS/COFINS codes are numbers: other text is no code on any backend
        if (source == ds_SitTributariaPISCofins || source == ds_SitTributariaPISCofinsPara) texto.toDouble(&existe);
    }
    dbctrls::DBText* t = de ? txt_DescricaoDE : txt_DescricaoPARA;
    t->setDataSource(source);
    t->setDataField(S(coluna));
    if (existe) {
        q->Open();
        existe = !q->IsEmpty();
    }
    if (!existe) {
        DialogService::warning(Navir::tr(mensagem), kAdvertencia());
        throw Abort();
    }
    if (ibsCbs()) {
        if (de) creditoPadrao();
        verificaClassificacao(de);
    }
}

void TF_AdicionaDEPARA::edt_CodigoDEExit() { verificaCodigo(true); }
void TF_AdicionaDEPARA::edt_CodigoParaExit() { verificaCodigo(false); }

void TF_AdicionaDEPARA::preencheDE(const QString& codigo) {
    if (ibsCbs()) {
        // a classification carries its CST in its first three digits ("200034"; "200/200034" too)
        const QString c = codigo.trimmed();
        const QString classificacao = c.contains(u'/') ? c.section(u'/', 1).trimmed() : (c.size() == 6 ? c : QString());
        edt_ClassificacaoDE->setText(classificacao);
        edt_CodigoDE->setText(c.contains(u'/') ? c.section(u'/', 0, 0).trimmed() : (c.size() == 6 ? c.left(3) : c));
    } else {
        edt_CodigoDE->setText(codigo);
    }
    edt_CodigoDEExit();
    // the supplier's code is given: what is left to type is the entry's
    FirstTabField = edt_CodigoPara;
}

void TF_AdicionaDEPARA::preenchePara(const QString& codigo) {
    edt_CodigoPara->setText(codigo);
    edt_CodigoParaExit();
}

void TF_AdicionaDEPARA::pesquisa(bool de) {
    struct K { const char* kind; const char* resource; };
    static const K kinds[] = {
        {"CFOP", "F_AdicionaDEPARA.PesquisaCFOP.sql"},
        {"CST ICMS", "F_AdicionaDEPARA.PesquisaCSTICMS.sql"},
        {"CST IPI", "F_AdicionaDEPARA.PesquisaCSTIPI.sql"},
        {"CST PIS/COFINS", "F_AdicionaDEPARA.PesquisaCSTPisCofins.sql"},
        {"CST IBS/CBS", "F_AdicionaDEPARA.PesquisaCSTIBSCBS.sql"},
    };
    QLineEdit* e = de ? edt_CodigoDE : edt_CodigoPara;
    for (const K& k : kinds) {
        if (vNomeTabela != S(k.kind)) continue;
        if (!F_PesquisaGlobal5) break;
        const QVariant v = F_PesquisaGlobal5->Open(TextoRecurso(S(k.resource)).trimmed(), 1, 2, 2, pgWordSearch, QString());
        if (!v.isNull()) {
            e->setFocus();
            e->setText(v.toString());
        }
        break;
    }
    // also after a cancelled lookup: the description of what the field holds shows again
    verificaCodigo(de);
}

void TF_AdicionaDEPARA::b_pesquisaCodigoDEClick() { pesquisa(true); }
void TF_AdicionaDEPARA::b_PesquisaCodigoPARAClick() { pesquisa(false); }

void TF_AdicionaDEPARA::edt_CodigoDEKeyDown(QKeyEvent* event, bool& handled) {
    if (event->key() != Qt::Key_F3) return;
    handled = true;
    b_pesquisaCodigoDE->Click();
}

void TF_AdicionaDEPARA::edt_CodigoParaKeyDown(QKeyEvent* event, bool& handled) {
    if (event->key() != Qt::Key_F3) return;
    handled = true;
    b_PesquisaCodigoPARA->Click();
}

void TF_AdicionaDEPARA::FormKeyDown(QKeyEvent* event, bool& handled) {
    TF_DetailGrid5::FormKeyDown(event, handled);
    if (handled) return;
    QWidget* f = QApplication::focusWidget();
    if (f == edt_CodigoDE) edt_CodigoDEKeyDown(event, handled);
    else if (f == edt_CodigoPara) edt_CodigoParaKeyDown(event, handled);
}

bool TF_AdicionaDEPARA::eventFilter(QObject* watched, QEvent* event) {
    const bool classificacao = ibsCbs() && (watched == edt_ClassificacaoDE || watched == edt_ClassificacaoPara);
    if (event->type() == QEvent::FocusOut && (watched == edt_CodigoDE || watched == edt_CodigoPara || classificacao)) {
        // leaving the field, not the window (a lookup or a message box taking the focus)
        const Qt::FocusReason r = static_cast<QFocusEvent*>(event)->reason();
        if (!salvando_ && isVisible() && r != Qt::ActiveWindowFocusReason && r != Qt::PopupFocusReason)
            ModuleApplication::guard(watched, [&] {
                if (classificacao) verificaClassificacao(watched == edt_ClassificacaoDE);
                else if (watched == edt_CodigoDE) edt_CodigoDEExit();
                else edt_CodigoParaExit();
            });
    }
    return TF_DetailGrid5::eventFilter(watched, event);
}

void TF_AdicionaDEPARA::entregaCodigos() {
    if (OnCodigos) OnCodigos(edt_CodigoDE->text().trimmed(), edt_CodigoPara->text().trimmed());
}

void TF_AdicionaDEPARA::fechaDescricoes() {
    for (data::DataSet* q : {Q_NatOperacao, Q_NatOperacaoPara, q_SitTributariaICMS, Q_SitTributariaICMSPara, Q_SitTributariaIPI,
                             Q_SitTributariaIPIPara, Q_SitTributariaPISCofins, Q_SitTributariaPISCofinsPara})
        q->Close();
    if (ibsCbs()) limpaIbsCbs();
}

// Both saves check the two codes themselves (an unknown code stops the save with its message
// once) and hand them over; an empty code is left to the list's own message.
void TF_AdicionaDEPARA::B_NovoClick() {
    salvando_ = true;
    try {
        ExecutaOnExit();
    } catch (...) {
        salvando_ = false;
        throw;
    }
    salvando_ = false;
    if (!edt_CodigoDE->text().trimmed().isEmpty()) edt_CodigoDEExit();
    if (!edt_CodigoPara->text().trimmed().isEmpty()) edt_CodigoParaExit();
    entregaCodigos();
    Grava();
    // only a saved row clears the fields: a refused one stays for correction
    edt_CodigoDE->clear();
    edt_CodigoPara->clear();
    FirstTabField = edt_CodigoDE;
    edt_CodigoDE->setFocus();
    fechaDescricoes();
    Novo();
    if (OnShow) OnShow();
}

void TF_AdicionaDEPARA::B_GravaClick() {
    salvando_ = true;
    try {
        ExecutaOnExit();
    } catch (...) {
        salvando_ = false;
        throw;
    }
    salvando_ = false;
    if (!edt_CodigoDE->text().trimmed().isEmpty()) edt_CodigoDEExit();
    if (!edt_CodigoPara->text().trimmed().isEmpty()) edt_CodigoParaExit();
    entregaCodigos();
    Grava();
    Close();
}

// Never asks: a row not saved is dropped, and the list shows what the database holds.
void TF_AdicionaDEPARA::FormClose(CloseAction& action) {
    FormBase::FormClose(action);
    if (action == CloseAction::None) return;
    salvando_ = true;  // leaving the window checks nothing
    if (MainTable) {
        MainTable->Close();
        MainTable->Open();
    }
    action = CloseAction::Free;
    if (F_AdicionaDEPARA == this) F_AdicionaDEPARA = nullptr;
}
