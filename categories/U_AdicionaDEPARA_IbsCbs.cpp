// The code-mapping dialog's kind "CST IBS/CBS" (the 2026 reform): beside the two CSTs, the FROM and
// TO classifications and the credit decision. The CSTs are checked like the other kinds' codes; a
// classification must exist and belong to the CST beside it.
#include "U_AdicionaDEPARA.h"
#include "data/DataSet.h"
#include "routines/Rotinas.h"
#include "ui/Abort.h"
#include "ui/DialogService.h"
#include "dbctrls/DBControls.h"
#include "ui/ModuleApplication.h"
#include "ui/SpeedButton.h"
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>

namespace {

QString kAdvertencia() { return TF_AdicionaDEPARA::tr(".:: Advertência ::."); }

data::DataSet* consulta(QObject* owner, const char* name, data::DataSource*& source, const char* sourceName) {
    auto* q = new data::Query(owner);
    q->setObjectName(QString::fromUtf8(name));
    q->setDatabaseName(QStringLiteral("Data_Base"));
    q->SQL().setText(TextoRecurso(QStringLiteral("F_AdicionaDEPARA.") + QString::fromUtf8(name) + QStringLiteral(".sql")));
    source = new data::DataSource(owner);
    source->setObjectName(QString::fromUtf8(sourceName));
    source->setDataSet(q);
    return q;
}

// The first row's columns of a statement with one text parameter :CODIGO (empty when none).
QStringList linha(const char* recurso, const QString& codigo) {
    data::Query q;
    q.setDatabaseName(QStringLiteral("Data_Base"));
    q.SQL().setText(TextoRecurso(QString::fromUtf8(recurso)));
    q.ParamByName(QStringLiteral("CODIGO")).setAsString(codigo);
    q.Open();
    QStringList out;
    if (!q.Eof())
        for (int i = 0; i < q.FieldCount(); ++i) out << q.Fields(i).AsString().trimmed();
    return out;
}

// A classification edit as wide as its hint ("a do fornecedor", or its translation) needs.
class CampoClassificacao : public QLineEdit {
public:
    using QLineEdit::QLineEdit;
    QSize sizeHint() const override {
        QSize s = QLineEdit::sizeHint();
        const int texto = std::max(fontMetrics().horizontalAdvance(placeholderText()), fontMetrics().horizontalAdvance(QStringLiteral("000000")));
        s.setWidth(std::max(90, texto + 18));  // the frame and the text margins
        return s;
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void showEvent(QShowEvent* e) override {
        updateGeometry();  // the hint may have been translated since the layout asked
        QLineEdit::showEvent(e);
    }
};

} // namespace

bool TF_AdicionaDEPARA::kindIbsCbs(const QString& tipo) { return tipo == QLatin1String("CST IBS/CBS"); }

void TF_AdicionaDEPARA::criaCamposIbsCbs(QGridLayout* g, QWidget* body) {
    q_SitTributariaIBSCBS = consulta(this, "q_SitTributariaIBSCBS", ds_SitTributariaIBSCBS, "ds_SitTributariaIBSCBS");
    Q_SitTributariaIBSCBSPara = consulta(this, "Q_SitTributariaIBSCBSPara", ds_SitTributariaIBSCBSPara, "ds_SitTributariaIBSCBSPara");
    Label1->setText(tr("DE (CST)"));
    Label2->setText(tr("PARA (CST)"));
    // PARA moves below the FROM classification: DE, its classification, PARA, its classification, credit
    const int linhaPara = 2;
    QWidget* para[] = {Label2, edt_CodigoPara, b_PesquisaCodigoPARA, txt_DescricaoPARA};
    for (int col = 0; col < 4; ++col) {
        g->removeWidget(para[col]);
        g->addWidget(para[col], linhaPara, col);
    }
    auto classificacao = [&](int row, const char* nomeEdit, const char* nomeLabel, QLineEdit*& edit, QLabel*& descricao, bool de) {
        auto* l = new QLabel(tr("Classificação"), body);
        l->setObjectName(QString::fromUtf8(nomeEdit) + QStringLiteral("_Rotulo"));
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        edit = new CampoClassificacao(body);
        edit->setObjectName(QString::fromUtf8(nomeEdit));
        edit->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        edit->setMaxLength(6);
        edit->setPlaceholderText(de ? tr("qualquer") : tr("a do fornecedor"));
        descricao = new QLabel(body);
        descricao->setObjectName(QString::fromUtf8(nomeLabel));
        descricao->setWordWrap(true);
        descricao->setStyleSheet(QStringLiteral("color: navy"));
        g->addWidget(l, row, 0);
        g->addWidget(edit, row, 1);
        g->addWidget(descricao, row, 3);
        // checked on leaving, as the CSTs are (the dialog's event filter)
        edit->installEventFilter(this);
    };
    classificacao(1, "edt_ClassificacaoDE", "lbl_ClassificacaoDE", edt_ClassificacaoDE, lbl_ClassificacaoDE, true);
    classificacao(3, "edt_ClassificacaoPara", "lbl_ClassificacaoPara", edt_ClassificacaoPara, lbl_ClassificacaoPara, false);
    auto* l = new QLabel(tr("Crédito"), body);
    l->setObjectName(QStringLiteral("lbl_Credito"));
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    cmb_Credito = new QComboBox(body);
    cmb_Credito->setObjectName(QStringLiteral("cmb_Credito"));
    cmb_Credito->addItem(tr("Credita o imposto destacado"), QStringLiteral("S"));
    cmb_Credito->addItem(tr("Sem crédito"), QStringLiteral("N"));
    cmb_Credito->addItem(tr("Só crédito presumido"), QStringLiteral("P"));
    cmb_Credito->setCurrentIndex(-1);
    g->addWidget(l, 4, 0);
    g->addWidget(cmb_Credito, 4, 1, 1, 3, Qt::AlignLeft);
    setTabOrder(edt_CodigoDE, edt_ClassificacaoDE);
    setTabOrder(edt_ClassificacaoDE, edt_CodigoPara);
    setTabOrder(edt_CodigoPara, edt_ClassificacaoPara);
    setTabOrder(edt_ClassificacaoPara, cmb_Credito);
    limpaIbsCbs();
}

QString TF_AdicionaDEPARA::creditoEscolhido() const {
    return cmb_Credito && cmb_Credito->currentIndex() >= 0 ? cmb_Credito->currentData().toString() : QString();
}

void TF_AdicionaDEPARA::escolheCredito(const QString& credito) {
    if (cmb_Credito) cmb_Credito->setCurrentIndex(cmb_Credito->findData(credito.trimmed().toUpper()));
}

void TF_AdicionaDEPARA::limpaIbsCbs() {
    edt_ClassificacaoDE->clear();
    edt_ClassificacaoPara->clear();
    lbl_ClassificacaoDE->setText(tr("vazia: qualquer classificação do CST"));
    lbl_ClassificacaoPara->setText(tr("vazia: a classificação do fornecedor"));
    cmb_Credito->setCurrentIndex(-1);
}

// The CST table's buyer credit for the FROM CST: S credits the tax shown, N only a presumed credit,
// T and A none. Only while the user has chosen none.
void TF_AdicionaDEPARA::creditoPadrao() {
    if (!creditoEscolhido().isEmpty()) return;
    const QStringList r = linha("F_AdicionaDEPARA.CreditoPadraoIBSCBS.sql", edt_CodigoDE->text().trimmed());
    const QString padrao = r.value(0);
    if (padrao.isEmpty()) return;
    escolheCredito(padrao == u"S" ? QStringLiteral("S") : (padrao == u"N" ? QStringLiteral("P") : QStringLiteral("N")));
}

void TF_AdicionaDEPARA::verificaClassificacao(bool de) {
    QLineEdit* e = de ? edt_ClassificacaoDE : edt_ClassificacaoPara;
    QLabel* descricao = de ? lbl_ClassificacaoDE : lbl_ClassificacaoPara;
    const QString codigo = e->text().trimmed();
    const QString cst = (de ? edt_CodigoDE : edt_CodigoPara)->text().trimmed();
    if (codigo.isEmpty()) {
        descricao->setText(de ? tr("vazia: qualquer classificação do CST") : tr("vazia: a classificação do fornecedor"));
        return;
    }
    // six digits, the first three its CST: say what is wrong before looking it up
    const bool algarismos = std::all_of(codigo.cbegin(), codigo.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    if (!algarismos || codigo.size() != 6) {
        descricao->clear();
        DialogService::warning(algarismos ? tr("A classificação tributária do IBS/CBS tem 6 algarismos; \"%1\" tem %2.").arg(codigo).arg(codigo.size())
                                          : tr("A classificação tributária do IBS/CBS tem só algarismos; \"%1\" tem letras ou outros sinais.").arg(codigo),
                               kAdvertencia());
        throw Abort();
    }
    const QStringList r = linha("F_AdicionaDEPARA.ClassificacaoIBSCBS.sql", codigo);
    if (r.isEmpty()) {
        descricao->clear();
        DialogService::warning(tr("Classificação tributária do IBS/CBS não cadastrada."), kAdvertencia());
        throw Abort();
    }
    if (!cst.isEmpty() && r.value(1) != cst) {
        descricao->clear();
        DialogService::warning(tr("A classificação tributária %1 é do CST %2, não do CST %3.").arg(codigo, r.value(1), cst), kAdvertencia());
        throw Abort();
    }
    descricao->setText(r.value(0));
}
