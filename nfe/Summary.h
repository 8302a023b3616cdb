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

// A path to read, one refused before reading (not a regular file, a link loop, ...), or one skipped
// (in a folder and not an .xml file: a DANFE's PDF beside its NF-e is no fault).
struct FileEntry {
    QString path;      // as shown: a name that is not UTF-8 is shown as Windows-1252, where it most likely came from
    QString refused;   // why it is not read (Portuguese); empty when it is to be read
    QByteArray native; // the path as the system holds it (empty: the path encoded for the system)
    bool skipped = false;

    QByteArray systemPath() const;
};

// The files named: a file as given; a folder recursively, its .xml files in name order, a folder's
// other files skipped, anything else in it listed as refused with the reason. A file is listed once
// however it is reached (named twice, through a link, a folder and its subfolder given together);
// only a folder inside itself (a link back to where it stands) is refused as a link loop. Names are
// taken as bytes, so a name that is not UTF-8 is read like any other.
std::vector<FileEntry> listFiles(const QStringList& paths);
std::vector<FileEntry> listNativeFiles(const QList<QByteArray>& paths);
// A path as bytes shown as text: each part UTF-8 when it is, else Windows-1252.
QString displayPath(const QByteArray& native);

// Reads one file as the summary and the suggestion do, naming the document when it is some other
// fiscal document (an event, a voiding request, a CT-e). Throws ReadError.
Invoice readNfeFile(const QString& path, const Limits& limits = {});
Invoice readNfeFile(const FileEntry& file, const Limits& limits = {});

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

// An item that cannot be booked as it stands for a reason of its own (a repeated nItem, a malformed
// IBS/CBS group), whatever its codes.
struct ItemProblem {
    QString file;
    int nItem = 0;
    QStringList problems;
};

struct Summary {
    double categoria = 0;
    QString descricaoCategoria;
    int files = 0;             // files listed to read (read, refused, or not reached when cancelled)
    int skipped = 0;           // files in a folder that are not .xml: not read, no fault
    QStringList skippedFiles;
    int filesRead = 0;
    int filesDone = 0;         // read or refused before the end (all of them unless cancelled)
    qint64 items = 0, itemsTranslated = 0;
    std::vector<CodeSummary> codes;    // by list, then the most items first, then by code
    std::vector<RefusedFile> refused;  // in file order
    qint64 itemsWithProblems = 0;
    std::vector<ItemProblem> problems; // the first ones, in file and item order
    bool cancelled = false;

    // Share of the items read that every code translates (0..1; 0 with no items).
    double translatedShare() const { return items ? double(itemsTranslated) / double(items) : 0.0; }
    // Nothing left untranslated and no file refused: a batch check passes.
    bool complete() const { return codes.empty() && refused.empty() && items == itemsTranslated && !cancelled; }
};

struct SummaryOptions {
    int examples = 5;          // occurrences kept per code
    int problems = 1000;       // items with a problem of their own kept
    Limits limits;
    BatchControl control;
};

// Reads the files in parallel against lists read once, folding each file into the summary as it
// comes (in file order) and dropping it.
Summary summarise(const std::vector<FileEntry>& files, const CategoryLists& lists, const SummaryOptions& options = {});

// Reads the category's lists again and marks the codes they now translate.
void recheck(Summary& summary, const CategoryLists& lists);

// One line for the whole ("resumo"), one per untranslated code ("codigo"), one per item with a
// problem of its own ("problema"), one per refused file ("erro", as the per-item output has it) and,
// when asked, one per skipped file ("ignorado").
QByteArrayList summaryJsonLines(const Summary& summary, bool listSkipped = false);
// A skipped file as one JSON line.
QByteArray jsonSkippedLine(const QString& file);

} // namespace nfe
