#pragma once
#include "framework/C_DetailGrid.h"
#include <QPointer>
#include <functional>

namespace data { class DataSet; class DataSource; }
namespace dbctrls { class DBText; }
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
};

extern QPointer<TF_AdicionaDEPARA> F_AdicionaDEPARA;

// A CFOP typed as text, as a number; other text raises a conversion error for the error dialog.
double codigoNumerico(const QString& texto);
