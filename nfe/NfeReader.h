#pragma once
// Reads a supplier's NF-e XML (layouts 3.10 and 4.00, inside nfeProc or a bare NFe): the header
// fields and, per item, the codes that a category's FROM-TO lists translate. No widgets.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <stdexcept>
#include <vector>

namespace nfe {

inline constexpr const char* kNamespace = "http://www.portalfiscal.inf.br/nfe";

// A file the reader refuses as a whole; the message is for the user (Portuguese).
class ReadError : public std::runtime_error {
public:
    explicit ReadError(const QString& message) : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

struct Limits {
    qint64 maxBytes = 16 * 1024 * 1024;  // a 990-item NF-e is well under 2 MB
    int maxDepth = 32;                   // the layout nests about 8 deep
};

// The IBS/CBS group of an item (det/imposto/IBSCBS, the 2026 reform). Amounts in reais; a value
// the item does not carry is 0.
struct IbsCbs {
    bool present = false;
    QString cst;               // three digits
    QString cClassTrib;        // six digits, the first three its CST
    QString variant;           // gIBSCBS, gIBSCBSMono, gTransfCred or gAjusteCompet (empty when none)
    bool reduced = false;      // a gRed (rate reduction) in the IBS or CBS group
    bool faulty = false;       // the group could not be read as it stands (see the item's problems)
    double vBC = 0;
    double pIBSUF = 0, vIBSUF = 0, pIBSMun = 0, vIBSMun = 0, vIBS = 0;
    double pCBS = 0, vCBS = 0;
    QString cCredPres;         // gCredPresOper: the presumed credit given, if any
    double vCredPresIBS = 0, vCredPresCBS = 0;
    bool credPres() const { return !cCredPres.isEmpty() || vCredPresIBS != 0 || vCredPresCBS != 0; }
};

// The selective tax (det/imposto/IS).
struct ImpostoSeletivo {
    bool present = false;
    QString cst, cClassTrib;
    double vIS = 0;
};

// total/IBSCBSTot.
struct IbsCbsTotal {
    bool present = false;
    double vBC = 0, vIBS = 0, vCBS = 0, vCredPresIBS = 0, vCredPresCBS = 0;
    bool mono = false;
    double vIBSMono = 0, vCBSMono = 0;
    double vIS = 0;            // total/ISTot/vIS
    QStringList problems;      // amounts that could not be read (Portuguese)
};

struct Item {
    int nItem = 0;
    QString cProd, xProd, ncm, cfop;
    QString orig;
    QString icmsGroup;   // ICMS00 ... ICMS90, ICMSPart, ICMSST, ICMSSN101 ... ICMSSN900
    QString cstIcms;     // the CST of a normal-regime group
    QString csosn;       // the CSOSN of a Simples Nacional group
    QString ipiGroup;    // IPITrib or IPINT; empty when the item carries no IPI
    QString cstIpi;
    QString pisGroup, cstPis;        // PISAliq, PISQtde, PISNT, PISOutr
    QString cofinsGroup, cstCofins;  // COFINSAliq, COFINSQtde, COFINSNT, COFINSOutr
    IbsCbs ibscbs;
    ImpostoSeletivo is;
    bool credSN = false;             // a Simples Nacional ICMS credit (pCredSN/vCredICMSSN)
    double pCredSN = 0, vCredICMSSN = 0;
    QStringList problems;            // why the item cannot be booked as it stands (Portuguese)

    bool ok() const { return problems.isEmpty(); }
    // The ICMS code the CST ICMS list looks up: the CST, or the CSOSN of a Simples issuer.
    const QString& icmsCode() const { return csosn.isEmpty() ? cstIcms : csosn; }
};

struct Invoice {
    QString versao;       // infNFe/@versao
    QString chave;        // infNFe/@Id without the "NFe" prefix
    QString nNF, serie, dhEmi, natOp, tpNF, finNFe;
    QString emitCnpj, emitCpf, emitNome, crt;
    QString modFrete;
    QStringList tPag;     // each pag/detPag/tPag (pag/tPag in 3.10)
    bool comProtocolo = false;  // read from an nfeProc
    std::vector<Item> items;
    IbsCbsTotal ibscbsTot;
};

// Reads an NF-e from memory. Throws ReadError for a file it refuses as a whole; an item with a
// fault is kept with its problems listed.
Invoice read(const QByteArray& xml, const Limits& limits = {});
// Reads a file, refusing one over the size limit before reading it.
Invoice readFile(const QString& path, const Limits& limits = {});

} // namespace nfe
