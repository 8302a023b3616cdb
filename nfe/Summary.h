#pragma once
// A category's FROM-TO lists against many NF-e files at once: which supplier codes the lists do not
// translate yet, how often and where, which files were refused and why, and how many items would
// be booked fully translated. Reads files and the lists; writes nothing. No widgets.
#include "Batch.h"
#include "Translation.h"
#include <QByteArrayList>
#include <QStringList>
#include <vector>

namespace nfe {

// One of the category's FROM-TO lists as the summary groups codes: its name as the editor calls
// it, its JSON key, the code kinds it translates, and the item's field its first kind comes from
// (to look a single code up again). A new list is one more row of the table.
struct SummaryList {
    QString name;
    QString jsonKey;
    std::vector<CodeKind> kinds;
    // Puts a code of this list, as the summary shows it, into an item (to look it up again).
    void (*poe)(Item& item, const QString& code) = nullptr;
};
const std::vector<SummaryList>& summaryLists();
// The list that translates a code kind (an index into summaryLists()), or -1.
int summaryListOf(CodeKind kind);

// A path to read, or one refused before reading (not a regular file, a link loop, ...).
struct FileEntry {
    QString path;
    QString refused;  // why it is not read (Portuguese); empty when it is to be read
};

// The files named: a file as given; a folder recursively, its .xml files in name order, anything
// else in it listed as refused with the reason. A folder reached twice (a link loop) is read once.
std::vector<FileEntry> listFiles(const QStringList& paths);

// Reads one file as the summary and the suggestion do, naming the document when it is some other
// fiscal document (an event, a voiding request, a CT-e). Throws ReadError.
Invoice readNfeFile(const QString& path, const Limits& limits = {});

struct Occurrence {
    QString file;
    int nItem = 0;
};

struct CodeSummary {
    int list = 0;              // index into summaryLists()
    QString code;              // as the supplier wrote it, trimmed
    bool invalid = false;      // cannot be looked up (a CFOP that is not a number)
    bool translatedNow = false;  // translated by the lists as read again after the summary
    int items = 0;             // items carrying it untranslated
    int files = 0;             // files with such an item
    std::vector<Occurrence> examples;  // the first ones, in file and item order
};

struct RefusedFile {
    QString file;
    QString reason;
};

struct Summary {
    double categoria = 0;
    QString descricaoCategoria;
    int files = 0;             // files listed (read, refused, or not reached when cancelled)
    int filesRead = 0;
    int filesDone = 0;         // read or refused before the end (all of them unless cancelled)
    qint64 items = 0, itemsTranslated = 0;
    std::vector<CodeSummary> codes;    // by list, then the most items first, then by code
    std::vector<RefusedFile> refused;  // in file order
    bool cancelled = false;

    // Share of the items read that every code translates (0..1; 0 with no items).
    double translatedShare() const { return items ? double(itemsTranslated) / double(items) : 0.0; }
    // Nothing left untranslated and no file refused: a batch check passes.
    bool complete() const { return codes.empty() && refused.empty() && items == itemsTranslated && !cancelled; }
};

struct SummaryOptions {
    int examples = 5;          // occurrences kept per code
    Limits limits;
    BatchControl control;
};

// Reads the files in parallel against lists read once, folding each file into the summary as it
// comes (in file order) and dropping it.
Summary summarise(const std::vector<FileEntry>& files, const CategoryLists& lists, const SummaryOptions& options = {});

// Reads the category's lists again and marks the codes they now translate.
void recheck(Summary& summary, const CategoryLists& lists);

// One line for the whole ("resumo"), one per untranslated code ("codigo"), one per refused file
// ("erro", as the per-item output has it).
QByteArrayList summaryJsonLines(const Summary& summary);

} // namespace nfe
