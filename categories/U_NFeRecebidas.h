#pragma once
#include "dfe/Distribuicao.h"
#include "dfe/Manifestacao.h"
#include <map>
#include "framework/C_Form5.h"
#include <QPointer>
#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QProgressDialog;
class QTableWidget;
class QTemporaryDir;
class MenuItem;
class PopupMenu;

// The NF-e addressed to the company that the national distribution service handed out: newest
// first, with their situation and events; "Buscar" fetches what is new (never before the time the
// service allows), the gaps of the sequence are fetched one by one, and a full NF-e goes to the
// preview, the suggestion and the folder summary, or is written out as XML.
class TF_NFeRecebidas : public TF_Single_Form5 {
    Q_OBJECT
public:
    enum Coluna { ColEmitente, ColCnpj, ColNumero, ColEmissao, ColValor, ColSituacao, ColEventos, ColManifestacao, ColPrazo, ColResposta, ColChave, ColCount };
    // Asks for the folder the XML files go to; empty when the user gives up.
    using EscolhePastaFn = std::function<QString(QWidget* parent)>;

    explicit TF_NFeRecebidas(QWidget* parent = nullptr);
    ~TF_NFeRecebidas() override;

    // Shows the window of the current company modally.
    static void Executa(QWidget* parent = nullptr);
    static void setEscolhePasta(EscolhePastaFn hook);
    static QString EscolhePasta(QWidget* parent);
    // Forgets the certificate's password of this session (it is asked again).
    static void EsqueceSenha();

    // Reads the company's documents, gaps and the sequence's state again.
    void Abre();

    void B_BuscarClick();
    void B_BuscaNsuClick();
    void B_PreviaClick();
    void B_SugereClick();
    void B_ResumoClick();
    void B_ExportaClick();
    // Sends the event for the selected documents (asking the justification where it applies); the
    // answer per document goes to its row and to a message.
    void ManifestaClick(dfe::Manifestacao m);

    int Empresa() const { return empresa_; }
    const std::vector<dfe::NfeRecebida>& Documentos() const { return nfes_; }
    // The rows chosen in the list (the current one when none is selected), in list order.
    std::vector<int> Selecionadas() const;

    SpeedButton *B_Buscar = nullptr, *B_BuscaNsu = nullptr, *B_Previa = nullptr, *B_Sugere = nullptr, *B_Resumo = nullptr,
                *B_Exporta = nullptr;
    SpeedButton *B_Ciencia = nullptr, *B_Confirma = nullptr, *B_Desconhece = nullptr, *B_NaoRealizada = nullptr;
    QLabel *Lbl_Estado = nullptr, *Lbl_Categoria = nullptr, *Lbl_Lacunas = nullptr;
    QComboBox* Cmb_Categoria = nullptr;
    QTableWidget* Grd_NFe = nullptr;
    QTableWidget* Grd_Lacunas = nullptr;
    QProgressDialog* Dlg_Progresso = nullptr;  // while fetching
    PopupMenu* PopupMenu_NFe = nullptr;
    MenuItem *Previa1 = nullptr, *Sugere1 = nullptr, *Resumo1 = nullptr, *Exporta1 = nullptr;

signals:
    // After each stored page of a fetch (the progress dialog follows it).
    void pagina(qint64 ultNSU, qint64 maxNSU, int documentos);

private:
    void mostra();
    void habilita();
    QByteArray senha(const dfe::Configuracao& cfg);
    // One call to the service with the password of the session and the buttons off while it runs;
    // a refused certificate forgets the password. False when the call failed: its message shown,
    // the window read again from the database.
    bool chamaServico(const std::function<void(data::Connection&, const QByteArray& senha)>& chamada);
    // Shows a fetch's result in the user's language.
    void mostraResultado(const dfe::Resultado& r);
    // Writes the full NF-e of the rows to a temporary folder of the window; their paths.
    QStringList arquivos(const std::vector<int>& linhas);
    std::vector<int> completas(const std::vector<int>& linhas) const;
    double categoria() const;

    int empresa_ = 0;
    bool buscando_ = false;
    std::vector<dfe::NfeRecebida> nfes_;
    std::vector<dfe::Lacuna> lacunas_;
    std::map<QString, dfe::EstadoManifestacao> manifestacoes_;
    std::map<QString, QString> respostas_;  // the last answer of this window per key
    dfe::Estado estado_;
    std::unique_ptr<QTemporaryDir> temporaria_;
};
