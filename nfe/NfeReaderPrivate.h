#pragma once
// Inside the reader (NfeReader.cpp, NfeReaderReforma.cpp): the NF-e groups of the 2026 consumption-tax reform (IBS, CBS, the selective tax) and the Simples
// Nacional ICMS credit: what the reader gathered, turned into an item's and the invoice's values.
#include "NfeReader.h"
#include <QHash>
#include <QSet>

namespace nfe {

// A group read as its simple values by path below it ("gIBSCBS/gCBS/vCBS").
struct Arvore {
    bool present = false;
    QHash<QString, QString> values;
    QSet<QString> seen;
    QStringList twice;  // paths (or the group itself) met more than once
    QHash<QString, QString> compound;  // paths holding elements, each with its first child's name
};

namespace reforma {

struct Bruto {
    Arvore ibscbs, is;
    QString pCredSN, vCredICMSSN;
};

// Fills the item's IBS/CBS, IS and Simples Nacional credit; a fault becomes one of its problems.
void leItem(const Bruto& bruto, Item& it);
// Fills the invoice's IBSCBSTot and ISTot from total.
void leTotal(const Arvore& total, Invoice& inv);

} // namespace reforma
} // namespace nfe
