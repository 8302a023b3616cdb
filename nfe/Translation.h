#pragma once
// What a category's FROM-TO lists do to the codes of an NF-e, item by item, with the reason for
// each code, and the checks of the invoice's header against the category. Reads the host database
// through the data layer and changes nothing in it.
#include "NfeReader.h"
#include <QByteArrayList>
#include <QHash>
#include <QJsonObject>
#include <array>
#include <stdexcept>

namespace nfe {

// The category cannot be read (unknown key); the message is for the user.
class CategoryError : public std::runtime_error {
public:
    explicit CategoryError(const QString& message) : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

// Every code an item carries, each translated by one of the category's lists. A new list is one
// more kind here: the preview, its listing and the JSON walk the kinds.
enum class CodeKind { Cfop, CstIcms, CstIpi, CstPis, CstCofins, IbsCbs };
inline constexpr int kCodeKinds = 6;
// "CFOP", "CST ICMS", "CST IPI", "CST PIS", "CST COFINS", "CST IBS/CBS"
QString kindName(CodeKind k);
// The list that translates a kind, by the name the editor's lists go by: "CFOP", "CST ICMS",
// "CST IPI", "CST PIS/COFINS" (PIS and COFINS share it), "CST IBS/CBS".
QString listName(CodeKind k);

// One row of a FROM-TO list, as the category editor lists it.
struct ListEntry {
    double rowKey = 0;         // ID_DEPARA_... of the row
    QString de, para;          // as stored
    QString descricaoDe, descricaoPara;
    QList<double> shadowed;    // later rows with the same FROM code, never reached
    QStringList shadowedShown; // the same rows as the editor's list shows them ("5102 → 1403")
    // CST IBS/CBS rows only: the classifications (FROM empty: any of its CST) and the credit decision
    QString classDe, classPara;
    QString credito;           // "S" credits the tax shown, "N" no credit, "P" presumed credit only
};

// The four lists and the header fields of one category.
struct CategoryLists {
    double categoria = 0;
    QString descricao;
    QString tipoFrete;         // TIPO_FRETE: "C" (modality 0), "F" (1), or the modality number
    QString formaPgtoSefaz;    // FORMA_PGTO_SEFAZ
    QHash<int, ListEntry> cfop;         // by CFOP, compared as numbers
    QHash<QString, ListEntry> cstIcms;  // by the code as stored
    QHash<QString, ListEntry> cstIpi;   // by the code trimmed
    QHash<int, ListEntry> cstPisCofins; // by the code as a number
    bool devolucao = false;    // DEVOLUCAO: a category for returns
    QHash<QString, ListEntry> ibsCbsClassificacao;  // rows with a classification, by it
    QHash<QString, ListEntry> ibsCbsCst;            // rows without one, by the CST
    QHash<QString, QString> creditoPadraoIbsCbs;    // the CST table's buyer credit (S, N, T, A) by CST
};

// Reads a category and its four lists through the connection alias (default "Data_Base"). The
// lists are read joined to their code tables like the editor's lists, so a row whose code left the
// code table translates nothing, as it is not listed either.
CategoryLists loadCategoryLists(double categoria, const QString& databaseName = QStringLiteral("Data_Base"));

enum class CodeStatus {
    Translated,    // a list row gives the entry's code
    Untranslated,  // no row for it: the code stays as it came
    Absent,        // the item carries no such code (an item without IPI)
    Invalid,       // the code cannot be looked up (a CFOP that is not a number)
};

struct CodeTranslation {
    CodeKind kind = CodeKind::Cfop;
    CodeStatus status = CodeStatus::Absent;
    QString from;              // as the supplier wrote it
    QString to;                // the entry's code: the list's PARA, or `from` when untranslated
    QString descricaoDe, descricaoPara;
    double rowKey = 0;         // the list row that translated it (0 when none)
    bool bookingError = false; // an exit CFOP (5, 6, 7) left untranslated
    QString reason;            // for the user (Portuguese)
    // CST IBS/CBS only: `from`/`to` hold the CSTs, these the classifications and the credit taken
    QString classDe, classPara;
    QString credito;           // "S", "N" or "P" as the list's CREDITO; empty when no credit applies
    double creditoIbs = 0, creditoCbs = 0;

    bool needsTranslation() const { return status == CodeStatus::Untranslated || status == CodeStatus::Invalid; }
};

// Every code the item carries is translated and the item has no fault.
bool fullyTranslated(const Item& item, const std::array<CodeTranslation, kCodeKinds>& codes);

struct ItemTranslation {
    Item item;
    std::array<CodeTranslation, kCodeKinds> codes;

    const CodeTranslation& code(CodeKind k) const { return codes[size_t(k)]; }
    // Every code it carries is translated and the item has no fault.
    bool fullyTranslated() const;
};

enum class CheckStatus { Ok, Divergent, NotApplicable };

struct HeaderCheck {
    QString name;              // "Modalidade do frete", "Meio de pagamento", "CFOP de saída"
    QString nfeValue, categoryValue;
    CheckStatus status = CheckStatus::NotApplicable;
    QString message;           // for the user (Portuguese)
};

struct Preview {
    Invoice invoice;
    double categoria = 0;
    QString descricaoCategoria;
    std::vector<HeaderCheck> checks;
    std::vector<ItemTranslation> items;
    double creditoIbs = 0, creditoCbs = 0;  // the items' IBS and CBS credit
    double creditoIcmsSn = 0;               // the Simples Nacional ICMS credit (vCredICMSSN)

    int fullyTranslatedCount() const;
    // Some item has a code without translation or a fault: a batch check fails on it.
    bool anyUntranslated() const;
};

// Reasons::Left makes none of a code's texts for the user (`reason`, `descricaoDe`, `descricaoPara`
// left empty): for callers that count codes and never show them.
enum class Reasons { Built, Left };
Preview translate(const Invoice& invoice, const CategoryLists& lists, Reasons reasons = Reasons::Built);
// The same, keeping the invoice without copying it.
Preview translate(Invoice&& invoice, const CategoryLists& lists, Reasons reasons = Reasons::Built);
// One item's codes as translate() gives them (overwriting `codes`), without the item's copy or the
// invoice's checks: for a caller that goes through many items and keeps none of them.
void translateCodes(const Item& item, const CategoryLists& lists, std::array<CodeTranslation, kCodeKinds>& codes,
                    Reasons reasons = Reasons::Built);

// The preview as JSON lines: one for the invoice (header and checks), then one per item.
QByteArrayList jsonLines(const Preview& preview, const QString& file);
// A refused file as one JSON line.
QByteArray jsonErrorLine(const QString& file, const QString& message);

} // namespace nfe
