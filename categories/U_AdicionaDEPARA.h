#pragma once
#include "framework/C_DetailGrid.h"
#include <QPointer>
#include <functional>

namespace data { class DataSet; class DataSource; }
namespace dbctrls { class DBText; }
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;

// Adds, changes or deletes one row of a category's FROM-TO code lists. The kind ("CFOP",
// "CST ICMS", "CST IPI", "CST PIS/COFINS") is fixed at creation; MainTable is the caller's list
// query, and the two codes travel to the caller through OnCodigos before every save.
class TF_AdicionaDEPARA : public TF_DetailGrid5 {
    Q_OBJECT
public:
    TF_AdicionaDEPARA(QObject* AOwner, const QString& vNomeTela);

    // Creates the dialog for a kind, owned by the module's application object.
    static TF_AdicionaDEPARA* create(const QString& vNomeTela);

    QString vNomeTabela;
    // Receives the trimmed FROM and TO codes before each save; by default the category editor's
    // vCodigo_De and vCodigo_Para.
    std::function<void(const QString& de, const QString& para)> OnCodigos;

    // Puts a code into a field and checks it as leaving the field would (the description shows).
    void preencheDE(const QString& codigo);
    void preenchePara(const QString& codigo);

    // ---- controls and datasets ----
    QLabel *Label1 = nullptr, *Label2 = nullptr;
    QLineEdit *edt_CodigoDE = nullptr, *edt_CodigoPara = nullptr;
    SpeedButton *b_pesquisaCodigoDE = nullptr, *b_PesquisaCodigoPARA = nullptr;
    dbctrls::DBText *txt_DescricaoDE = nullptr, *txt_DescricaoPARA = nullptr;
    data::DataSet *Q_NatOperacao = nullptr, *Q_NatOperacaoPara = nullptr, *q_SitTributariaICMS = nullptr,
                  *Q_SitTributariaICMSPara = nullptr, *Q_SitTributariaIPI = nullptr, *Q_SitTributariaIPIPara = nullptr,
                  *Q_SitTributariaPISCofins = nullptr, *Q_SitTributariaPISCofinsPara = nullptr;
    data::DataSource *ds_NatOperacao = nullptr, *ds_NatOperacaoPara = nullptr, *ds_SitTributariaICMS = nullptr,
                     *ds_SitTributariaICMSPara = nullptr, *ds_SitTributariaIPI = nullptr, *ds_SitTributariaIPIPara = nullptr,
                     *ds_SitTributariaPISCofins = nullptr, *ds_SitTributariaPISCofinsPara = nullptr;

    // ---- kind "CST IBS/CBS" only (U_AdicionaDEPARA_IbsCbs.cpp): the classifications (FROM empty:
    // any of its CST; TO empty: the supplier's) and the credit decision ----
    static bool kindIbsCbs(const QString& tipo);
    bool ibsCbs() const { return kindIbsCbs(vNomeTabela); }
    QLineEdit *edt_ClassificacaoDE = nullptr, *edt_ClassificacaoPara = nullptr;
    QLabel *lbl_ClassificacaoDE = nullptr, *lbl_ClassificacaoPara = nullptr;
    QComboBox* cmb_Credito = nullptr;  // data: "S", "N", "P"
    data::DataSet *q_SitTributariaIBSCBS = nullptr, *Q_SitTributariaIBSCBSPara = nullptr;
    data::DataSource *ds_SitTributariaIBSCBS = nullptr, *ds_SitTributariaIBSCBSPara = nullptr;
    QString creditoEscolhido() const;
    void escolheCredito(const QString& credito);
    // Checks a classification against the table and its CST; raises Abort after its message.
    void verificaClassificacao(bool de);

    // ---- handlers ----
    void edt_CodigoDEExit();
    void edt_CodigoParaExit();
    void edt_CodigoDEKeyDown(QKeyEvent* event, bool& handled);
    void edt_CodigoParaKeyDown(QKeyEvent* event, bool& handled);
    void b_pesquisaCodigoDEClick();
    void b_PesquisaCodigoPARAClick();
    void B_NovoClick() override;
    void B_GravaClick() override;
    void FormClose(CloseAction& action) override;
    void FormKeyDown(QKeyEvent* event, bool& handled) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void verificaCodigo(bool de);
    void pesquisa(bool de);
    void entregaCodigos();
    void fechaDescricoes();
    data::DataSet* descricao(bool de, data::DataSource** source, const char** coluna, const char** parametro,
                             const char** mensagem) const;
    bool salvando_ = false;  // the save checks both codes itself
    void criaCamposIbsCbs(QGridLayout* g, QWidget* body);
    void limpaIbsCbs();
    void creditoPadrao();  // the CST table's default, while none is chosen
};

extern QPointer<TF_AdicionaDEPARA> F_AdicionaDEPARA;

// A CFOP typed as text, as a number; other text raises a conversion error for the error dialog.
double codigoNumerico(const QString& texto);
