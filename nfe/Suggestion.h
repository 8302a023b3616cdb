#pragma once
// Which category fits a supplier's NF-e: every active category ranked by the share of the NF-e's
// codes its FROM-TO lists translate, then by the header checks it passes, with the numbers behind
// the rank. Reads the categories; writes nothing. No widgets.
#include "Summary.h"

namespace nfe {

// An active category with the fields its checks look at.
struct Candidate {
    CategoryLists lists;
    bool devolucao = false;    // DEVOLUCAO: the category books returns
};

// Every active category (ATIVA = 1) with its lists, in key order, through the connection alias.
std::vector<Candidate> loadActiveCategories(const QString& databaseName = QStringLiteral("Data_Base"));

struct CategoryScore {
    double categoria = 0;
    QString descricao;
    int codes = 0;             // codes the NF-e's items carry (item by item, each kind)
    int codesTranslated = 0;
    int items = 0, itemsTranslated = 0;
    int checksPassed = 0;      // of freight modality, means of payment, return, exit CFOP
    std::vector<HeaderCheck> checks;

    double share() const { return codes ? double(codesTranslated) / double(codes) : 0.0; }
};

// The check of a return: an NF-e of return (finNFe 4) fits a category of returns, any other one a
// category that is not.
HeaderCheck returnCheck(const Invoice& invoice, bool categoryBooksReturns);

// Scores the invoice against each candidate and sorts: the highest share first, then the most
// checks passed, then the lower category key.
std::vector<CategoryScore> rank(const Invoice& invoice, const std::vector<Candidate>& candidates);

struct FileSuggestion {
    QString file;
    QString refused;           // why the file was not read; empty when it was
    QString chave, nNF, serie, emitente;
    std::vector<CategoryScore> ranking;
};

// Ranks the categories for each file, files read in parallel and handed to `each` in file order
// (each one dropped after); skipped files are left out. Returns how many files were handled: fewer
// when cancelled.
int suggest(const std::vector<FileEntry>& files, const std::vector<Candidate>& candidates,
            const std::function<void(FileSuggestion&&)>& each, const BatchControl& control = {}, const Limits& limits = {});

// One JSON line per file: "sugestao" with the ranking, or "erro" for a refused file.
QByteArray suggestionJsonLine(const FileSuggestion& s);

} // namespace nfe
